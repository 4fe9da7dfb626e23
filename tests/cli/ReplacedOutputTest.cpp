// What dotsign refuses to write over before it writes anything: a
// read-only file unless --force, and one file named twice among a run's
// outputs. Every case runs the real program and looks at the disk after.
#include "CliSupport.h"

#include "signfile/HexTable.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using clitest::pngBytes;

using clitest::Outcome;

const QByteArray OldContent = "the earlier file, which must survive\n";

// Every file and link under `root` with its bytes or its target, and the
// mode of each file.
std::map<QString, QString> treeOf(const QString& root) {
    std::map<QString, QString> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        const QString mode = QString::number(st.st_mode & 07777, 8);
        if (info.isSymLink())
            tree[path] = "<link to " + info.symLinkTarget() + ">";
        else if (info.isDir())
            tree[path] = "<folder>";
        else
            tree[path] = mode + " " + QString::fromLatin1(clitest::readFile(path).toHex());
    }
    return tree;
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// What the writers read: a dot data file, its hex table, an image of the
// sign, a layout of one page and a list of two rows.
void writeInputs(const QString& folder) {
    const signfile::Picture picture = clitest::randomPicture(5);
    clitest::writeFile(folder + "/in.dat", clitest::dotFileBytes(picture));
    clitest::writeFile(folder + "/in.txt", QByteArray::fromStdString(signfile::hexTable(picture)));
    clitest::writeFile(folder + "/in.png", pngBytes());
    clitest::writeFile(folder + "/one.toml", "[[element]]\ntype = \"line\"\nfrom = [3, 4]\n"
                                             "to = [3, 4]\ncolour = \"red\"\n");
    clitest::writeFile(folder + "/list.csv", "name\na\nb\n");
}

// A command that writes, and one of its outputs that may be read-only.
struct Writer {
    const char* name;
    QStringList args;
    QString output;
    friend void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }
};

const Writer writers[] = {
    {"txt", {"txt", "in.dat", "-o", "out.txt"}, "out.txt"},
    {"import", {"import", "in.txt", "-o", "out.dat"}, "out.dat"},
    {"png", {"png", "in.png", "-o", "out.dat"}, "out.dat"},
    {"text", {"text", "-o", "out.dat", "AB"}, "out.dat"},
    {"pattern", {"pattern", "checker", "-o", "out.dat"}, "out.dat"},
    {"render", {"render", "in.dat", "-o", "out.png"}, "out.png"},
    {"sheet", {"sheet", "in.dat", "-o", "out.png"}, "out.png"},
    {"animate", {"animate", "in.dat", "-o", "out.gif"}, "out.gif"},
    {"export", {"export", "in.dat", "-o", "out.h"}, "out.h"},
    {"animateFrames",
     {"animate", "in.dat", "--frames", "frames", "-o", "out.gif"},
     "frames/frame-0001.dat"},
    // The second file of the pair, after the first is already written.
    {"compose", {"compose", "one.toml", "-o", "out.dat"}, "out.txt"},
    // The second row's, after the first row's.
    {"batch", {"batch", "one.toml", "list.csv", "-d", "rows"}, "rows/b.dat"},
};

class ReadOnlyOutput : public testing::TestWithParam<Writer> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        writeInputs(dir.path());
        const Writer& w = GetParam();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QFileInfo(w.output).path()));
        clitest::writeFile(dir.filePath(w.output), OldContent);
        ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(w.output)).constData(), 0444), 0);
    }
    Outcome run(const QStringList& args) { return clitest::dotsign(args, {}, dir.path()); }
    QTemporaryDir dir;
};

TEST_P(ReadOnlyOutput, IsRefusedBeforeAnythingIsWritten) {
    const Writer& w = GetParam();
    const auto before = treeOf(dir.path());
    const Outcome outcome = run(w.args);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.errText(), "dotsign " + w.args.front().toStdString() + ": cannot write " +
                                     w.output.toStdString() + ": it is read-only (mode 0444)\n");
    EXPECT_TRUE(treeOf(dir.path()) == before) << "a file changed, or a temporary was left";
}

TEST_P(ReadOnlyOutput, IsReplacedWithForceAndStaysReadOnly) {
    const Writer& w = GetParam();
    const Outcome outcome = run(QStringList{w.args} << "--force");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errText();
    EXPECT_NE(clitest::readFile(dir.filePath(w.output)), OldContent);
    EXPECT_EQ(modeOf(dir.filePath(w.output)), 0444u);
}

TEST_P(ReadOnlyOutput, ForceIsInTheHelp) {
    const Outcome outcome = run({GetParam().args.front(), "--help"});
    ASSERT_EQ(outcome.exitCode, 0);
    EXPECT_NE(outcome.outText().find("--force"), std::string::npos) << outcome.outText();
    EXPECT_NE(outcome.outText().find("Replace read-only files too."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cli, ReadOnlyOutput, testing::ValuesIn(writers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- One file named twice among the outputs ----------------------------------

struct Alias {
    const char* name;
    QStringList args;
    // Lays out the outputs in the folder.
    std::function<void(const QString& folder)> make;
    std::string says;
    friend void PrintTo(const Alias& a, std::ostream* os) { *os << a.name; }
};

void link(const QString& target, const QString& name) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()),
              0);
}

const Alias aliases[] = {
    {"ComposeTableLinkedToItsDataFile",
     {"compose", "one.toml", "-o", "c.dat"},
     [](const QString& folder) {
         clitest::writeFile(folder + "/c.dat", OldContent);
         link("c.dat", folder + "/c.txt");
     },
     "cannot write c.txt: it is the same file as c.dat, also written in this run"},
    {"BatchRowLinkedToAnEarlierRow",
     {"batch", "one.toml", "list.csv", "-d", "rows"},
     [](const QString& folder) {
         QDir(folder).mkdir("rows");
         clitest::writeFile(folder + "/rows/a.dat", OldContent);
         link("a.dat", folder + "/rows/b.dat");
     },
     "cannot write rows/b.dat: it is the same file as rows/a.dat, also written in this run"},
    {"BatchRowHardLinkedToAnEarlierRow",
     {"batch", "one.toml", "list.csv", "-d", "rows"},
     [](const QString& folder) {
         QDir(folder).mkdir("rows");
         clitest::writeFile(folder + "/rows/a.txt", OldContent);
         ASSERT_EQ(::link(QFile::encodeName(folder + "/rows/a.txt").constData(),
                          QFile::encodeName(folder + "/rows/b.txt").constData()),
                   0);
     },
     "cannot write rows/b.txt: it is the same file as rows/a.txt, also written in this run"},
};

class AliasedOutputs : public testing::TestWithParam<Alias> {};

TEST_P(AliasedOutputs, AreRefusedBeforeAnythingIsWritten) {
    const Alias& a = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeInputs(dir.path());
    a.make(dir.path());
    const auto before = treeOf(dir.path());
    const Outcome outcome = clitest::dotsign(a.args, {}, dir.path());
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.errText(), "dotsign " + a.args.front().toStdString() + ": " + a.says + "\n");
    EXPECT_TRUE(treeOf(dir.path()) == before) << "a file changed, or a temporary was left";
}

INSTANTIATE_TEST_SUITE_P(Cli, AliasedOutputs, testing::ValuesIn(aliases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
