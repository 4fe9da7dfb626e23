// The editor's Save takes the same folder lock as dotsign: while another
// writer holds the folder, Save waits and then fails with a message that
// says so, and the files stay as they were.
#include "FormFixture.h"

#include "fileio/FaultInjection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The lock another writer would hold, its lock file in the folder, for the
// life of this object.
class HeldFolder {
public:
    explicit HeldFolder(const QString& folder)
        : fd_(::open(QFile::encodeName(folder + QStringLiteral("/.dotsign-lock")).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldFolder() { ::close(fd_); }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

private:
    int fd_;
};

// A short wait, so the test need not sit out the usual few seconds.
struct ShortLockWait {
    ShortLockWait() { fileio::faults::lockWait(std::chrono::milliseconds(300)); }
    ~ShortLockWait() { fileio::faults::lockWait(std::chrono::milliseconds(0)); }
};

} // namespace

TEST_F(EditorTest, SaveIntoAFolderAnotherWriterHoldsFailsAndKeepsTheFiles) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("route"));
    QFile table(base + ".txt");
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("old table");
    table.close();
    clickDot(3, 3);

    const ShortLockWait wait;
    const HeldFolder held(dir.path());
    const auto files = acceptFileDialog(QStringLiteral("SaveDialog1"), base);
    const auto error = closeErrorBox();
    choose(form->save1);
    ASSERT_TRUE(error->seen) << "the refused save showed no error box";
    EXPECT_EQ(error->text,
              QStringLiteral("Cannot save: another dotsign is writing into ") + dir.path());
    EXPECT_EQ(contents(base + ".txt"), QByteArray("old table"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".dotsign-lock"), QStringLiteral("route.txt")}));
}

TEST_F(EditorTest, SaveGoesThroughOnceTheOtherWriterIsDone) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("route"));
    clickDot(3, 3);
    {
        const ShortLockWait wait;
        const HeldFolder held(dir.path());
        const auto error = closeErrorBox();
        EXPECT_FALSE(form->SaveDotData(base));
        EXPECT_TRUE(error->seen);
    }
    ASSERT_TRUE(form->SaveDotData(base));
    EXPECT_EQ(contents(base + ".dat").size(), 1024);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("route.dat"), QStringLiteral("route.txt")}));
}
