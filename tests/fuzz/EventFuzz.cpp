// A differential fuzzer of the editor's window. Seeded random steps go
// through the real event path (mouse events as a platform delivers them,
// typing into the region fields, menus opened and chosen, file dialogs
// answered, error boxes closed by a key), and after every step the window
// is compared with an independent model of the picture and of the state
// the commands keep. A disagreement is shrunk to a short list of steps
// that shows it from a fresh window.
//
//   event_fuzz [--seed N] [--steps N] [--x11] [--no-shrink] [--shrink-seconds N]
//              [--verbose] [--fault NAME --expect KIND]
//
// --x11 starts a private Xvfb and sends the pointer steps through XTEST,
// so the X server's grab, enter and leave are in the loop as well.
// --fault makes the model deliberately wrong in one way, and --expect says
// what kind of failure that must give: the run then passes only when it
// finds that failure and shrinks it to at most 10 steps in time.
#include "Session.h"
#include "Steps.h"
#include "XServer.h"
#include "i18n/Translations.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using fuzz::FailureKind;
using fuzz::ModelFault;
using fuzz::Step;

// Whether the editor's messages are shown in another language than
// English: the catalogue of the user's locale was found.
bool translatedEditor = false;

struct Failure {
    std::size_t step; // index of the step after which the window and model disagree
    fuzz::Problems problems;
    FailureKind kind() const { return problems.front().kind; }
};

// Replays `steps` on a fresh window and answers the first disagreement.
std::optional<Failure> replay(fuzz::PointerInput& input, const std::vector<Step>& steps,
                              ModelFault fault, bool verbose = false) {
    fuzz::Session session(input, fault, translatedEditor);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (verbose)
            std::printf("%zu %s\n", i, fuzz::describe(steps[i]).c_str());
        fuzz::Problems problems = session.perform(steps[i]);
        fuzz::Problems seen = session.compare();
        problems.insert(problems.end(), seen.begin(), seen.end());
        // The screen after the commands that redraw much of the picture,
        // every few hundred steps, and after the last step, so that a
        // shortened list is checked there too.
        const bool redraws =
            steps[i].kind == fuzz::Kind::Menu || steps[i].kind == fuzz::Kind::SpeedButton;
        if (problems.empty() && (redraws || i % 256 == 255 || i + 1 == steps.size()))
            problems = session.compareScreen();
        if (!problems.empty())
            return Failure{i, std::move(problems)};
        if (i % 64 == 0)
            QApplication::processEvents();
    }
    return std::nullopt;
}

// Whether two steps are the same command: the same kind of step, and for
// a menu the same item. A shortened list must fail at the command the
// original failed at, or it may have drifted to another fault of the same
// kind.
bool sameCommand(const Step& a, const Step& b) {
    auto pointer = [](const Step& s) {
        return s.kind == fuzz::Kind::Press || s.kind == fuzz::Kind::Move ||
               s.kind == fuzz::Kind::Release || s.kind == fuzz::Kind::DoubleClick;
    };
    if (pointer(a) || pointer(b))
        return pointer(a) == pointer(b);
    return a.kind == b.kind && (a.kind != fuzz::Kind::Menu || a.index == b.index);
}

