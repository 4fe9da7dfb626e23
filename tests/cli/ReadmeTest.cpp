// The README's command blocks run as a new user types them, in the order
// they stand: every ```sh block, from a folder outside the repository, and
// a ```text block right after one is what that block must print. The blocks
// are read from the README itself, so it cannot drift from what the program
// does.
//
// A block runs as written in a shell of its own, started in an empty
// folder, so it can rely on nothing but the setup: a block marked
// <!-- readme: checkout --> runs in the checkout and sets up the shell all
// later blocks start from (PATH and the examples' folder); one marked
// <!-- readme: skip --> is not run (installing, building). Nothing may be
// written into the checkout or into the folder a block starts in.

#include "CliSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

QString readme() {
    QFile file(QStringLiteral(DOTSIGN_SOURCE_DIR "/README.md"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct ShellBlock {
    int line = 0;     // of the opening fence, counted from 1
    QString marker;   // "skip", "checkout" or empty
    QString commands; // the block's text as a user pastes it
    bool showsOutput = false;
    QString output; // the ```text block after it
};

// The ```sh blocks of a Markdown text, each with the marker on the line
// before its fence and the ```text block that follows it with nothing but
// blank lines between.
std::vector<ShellBlock> shellBlocks(const QString& text) {
    static const QRegularExpression markerLine(QStringLiteral("^<!-- readme: ([a-z]+) -->$"));
    std::vector<ShellBlock> blocks;
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool afterShell = false; // only blank lines since a ```sh block closed
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!line.startsWith(QLatin1String("```"))) {
            if (!line.trimmed().isEmpty())
                afterShell = false;
            continue;
        }
        const QString language = line.mid(3).trimmed();
        QStringList body;
        qsizetype close = i + 1;
        while (close < lines.size() && !lines[close].startsWith(QLatin1String("```")))
            body.append(lines[close++]);
        const QString content = body.join(QLatin1Char('\n')) + QLatin1Char('\n');
        if (language == QLatin1String("sh")) {
            ShellBlock block;
            block.line = static_cast<int>(i + 1);
            if (i > 0) {
                const QRegularExpressionMatch marker = markerLine.match(lines[i - 1].trimmed());
                if (marker.hasMatch())
                    block.marker = marker.captured(1);
            }
            block.commands = content;
            blocks.push_back(block);
            afterShell = true;
        } else if (language == QLatin1String("text") && afterShell && !blocks.back().showsOutput) {
            blocks.back().showsOutput = true;
            blocks.back().output = content;
            afterShell = false;
        } else {
            afterShell = false;
        }
        i = close;
    }
    return blocks;
}

// Every file below `folder` with its size and modification time: what a
// command that writes into it changes.
std::map<QString, QString> snapshot(const QString& folder) {
    std::map<QString, QString> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        files[QDir(folder).relativeFilePath(entry.filePath())] =
            QStringLiteral("%1 %2").arg(entry.size()).arg(entry.lastModified().toMSecsSinceEpoch());
    }
    return files;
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

void writeFile(const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text.toUtf8());
}

QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(Readme, BlocksAreReadWithTheirMarkersAndShownOutputs) {
    const QString text = QStringLiteral("<!-- readme: skip -->\n"
                                        "```sh\nbash scripts/start.sh\n```\n"
                                        "\n"
                                        "```sh\necho one\necho two\n```\n"
                                        "\n\n"
                                        "```text\none\ntwo\n```\n"
                                        "```text\nnot an output: a second text block\n```\n"
                                        "<!-- readme: checkout -->\n"
                                        "```sh\nexport A=1\n```\n"
                                        "Words between.\n"
                                        "```text\nnot an output: words stand between\n```\n"
                                        "```toml\nkey = 1\n```\n");
    const std::vector<ShellBlock> blocks = shellBlocks(text);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].line, 2);
    EXPECT_EQ(blocks[0].marker, QStringLiteral("skip"));
    EXPECT_FALSE(blocks[0].showsOutput);
    EXPECT_EQ(blocks[1].marker, QString());
    EXPECT_EQ(blocks[1].commands, QStringLiteral("echo one\necho two\n"));
    EXPECT_TRUE(blocks[1].showsOutput);
    EXPECT_EQ(blocks[1].output, QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(blocks[2].marker, QStringLiteral("checkout"));
    EXPECT_FALSE(blocks[2].showsOutput);
}

