// dotsign feed and dotsign batch on real feeds, each against its floor
// (bench/FeedFloor.cpp: reading the same input and writing the same files
// the same safe way, with one syncfs, into a fresh folder), and writing
// over an earlier set (the same files, and every file changed) against
// writing into a fresh folder. Every run is a
// whole process; the runs of one repetition come one after another, so
// each ratio is taken from runs made side by side, and the median of the
// repetitions' ratios is reported.
//   DOTSIGN_FEEDS=/path/to/feeds feed_bench [--benchmark_...]
// Each FEED.zip of that folder is one benchmark, drawn through feed's own
// layout, as users get it; batch draws feed's destinations.csv through that
// layout as feed --print-layout prints it. Without the variable, or with no
// zip there, it says so and measures nothing. The files go under TMPDIR
// (else /tmp). FEED_BENCH_ITERATIONS sets the repetitions (default 3);
// DOTSIGN_CLI names another dotsign to measure (an earlier build).
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string dotsign() {
    const char* other = std::getenv("DOTSIGN_CLI");
    return other && *other ? other : DOTSIGN_CLI_PATH;
}

// One whole process: its wall time and its peak memory.
struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;
};

// Runs `args` with standard output in `out` (else nowhere) and standard
// error nowhere, waits for it and takes the kernel's accounting of it.
Run run(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Run result;
    if (spawned != 0)
        return result;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// One feed, with what one run of dotsign feed and of dotsign batch made
// of it, kept as sets for the floor to write again.
struct FeedCase {
    std::string zip;
    fs::path scratch;
    std::string failure;
    double destinations = 0;
    double feedFiles = 0;
    double batchFiles = 0;

    fs::path layout() const { return scratch / "layout.toml"; }
    fs::path list() const { return scratch / "destinations.csv"; }
    fs::path feedSet() const { return scratch / "feed.set"; }
    fs::path batchSet() const { return scratch / "batch.set"; }
};

double filesUnder(const fs::path& folder) {
    double files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files += entry.is_regular_file() ? 1 : 0;
    return files;
}

std::string floorPath() {
    return DOTSIGN_FLOOR_PATH;
}

void prepare(FeedCase& feed) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/feed-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        feed.failure = "cannot make a scratch folder";
        return;
    }
    feed.scratch = pattern;
    const fs::path first = feed.scratch / "first";
    const fs::path batchFirst = feed.scratch / "batch-first";
    if (!run({dotsign(), "feed", "--print-layout"}, feed.layout()).ok) {
        feed.failure = "dotsign feed --print-layout fails";
        return;
    }
    if (!run({dotsign(), "feed", feed.zip, "-d", first}).ok) {
        feed.failure = "dotsign feed fails on this feed";
        return;
    }
    fs::copy_file(first / "destinations.csv", feed.list());
    if (!run({dotsign(), "batch", feed.layout(), feed.list(), "-d", batchFirst}).ok) {
        feed.failure = "dotsign batch fails on the feed's list";
        return;
    }
    feed.feedFiles = filesUnder(first);
    feed.batchFiles = filesUnder(batchFirst);
    feed.destinations = 0;
    if (FILE* list = std::fopen(feed.list().c_str(), "r")) {
        for (int c; (c = std::fgetc(list)) != EOF;)
            feed.destinations += c == '\n' ? 1 : 0;
        std::fclose(list);
        feed.destinations -= 1;
    }
    if (!run({floorPath(), "pack", first, feed.feedSet()}).ok ||
        !run({floorPath(), "pack", batchFirst, feed.batchSet()}).ok) {
        feed.failure = "cannot keep the files written";
        return;
    }
    fs::remove_all(first);
    fs::remove_all(batchFirst);
}

std::map<std::string, FeedCase>& feeds() {
    static std::map<std::string, FeedCase> cases;
    return cases;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The figures of the repetitions, by name.
struct Figures {
    std::map<std::string, std::vector<double>> values;
    void add(const std::string& name, double value) { values[name].push_back(value); }
};

// Changes one byte of every file of `folder` in place, keeping its size:
// its last digit goes to the next or the one before (3000 ms to 3001, a
// hex digit to another), or for a file without one its last byte. A run
// over the folder then finds no file that already holds what it writes,
// as after a change to the layout or the feed, while every file still
// reads as before (a manifest stays a manifest).
void changeEveryFile(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().filename().string().starts_with("."))
            continue;
        std::FILE* file = std::fopen(entry.path().c_str(), "r+b");
        if (!file)
            continue;
        long at = -1;
        long last = -1;
        for (int c; (c = std::fgetc(file)) != EOF;) {
            ++last;
            if (c >= '0' && c <= '9')
                at = last;
        }
        if (at < 0)
            at = last;
        if (at >= 0 && std::fseek(file, at, SEEK_SET) == 0) {
            const int c = std::fgetc(file);
            std::fseek(file, at, SEEK_SET);
            std::fputc(c ^ 1, file);
        }
        std::fclose(file);
    }
}

