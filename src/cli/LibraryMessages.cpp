#include "cli/LibraryMessages.h"

#include <QByteArray>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace cli {

namespace {

QStringList& collected() {
    static QStringList messages;
    return messages;
}

// The stderr file while one is captured, for fatal messages.
int realStderr = STDERR_FILENO;

// Of a captured stderr: each line a message, of the first 64 KiB.
void collectLines(std::FILE* file) {
    std::rewind(file);
    QByteArray text(64 << 10, '\0');
    text.truncate(static_cast<qsizetype>(std::fread(text.data(), 1, text.size(), file)));
    for (const QByteArray& line : text.split('\n'))
        collected() << QString::fromLocal8Bit(line).simplified();
}

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        dprintf(realStderr, "dotsign: %s\n", message.toLocal8Bit().constData());
        std::abort();
    }
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    collected() << message.simplified();
}

} // namespace

void collectLibraryMessages() {
    qInstallMessageHandler(collect);
}

QString takeLibraryMessages() {
    QStringList messages;
    messages.swap(collected());
    messages.removeDuplicates();
    messages.removeAll(QString());
    return messages.join(QStringLiteral("; "));
}

StderrCapture::StderrCapture() {
    std::fflush(stderr);
    capture_ = std::tmpfile();
    if (!capture_)
        return;
    savedStderr_ = dup(STDERR_FILENO);
    if (savedStderr_ < 0 || dup2(fileno(capture_), STDERR_FILENO) < 0) {
        if (savedStderr_ >= 0)
            close(savedStderr_);
        savedStderr_ = -1;
        std::fclose(capture_);
        capture_ = nullptr;
        return;
    }
    realStderr = savedStderr_;
}

StderrCapture::~StderrCapture() {
    if (!capture_)
        return;
    std::fflush(stderr);
    dup2(savedStderr_, STDERR_FILENO);
    close(savedStderr_);
    realStderr = STDERR_FILENO;
    collectLines(capture_);
    std::fclose(capture_);
}

QuietLibraries::QuietLibraries() {
    takeLibraryMessages();
    capture_.emplace();
}

QuietLibraries::~QuietLibraries() {
    capture_.reset();
    takeLibraryMessages();
}

QString QuietLibraries::withNotes(const QString& reason) {
    capture_.reset();
    const QString notes = takeLibraryMessages();
    return notes.isEmpty() ? reason : QStringLiteral("%1 (%2)").arg(reason, notes);
}

} // namespace cli
