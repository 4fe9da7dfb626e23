// Speed of making a whole route: one batch process against one dotsign
// text process per destination, the limit of only writing each row's two
// files, and the previews.
#include "cli/CommandFiles.h"
#include "cli/LayoutFiles.h"
#include "cli/SheetFiles.h"
#include "fileio/SafeFile.h"
#include "signfile/DotFile.h"
#include "signfile/HexTable.h"
#include "signlayout/Animation.h"
#include "signlayout/ContactSheet.h"
#include "signlayout/FontCatalogue.h"
#include "signlayout/Layout.h"
#include "signlayout/LayoutFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const char* const OneLine = R"([[element]]
type = "text"
rect = [0, 0, 128, 16]
text = "{ja}"
font = "shinonome-16"
)";

const char* const Names[] = {"東京", "新宿", "高尾", "八王子", "大月", "河口湖", "三鷹", "千葉"};

QByteArray listOf(int rows) {
    QByteArray csv = "name,ja\n";
    for (int i = 0; i < rows; ++i)
        csv += QStringLiteral("row%1,%2\n").arg(i).arg(QString::fromUtf8(Names[i % 8])).toUtf8();
    return csv;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

int run(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(DOTSIGN_CLI_PATH), args);
    process.waitForFinished(-1);
    return process.exitCode();
}