// Delta debugging: drops chunks of steps, halving the chunk size, and
// keeps every removal after which a fresh window still disagrees with the
// model in the same way. Stops when no single step can go or when the
// time is up.
std::vector<Step> shrink(fuzz::PointerInput& input, std::vector<Step> steps, Failure& failure,
                         ModelFault fault, long budgetMs) {
    QElapsedTimer clock;
    clock.start();
    const FailureKind kind = failure.kind();
    steps.resize(failure.step + 1);
    // Takes the candidate when it fails as the list did: the same kind of
    // disagreement at the same command, so the list does not drift to
    // another fault on the way, and twice, since a list that fails only now
    // and then (a dialog that learns of a file late) would stop the
    // shrinking at itself.
    auto take = [&](std::vector<Step> candidate) {
        if (candidate.empty())
            return false;
        const Step& last = steps[failure.step];
        auto same = [&](const std::optional<Failure>& g) {
            return g && fuzz::hasKind(g->problems, kind) && sameCommand(candidate[g->step], last);
        };
        const std::optional<Failure> f = replay(input, candidate, fault);
        if (!same(f) || !same(replay(input, candidate, fault)))
            return false;
        candidate.resize(f->step + 1);
        steps = std::move(candidate);
        failure = *f;
        return true;
    };

    // Most faults need only the few steps before the failure: tails of
    // growing length are short replays, tried before any long one.
    for (std::size_t tail = 1; tail < steps.size() && clock.elapsed() < budgetMs; tail *= 2)
        if (take(std::vector<Step>(steps.end() - static_cast<long>(tail), steps.end())))
            break;

    // A fault that rests on what an earlier open, save or dialog left
    // behind needs none of the drawing and typing in between: the last
    // menu commands alone, growing in number as the tails did, and the
    // failing step.
    std::vector<Step> commands;
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
        if (steps[i].kind == fuzz::Kind::Menu)
            commands.push_back(steps[i]);
    if (commands.size() + 1 < steps.size())
        for (std::size_t tail = 1; clock.elapsed() < budgetMs; tail *= 2) {
            tail = std::min(tail, commands.size());
            std::vector<Step> candidate(commands.end() - static_cast<long>(tail), commands.end());
            candidate.push_back(steps.back());
            if (take(std::move(candidate)) || tail == commands.size())
                break;
        }

    // Then delta debugging: drops chunks of steps, halving the chunk size,
    // until no single step can go or the time is up.
    std::size_t chunk = std::max<std::size_t>(steps.size() / 2, 1);
    while (clock.elapsed() < budgetMs) {
        bool removed = false;
        for (std::size_t start = 0; start < steps.size() && clock.elapsed() < budgetMs;) {
            const std::size_t end = std::min(steps.size(), start + chunk);
            std::vector<Step> candidate(steps.begin(), steps.begin() + static_cast<long>(start));
            candidate.insert(candidate.end(), steps.begin() + static_cast<long>(end), steps.end());
            if (take(std::move(candidate)))
                removed = true;
            else
                start = end;
        }
        if (!removed && chunk == 1)
            break;
        if (!removed)
            chunk /= 2;
        chunk = std::max<std::size_t>(std::min(chunk, steps.size() / 2), 1);
    }
    return steps;
}

struct FaultName {
    const char* name;
    ModelFault fault;
};
constexpr FaultName Faults[] = {
    {"percent-comma", ModelFault::PercentComma},
    {"orange-saved-as-green", ModelFault::OrangeSavedAsGreen},
    {"table-forgotten", ModelFault::TableForgotten},
    {"marker-grey", ModelFault::MarkerGrey},
    {"square-erase", ModelFault::SquareErase},
    {"no-block-grid", ModelFault::NoBlockGrid},
    {"unseen-change", ModelFault::UnseenChange},
    {"short-file-size", ModelFault::ShortFileSize},
    {"ending-save-forgotten", ModelFault::EndingSaveForgotten},
    {"dialog-folder-forgotten", ModelFault::DialogFolderForgotten},
    {"typed-folder-forgotten", ModelFault::TypedFolderForgotten},
};

std::optional<FailureKind> kindNamed(const std::string& name) {
    for (FailureKind k : {FailureKind::Pixel, FailureKind::Field, FailureKind::FileBytes,
                          FailureKind::Message, FailureKind::ExtraFile, FailureKind::LostWindow})
        if (name == fuzz::kindName(k))
            return k;
    return std::nullopt;
}

// Whether the run came to its end. A command that ended the process
// itself rather than through the toolkit's end would otherwise end the
// run early with status 0, as if it had passed.
bool finished = false;

void endedEarly() {
    if (finished)
        return;
    std::fflush(stdout);
    std::fprintf(stderr, "event_fuzz: the program ended in the middle of the run\n");
    std::_Exit(1);
}

int run(int argc, char** argv);

} // namespace

int main(int argc, char** argv) {
    std::atexit(endedEarly);
    const int status = run(argc, argv);
    finished = true;
    return status;
}

