// Every command of the README's command-line and route sections runs, in
// the README's order, as a user of a fresh checkout types them: in the
// repository's folder, with the freshly built dotsign put on PATH the way
// the README says. The commands are read from the README itself, so it
// cannot drift from what the program does.

#include "CliSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

QString readme() {
    QFile file(QStringLiteral(DOTSIGN_SOURCE_DIR "/README.md"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The shell commands of the ```sh blocks between two headings, comments
// and blank lines left out, a line ending in a backslash joined to the
// next.
QStringList commandsBetween(const QString& text, const QString& from, const QString& to) {
    const qsizetype start = text.indexOf(QStringLiteral("\n") + from + QLatin1Char('\n'));
    const qsizetype end = text.indexOf(QStringLiteral("\n") + to + QLatin1Char('\n'), start + 1);
    if (start < 0 || end < 0)
        return {};
    QStringList commands;
    bool inShell = false;
    QString pending;
    for (const QString& line : text.mid(start, end - start).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("```"))) {
            inShell = line == QLatin1String("```sh");
            continue;
        }
        const QString trimmed = line.trimmed();
        if (!inShell || trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.endsWith(QLatin1Char('\\'))) {
            pending += trimmed.chopped(1) + QLatin1Char(' ');
            continue;
        }
        commands.append(pending + trimmed);
        pending.clear();
    }
    return commands;
}

// The first ```toml block after `heading`: the layout the README has its
// reader save.
QString layoutAfter(const QString& text, const QString& heading) {
    const qsizetype section = text.indexOf(QStringLiteral("\n") + heading + QLatin1Char('\n'));
    const QString fence = QStringLiteral("```toml\n");
    const qsizetype start = section < 0 ? -1 : text.indexOf(fence, section);
    const qsizetype end =
        start < 0 ? -1 : text.indexOf(QStringLiteral("```"), start + fence.size());
    return end < 0 ? QString() : text.mid(start + fence.size(), end - start - fence.size());
}

// With its folders: the example feed is one.
void copyFolder(const QString& from, const QString& to) {
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QFileInfo& entry :
         QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir())
            copyFolder(entry.filePath(), target);
        else
            ASSERT_TRUE(QFile::copy(entry.filePath(), target));
    }
}

TEST(Readme, EveryCommandOfTheCommandLineAndRouteSectionsRuns) {
    const QString text = readme();
    ASSERT_FALSE(text.isEmpty()) << "cannot read " DOTSIGN_SOURCE_DIR "/README.md";
    const QStringList commands = commandsBetween(text, QStringLiteral("## Command-line companion"),
                                                 QStringLiteral("## Speed and memory"));
    ASSERT_FALSE(commands.isEmpty()) << "the README's sections or their sh blocks moved";
    // The section starts the way a new user must: dotsign on PATH, then a
    // picture to work on before anything reads one.
    ASSERT_TRUE(commands.first().startsWith(QLatin1String("export PATH=")))
        << commands.first().toStdString();

    // The checkout a user has after `bash scripts/start.sh`: the examples
    // (the example feed among them), a git repository, and dotsign where
    // the build puts it; and the layout the README shows, saved as it says.
    QTemporaryDir checkout;
    ASSERT_TRUE(checkout.isValid());
    const QString root = checkout.path();
    copyFolder(QStringLiteral(DOTSIGN_SOURCE_DIR "/examples"), root + QStringLiteral("/examples"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/build/default/src/cli")));
    ASSERT_TRUE(QFile::link(QStringLiteral(DOTSIGN_CLI_PATH),
                            root + QStringLiteral("/build/default/src/cli/dotsign")));
    const QString layout = layoutAfter(text, QStringLiteral("## A whole route"));
    ASSERT_FALSE(layout.isEmpty()) << "the README's route section shows no layout";
    QFile saved(root + QStringLiteral("/route.toml"));
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write(layout.toUtf8());
    saved.close();
    ASSERT_EQ(QProcess::execute(QStringLiteral("git"),
                                {QStringLiteral("init"), QStringLiteral("-q"), root}),
              0);

    // One shell runs them all, so what one command sets (PATH) holds for
    // the next. Before each dotsign command the shell checks that the
    // build's dotsign is the one PATH finds, not one installed elsewhere.
    QString script = QStringLiteral("cd \"$1\" || exit 99\n");
    for (qsizetype i = 0; i < commands.size(); ++i) {
        const QString& command = commands[i];
        script += QStringLiteral("echo '@@ %1'\n").arg(i);
        if (command.startsWith(QLatin1String("dotsign ")))
            script += QStringLiteral("[ \"$(command -v dotsign)\" = \"$PWD/build/default/src/cli/"
                                     "dotsign\" ] || { echo \"@@ dotsign is $(command -v "
                                     "dotsign)\"; exit 98; }\n");
        // diff's status 1 says the pictures differ, as the README says.
        const QString allowed = command.startsWith(QLatin1String("dotsign diff "))
                                    ? QStringLiteral("0|1")
                                    : QStringLiteral("0");
        script += command + QStringLiteral("\nstatus=$?\ncase $status in %1) ;; *) echo \"@@ "
                                           "status $status\"; exit 97;; esac\n")
                                .arg(allowed);
    }
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("LANGUAGE"));
    // Git wants a name for nothing here, but keeps to the scratch repository.
    env.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), root + QStringLiteral("/.gitconfig"));
    shell.setProcessEnvironment(env);
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("bash"),
                {QStringLiteral("-c"), script, QStringLiteral("readme"), root});
    ASSERT_TRUE(shell.waitForFinished(300000)) << "the README's commands did not finish";
    const QString output = QString::fromUtf8(shell.readAll());
    // The command that ran last, for the failure.
    const QRegularExpressionMatch last =
        QRegularExpression(QStringLiteral("@@ (\\d+)\\n(?![\\s\\S]*@@ \\d+\\n)")).match(output);
    const QString failed =
        last.hasMatch() ? commands.value(last.captured(1).toInt()) : QStringLiteral("?");
    EXPECT_EQ(shell.exitCode(), 0) << "README command failed: " << failed.toStdString() << "\n"
                                   << output.right(3000).toStdString();

    // What the commands were to leave behind.
    for (const char* made :
         {"route.dat", "route.txt", "route.png", "destination.dat", "corners.dat", "route-1.dat",
          "route.pages", "signs/tokyo.pages", "signs/destinations.csv", "signs.png", "sheet.png",
          "tokyo.gif", "scroll.gif", ".gitattributes"})
        EXPECT_TRUE(QFileInfo::exists(root + QLatin1Char('/') + QLatin1String(made))) << made;
}

} // namespace