TEST(Readme, EveryCommandBlockRunsFromOutsideTheCheckoutAndPrintsWhatTheReadmeShows) {
    const QString text = readme();
    ASSERT_FALSE(text.isEmpty()) << "cannot read " DOTSIGN_SOURCE_DIR "/README.md";
    const std::vector<ShellBlock> blocks = shellBlocks(text);
    qsizetype checkoutBlocks = 0;
    for (const ShellBlock& block : blocks)
        checkoutBlocks += block.marker == QLatin1String("checkout") ? 1 : 0;
    ASSERT_EQ(checkoutBlocks, 1) << "the README must set the shell up from a checkout once";

    // The checkout a user has after `bash scripts/start.sh`: the examples
    // and dotsign where the build puts it. The blocks run elsewhere: each
    // starts in an empty folder, with a home of its own.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString root = scratch.path();
    const QString checkout = root + QStringLiteral("/checkout");
    const QString start = root + QStringLiteral("/elsewhere");
    const QString home = root + QStringLiteral("/home");
    const QString blockFolder = root + QStringLiteral("/blocks");
    copyFolder(QStringLiteral(DOTSIGN_SOURCE_DIR "/examples"),
               checkout + QStringLiteral("/examples"));
    ASSERT_TRUE(QDir().mkpath(checkout + QStringLiteral("/build/default/src/cli")));
    ASSERT_TRUE(QFile::link(QStringLiteral(DOTSIGN_CLI_PATH),
                            checkout + QStringLiteral("/build/default/src/cli/dotsign")));
    for (const QString& folder : {start, home, blockFolder})
        ASSERT_TRUE(QDir().mkpath(folder));
    const std::map<QString, QString> checkoutBefore = snapshot(checkout);

    // One shell for the setup; each other block in a subshell of it, as if
    // pasted into a new terminal of that setup, stopping at a failed
    // command. Once the setup has run, the shell checks before each block
    // that dotsign is the build's, not one installed elsewhere.
    QString script = QStringLiteral("checkout=$1 start=$2 blocks=$3\n");
    bool setUp = false;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const ShellBlock& block = blocks[i];
        if (block.marker == QLatin1String("skip"))
            continue;
        const QString file = QStringLiteral("%1/%2").arg(blockFolder).arg(i);
        writeFile(file + QStringLiteral(".sh"), block.commands);
        if (block.marker == QLatin1String("checkout")) {
            script += QStringLiteral("cd \"$checkout\" && . \"$blocks/%1.sh\" >\"$blocks/%1.out\" "
                                     "2>&1; echo $? >\"$blocks/%1.status\"\n")
                          .arg(i);
            setUp = true;
            continue;
        }
        script +=
            QStringLiteral("if %1[ \"$(command -v dotsign)\" = "
                           "\"$checkout/build/default/src/cli/dotsign\" ]; then\n"
                           "  (cd \"$start\" && set -e && . \"$blocks/%2.sh\") "
                           ">\"$blocks/%2.out\" 2>&1; echo $? >\"$blocks/%2.status\"\n"
                           "else\n"
                           "  echo \"dotsign is '$(command -v dotsign)'\" >\"$blocks/%2.out\"; "
                           "echo 98 >\"$blocks/%2.status\"\n"
                           "fi\n")
                .arg(setUp ? QString() : QStringLiteral("true || "))
                .arg(i);
    }
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("HOME"), home);
    for (const char* name : {"LANGUAGE", "XDG_CACHE_HOME", "DOTSIGN_EXAMPLES"})
        env.remove(QString::fromLatin1(name));
    shell.setProcessEnvironment(env);
    shell.setWorkingDirectory(start);
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), script, QStringLiteral("readme"),
                                         checkout, start, blockFolder});
    ASSERT_TRUE(shell.waitForFinished(300000)) << "the README's commands did not finish";
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAll().toStdString();

    for (size_t i = 0; i < blocks.size(); ++i) {
        const ShellBlock& block = blocks[i];
        if (block.marker == QLatin1String("skip"))
            continue;
        const QString file = QStringLiteral("%1/%2").arg(blockFolder).arg(i);
        const QString status = readFile(file + QStringLiteral(".status")).trimmed();
        const QString output = readFile(file + QStringLiteral(".out"));
        const std::string where = QStringLiteral("the block at README.md:%1, starting\n  %2")
                                      .arg(block.line)
                                      .arg(block.commands.section(QLatin1Char('\n'), 0, 0))
                                      .toStdString();
        EXPECT_EQ(status.toStdString(), "0")
            << where << "\nfailed with status " << status.toStdString() << ":\n"
            << output.right(3000).toStdString();
        if (block.showsOutput) {
            EXPECT_EQ(output.toStdString(), block.output.toStdString())
                << where << "\nprints other than the README shows";
        }
    }

    EXPECT_EQ(snapshot(checkout), checkoutBefore)
        << "the README's commands wrote into the checkout";
    EXPECT_TRUE(snapshot(start).empty())
        << "a block wrote into the folder it was started in instead of a folder of its own";
    // The blocks did make their files, in the folders they said.
    EXPECT_FALSE(snapshot(home + QStringLiteral("/dotsign-try")).empty());
}

// A user follows the README's links into docs/ and back: each names a file
// of the repository, relative to the page it stands in.
TEST(Readme, EveryLinkOfTheReadmeAndTheDocsNamesAFileOfTheRepository) {
    static const QRegularExpression link(QStringLiteral("\\]\\(([^)#\\s]+)(#[^)]*)?\\)"));
    QStringList pages = {QStringLiteral(DOTSIGN_SOURCE_DIR "/README.md")};
    for (const QString& name :
         QDir(QStringLiteral(DOTSIGN_SOURCE_DIR "/docs")).entryList({QStringLiteral("*.md")}))
        pages.append(QStringLiteral(DOTSIGN_SOURCE_DIR "/docs/") + name);
    int links = 0;
    for (const QString& page : pages) {
        const QString text = readFile(page);
        ASSERT_FALSE(text.isEmpty()) << page.toStdString();
        for (const QRegularExpressionMatch& match : link.globalMatch(text)) {
            const QString target = match.captured(1);
            if (target.contains(QLatin1String("://")) ||
                target.startsWith(QLatin1String("mailto:")))
                continue;
            ++links;
            EXPECT_TRUE(QFileInfo::exists(QFileInfo(page).dir().filePath(target)))
                << QFileInfo(page).fileName().toStdString() << " links to " << target.toStdString()
                << ", which the repository lacks";
        }
    }
    EXPECT_GT(links, 0) << "no link found: the pattern no longer reads Markdown links";
}

} // namespace
