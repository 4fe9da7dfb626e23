/*
 * Checks how `dotsign batch` decides which encoding its list is in, by running the program on
 * lists whose bytes are known. Each test gets a temporary folder with one layout, writes a list
 * there, runs the command and looks at the exit code, standard error and the files made. Lists
 * that can be read are judged against a second run on the same rows in plain UTF-8, so no expected
 * pictures are kept. Lists that cannot be read must be refused with the exact line and byte,
 * before anything is written.
 */
#include "CliSupport.h"
#include "FolderSnapshot.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

namespace {

using clitest::dotsign;

// `bytes` converted with the C library's iconv, to make fixtures in an
// encoding without the program's help.
QByteArray converted(const char* from, const char* to, const QByteArray& bytes) {
    iconv_t converter = iconv_open(to, from);
    // iconv_open reports failure as -1 cast to its handle type, not as null, so a null check would
    // miss it.
    if (converter == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1))) {
        ADD_FAILURE() << "the C library cannot convert " << from << " to " << to;
        return {};
    }
    QByteArray input = bytes;
    // Four bytes for each input byte leaves room in both directions used here: a half-width
    // katakana grows from one byte in CP932 to three in UTF-8, the other way shrinks.
    QByteArray output(bytes.size() * 4 + 4, '\0');
    char* in = input.data();
    std::size_t inLeft = static_cast<std::size_t>(input.size());
    char* out = output.data();
    std::size_t outLeft = static_cast<std::size_t>(output.size());
    // A failed conversion is recorded without returning, so the converter is still closed and the
    // caller gets whatever was converted up to that point.
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
        ADD_FAILURE() << "iconv " << from << " to " << to << ": " << std::strerror(errno);
    iconv_close(converter);
    // iconv counts outLeft down as it writes, so the difference is the length written. The 6 bytes
    // of 新宿 in UTF-8 get a buffer of 28; CP932 needs 4, which leaves 24, and 28 - 24 = 4.
    output.resize(output.size() - static_cast<qsizetype>(outLeft));
    return output;
}

// A Japanese list with what a list from an office holds: names with ①
// and ～ (which CP932 has and plain Shift_JIS has not, or maps to another
// character), half-width katakana, and a quoted field with a comma and
// quotes. The rows name their files, so a name decoded wrongly shows as
// a file of another name.
const QByteArray JapaneseList = "name,ja\n"
                                "shinjuku,新宿①～\n"
                                "①,ｱｲｳｴｵ\n"
                                "～,\"\"\"前橋\"\", 北口\"\n";

// How the test turns the UTF-8 rows into the bytes of list.csv.
enum class Form { Utf8, Utf8WithByteOrderMark, Cp932 };

// One way of writing a list that must give the same files as its plain UTF-8 form.
struct SameFilesCase {
    const char* name;
    QByteArray list; // in UTF-8
    Form form;
    // Line ends are changed before the conversion, so this combines with any form.
    bool crLf;
    QStringList options;
    // Compared as a whole, so an empty string demands that the run says nothing.
    std::string notice; // all of standard error
};

const std::string GuessNotice = "dotsign batch: list.csv is not UTF-8; read it as CP932 "
                                "(Shift_JIS)\n";