// One repetition: the floor, feed into a fresh folder, feed over that set
// (which already holds every file), and feed again once every file of the
// set is changed; the same for batch. Each output folder goes before the
// next repetition.
bool repeat(const FeedCase& feed, int repetition, Figures& figures) {
    const fs::path round = feed.scratch / ("round-" + std::to_string(repetition));
    const fs::path floorOut = round / "floor";
    const fs::path feedOut = round / "feed";
    const fs::path batchFloorOut = round / "batch-floor";
    const fs::path batchOut = round / "batch";
    fs::create_directories(round);
    const Run floor = run({floorPath(), feed.zip, feed.feedSet(), floorOut});
    const Run fresh = run({dotsign(), "feed", feed.zip, "-d", feedOut});
    const Run over = run({dotsign(), "feed", feed.zip, "-d", feedOut});
    changeEveryFile(feedOut);
    const Run changed = run({dotsign(), "feed", feed.zip, "-d", feedOut});
    const Run batchFloor = run({floorPath(), feed.list(), feed.batchSet(), batchFloorOut});
    const Run batchFresh = run({dotsign(), "batch", feed.layout(), feed.list(), "-d", batchOut});
    const Run batchOver = run({dotsign(), "batch", feed.layout(), feed.list(), "-d", batchOut});
    changeEveryFile(batchOut);
    const Run batchChanged = run({dotsign(), "batch", feed.layout(), feed.list(), "-d", batchOut});
    fs::remove_all(round);
    if (!floor.ok || !fresh.ok || !over.ok || !changed.ok || !batchFloor.ok || !batchFresh.ok ||
        !batchOver.ok || !batchChanged.ok)
        return false;
    figures.add("floor_ms", floor.seconds * 1e3);
    figures.add("feed_ms", fresh.seconds * 1e3);
    figures.add("feed_over_ms", over.seconds * 1e3);
    figures.add("feed_x_floor", fresh.seconds / floor.seconds);
    figures.add("over_x_fresh", over.seconds / fresh.seconds);
    figures.add("feed_changed_ms", changed.seconds * 1e3);
    figures.add("changed_x_fresh", changed.seconds / fresh.seconds);
    figures.add("feed_peak_MB", fresh.peakMb);
    figures.add("feed_over_peak_MB", over.peakMb);
    figures.add("batch_floor_ms", batchFloor.seconds * 1e3);
    figures.add("batch_ms", batchFresh.seconds * 1e3);
    figures.add("batch_over_ms", batchOver.seconds * 1e3);
    figures.add("batch_x_floor", batchFresh.seconds / batchFloor.seconds);
    figures.add("batch_over_x_fresh", batchOver.seconds / batchFresh.seconds);
    figures.add("batch_changed_x_fresh", batchChanged.seconds / batchFresh.seconds);
    figures.add("batch_peak_MB", batchFresh.peakMb);
    return true;
}

void Feed(benchmark::State& state, const std::string& name) {
    FeedCase& feed = feeds().at(name);
    if (feed.scratch.empty() && feed.failure.empty())
        prepare(feed);
    if (!feed.failure.empty()) {
        state.SkipWithError(feed.failure.c_str());
        return;
    }
    Figures figures;
    int repetition = 0;
    for (auto _ : state) {
        if (!repeat(feed, repetition++, figures)) {
            state.SkipWithError("a run failed");
            break;
        }
        state.SetIterationTime(figures.values["feed_ms"].back() / 1e3);
    }
    state.counters["destinations"] = feed.destinations;
    state.counters["feed_files"] = feed.feedFiles;
    state.counters["batch_files"] = feed.batchFiles;
    for (const auto& [figure, values] : figures.values)
        state.counters[figure] = median(values);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const char* folder = std::getenv("DOTSIGN_FEEDS");
    std::vector<std::string> zips;
    if (folder)
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".zip")
                zips.push_back(fs::absolute(entry.path()));
    std::sort(zips.begin(), zips.end());
    if (zips.empty()) {
        std::fputs(folder ? "feed_bench: no FEED.zip in DOTSIGN_FEEDS; nothing measured\n"
                          : "feed_bench: set DOTSIGN_FEEDS to a folder of GTFS feeds (.zip); "
                            "nothing measured\n",
                   stderr);
        return 0;
    }
    const int iterations = std::getenv("FEED_BENCH_ITERATIONS")
                               ? std::max(1, std::atoi(std::getenv("FEED_BENCH_ITERATIONS")))
                               : 3;
    for (const std::string& zip : zips) {
        const std::string name = fs::path(zip).stem();
        feeds()[name].zip = zip;
        benchmark::RegisterBenchmark(("Feed/" + name).c_str(), Feed, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations)
            ->UseManualTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& [name, feed] : feeds())
        if (!feed.scratch.empty())
            fs::remove_all(feed.scratch);
    return 0;
}
