#include "CliSupport.h"
#include "PngBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/resource.h>

// What one run may make: each limit refused with its figure before anything
// is written, reports cut after 100 faults, one decoded picture per file
// and running out of memory said as such.
namespace {

using clitest::dotsign;

QByteArray repeated(const QByteArray& line, int times) {
    QByteArray bytes;
    for (int i = 0; i < times; ++i)
        bytes += line;
    return bytes;
}

QByteArray numberedRows(const QByteArray& header, const char* format, int rows) {
    QByteArray bytes = header;
    for (int i = 1; i <= rows; ++i)
        bytes += QByteArray(format).replace("%1", QByteArray::number(i));
    return bytes;
}

struct LimitCase {
    const char* name;
    std::vector<std::pair<const char*, QByteArray>> files;
    QStringList args;
    std::string message;
};

const QByteArray OnePage = "[[element]]\ntype = \"line\"\nfrom = [0, 0]\nto = [1, 1]\n";
const QByteArray TwoPages = "[[page]]\nduration_ms = 1\n[[page]]\nduration_ms = 1\n";

const LimitCase limitCases[] = {
    {"PagesPerLayout",
     {{"big.toml", repeated("[[page]]\nduration_ms = 1\n", 1001)}},
     {"compose", "big.toml", "-o", "out/x.dat"},
     "dotsign compose: big.toml has 1001 pages: a layout has at most 1000\n"},
    {"PagesPerLayoutOfABatch",
     {{"big.toml", repeated("[[page]]\nduration_ms = 1\n", 1001)}, {"list.csv", "name\na\n"}},
     {"batch", "big.toml", "list.csv", "-d", "out"},
     "dotsign batch: big.toml has 1001 pages: a layout has at most 1000\n"},
    {"RowsPerBatch",
     {{"row.toml", OnePage}, {"list.csv", numberedRows("name\n", "r%1\n", 50001)}},
     {"batch", "row.toml", "list.csv", "-d", "out"},
     "dotsign batch: list.csv has 50001 rows: a batch draws at most 50000\n"},
    {"FilesPerRun",
     {{"two.toml", TwoPages}, {"list.csv", numberedRows("name\n", "r%1\n", 30001)}},
     {"batch", "two.toml", "list.csv", "-d", "out"},
     "dotsign batch: list.csv would make 150005 files: one run writes at most 150000\n"},
    {"FramesPerGif",
     {{"p.dat", QByteArray(1024, '\0')}, {"m.pages", repeated("p.dat 100\n", 10001)}},
     {"animate", "m.pages", "-o", "out.gif"},
     "dotsign animate: the GIF would have 10001 frames: a GIF has at most 10000\n"},
    // Counted from the manifest: the frames it names are never read.
    {"PixelsPerGif",
     {{"m.pages", repeated("missing.dat 100\n", 954)}},
     {"animate", "m.pages", "--scale", "16", "-o", "out.gif"},
     "dotsign animate: the GIF would be 2048 x 512 pixels in 954 frames, 1000341504 pixels "
     "in all: a GIF has at most 1000000000 (a smaller --scale makes fewer)\n"},
    // 700 characters 16 dots wide scroll in 128 + 11200 steps of a dot.
    {"FramesOfAScroll",
     {},
     {"animate", "--scroll", QString(700, QChar(0x3042)), "--speed", "1", "-o", "out.gif"},
     "dotsign animate: the GIF would have 11328 frames: a GIF has at most 10000\n"},
    {"LongRow",
     {{"row.toml", OnePage}, {"list.csv", "name\nr1\nr2," + QByteArray(70000, 'x') + "\n"}},
     {"batch", "row.toml", "list.csv", "-d", "out"},
     "dotsign batch: list.csv:3: the row is longer than 65536 bytes\n"},
};

class RunLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(RunLimits, AreRefusedWithTheFigureBeforeAnythingIsWritten) {
    const LimitCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& [name, bytes] : c.files)
        clitest::writeFile(dir.filePath(QString::fromLatin1(name)), bytes);
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const clitest::Outcome run = dotsign(c.args, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errText(), c.message);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              before);
}