// Blank lines are skipped, and put the last row beyond the first piece of
// the list that is read.
const QByteArray LastLineOnly =
    "name,ja\nfirst,abc\n" + QByteArray(100'000, '\n') + "last,新宿駅\n";

// The notice is expected just where CP932 had to be guessed. With --encoding given, or with a byte
// order mark or valid UTF-8, the run must stay silent.
const SameFilesCase sameFilesCases[] = {
    {"Cp932Guessed", JapaneseList, Form::Cp932, false, {}, GuessNotice},
    {"Cp932GuessedWithCrLf", JapaneseList, Form::Cp932, true, {}, GuessNotice},
    {"Cp932Given", JapaneseList, Form::Cp932, false, {"--encoding", "cp932"}, ""},
    {"Cp932OnlyOnTheLastLine", LastLineOnly, Form::Cp932, false, {}, GuessNotice},
    {"Utf8WithByteOrderMark", JapaneseList, Form::Utf8WithByteOrderMark, false, {}, ""},
    {"Utf8WithCrLf", JapaneseList, Form::Utf8, true, {}, ""},
    {"Utf8Given", JapaneseList, Form::Utf8, false, {"--encoding", "utf-8"}, ""},
    {"Utf8WithByteOrderMarkGiven",
     JapaneseList,
     Form::Utf8WithByteOrderMark,
     false,
     {"--encoding", "utf-8"},
     ""},
};

class ListEncoding : public ::testing::Test {
protected:
    // The text element draws the `ja` column, so a character decoded wrongly there changes the dot
    // data, as one in `name` changes a file name. A failed assertion here makes GoogleTest skip
    // the test body.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        clitest::writeFile(path("a.toml"), "[[element]]\ntype = \"text\"\nrect = [0, 0, 128, 32]\n"
                                           "text = \"{ja}\"\nfont = \"efont-16\"\n");
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // The file names are relative to the temporary folder, so messages hold "list.csv" and can be
    // compared word for word.
    clitest::Outcome batch(const QString& list, const QString& out,
                           const QStringList& options = {}) const {
        return dotsign(QStringList{"batch", "a.toml", list, "-d", out} + options, {}, dir.path());
    }
    QTemporaryDir dir;
};

class SameFiles : public ListEncoding, public ::testing::WithParamInterface<SameFilesCase> {};

// Runs the batch twice, into "want" from the plain list and into "got" from the list in the form
// under test, then compares the two folders.
TEST_P(SameFiles, AsTheListInUtf8) {
    const SameFilesCase& c = GetParam();
    // QByteArray::replace changes the array in place, so it works on a copy of the constant case.
    const QByteArray utf8 = c.crLf ? QByteArray(c.list).replace("\n", "\r\n") : c.list;
    // This writes c.list, not the CR LF variant, so the CR LF cases are also measured against line
    // feeds alone.
    clitest::writeFile(path("utf8.csv"), c.list);
    const auto plain = batch("utf8.csv", "want");
    // Without a good reference run the comparison at the end would prove nothing, so the test
    // stops here.
    ASSERT_EQ(plain.exitCode, 0) << plain.errText();

    QByteArray bytes = utf8;
    if (c.form == Form::Utf8WithByteOrderMark)
        bytes.prepend("\xEF\xBB\xBF");
    if (c.form == Form::Cp932) {
        bytes = converted("UTF-8", "CP932", utf8);
        // Bytes that began with the mark would test its recognition instead of the guess.
        ASSERT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    }
    clitest::writeFile(path("list.csv"), bytes);
    const auto run = batch("list.csv", "got", c.options);
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(run.errText(), c.notice);
    const auto want = clitest::snapshot(path("want"));
    EXPECT_EQ(clitest::snapshot(path("got")), want)
        << clitest::differingNames(want, clitest::snapshot(path("got")));
}

// The case's name becomes part of the test's name, so it must be unique in its table and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ListEncoding, SameFiles, ::testing::ValuesIn(sameFilesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks the fixture without running dotsign: if iconv gave other bytes for these characters, the
// CP932 cases above would no longer cover what they are meant to.
TEST(ListEncodingFixture, HoldsTheBytesWhereCp932AndShiftJisPart) {
    const QByteArray bytes = converted("UTF-8", "CP932", JapaneseList);
    EXPECT_TRUE(bytes.contains("\x87\x40")) << "① is 0x87 0x40 in CP932";
    EXPECT_TRUE(bytes.contains("\x81\x60")) << "～ is 0x81 0x60 in CP932";
    EXPECT_TRUE(bytes.contains("\xB1\xB2\xB3\xB4\xB5")) << "ｱｲｳｴｵ are single bytes";
}

