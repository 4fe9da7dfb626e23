#include "editor/Unit1.h"
#include "fileio/Interruption.h"
#include "i18n/Translations.h"
#include "toolkit/Application.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

QString usage() {
    return QCoreApplication::translate("main", "Usage: dotsign-editor [FILE.dat]\n");
}

QString help() {
    return usage() + QCoreApplication::translate(
                         "main",
                         "Paints the dot picture of a 128 x 32 two-colour LED destination sign.\n"
                         "FILE.dat is opened at start-up as File > open opens it.\n"
                         "\n"
                         "  --help     show this help and exit\n"
                         "  --version  show the version and exit\n");
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// --help and --version answer without a window, so they work where no
// display is, as in a terminal on another machine.
std::optional<int> answerWithoutWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        const bool wantsHelp =
            std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        if (!wantsHelp && std::strcmp(argv[i], "--version") != 0)
            continue;
        const QCoreApplication app(argc, argv);
        const i18n::Translations translations(QLocale::system(), QStringLiteral("dotsign-editor"));
        print(stdout,
              wantsHelp ? help() : QStringLiteral("dotsign-editor %1\n").arg(DOTSIGN_VERSION));
        return 0;
    }
    return std::nullopt;
}

// The one file to open, from what Qt left of the command line once it took
// its own options (-platform, -style, ...). Empty when none was given; an
// unknown option or a second file is the caller's to refuse.
std::optional<QString> fileToOpen(QStringList args, QString& fault) {
    args.removeFirst();
    QStringList files;
    bool optionsEnd = false;
    for (const QString& arg : args) {
        if (!optionsEnd && arg == QLatin1String("--")) {
            optionsEnd = true;
        } else if (!optionsEnd && arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-")) {
            fault = QCoreApplication::translate("main", "dotsign-editor: unknown option '%1'\n")
                        .arg(arg);
            return std::nullopt;
        } else {
            files.append(arg);
        }
    }
    if (files.size() > 1) {
        fault = QCoreApplication::translate("main", "dotsign-editor: one file at most, not %1\n")
                    .arg(files.size());
        return std::nullopt;
    }
    return files.isEmpty() ? QString() : files.first();
}

// Whether Qt has a display to open a window on, as far as can be told
// before it tries: without one it ends the program by abort() with a
// message about its plugins. A platform the user chose (QT_QPA_PLATFORM,
// -platform) is left to Qt.
bool mayHaveDisplay(int argc, char** argv) {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

// `args` without the options that Qt takes for itself where it has a
// display (its documented ones, with their values), so that a command line
// is judged alike with a display and without.
QStringList withoutQtOptions(const QStringList& args) {
    static const QStringList withValue = {QStringLiteral("-platformpluginpath"),
                                          QStringLiteral("-platformtheme"),
                                          QStringLiteral("-plugin"),
                                          QStringLiteral("-qwindowgeometry"),
                                          QStringLiteral("-qwindowicon"),
                                          QStringLiteral("-qwindowtitle"),
                                          QStringLiteral("-session"),
                                          QStringLiteral("-display"),
                                          QStringLiteral("-geometry"),
                                          QStringLiteral("-style"),
                                          QStringLiteral("-stylesheet")};
    static const QStringList flags = {QStringLiteral("-reverse"), QStringLiteral("-widgetcount")};
    QStringList left;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (i > 0 && args.at(i) == QLatin1String("--")) {
            left += args.mid(i);
            break;
        }
        // Qt reads "--style" as "-style" too.
        QString arg = args.at(i);
        if (arg.startsWith(QLatin1String("--")))
            arg.remove(0, 1);
        const QString name = arg.section(QLatin1Char('='), 0, 0);
        if (i > 0 && (withValue.contains(name) || flags.contains(name) ||
                      name == QLatin1String("-qmljsdebugger"))) {
            if (withValue.contains(arg) && i + 1 < args.size())
                ++i;
            continue;
        }
        left << args.at(i);
    }
    return left;
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = answerWithoutWindow(argc, argv))
        return *answered;
    if (!mayHaveDisplay(argc, argv)) {
        // The command line is judged as it would be with a display, and a
        // good one ends with the reason instead of Qt's abort.
        const QCoreApplication app(argc, argv);
        const i18n::Translations translations(QLocale::system(), QStringLiteral("dotsign-editor"));
        QString fault;
        if (!fileToOpen(withoutQtOptions(QCoreApplication::arguments()), fault)) {
            print(stderr, fault + usage());
            return 2;
        }
        print(stderr, QCoreApplication::translate("main", "dotsign-editor needs a graphical "
                                                          "display (DISPLAY or WAYLAND_DISPLAY "
                                                          "is not set)\n"));
        return 1;
    }
    // SIGTERM or Ctrl-C during a save ends the editor once the save has
    // left the files whole, without temporaries; at any other time at once.
    fileio::catchInterruptions();
    TApplication app(argc, argv);
    const i18n::Translations translations(QLocale::system(), QStringLiteral("dotsign-editor"));
    QString fault;
    const std::optional<QString> file = fileToOpen(QCoreApplication::arguments(), fault);
    if (!file) {
        print(stderr, fault + usage());
        return 2;
    }
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Form1->OpenAtStart(*file);
        Application->Run();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
