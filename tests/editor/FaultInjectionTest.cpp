// File commands under faults the user cannot see coming: a disk that fills
// up half-way through a save, a file whose read fails part-way, and the
// second file of a save that cannot go into place after the first did.
#include "FormFixture.h"
#include "FullFileSystem.h"

#include "fileio/FaultInjection.h"
#include "signfile/DotFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <sys/resource.h>

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// What SIGXFSZ does while a file-size limit holds: ignored, the kernel
// fails the write with EFBIG; at its default it kills the process, unless
// the program ignores it itself.
enum class SizeSignal { Ignored, Default };

// Caps the size of any file this process writes, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes, SizeSignal signal = SizeSignal::Ignored) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, signal == SizeSignal::Ignored ? SIG_IGN : SIG_DFL);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// Closes the next error box and keeps its text.
QString* expectErrorBox() {
    auto* text = new QString;
    testing_support::onNextModal([text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->objectName() == QStringLiteral("ErrorBox"))
            *text = testing_support::boxText(*box);
        modal->close();
    });
    return text;
}

} // namespace

TEST_F(EditorTest, DiskFullDuringSaveKeepsBothExistingFiles) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("route"));
    writeFile(base + ".txt", "old table");
    writeFile(base + ".dat", QByteArray(1024, '\x5a'));
    clickDot(3, 3);

    std::unique_ptr<QString> shown(expectErrorBox());
    bool saved = true;
    {
        FileSizeLimit limit(2000);
        saved = form->SaveDotData(base);
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(shown->contains(base + ".txt")) << shown->toStdString();
    EXPECT_TRUE(shown->contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << shown->toStdString();
    EXPECT_EQ(contents(base + ".txt"), QByteArray("old table"));
    EXPECT_EQ(contents(base + ".dat"), QByteArray(1024, '\x5a'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({QStringLiteral("route.dat"), QStringLiteral("route.txt")}));
}

TEST_F(EditorTest, AFileSizeLimitDoesNotKillTheEditor) {
    // The signal at its default: a save that passes the limit would end the
    // whole program, unsaved picture and all, if the save did not ignore it.
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("route"));
    writeFile(base + ".txt", "old table");
    std::unique_ptr<QString> shown(expectErrorBox());
    bool saved = true;
    {
        FileSizeLimit limit(2000, SizeSignal::Default);
        saved = form->SaveDotData(base);
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(shown->contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << shown->toStdString();
    EXPECT_EQ(contents(base + ".txt"), QByteArray("old table"));
}

TEST_F(EditorTest, SaveOnAFullDiskKeepsBothExistingFiles) {
    QTemporaryDir dir;
    testing_support::FullFileSystem disk(QFile::encodeName(dir.filePath("disk")).toStdString());
    if (!disk.whyNot().empty())
        GTEST_SKIP() << disk.whyNot();
    const QString base = dir.filePath(QStringLiteral("disk/route"));
    writeFile(base + ".txt", "old table");
    writeFile(base + ".dat", QByteArray(1024, '\x5a'));
    disk.fill();
    clickDot(3, 3);

    const auto files = acceptFileDialog(QStringLiteral("SaveDialog1"), base);
    const auto error = closeErrorBox();
    choose(form->save1);
    ASSERT_TRUE(error->seen) << "the failed save showed no error box";
    EXPECT_TRUE(error->text.contains(base + ".txt")) << error->text.toStdString();
    EXPECT_TRUE(error->text.contains(QStringLiteral("the disk is full")))
        << error->text.toStdString();
    EXPECT_EQ(contents(base + ".txt"), QByteArray("old table"));
    EXPECT_EQ(contents(base + ".dat"), QByteArray(1024, '\x5a'));
    EXPECT_EQ(QDir(dir.filePath("disk")).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("filler"), QStringLiteral("route.dat"),
                           QStringLiteral("route.txt")}));
}

TEST_F(EditorTest, SaveThatFitsUnderTheLimitStillWorks) {
    // The same seam with room to spare: the limit itself breaks nothing.
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("route"));
    clickDot(0, 0);
    FileSizeLimit limit(1 << 20);
    ASSERT_TRUE(form->SaveDotData(base));
    const QByteArray dat = contents(base + ".dat");
    ASSERT_EQ(dat.size(), 1024);
    EXPECT_EQ(static_cast<unsigned char>(dat[0]), 0x80);
}