namespace {

int run(int argc, char** argv) {
    unsigned seed = 1;
    long steps = 100000;
    long shrinkSeconds = 30;
    bool x11 = false, verbose = false, shrinking = true;
    ModelFault fault = ModelFault::None;
    std::optional<FailureKind> expected;
    bool usage = false;
    for (int i = 1; i < argc && !usage; ++i) {
        const std::string arg = argv[i];
        const bool value = i + 1 < argc;
        if (arg == "--seed" && value) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--steps" && value) {
            steps = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--shrink-seconds" && value) {
            shrinkSeconds = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--x11") {
            x11 = true;
        } else if (arg == "--no-shrink") {
            shrinking = false;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--fault" && value) {
            const std::string name = argv[++i];
            const auto* f = std::find_if(std::begin(Faults), std::end(Faults),
                                         [&](const FaultName& n) { return name == n.name; });
            usage = f == std::end(Faults);
            if (!usage)
                fault = f->fault;
        } else if (arg == "--expect" && value) {
            expected = kindNamed(argv[++i]);
            usage = !expected;
        } else {
            usage = true;
        }
    }
    if (usage) {
        std::fprintf(stderr, "usage: event_fuzz [--seed N] [--steps N] [--x11] [--no-shrink] "
                             "[--shrink-seconds N] [--verbose]\n"
                             "       [--fault NAME --expect KIND]\n");
        return 2;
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
    // The editor's catalogue, as the program loads it, so that a run under
    // another locale sees the boxes a user of it sees.
    const i18n::Translations translations(QLocale::system(), QStringLiteral("dotsign-editor"));
    translatedEditor = translations.active();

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
    std::optional<Failure> failure = replay(*input, list, fault, verbose);
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const std::size_t ran = failure ? failure->step + 1 : list.size();
    std::printf("seed %u%s: %zu steps in %.1f s (%.0f steps/s)\n", seed, x11 ? " on X11" : "", ran,
                seconds, seconds > 0 ? static_cast<double>(ran) / seconds : 0.0);
    if (!failure) {
        if (expected) {
            std::printf("the deliberate fault was never found\n0 passed, 1 failed\n");
            return 1;
        }
        std::printf("1 passed, 0 failed\n");
        return 0;
    }
    std::printf("MISMATCH (%s): seed %u, after step %zu (%s):\n  %s\n",
                fuzz::kindName(failure->kind()), seed, failure->step,
                fuzz::describe(list[failure->step]).c_str(),
                fuzz::describe(failure->problems).c_str());
    std::printf("the whole run again: event_fuzz --seed %u --steps %zu%s\n", seed, ran,
                x11 ? " --x11" : "");
    if (!shrinking) {
        std::printf("0 passed, 1 failed\n");
        return 1;
    }
    QElapsedTimer shrinkClock;
    shrinkClock.start();
    Failure last = *failure;
    const std::vector<Step> shortest = shrink(*input, list, last, fault, shrinkSeconds * 1000);
    const long shrinkMs = shrinkClock.elapsed();
    std::printf("shortest reproduction found (%zu of %zu steps, in %.1f s), from a fresh window:\n",
                shortest.size(), ran, static_cast<double>(shrinkMs) / 1000.0);
    for (std::size_t i = 0; i < shortest.size(); ++i)
        std::printf("  %2zu. %s\n", i + 1, fuzz::describe(shortest[i]).c_str());
    std::printf("  then: %s\n", fuzz::describe(last.problems).c_str());
    if (expected) {
        // The fuzzer's own test: the deliberate fault is found as what it
        // is and shrinks to a reproduction a reader can follow.
        const bool good = failure->kind() == *expected && shortest.size() <= 10 &&
                          shrinkMs <= shrinkSeconds * 1000 + 5000;
        if (!good)
            std::printf("want a failure of kind %s shrunk to at most 10 steps within %ld s\n",
                        fuzz::kindName(*expected), shrinkSeconds);
        std::printf(good ? "1 passed, 0 failed\n" : "0 passed, 1 failed\n");
        return good ? 0 : 1;
    }
    std::printf("0 passed, 1 failed\n");
    return 1;
}

} // namespace
