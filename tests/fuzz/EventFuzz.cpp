// A differential fuzzer of the editor's window. Seeded random steps go
// through the real event path (mouse events as a platform delivers them,
// typing into the region fields, menus opened and chosen, file dialogs
// answered, error boxes closed by a key), and after every step the window
// is compared with an independent model of the picture and of the state
// the commands keep. A disagreement is shrunk to a short list of steps
// that shows it from a fresh window.
//
//   event_fuzz [--seed N] [--steps N] [--x11] [--no-shrink] [--verbose]
//
// --x11 starts a private Xvfb and sends the pointer steps through XTEST,
// so the X server's grab, enter and leave are in the loop as well.
#include "Session.h"
#include "Steps.h"
#include "XServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using fuzz::Step;

struct Failure {
    std::size_t step; // index of the step after which the window and model disagree
    std::string what;
};

// Replays `steps` on a fresh window and answers the first disagreement.
std::optional<Failure> replay(fuzz::PointerInput& input, const std::vector<Step>& steps,
                              bool verbose = false) {
    fuzz::Session session(input);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (verbose)
            std::printf("%zu %s\n", i, fuzz::describe(steps[i]).c_str());
        std::string what = session.perform(steps[i]);
        what += session.compare();
        if (!what.empty())
            return Failure{i, what};
        if (i % 64 == 0)
            QApplication::processEvents();
    }
    return std::nullopt;
}

// Delta debugging: drops chunks of steps, halving the chunk size, and
// keeps every removal after which a fresh window still disagrees with the
// model. Stops at single steps or when the time is up.
std::vector<Step> shrink(fuzz::PointerInput& input, std::vector<Step> steps, Failure& failure,
                         long budgetMs) {
    QElapsedTimer clock;
    clock.start();
    steps.resize(failure.step + 1);
    std::size_t chunk = std::max<std::size_t>(steps.size() / 2, 1);
    while (clock.elapsed() < budgetMs) {
        bool removed = false;
        for (std::size_t start = 0; start < steps.size() && clock.elapsed() < budgetMs;) {
            const std::size_t end = std::min(steps.size(), start + chunk);
            std::vector<Step> candidate(steps.begin(), steps.begin() + static_cast<long>(start));
            candidate.insert(candidate.end(), steps.begin() + static_cast<long>(end), steps.end());
            std::optional<Failure> f;
            if (!candidate.empty())
                f = replay(input, candidate);
            // Only the same kind of disagreement counts, so the list does
            // not drift to another fault on the way.
            if (f && f->what.substr(0, f->what.find(' ')) !=
                         failure.what.substr(0, failure.what.find(' ')))
                f.reset();
            if (f) {
                candidate.resize(f->step + 1);
                steps = std::move(candidate);
                failure = *f;
                removed = true;
            } else {
                start = end;
            }
        }
        if (!removed && chunk == 1)
            break;
        if (!removed)
            chunk /= 2;
        chunk = std::max<std::size_t>(std::min(chunk, steps.size() / 2), 1);
    }
    return steps;
}

} // namespace

int main(int argc, char** argv) {
    unsigned seed = 1;
    long steps = 100000;
    bool x11 = false, verbose = false, shrinking = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--steps" && i + 1 < argc)
            steps = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--x11")
            x11 = true;
        else if (arg == "--no-shrink")
            shrinking = false;
        else if (arg == "--verbose")
            verbose = true;
        else {
            std::fprintf(
                stderr,
                "usage: event_fuzz [--seed N] [--steps N] [--x11] [--no-shrink] [--verbose]\n");
            return 2;
        }
    }

    std::unique_ptr<fuzz::VirtualScreen> screen;
    if (x11) {
        screen = std::make_unique<fuzz::VirtualScreen>();
        if (!screen->Ready()) {
            std::fprintf(stderr, "event_fuzz: %s\n", screen->Problem().c_str());
            return 1;
        }
        qputenv("DISPLAY", screen->Name().c_str());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    fuzz::quietenTestWarnings();
    QApplication app(argc, argv);

    std::unique_ptr<fuzz::PointerInput> input =
        x11 ? fuzz::xtestInput(*screen) : fuzz::offscreenInput();
    if (!input) {
        std::fprintf(stderr, "event_fuzz: no XTEST on %s\n", screen->Name().c_str());
        return 1;
    }

    // The pointer cannot leave a real screen, so there the steps stay on it.
    fuzz::StepSource::Bounds bounds;
    if (x11) {
        fuzz::Session probe(*input);
        const QPoint origin = probe.raster()->mapToGlobal(QPoint(0, 0));
        bounds = {-origin.x(), -origin.y(), screen->Width() - 1 - origin.x(),
                  screen->Height() - 1 - origin.y()};
    }
    fuzz::StepSource source(seed, bounds);
    std::vector<Step> list;
    list.reserve(static_cast<std::size_t>(steps));
    for (long i = 0; i < steps; ++i)
        list.push_back(source.next());

    QElapsedTimer clock;
    clock.start();
    std::optional<Failure> failure = replay(*input, list, verbose);
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const std::size_t ran = failure ? failure->step + 1 : list.size();
    std::printf("seed %u%s: %zu steps in %.1f s (%.0f steps/s)\n", seed, x11 ? " on X11" : "", ran,
                seconds, seconds > 0 ? static_cast<double>(ran) / seconds : 0.0);
    if (!failure) {
        std::printf("1 passed, 0 failed\n");
        return 0;
    }
    std::printf("MISMATCH: seed %u, after step %zu (%s):\n  %s\n", seed, failure->step,
                fuzz::describe(list[failure->step]).c_str(), failure->what.c_str());
    std::printf("the whole run again: event_fuzz --seed %u --steps %zu%s\n", seed, ran,
                x11 ? " --x11" : "");
    if (shrinking) {
        QElapsedTimer shrinkClock;
        shrinkClock.start();
        Failure last = *failure;
        const std::vector<Step> shortest = shrink(*input, list, last, 240000);
        std::printf(
            "shortest reproduction found (%zu of %zu steps, in %.1f s), from a fresh window:\n",
            shortest.size(), ran, static_cast<double>(shrinkClock.elapsed()) / 1000.0);
        for (std::size_t i = 0; i < shortest.size(); ++i)
            std::printf("  %2zu. %s\n", i + 1, fuzz::describe(shortest[i]).c_str());
        std::printf("  then: %s\n", last.what.c_str());
    }
    std::printf("0 passed, 1 failed\n");
    return 1;
}
