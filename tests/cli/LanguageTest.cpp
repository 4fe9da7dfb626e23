// dotsign in the user's language: Japanese under a Japanese locale, with
// Qt's own texts of the command line parser; English under any other.
#include "CliSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <locale.h>
#include <sys/stat.h>
#include <wchar.h>

namespace {

using clitest::dotsign;
using clitest::Outcome;

enum class Stream { Out, Err };

struct LanguageCase {
    const char* name;
    QStringList args;
    int exitCode;
    Stream stream;
    // Parts of what the stream must say, "%1" standing for the test's folder.
    std::vector<const char*> english;
    std::vector<const char*> japanese;
};

const LanguageCase languageCases[] = {
    {"ReadAMissingFile",
     {"txt", "%1/missing.dat"},
     1,
     Stream::Err,
     {"dotsign txt: cannot read %1/missing.dat: "},
     {"dotsign txt: %1/missing.dat を読み込めません："}},
    {"AShortDotDataFile",
     {"stats", "%1/short.dat"},
     1,
     Stream::Err,
     {"short.dat is not a dot data file: it holds 10 bytes, and a dot data file holds 1024"},
     {"short.dat はドットデータファイルではありません：サイズが 10 バイトですが、"
      "ドットデータファイルは 1024 バイトです"}},
    {"ReadAFifo",
     {"stats", "%1/fifo"},
     1,
     Stream::Err,
     {"dotsign stats: cannot read %1/fifo: it is a FIFO (named pipe), not a regular file"},
     {"dotsign stats: %1/fifo を読み込めません：通常のファイルではなく "
      "FIFO（名前付きパイプ）です"}},
    // A file fault that the feed reader passes on is in the user's language too.
    {"AFeedThatIsAFifo",
     {"feed", "%1/fifo", "-d", "%1/out", "--layout", "%1/one.toml"},
     1,
     Stream::Err,
     {"dotsign feed: cannot read %1/fifo: it is a FIFO (named pipe), not a regular file"},
     {"dotsign feed: %1/fifo を読み込めません：通常のファイルではなく "
      "FIFO（名前付きパイプ）です"}},
    // A long value is cut in the user's language too, inside a message of
    // a library's.
    {"ALongValueCut",
     {"text", "--font", QString(100, 'x'), "-o", "%1/x.dat", "hello"},
     1,
     Stream::Err,
     {"xxxxxxxxxx\u2026 (100 characters)' in the catalogue"},
     {"xxxxxxxxxx\u2026\uFF08100 文字\uFF09」というフォントはありません"}},
    {"AnUnknownCommand",
     {"frob"},
     2,
     Stream::Err,
     {"dotsign: there is no command 'frob'\nTry 'dotsign --help'."},
     {"dotsign: コマンド「frob」はありません\nコマンドの一覧は 'dotsign --help' "
      "で確認してください。"}},
    // An unknown option as it was typed, in either language.
    {"AnUnknownOption",
     {"txt", "--frob", "a.dat"},
     2,
     Stream::Err,
     {"dotsign txt: unknown option '--frob'\n", "Try 'dotsign txt --help'."},
     {"dotsign txt: オプション「--frob」はありません\n",
      "使い方は 'dotsign txt --help' で確認してください。"}},
    {"AnUnknownShortOption",
     {"show", "-x", "a.dat"},
     2,
     Stream::Err,
     {"dotsign show: unknown option '-x'\n"},
     {"dotsign show: オプション「-x」はありません\n"}},
    // Other faults of the parser come from Qt's translation, ours around it.
    {"AMissingValue",
     {"txt", "a.dat", "-o"},
     2,
     Stream::Err,
     {"dotsign txt: Missing value after '-o'."},
     {"dotsign txt: '-o' の後の値が欠けています。"}},
    {"ANumberOutOfRange",
     {"where", "128", "0"},
     2,
     Stream::Err,
     {"COLUMN must be a whole number from 0 to 127, not '128'"},
     {"COLUMN には 0 から 127 までの整数を指定してください（指定された値：「128」）"}},
    {"ACommandsHelp",
     {"txt", "--help"},
     0,
     Stream::Out,
     {"Usage: dotsign txt [options] IN.dat\n", "Options:", "Show this help.",
      "Writes the hex table of a dot data file"},
     {"使い方: dotsign txt [オプション] IN.dat\n", "オプション:", "このヘルプを表示します。",
      "ドットデータファイルの16進テーブルを書き込みます。"}},
    // The second usage lines up under the first's "dotsign" in either.
    {"TwoUsages",
     {"where", "--help"},
     0,
     Stream::Out,
     {"Usage: dotsign where [options] COLUMN ROW\n       dotsign where --offset N --bit B\n"},
     {"使い方: dotsign where [オプション] COLUMN ROW\n        dotsign where --offset N --bit B\n"}},
    // Outputs that were English under every locale once.
    {"Stats",
     {"stats", "%1/corners.dat"},
     0,
     Stream::Out,
     {"LEDs lit (physical colour), percent of 4096 dots:\n  green   ",
      "dots (visual colour), percent of 4096 dots:\n"},
     {"点灯する LED（物理色）、4096 ドットに対するパーセント：\n  緑      ", "  合計    ",
      "ドット（視覚色）、4096 ドットに対するパーセント：\n"}},
    {"WhereADotIs",
     {"where", "3", "20"},
     0,
     Stream::Out,
     {"dot (3, 20): lower band, block 0, column 3 of the block, row 4 of the band\n",
      "hex table file: line 75, entry 2 of the line"},
     {"ドット (3, 20)：下段、ブロック 0、ブロック内の列 3、段内の行 4\n",
      "16進テーブル：75 行目の 2 番目の項目、赤は 1 番目、緑は 3 番目の値の、ビット 0x10"}},
    {"WhatABitLights",
     {"where", "--offset", "5", "--bit", "3"},
     0,
     Stream::Out,
     {"byte 5, bit 3: the red LED of dot (1, 4)\n"},
     {"バイト 5 のビット 3：ドット (1, 4) の赤の LED\n"}},
    {"ChangesOfColour",
     {"diff", "%1/off.dat", "%1/corners.dat"},
     1,
     Stream::Out,
     {"\noff -> green: ", "\noff -> orange: "},
     {"\n消灯→緑：", "\n消灯→橙："}},
    {"TheFontsHeading",
     {"fonts"},
     0,
     Stream::Out,
     {"NAME                 DOTS  KANA  JIS1  JIS2 LATIN  PACKAGE\n"},
     {"名前                 高さ  かな 第1水準 第2水準  英数  パッケージ\n"}},
    // The system's reasons in the project's words.
    {"AFolderToRead",
     {"txt", "%1"},
     1,
     Stream::Err,
     {"dotsign txt: cannot read %1: it is a folder\n"},
     {"dotsign txt: %1 を読み込めません：フォルダーです\n"}},
    {"NoSuchFile",
     {"stats", "%1/missing.dat"},
     1,
     Stream::Err,
     {": there is no such file or folder\n"},
     {"：そのようなファイルもフォルダーもありません\n"}},
    {"AFileOnTheWay",
     {"pattern", "corners", "-o", "%1/short.dat/x.dat"},
     1,
     Stream::Err,
     {"cannot write %1/short.dat/x.dat: a part of the path is not a folder\n"},
     {"%1/short.dat/x.dat に書き込めません：パスの途中にフォルダーでないものがあります\n"}},
    {"TheOverview",
     {"--help"},
     0,
     Stream::Out,
     {"Usage: dotsign COMMAND", "Commands:",
      "  render  IN.dat -o OUT.png\n      a PNG that looks "
      "like the lit sign\n"},
     {"使い方: dotsign コマンド", "コマンド:",
      "  render  IN.dat -o OUT.png\n      点灯した表示器のような PNG 画像ファイルを作ります\n"}},
};

struct LocaleRun {
    const char* locale;
    bool japanese;
};

const LocaleRun localeRuns[] = {
    {"ja_JP.UTF-8", true},
    {"C", false},
    {"en_US.UTF-8", false},
    // Qt has German texts of its own; they stay out where ours are missing.
    {"de_DE.UTF-8", false},
};

class Language : public ::testing::TestWithParam<LocaleRun> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        if (GetParam().japanese) {
            locale_t japanese = newlocale(LC_ALL_MASK, GetParam().locale, nullptr);
            if (!japanese)
                GTEST_SKIP() << "the locale " << GetParam().locale
                             << " is not installed (scripts/install-deps.sh makes it when run "
                                "as root)";
            freelocale(japanese);
        }
        clitest::writeFile(dir_.filePath("short.dat"), QByteArray(10, '\0'));
        clitest::writeFile(dir_.filePath("off.dat"), QByteArray(1024, '\0'));
        ASSERT_EQ(dotsign({"pattern", "corners", "-o", dir_.filePath("corners.dat")}).exitCode, 0);
        clitest::writeFile(dir_.filePath("one.toml"),
                           "[[page]]\nduration_ms = 1000\n"
                           "[[page.element]]\ntype = \"text\"\n"
                           "rect = [0, 0, 128, 16]\ntext = \"{main}\"\n");
        ASSERT_EQ(mkfifo(QFile::encodeName(dir_.filePath("fifo")).constData(), 0600), 0);
    }

    QString folder() const { return dir_.path(); }

    QTemporaryDir dir_;
};

