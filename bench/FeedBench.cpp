// Speed of dotsign feed on real feeds against its limit: reading the feed
// (unzipping every text file and splitting each of its lines into fields)
// and writing the files the command writes, the safe way in one batch; and
// dotsign batch drawing the same destinations.csv through the same layout.
//   DOTSIGN_FEEDS=/path/to/feeds feed_bench [--benchmark_...]
//   feed_bench --print-layout
// Each FEED.zip of that folder is one row of benchmarks; without the
// variable, or with no zip there, it says so and measures nothing.
// FEED_BENCH_ITERATIONS sets the runs each is timed over (default 5).
#include "fileio/SafeFile.h"
#include "signlayout/CsvTable.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <zip.h>

namespace {

// Until feed's own layout settles, each run draws through this one: the
// destination as large as it fits on one page. Written into the scratch
// folder beside the outputs. FEED_BENCH_BUILT_IN_LAYOUT=1 measures feed's
// own layout instead.
const char* const Layout = R"([[element]]
type = "text"
rect = [0, 0, 128, 32]
text = "{main}"
font = ["efont-24", "shinonome-16"]
fit = ["condense", "font", "scroll"]
)";

struct OutputFile {
    QString relative; // to the output folder
    QByteArray bytes;
};

// One feed, with what one run of dotsign feed made of it.
struct FeedCase {
    QString zip;
    std::unique_ptr<QTemporaryDir> scratch;
    std::vector<OutputFile> outputs;
    std::int64_t destinations = 0;
    QString failure; // why the set-up could not run the command

    QString layout() const { return scratch->filePath(QStringLiteral("layout.toml")); }
    // Where the set-up's run wrote; batch draws its destinations.csv.
    QString first() const { return scratch->filePath(QStringLiteral("first")); }
    QString list() const { return QDir(first()).filePath(QStringLiteral("destinations.csv")); }
};

// The exit code of dotsign with `args`, -1 when it crashed; what it
// prints on standard output into `out` when given.
int run(const QStringList& args, QByteArray* out = nullptr) {
    QProcess process;
    if (!out)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral(DOTSIGN_CLI_PATH), args);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (out)
        *out = process.readAllStandardOutput();
    return process.exitCode();
}

// FEED_BENCH_BUILT_IN_LAYOUT=1: feed draws through its own layout, and
// batch through that layout as feed --print-layout prints it.
bool builtInLayout() {
    const char* value = std::getenv("FEED_BENCH_BUILT_IN_LAYOUT");
    return value && *value && std::strcmp(value, "0") != 0;
}

QStringList feedArgs(const FeedCase& feed, const QString& folder) {
    QStringList args{QStringLiteral("feed"), feed.zip, QStringLiteral("-d"), folder};
    if (!builtInLayout())
        args << QStringLiteral("--layout") << feed.layout();
    return args;
}

// Runs the command once and keeps every file it wrote, with its bytes.
void prepare(FeedCase& feed) {
    feed.scratch = std::make_unique<QTemporaryDir>();
    QByteArray text(Layout);
    if (builtInLayout() &&
        run({QStringLiteral("feed"), QStringLiteral("--print-layout")}, &text) != 0) {
        feed.failure = QStringLiteral("dotsign feed --print-layout fails");
        return;
    }
    QFile layout(feed.layout());
    if (!feed.scratch->isValid() || !layout.open(QIODevice::WriteOnly) ||
        layout.write(text) != text.size()) {
        feed.failure = QStringLiteral("cannot write the scratch folder");
        return;
    }
    layout.close();
    if (run(feedArgs(feed, feed.first())) != 0) {
        feed.failure = QStringLiteral("dotsign feed fails on this feed");
        return;
    }
    const QDir first(feed.first());
    QDirIterator files(feed.first(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) {
            feed.failure = QStringLiteral("cannot read back ") + file.fileName();
            return;
        }
        feed.outputs.push_back({first.relativeFilePath(file.fileName()), file.readAll()});
    }
    QFile list(feed.list());
    if (list.open(QIODevice::ReadOnly))
        feed.destinations = list.readAll().count('\n') - 1;
}

std::map<QString, FeedCase>& feeds() {
    static std::map<QString, FeedCase> cases;
    return cases;
}

// The set-up's run is done once, by whichever benchmark of the feed comes
// first.
const FeedCase& feedNamed(const QString& name) {
    FeedCase& feed = feeds().at(name);
    if (!feed.scratch)
        prepare(feed);
    return feed;
}

bool ready(benchmark::State& state, const FeedCase& feed) {
    if (!feed.failure.isEmpty()) {
        state.SkipWithError(feed.failure.toStdString().c_str());
        return false;
    }
    state.counters["destinations"] = static_cast<double>(feed.destinations);
    return true;
}

