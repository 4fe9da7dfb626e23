#pragma once

#include <QString>
#include <cstdio>
#include <optional>

// What Qt and the image libraries under it would print on stderr. dotsign
// keeps stderr to its own one-line messages: these are collected instead,
// and a command may take them as the reason for a failure.
namespace cli {

// Collects every message from here on; fatal ones are still printed before
// the program ends, since nothing else could tell of them.
void collectLibraryMessages();

// The messages collected since the last call, one line, "; " between
// them; empty when there were none. With them, what went to stderr while a
// StderrCapture was active.
QString takeLibraryMessages();

// Some libraries write to the stderr file itself (libpng prints its errors
// there when its caller sets no handler for them). While this object lives,
// what is written there goes to a temporary file instead, and
// takeLibraryMessages() answers it.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

private:
    int savedStderr_ = -1;
    std::FILE* capture_ = nullptr;
};

// For reading with a library that may print: from its start, what the
// libraries say (on stderr too) is held back, and at its end forgotten, as
// news of a good read is no news. Only what they said since its start
// counts.
class QuietLibraries {
public:
    QuietLibraries();
    ~QuietLibraries();
    QuietLibraries(const QuietLibraries&) = delete;
    QuietLibraries& operator=(const QuietLibraries&) = delete;

    // `reason`, with what the libraries have said about it, if anything:
    // the message of a failed read.
    QString withNotes(const QString& reason);

private:
    std::optional<StderrCapture> capture_;
};

} // namespace cli