TEST_P(Language, MessagesAndHelpFollowTheLocale) {
    for (const LanguageCase& c : languageCases) {
        SCOPED_TRACE(c.name);
        QStringList args;
        for (const QString& arg : c.args)
            args << QString(arg).replace(QStringLiteral("%1"), folder());
        const Outcome run = dotsign(args, {}, folder(), {}, QString::fromLatin1(GetParam().locale));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errText();
        const QString text = QString::fromUtf8(c.stream == Stream::Out ? run.out : run.err);
        for (const char* part : GetParam().japanese ? c.japanese : c.english) {
            const QString want = QString::fromUtf8(part).replace(QStringLiteral("%1"), folder());
            EXPECT_TRUE(text.contains(want)) << "want \"" << want.toStdString() << "\" in:\n"
                                             << text.toStdString();
        }
    }
}

// Terminal columns of a help line, as the C library's wcwidth() gives
// them under a UTF-8 locale: two for each wide character (kana, kanji,
// full-width forms), one for the rest. An unprintable character counts as
// two, so that it cannot make a line look narrower than it is.
int columnsOf(const QString& line) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    const locale_t previous = uselocale(utf8);
    int columns = 0;
    for (char32_t c : line.toUcs4()) {
        const int width = wcwidth(static_cast<wchar_t>(c));
        columns += width < 0 ? 2 : width;
    }
    uselocale(previous);
    return columns;
}

