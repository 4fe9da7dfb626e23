#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

// File names are bytes on Linux, and a name the user gives must reach the
// file system as those bytes, whatever they are. dotsign holds every path
// as a QString in which valid UTF-8 is ordinary text and each byte of
// anything else is the lone surrogate U+DC80 + (byte - 0x80): valid UTF-8
// never decodes to one, so the bytes come back exactly. Every path goes to
// the file system through pathBytes() and into a message through
// shownPath(); Qt's own file classes, which would encode such a path
// lossily, are never given one.
namespace cli {

// `bytes` (an argument, a name read from a file) as a path, losslessly.
QString pathText(std::string_view bytes);

// The program's arguments after its name, each decoded by pathText.
QStringList decodedArguments(int argc, char** argv);

// The exact bytes of `path` for the file system.
std::string pathBytes(const QString& path);

// True when `text` came from bytes that are not UTF-8 (it holds an
// escaped byte), so it is no text at all.
bool holdsNonUtf8(const QString& text);

// `path` for a message: a byte that is not UTF-8 as "\xff", a control
// character as "\x1b" or "\n".
QString shownPath(const QString& path);

// A value for a message (a field of a list, a string of a layout, an
// argument): escaped as shownPath does, and at most 80 characters of it,
// then "…" and its length in characters.
QString quotedValue(const QString& value);
QString quotedValue(std::string_view utf8);

// The folders that making `path` (and any missing parents) created, so a
// run that fails can take back what it made and nothing else.
class MadeFolders {
public:
    // Makes `path` and its missing parents; Failure with the system's
    // reason when one cannot be made.
    void make(const QString& path);
    // Removes the folders made, deepest first, each only if it is empty.
    void removeEmpty();

private:
    std::vector<std::string> made_;
};

} // namespace cli