TEST_F(EditorTest, ReadErrorDuringOpenChangesNothing) {
    // Reading the process's own memory from address 0 fails with EIO after
    // the open has succeeded: a read error, not an open error.
    clickDot(7, 2);
    form->Edit1->SetText(QStringLiteral("before"));
    const QString path = QStringLiteral("/proc/self/mem");
    std::unique_ptr<QString> shown(expectErrorBox());
    EXPECT_FALSE(form->OpenDotFile(path));
    EXPECT_TRUE(shown->contains(path)) << shown->toStdString();
    EXPECT_EQ(form->Edit1->Text(), QStringLiteral("before"));
    EXPECT_EQ(form->FileName, QStringLiteral("NoName"));
    EXPECT_EQ(dot(7, 2), raster::Green);
    EXPECT_EQ(dot(0, 0), raster::Off);
}

// ---- The pair of files, when the second cannot follow the first ------------

namespace {

struct CommitFault {
    const char* name;
    int failingCommit; // 1: the table's, 2: the data file's
    bool oldTable, oldData;
    const char* failingSuffix;
    // The old table is kept as a copy, as where hard links are refused.
    bool copiedBackup = false;
    friend void PrintTo(const CommitFault& c, std::ostream* os) { *os << c.name; }
};

const CommitFault commitFaults[] = {
    // The table is already in place when the data file fails: the old
    // table must come back.
    {"SecondCommitFailsAfterTheTableIsInPlace", 2, true, true, ".dat"},
    {"FirstCommitFails", 1, true, true, ".txt"},
    // Nothing to put back: the new table goes again.
    {"SecondCommitOfANewPairFails", 2, false, false, ".dat"},
    {"SecondCommitFailsBesideAnOldTableAlone", 2, true, false, ".dat"},
    {"SecondCommitFailsBesideAnOldDataFileAlone", 2, false, true, ".dat"},
    {"SecondCommitFailsWithoutHardLinks", 2, true, true, ".dat", true},
};

// Every name in `folder`, hidden ones too, with its bytes.
std::map<QString, QByteArray> folderContents(const QString& folder) {
    std::map<QString, QByteArray> files;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        files[name] = contents(folder + QLatin1Char('/') + name);
    return files;
}

class PairCommit : public EditorTest, public testing::WithParamInterface<CommitFault> {
protected:
    void TearDown() override {
        fileio::faults::failCommit(0, 0);
        fileio::faults::refuseLinks(false);
        EditorTest::TearDown();
    }
};

TEST_P(PairCommit, FailureLeavesBothOldFilesAndNothingElse) {
    const CommitFault& c = GetParam();
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("route"));
    if (c.oldTable)
        writeFile(base + ".txt", "old table\r\n");
    if (c.oldData)
        writeFile(base + ".dat", QByteArray(1024, '\x5a'));
    clickDot(3, 3);
    const auto before = folderContents(dir.path());

    fileio::faults::failCommit(c.failingCommit, EIO);
    fileio::faults::refuseLinks(c.copiedBackup);
    const auto files = acceptFileDialog(QStringLiteral("SaveDialog1"), base);
    const auto error = closeErrorBox();
    choose(form->save1);
    EXPECT_TRUE(files->accepted);
    ASSERT_TRUE(error->seen) << "the failed save showed no error box";
    EXPECT_TRUE(error->text.contains(base + c.failingSuffix)) << error->text.toStdString();
    EXPECT_TRUE(error->text.contains(QString::fromLocal8Bit(std::strerror(EIO))))
        << error->text.toStdString();
    EXPECT_EQ(folderContents(dir.path()), before)
        << "a file changed, or a temporary or backup was left";

    // The fault is spent: the same save now goes through.
    saveAs(base);
    const QByteArray dat = contents(base + ".dat");
    ASSERT_EQ(dat.size(), 1024);
    // Column 3's record, its green byte of rows 0-7: row 3 is bit 4.
    EXPECT_EQ(static_cast<unsigned char>(dat[3 * 4]), 0x80 >> 3) << "dot (3, 3) is green";
    EXPECT_EQ(folderContents(dir.path()).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(, PairCommit, testing::ValuesIn(commitFaults),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