TEST(HelpColumns, CountWideCharactersTwice) {
    EXPECT_EQ(columnsOf(QStringLiteral("-o, --output <OUT.dat>")), 22);
    EXPECT_EQ(columnsOf(QString::fromUtf8("大きさ：128 ドット")), 18);
    EXPECT_EQ(columnsOf(QString::fromUtf8("ｶﾀｶﾅ")), 4) << "half-width katakana";
}

bool isKatakana(QChar c) {
    return c.unicode() >= 0x30A1 && c.unicode() <= 0x30FC;
}

// The commands that the overview lists under its heading, in either
// language: the indented words that start with a letter.
QStringList commandsOf(const QString& overview) {
    QStringList commands;
    for (const auto& match : QRegularExpression(QStringLiteral("^  ([a-z]+)(?: |$)"),
                                                QRegularExpression::MultilineOption)
                                 .globalMatch(overview))
        commands << match.captured(1);
    return commands;
}

// Every line of every help, options included, fits a terminal of 80
// columns: Japanese ones are broken between phrases, never inside a
// katakana word nor before a comma or full stop.
TEST_P(Language, HelpFitsTheTerminal) {
    const QString locale = QString::fromLatin1(GetParam().locale);
    const Outcome overview = dotsign({"--help"}, {}, folder(), {}, locale);
    ASSERT_EQ(overview.exitCode, 0);
    const QStringList commands = commandsOf(QString::fromUtf8(overview.out));
    ASSERT_GE(commands.size(), 16) << overview.out.toStdString();
    for (const QString& command : QStringList{QString()} + commands) {
        SCOPED_TRACE(command.toStdString());
        const QStringList args =
            command.isEmpty() ? QStringList{"--help"} : QStringList{command, "--help"};
        const Outcome run = dotsign(args, {}, folder(), {}, locale);
        EXPECT_EQ(run.exitCode, 0);
        const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
        ASSERT_GT(lines.size(), 3);
        for (qsizetype k = 0; k < lines.size(); ++k) {
            const QString& line = lines[k];
            EXPECT_LE(columnsOf(line), 80) << line.toStdString();
            // A katakana word (フォント, ドット) is never cut in two.
            const QString next = k + 1 < lines.size() ? lines[k + 1].trimmed() : QString();
            EXPECT_FALSE(!line.isEmpty() && !next.isEmpty() && isKatakana(line.back()) &&
                         isKatakana(next.front()))
                << line.toStdString() << "\n"
                << next.toStdString();
            // Nor a compound verb: 書き|込みます, 受け|付けます.
            static const QRegularExpression stemAtTheEnd(
                QString::fromUtf8("[\\x{4e00}-\\x{9fff}][いきぎしじちびみりえけげせべめれっ]$"));
            static const QRegularExpression kanjiAtTheStart(
                QStringLiteral("^[\\x{4e00}-\\x{9fff}]"));
            EXPECT_FALSE(stemAtTheEnd.match(line).hasMatch() &&
                         kanjiAtTheStart.match(next).hasMatch())
                << line.toStdString() << "\n"
                << next.toStdString();
            const QString text = line.trimmed();
            EXPECT_FALSE(text.startsWith(QString::fromUtf8("、")) ||
                         text.startsWith(QString::fromUtf8("。")))
                << line.toStdString();
        }
    }
}