// Every line of every text file of the zip split into its fields, nothing
// kept; the number of rows.
std::int64_t readEveryTable(const QString& path) {
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        throw std::runtime_error("cannot open the zip");
    std::int64_t rows = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!name || !QByteArray(name).endsWith(".txt"))
            continue;
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file) {
            zip_discard(archive);
            throw std::runtime_error(std::string("cannot unzip ") + name);
        }
        try {
            signlayout::CsvReader csv(
                [file](char* buffer, std::size_t size) {
                    const zip_int64_t got = zip_fread(file, buffer, size);
                    if (got < 0)
                        throw std::runtime_error("cannot unzip");
                    return static_cast<std::size_t>(got);
                },
                std::size_t{1} << 20);
            signlayout::CsvRow row;
            while (csv.next(row))
                ++rows;
        } catch (...) {
            zip_fclose(file);
            zip_discard(archive);
            throw;
        }
        zip_fclose(file);
    }
    zip_discard(archive);
    return rows;
}

// The limit: reading the feed and writing the command's files the safe
// way in one batch, nothing drawn.
void Limit_ReadAndWrite(benchmark::State& state, const QString& name) {
    const FeedCase& feed = feedNamed(name);
    if (!ready(state, feed))
        return;
    const QDir folder(feed.scratch->filePath(QStringLiteral("limit")));
    for (const OutputFile& file : feed.outputs)
        folder.mkpath(QFileInfo(file.relative).path());
    std::vector<std::string> paths;
    for (const OutputFile& file : feed.outputs)
        paths.push_back(QFile::encodeName(folder.filePath(file.relative)).toStdString());
    std::int64_t rows = 0;
    for (auto _ : state) {
        try {
            rows = readEveryTable(feed.zip);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        fileio::BatchWrite batch;
        for (std::size_t i = 0; i < paths.size(); ++i)
            if (!batch
                     .add({paths[i], std::string_view(
                                         feed.outputs[i].bytes.constData(),
                                         static_cast<std::size_t>(feed.outputs[i].bytes.size()))})
                     .ok())
                state.SkipWithError("write failed");
        if (!batch.commit().ok())
            state.SkipWithError("commit failed");
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["files"] = static_cast<double>(paths.size());
}

// dotsign feed as one process, writing into the same folder each time.
void Feed_Process(benchmark::State& state, const QString& name) {
    const FeedCase& feed = feedNamed(name);
    if (!ready(state, feed))
        return;
    const QStringList args = feedArgs(feed, feed.scratch->filePath(QStringLiteral("feed")));
    for (auto _ : state)
        if (run(args) != 0)
            state.SkipWithError("feed failed");
}

// dotsign batch of the feed's destinations.csv through the same layout.
void Batch_Process(benchmark::State& state, const QString& name) {
    const FeedCase& feed = feedNamed(name);
    if (!ready(state, feed))
        return;
    const QStringList args = {QStringLiteral("batch"), feed.layout(), feed.list(),
                              QStringLiteral("-d"),
                              feed.scratch->filePath(QStringLiteral("batch"))};
    for (auto _ : state)
        if (run(args) != 0)
            state.SkipWithError("batch failed");
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // For bench/run-feed-benchmarks.sh, to measure the memory of the same
    // command outside the benchmark.
    if (argc > 1 && std::strcmp(argv[1], "--print-layout") == 0) {
        std::fputs(Layout, stdout);
        return 0;
    }
    const char* folder = std::getenv("DOTSIGN_FEEDS");
    const QStringList zips =
        folder ? QDir(QFile::decodeName(folder))
                     .entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name)
               : QStringList();
    if (zips.isEmpty()) {
        std::fputs(folder ? "feed_bench: no FEED.zip in DOTSIGN_FEEDS; nothing measured\n"
                          : "feed_bench: set DOTSIGN_FEEDS to a folder of GTFS feeds (.zip); "
                            "nothing measured\n",
                   stderr);
        return 0;
    }
    const int iterations = std::getenv("FEED_BENCH_ITERATIONS")
                               ? std::max(1, std::atoi(std::getenv("FEED_BENCH_ITERATIONS")))
                               : 5;
    for (const QString& zip : zips) {
        const QString name = QFileInfo(zip).completeBaseName();
        FeedCase& feed = feeds()[name];
        feed.zip = QDir(QFile::decodeName(folder)).absoluteFilePath(zip);
        const std::string label = name.toStdString();
        for (const auto& [kind, measure] : {std::pair{"Limit_ReadAndWrite/", &Limit_ReadAndWrite},
                                            std::pair{"Feed_Process/", &Feed_Process},
                                            std::pair{"Batch_Process/", &Batch_Process}})
            benchmark::RegisterBenchmark((kind + label).c_str(), measure, name)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(iterations)
                ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
