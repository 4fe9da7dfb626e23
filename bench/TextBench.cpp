// The text library's passes over a feed's bytes: the UTF-8 check every
// table goes through, the decoding of its fields and the CSV reader, on
// rows as a Japanese feed's stop_times.txt holds them.
#include "text/Csv.h"
#include "text/Utf8.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

std::string feedRows(std::size_t bytes) {
    const std::string row = "T1001_平日,10:15:00,10:15:00,S1234,12,佐賀駅バスセンター行き,0,0\r\n";
    std::string text = "trip_id,arrival_time,departure_time,stop_id,stop_sequence,"
                       "stop_headsign,pickup_type,drop_off_type\r\n";
    while (text.size() < bytes)
        text += row;
    return text;
}

const std::string& rows() {
    static const std::string text = feedRows(std::size_t{16} << 20);
    return text;
}

void Utf8CheckOfRows(benchmark::State& state) {
    const std::string& text = rows();
    for (auto _ : state) {
        text::Utf8Check check(text::Utf8Check::ByteOrderMarks::OnlyAtStart);
        for (std::size_t at = 0; at < text.size(); at += 64 << 10)
            check.add(std::string_view(text).substr(at, 64 << 10));
        benchmark::DoNotOptimize(check.end());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Utf8CheckOfRows);

void DecodeUtf8OfRows(benchmark::State& state) {
    const std::string& text = rows();
    for (auto _ : state)
        benchmark::DoNotOptimize(text::decodeUtf8(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(DecodeUtf8OfRows);

void CsvReaderOfRows(benchmark::State& state) {
    const std::string& text = rows();
    for (auto _ : state) {
        std::size_t at = 0;
        text::CsvReader reader(
            [&](char* buffer, std::size_t size) {
                const std::size_t n = std::min(size, text.size() - at);
                std::memcpy(buffer, text.data() + at, n);
                at += n;
                return n;
            },
            1 << 20, text::CsvReading::Lenient);
        std::size_t count = 0;
        for (text::CsvRow row; reader.next(row);)
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(CsvReaderOfRows);

} // namespace

BENCHMARK_MAIN();