// The list of fonts fits a terminal in either language, its columns under
// their headings however wide those are, and the note of a font of the
// supplementary kanji alone stands on a line of its own.
TEST_P(Language, TheFontListFitsTheTerminal) {
    const Outcome run =
        dotsign({"fonts"}, {}, folder(), {}, QString::fromLatin1(GetParam().locale));
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 3);
    // Where the heading's last column, the package, starts.
    const QString heading = lines.front();
    const int packageAt = columnsOf(heading.left(heading.lastIndexOf(QStringLiteral("  ")) + 2));
    for (const QString& line : lines) {
        EXPECT_LE(columnsOf(line), 79) << line.toStdString();
        // A font's package stands under the heading's, unless the line
        // says instead that the font is missing or cannot be used.
        if (line.contains(QStringLiteral("xfonts-")) && !line.contains(QLatin1Char(':')) &&
            !line.contains(QString::fromUtf8("："))) {
            EXPECT_EQ(columnsOf(line.left(line.indexOf(QStringLiteral("xfonts-")))), packageAt)
                << line.toStdString();
        }
    }
    const qsizetype note =
        lines.indexOf(QRegularExpression(QStringLiteral("^ +JIS X 0212 .*100%$")));
    ASSERT_GT(note, 0) << run.outText();
    EXPECT_TRUE(lines[note - 1].startsWith(QStringLiteral("misc-24-supplement")))
        << lines[note - 1].toStdString();
}

// The lines of a TOML file without its comments, and its comments alone.
struct TomlLines {
    QStringList data;
    QStringList comments;
};

TomlLines tomlLines(const QByteArray& text) {
    TomlLines split;
    for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        const qsizetype hash =
            line.startsWith(QLatin1Char('#')) ? 0 : line.indexOf(QStringLiteral(" # "));
        // A comment of whole lines may take more or fewer lines in another
        // language: only the lines of data are compared line for line.
        if (hash != 0)
            split.data << (hash < 0 ? line : line.left(hash).trimmed());
        if (hash >= 0)
            split.comments << line.mid(hash).trimmed();
    }
    return split;
}

// The built-in layout is printed with its comments in the user's
// language and with its keys and values as they are, so that a layout
// started from it draws what the built-in one draws.
TEST_P(Language, ThePrintedLayoutKeepsItsData) {
    const Outcome english = dotsign({"feed", "--print-layout"});
    const Outcome run = dotsign({"feed", "--print-layout"}, {}, folder(), {},
                                QString::fromLatin1(GetParam().locale));
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const TomlLines wanted = tomlLines(english.out);
    const TomlLines printed = tomlLines(run.out);
    EXPECT_EQ(printed.data, wanted.data);
    if (!GetParam().japanese) {
        EXPECT_EQ(printed.comments, wanted.comments);
        return;
    }
    // Every comment in Japanese, but for an empty one and the lines of
    // TOML that a comment shows as an example.
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]"));
    for (const QString& comment : printed.comments) {
        const bool example =
            comment.startsWith(QStringLiteral("# [")) || comment.contains(QStringLiteral("\" ="));
        if (example) {
            EXPECT_TRUE(wanted.comments.contains(comment)) << comment.toStdString();
        } else if (comment != QStringLiteral("#")) {
            EXPECT_TRUE(comment.contains(japanese)) << comment.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, Language, ::testing::ValuesIn(localeRuns), [](const auto& info) {
    std::string name = info.param.locale;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

} // namespace