// Said to be CP932, a UTF-8 list is read as CP932 all the same: its rows
// name files in what its bytes are in CP932.
TEST_F(ListEncoding, GivenCp932AUtf8ListIsReadAsCp932) {
    clitest::writeFile(path("list.csv"), "name,ja\n新宿,abc\n");
    const auto run = batch("list.csv", "out", {"--encoding", "cp932"});
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(run.errText(), "");
    // The six bytes E6 96 B0 E5 AE BF are taken as CP932 here: E6 96 and E5 AE are double-byte
    // characters, B0 and BF single ones, so the expected name has four characters.
    const QString name = QString::fromUtf8(converted("CP932", "UTF-8", "新宿"));
    // Were both readings equal, the file names below could not tell which encoding was used.
    ASSERT_NE(name, QStringLiteral("新宿"));
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files, QDir::Name),
              (QStringList{name + ".dat", name + ".pages", name + ".txt"}));
}

struct NoTextCase {
    const char* name;
    QByteArray bytes;
    QStringList options;
    // Without the "dotsign batch: " prefix and the line feed, which the test adds.
    std::string message;
};

const NoTextCase noTextCases[] = {
    {"LeadByteThenSpace",
     "name,ja\nab,x\x82 y\n",
     {},
     "list.csv:2: byte 5 (0x82) is neither UTF-8 nor CP932 (Shift_JIS); save the list as UTF-8"},
    {"NeverAByte",
     "name,ja\n\x90\x56,\xFF\n",
     {},
     "list.csv:2: byte 1 (0x90) is not UTF-8, and list.csv:2: byte 4 (0xFF) is not CP932 "
     "(Shift_JIS); save the list as UTF-8"},
    {"CutOffAtTheEnd",
     "name,ja\r\nx,\x90",
     {},
     "list.csv:2: byte 3 (0x90) is neither UTF-8 nor CP932 (Shift_JIS); save the list as UTF-8"},
    {"OnTheLastLine",
     "name,ja\nx,y\n" + QByteArray(100'000, '\n') + "z,\xFF\n",
     {},
     "list.csv:100003: byte 3 (0xFF) is neither UTF-8 nor CP932 (Shift_JIS); save the list "
     "as UTF-8"},
    {"ByteOrderMarkThenCp932",
     "\xEF\xBB\xBFname,ja\nx,\x90\x56\n",
     {},
     "list.csv:2: byte 3 (0x90) is not UTF-8, though the list begins with UTF-8's byte order "
     "mark"},
    {"Cp932GivenUtf8",
     "name,ja\nx,\x90\x56\n",
     {"--encoding", "utf-8"},
     "list.csv:2: byte 3 (0x90) is not UTF-8"},
    {"Utf8GivenCp932",
     "name,ja\nx,①\n",
     {"--encoding", "cp932"},
     "list.csv:2: byte 5 (0xA0) is not CP932 (Shift_JIS)"},
    {"OverlongUtf8GivenUtf8",
     "name,ja\nx,\xC0\xAF\n",
     {"--encoding", "utf-8"},
     "list.csv:2: byte 3 (0xC0) is not UTF-8"},
};

class NoText : public ListEncoding, public ::testing::WithParamInterface<NoTextCase> {};

TEST_P(NoText, IsRefusedAtItsLineAndByte) {
    const NoTextCase& c = GetParam();
    clitest::writeFile(path("list.csv"), c.bytes);
    const auto run = batch("list.csv", "out", c.options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errText(), "dotsign batch: " + c.message + "\n");
    // Not even the folder may exist, so the whole list has to be decoded before output starts,
    // also when the bad byte is on its last line.
    EXPECT_FALSE(QFileInfo::exists(path("out"))) << "a refused batch wrote something";
}

INSTANTIATE_TEST_SUITE_P(ListEncoding, NoText, ::testing::ValuesIn(noTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListEncoding, AnEncodingOfAnotherNameIsAUsageError) {
    clitest::writeFile(path("list.csv"), JapaneseList);
    const auto run = batch("list.csv", "out", {"--encoding", "latin1"});
    // A wrong option value ends with 2, unlike the 1 for a list that cannot be decoded.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errText().find("--encoding takes utf-8, cp932, not 'latin1'"), std::string::npos)
        << run.errText();
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}

} // namespace
