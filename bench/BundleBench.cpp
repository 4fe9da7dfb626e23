// The bundle reader's cost on the host, per call, for a sign's frame
// budget: opening (the table checks), the checksum, a still frame and a
// scroll's frame; and the writer's search for a picture's shortest form.
#include "bundle/BundleWriter.h"
#include "bundle/PictureCompression.h"
#include "dsbundle.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using bundle::DotBytes;

void light(DotBytes& bytes, int column, int row, unsigned dot) {
    const std::size_t at = 512 * (row / 16) + 4 * column + 2 * ((row % 16) / 8);
    const auto bit = static_cast<std::uint8_t>(0x80 >> (row % 8));
    if (dot & 1)
        bytes[at] |= bit;
    if (dot & 2)
        bytes[at + 1] |= bit;
}

// Glyph-like columns: strokes that repeat, as a sign's text does.
DotBytes textLike(unsigned seed) {
    std::mt19937 engine(seed);
    DotBytes bytes{};
    for (int column = 0; column < 128; ++column) {
        const unsigned stroke = engine() % 7;
        for (int row = 2; row < 30; ++row)
            if ((row + stroke) % 5 < 2 && column % 9 != 0)
                light(bytes, column, row, 1 + (column / 43) % 3);
    }
    return bytes;
}

// 300 destinations of two pages, one of every ten with a scroll of 400
// frames through the lower band.
std::vector<std::uint8_t> routeBundle() {
    bundle::BundleBuilder builder;
    for (std::uint32_t code = 1; code <= 300; ++code) {
        bundle::Destination destination{code, "destination-" + std::to_string(code), {}, {}};
        destination.texts.push_back({"headsign", "行先" + std::to_string(code)});
        bundle::Page first;
        first.still = textLike(code);
        first.durationMs = 3000;
        destination.pages.push_back(first);
        bundle::Page second;
        second.still = textLike(code + 1000);
        second.durationMs = 2000;
        if (code % 10 == 0) {
            second.scroll = bundle::Scroll{40, 1, 1500, 400};
            bundle::Box box{0, 16, 128, 16, {}};
            for (int piece = 0; piece < 5; ++piece)
                box.pieces.push_back(textLike(code * 10 + static_cast<unsigned>(piece)));
            second.boxes.push_back(box);
            second.durationMs = 1500 + 400 * 1000 / 40;
        }
        destination.pages.push_back(second);
        builder.add(destination);
    }
    return builder.finish();
}

const std::vector<std::uint8_t>& route() {
    static const std::vector<std::uint8_t> bytes = routeBundle();
    return bytes;
}

void BM_Open(benchmark::State& state) {
    for (auto _ : state) {
        dsb_bundle bundle;
        benchmark::DoNotOptimize(dsb_open(&bundle, route().data(), route().size()));
    }
    state.counters["bundle_bytes"] = static_cast<double>(route().size());
}
BENCHMARK(BM_Open);

void BM_Verify(benchmark::State& state) {
    dsb_bundle bundle;
    dsb_open(&bundle, route().data(), route().size());
    for (auto _ : state)
        benchmark::DoNotOptimize(dsb_verify(&bundle));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * route().size()));
}
BENCHMARK(BM_Verify);

void frame(benchmark::State& state, std::uint32_t code, std::uint32_t page, std::uint32_t k) {
    dsb_bundle bundle;
    dsb_open(&bundle, route().data(), route().size());
    dsb_destination destination;
    dsb_find(&bundle, code, &destination);
    std::uint8_t dots[DSB_FRAME_BYTES], work[DSB_FRAME_BYTES];
    std::uint32_t ms = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dsb_page_frame(&bundle, &destination, page, k, dots, work, &ms));
        benchmark::ClobberMemory();
    }
}

void BM_StillFrame(benchmark::State& state) {
    frame(state, 7, 0, 0);
}
BENCHMARK(BM_StillFrame);

// A frame whose window crosses two strip pictures.
void BM_ScrollFrame(benchmark::State& state) {
    frame(state, 10, 1, 100);
}
BENCHMARK(BM_ScrollFrame);

void BM_Find(benchmark::State& state) {
    dsb_bundle bundle;
    dsb_open(&bundle, route().data(), route().size());
    std::uint32_t code = 0;
    for (auto _ : state) {
        dsb_destination destination;
        code = code % 300 + 1;
        benchmark::DoNotOptimize(dsb_find(&bundle, code, &destination));
    }
}
BENCHMARK(BM_Find);

void BM_CompressPicture(benchmark::State& state) {
    const DotBytes picture = textLike(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(bundle::compressPicture(picture));
}
BENCHMARK(BM_CompressPicture);

} // namespace

BENCHMARK_MAIN();