// One dotsign batch process for all rows; time per row.
void Route_BatchProcess(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    writeFile(dir.filePath("route.toml"), OneLine);
    writeFile(dir.filePath("list.csv"), listOf(rows));
    for (auto _ : state)
        if (run({"batch", dir.filePath("route.toml"), dir.filePath("list.csv"), "-d",
                 dir.filePath("out")}) != 0)
            state.SkipWithError("batch failed");
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(Route_BatchProcess)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The same files one process at a time: dotsign text for each row's dot
// data file and dotsign txt for its table.
void Route_TextProcesses(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    for (auto _ : state)
        for (int i = 0; i < rows; ++i) {
            const QString stem = dir.filePath(QStringLiteral("row%1").arg(i));
            if (run({"text", "-o", stem + ".dat", QString::fromUtf8(Names[i % 8])}) != 0 ||
                run({"txt", stem + ".dat", "-o", stem + ".txt"}) != 0)
                state.SkipWithError("text failed");
        }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(Route_TextProcesses)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// Drawing one row in process, without writing.
void Route_DrawRow(benchmark::State& state) {
    const signlayout::Layout layout = signlayout::parseLayout(OneLine, "bench.toml");
    signlayout::LayoutResources resources(cli::pictureReader(QStringLiteral(".")));
    int i = 0;
    for (auto _ : state) {
        auto drawn = signlayout::drawLayout(layout, {{"ja", Names[i++ % 8]}}, resources);
        benchmark::DoNotOptimize(drawn);
    }
}
BENCHMARK(Route_DrawRow);

// A route number that stays and a destination of 480 dots scrolling
// through a box of 99: 579 frames, each the whole page drawn again.
const char* const ScrollingLine = R"([[element]]
type = "text"
rect = [0, 4, 26, 24]
text = "1"
font = "efont-24"
inverse = true
[[element]]
type = "text"
rect = [29, 4, 99, 24]
text = "{ja}（中島・博物館 経由）"
font = "efont-24"
fit = ["scroll"]
)";

// One scrolling row drawn in process, without writing, as each frame drawn
// again from the layout (0), as frames cut from one layout (1), and as
// strips (2); time per row.
void Route_DrawScrollingRow(benchmark::State& state) {
    const signlayout::Layout layout = signlayout::parseLayout(ScrollingLine, "bench.toml");
    signlayout::LayoutResources resources(cli::pictureReader(QStringLiteral(".")));
    const signlayout::ScrollOutput output =
        state.range(0) == 0   ? signlayout::ScrollOutput::FramesStepByStep
        : state.range(0) == 1 ? signlayout::ScrollOutput::Frames
                              : signlayout::ScrollOutput::Strips;
    int i = 0;
    std::size_t frames = 0;
    for (auto _ : state) {
        auto drawn = signlayout::drawPages(layout, {{"ja", Names[i++ % 8]}}, resources,
                                           signlayout::ValuePaths::StayInside, nullptr, output);
        if (const auto* pages = std::get_if<std::vector<signlayout::DrawnPage>>(&drawn))
            frames += pages->front().timing.frames;
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(Route_DrawScrollingRow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The files of one scrolling row as batch makes them: each frame's dot data
// and hex table (0), or the still picture's and the strips' (1), and the
// manifest; time per row.
void Route_ScrollingRowFiles(benchmark::State& state) {
    const signlayout::Layout layout = signlayout::parseLayout(ScrollingLine, "bench.toml");
    signlayout::LayoutResources resources(cli::pictureReader(QStringLiteral(".")));
    auto drawn = signlayout::drawPages(
        layout, {{"ja", Names[0]}}, resources, signlayout::ValuePaths::StayInside, nullptr,
        state.range(0) == 0 ? signlayout::ScrollOutput::Frames : signlayout::ScrollOutput::Strips);
    const auto* pages = std::get_if<std::vector<signlayout::DrawnPage>>(&drawn);
    if (!pages) {
        state.SkipWithError("the row does not draw");
        return;
    }
    std::size_t files = 0;
    for (auto _ : state) {
        auto written = cli::pageFiles({QStringLiteral("row")}, *pages);
        files += written.size();
        benchmark::DoNotOptimize(written);
    }
    state.counters["files"] =
        benchmark::Counter(static_cast<double>(files), benchmark::Counter::kAvgIterations);
}
BENCHMARK(Route_ScrollingRowFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The limit: only writing one row's two files the safe way.
void Limit_WriteRowFiles(benchmark::State& state) {
    QTemporaryDir dir;
    const signfile::Picture picture;
    const auto dat = signfile::encodeDotFile(picture);
    const QByteArray datBytes(reinterpret_cast<const char*>(dat.data()),
                              static_cast<qsizetype>(dat.size()));
    const QByteArray txtBytes = QByteArray::fromStdString(signfile::hexTable(picture));
    int i = 0;
    for (auto _ : state) {
        const QString stem = dir.filePath(QStringLiteral("row%1").arg(i++ % 1000));
        cli::writeOutput(stem + ".dat", datBytes, {});
        cli::writeOutput(stem + ".txt", txtBytes, {});
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Limit_WriteRowFiles)->UseRealTime();

// The limit for a whole list: only writing 1,000 rows' two files the way
// batch does, all in one batch; time per row.
void Limit_BatchWriteRowFiles(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const signfile::Picture picture;
    const auto dat = signfile::encodeDotFile(picture);
    const std::string_view datBytes(reinterpret_cast<const char*>(dat.data()), dat.size());
    const std::string txtBytes = signfile::hexTable(picture);
    for (auto _ : state) {
        fileio::BatchWrite batch;
        for (int i = 0; i < rows; ++i) {
            const std::string stem =
                QFile::encodeName(dir.filePath(QStringLiteral("row%1").arg(i))).toStdString();
            if (!batch.add({stem + ".dat", datBytes}).ok() ||
                !batch.add({stem + ".txt", txtBytes}).ok())
                state.SkipWithError("write failed");
        }
        if (!batch.commit().ok())
            state.SkipWithError("commit failed");
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(Limit_BatchWriteRowFiles)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

std::vector<signfile::Picture> pictures(int count) {
    std::vector<signfile::Picture> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < signfile::Columns; c += 1 + i % 5)
            out[static_cast<std::size_t>(i)].set(c, (c + i) % signfile::Rows,
                                                 static_cast<signfile::Dot>(1 + c % 3));
    return out;
}

// A contact sheet of 100 pictures, drawn and encoded as PNG a row at a
// time, as dotsign writes one.
void Preview_Sheet100(benchmark::State& state) {
    auto labels = signlayout::openFonts({"shinonome-12"});
    std::vector<signlayout::SheetPicture> entries;
    for (const signfile::Picture& picture : pictures(100))
        entries.push_back({picture, "destination.dat"});
    for (auto _ : state) {
        const QByteArray png = cli::sheetPng(entries, {}, *labels);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(Preview_Sheet100)->Unit(benchmark::kMillisecond);

// An animated GIF of 10 pages at the default 4 pixels per dot.
void Preview_Gif10(benchmark::State& state) {
    std::vector<signlayout::Frame> frames;
    for (const signfile::Picture& picture : pictures(10))
        frames.push_back({picture, 2000});
    signlayout::RenderOptions render;
    render.scale = 4;
    for (auto _ : state) {
        const auto gif = signlayout::encodeGif(frames, render);
        benchmark::DoNotOptimize(gif.data());
    }
}
BENCHMARK(Preview_Gif10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
