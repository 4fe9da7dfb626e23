// File commands under faults the user cannot see coming: a disk that fills
// up half-way through a save, and a file whose read fails part-way.
#include "FormFixture.h"

#include "signfile/DotFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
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

// Caps the size of any file this process writes, as a full disk would; the
// kernel then fails the write with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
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
            *text = box->text();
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
    EXPECT_EQ(contents(base + ".txt"), QByteArray("old table"));
    EXPECT_EQ(contents(base + ".dat"), QByteArray(1024, '\x5a'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({QStringLiteral("route.dat"), QStringLiteral("route.txt")}));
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