INSTANTIATE_TEST_SUITE_P(Cli, RunLimits, ::testing::ValuesIn(limitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A text no row's value fits, so every row is one fault.
const QByteArray NarrowBox = "[[element]]\ntype = \"text\"\nrect = [0, 0, 4, 16]\n"
                             "text = \"{t}\"\nfont = \"shinonome-16\"\n";

int linesStartingWith(const QByteArray& text, const QByteArray& start) {
    int count = 0;
    for (const QByteArray& line : text.split('\n'))
        count += line.startsWith(start) ? 1 : 0;
    return count;
}

// The largest list within the row limit is still checked, and its report
// lists the first 100 faults and counts the others.
TEST(FaultReports, ABatchListsTheFirstHundredAndCountsTheRest) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    clitest::writeFile(dir.filePath("row.toml"), NarrowBox);
    clitest::writeFile(dir.filePath("list.csv"), numberedRows("name,t\n", "r%1,WW\n", 50000));
    const clitest::Outcome run =
        dotsign({"batch", "row.toml", "list.csv", "-d", "out"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.err.startsWith("dotsign batch: nothing written; 50000 of 50000 rows do not fit:\n"
                           "  row 1 (line 2, r1): page 1, element 1"))
        << run.err.left(300).toStdString();
    EXPECT_EQ(linesStartingWith(run.err, "  row "), 100);
    EXPECT_TRUE(run.err.contains("\n  row 100 (line 101, r100): "));
    EXPECT_TRUE(run.err.endsWith("\n  and 49900 more\n")) << run.err.right(200).toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out")));
}

TEST(FaultReports, ComposeListsTheFirstHundredAndCountsTheRest) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    clitest::writeFile(dir.filePath("many.toml"),
                       repeated("[[element]]\ntype = \"picture\"\nfile = \"missing.dat\"\n", 103));
    const clitest::Outcome run = dotsign({"compose", "many.toml", "-o", "x.dat"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(linesStartingWith(run.err, "  page 1, element "), 100);
    EXPECT_TRUE(run.err.contains("\n  page 1, element 100 (line 298, column 1): cannot read"));
    EXPECT_TRUE(run.err.endsWith("\n  and 3 more\n")) << run.err.right(200).toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x.dat")));
}

// A list on standard input is kept aside, so the batch can read it twice.
TEST(BatchList, FromStandardInput) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    clitest::writeFile(dir.filePath("row.toml"), OnePage);
    const clitest::Outcome run =
        dotsign({"batch", "row.toml", "-", "-d", "out"}, "name\na\nb\n", dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files, QDir::Name),
              (QStringList{"a.dat", "a.pages", "a.txt", "b.dat", "b.pages", "b.txt"}));
}

// The address sanitizer reserves far more address space than any of these
// bounds, so under it the bounded runs are left out.
#ifndef __SANITIZE_ADDRESS__

// A grey PNG of 8191 x 2048 pixels, no multiple of the sign, so each pixel is
// a dot: 16 MB of dots from a 16 KB file.
QByteArray largeGreyPng() {
    constexpr quint32 Width = 8191;
    constexpr quint32 Height = 2048;
    const QByteArray rows = repeated('\0' + QByteArray(Width, '\0'), Height);
    return pngtest::PngSignature +
           pngtest::pngChunk("IHDR", pngtest::bigEndian(Width) + pngtest::bigEndian(Height) +
                                         QByteArray("\x08\x00\x00\x00\x00", 5)) +
           pngtest::pngChunk("IDAT", qCompress(rows, 9).mid(4)) + pngtest::pngChunk("IEND", {});
}

std::function<void()> addressSpace(rlim_t bytes) {
    return [bytes] {
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
    };
}

// Forty spellings of one large picture would be forty copies of its dots
// (740 MB before); as one picture they fit where two copies do not.
TEST(PictureCache, OneDecodedPicturePerFileHoweverItIsSpelled) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    clitest::writeFile(dir.filePath("pic.png"), largeGreyPng());
    ASSERT_TRUE(QFile::link(dir.filePath("pic.png"), dir.filePath("link.png")));
    QByteArray layout;
    QStringList spellings{"pic.png", "link.png"};
    for (int i = 1; i < 20; ++i)
        spellings << QString("./").repeated(i) + "pic.png"
                  << QString("sub/").repeated(i) + QString("../").repeated(i) + "pic.png";
    for (const QString& spelling : spellings)
        layout +=
            "[[element]]\ntype = \"picture\"\nclip = true\nfile = \"" + spelling.toUtf8() + "\"\n";
    clitest::writeFile(dir.filePath("forty.toml"), layout);
    const clitest::Outcome run = dotsign({"compose", "forty.toml", "-o", "x.dat"}, {}, dir.path(),
                                         addressSpace(rlim_t{400} << 20));
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("x.dat")));
}

TEST(OutOfMemory, IsSaidAsSuchAndNothingIsWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    clitest::writeFile(dir.filePath("pic.png"), largeGreyPng());
    clitest::writeFile(dir.filePath("row.toml"),
                       "[[element]]\ntype = \"picture\"\nfile = \"{pic}\"\nclip = true\n");
    clitest::writeFile(dir.filePath("list.csv"), "name,pic\na,pic.png\n");
    const clitest::Outcome run = dotsign({"batch", "row.toml", "list.csv", "-d", "out"}, {},
                                         dir.path(), addressSpace(rlim_t{100} << 20));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errText(), "dotsign batch: out of memory\n");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out")));
    // With room enough the same batch goes through.
    const clitest::Outcome room =
        dotsign({"batch", "row.toml", "list.csv", "-d", "out"}, {}, dir.path());
    EXPECT_EQ(room.exitCode, 0) << room.errText();
}

#endif

} // namespace
