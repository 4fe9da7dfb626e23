// Speed of reading a hex table back into its picture (dotsign import): a
// whole table, and one refused at its last value, whose message is put
// together only then.
#include "signfile/HexTable.h"
#include "signfile/HexTableParser.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>

namespace {

std::string randomTable() {
    std::mt19937 random(12345);
    signfile::Picture picture;
    for (auto& dot : picture.dots)
        dot = static_cast<signfile::Dot>(random() % 4);
    return signfile::hexTable(picture);
}

void HexTable_ReadWhole(benchmark::State& state) {
    const std::string table = randomTable();
    for (auto _ : state) {
        const signfile::HexTableParse parsed = signfile::parseHexTable(table);
        benchmark::DoNotOptimize(parsed.picture);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * table.size()));
}
BENCHMARK(HexTable_ReadWhole);

void HexTable_RefusedAtTheEnd(benchmark::State& state) {
    std::string table = randomTable();
    table.replace(table.rfind("0x"), 2, "0y");
    for (auto _ : state) {
        const signfile::HexTableParse parsed = signfile::parseHexTable(table);
        benchmark::DoNotOptimize(parsed.error.message);
    }
}
BENCHMARK(HexTable_RefusedAtTheEnd);

} // namespace

BENCHMARK_MAIN();
