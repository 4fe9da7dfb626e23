#pragma once

#include "signfile/DotFile.h"
#include "signfile/Picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Lets test failures print a QString as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Running the real dotsign executable, and the pictures the tests feed it.
namespace clitest {

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    std::string errText() const { return err.toStdString(); }
    std::string outText() const { return out.toStdString(); }
};

// The program as a test that drops to another user can still run it: the
// build's own where every folder above it lets others through, else a hard
// link to it (a copy across file systems) in a folder of its own under the
// temporary folder, made once per test program and removed at its end. A
// checkout in a private folder (a mktemp -d clone) then runs those tests too.
inline QString dotsignProgram() {
    static const QString program = [] {
        const QString built = QStringLiteral(DOTSIGN_CLI_PATH);
        bool othersReach = true;
        for (QString dir = QFileInfo(built).absolutePath();; dir = QFileInfo(dir).path()) {
            struct stat st {};
            if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || !(st.st_mode & S_IXOTH)) {
                othersReach = false;
                break;
            }
            if (dir == QLatin1String("/"))
                break;
        }
        if (othersReach)
            return built;
        static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/dotsign-cli-XXXXXX"));
        ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
        const QString reachable = folder.filePath(QStringLiteral("dotsign"));
        if (::link(QFile::encodeName(built).constData(),
                   QFile::encodeName(reachable).constData()) != 0)
            QFile::copy(built, reachable);
        return reachable;
    }();
    return program;
}

// Runs dotsign with `args`, feeding `input` to its standard input;
// `inChild` runs in the new process before the program starts (limits,
// umask). It runs under `locale` (LANG and LC_ALL), English unless a test
// asks for another. A crash or a hang is a test failure, not an exit code.
inline Outcome dotsign(const QStringList& args, const QByteArray& input = {},
                       const QString& workingDirectory = {},
                       const std::function<void()>& inChild = {},
                       const QString& locale = QStringLiteral("C.UTF-8")) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), locale);
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.remove(QStringLiteral("LANGUAGE"));
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(dotsignProgram(), args);
    Outcome run;
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << "dotsign did not start: " << process.errorString().toStdString();
        return run;
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "dotsign " << args.join(' ').toStdString() << " did not finish";
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit)
        << "dotsign " << args.join(' ').toStdString() << " crashed";
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray dotFileBytes(const signfile::Picture& picture) {
    const auto bytes = signfile::encodeDotFile(picture);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

inline signfile::Picture pictureOf(const QByteArray& bytes) {
    EXPECT_EQ(bytes.size(), static_cast<qsizetype>(signfile::DotFileSize));
    QByteArray whole =
        bytes.leftJustified(static_cast<qsizetype>(signfile::DotFileSize), '\0', true);
    const auto* data = reinterpret_cast<const std::uint8_t*>(whole.constData());
    return signfile::decodeDotFile(
        std::span<const std::uint8_t, signfile::DotFileSize>(data, signfile::DotFileSize));
}

inline signfile::Picture randomPicture(std::uint32_t seed) {
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int> colour(0, 3);
    signfile::Picture picture;
    for (signfile::Dot& dot : picture.dots)
        dot = static_cast<signfile::Dot>(colour(engine));
    return picture;
}

inline signfile::Picture singleDot(int column, int row, signfile::Dot dot) {
    signfile::Picture picture;
    picture.set(column, row, dot);
    return picture;
}

// The first few dots where two pictures differ; empty when none does.
inline std::string differences(const signfile::Picture& want, const signfile::Picture& got) {
    std::string out;
    int total = 0;
    for (int row = 0; row < signfile::Rows; ++row)
        for (int column = 0; column < signfile::Columns; ++column) {
            const auto w = static_cast<int>(want.at(column, row));
            const auto g = static_cast<int>(got.at(column, row));
            if (w == g)
                continue;
            if (total++ < 8)
                out += "(" + std::to_string(column) + "," + std::to_string(row) + ") is " +
                       std::to_string(g) + ", want " + std::to_string(w) + "; ";
        }
    if (total > 0)
        out += std::to_string(total) + " dots differ";
    return out;
}

// A PNG of the whole sign lit green, 128 x 32 pixels.
inline QByteArray pngBytes() {
    QImage image(128, 32, QImage::Format_RGB32);
    image.fill(0xFF00FF00u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Standard error with no control character but line breaks: a terminal
// shows it as it is, and nothing in it can retitle the window or clear it.
inline ::testing::AssertionResult plainText(const QByteArray& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7F)
            return ::testing::AssertionFailure()
                   << "byte " << int(c) << " at " << i << " in: " << text.toStdString();
    }
    return ::testing::AssertionSuccess();
}

} // namespace clitest
