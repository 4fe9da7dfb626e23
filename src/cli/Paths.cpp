#include "cli/Paths.h"

#include "cli/CommandFiles.h"
#include "fileio/SafeFile.h"
#include "fileio/SystemReason.h"
#include "i18n/Translations.h"
#include "text/Quoting.h"
#include "text/Utf8.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

constexpr char16_t EscapedByte = 0xDC00;

bool isEscapedByte(char16_t unit) {
    return unit >= EscapedByte + 0x80 && unit <= EscapedByte + 0xFF;
}

} // namespace

QString pathText(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t c = 0;
        const std::size_t length = text::utf8Sequence(bytes, at, c);
        if (length == 0) {
            text +=
                QChar(static_cast<char16_t>(EscapedByte + static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        text += QString::fromUcs4(&c, 1);
        at += length;
    }
    return text;
}

QStringList decodedArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << pathText(argv[i]);
    return arguments;
}

std::string pathBytes(const QString& path) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(path.size()));
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            text::appendUtf8(bytes, QChar::surrogateToUcs4(unit, path[i + 1].unicode()));
            ++i;
        } else if (isEscapedByte(unit)) {
            bytes += static_cast<char>(unit - EscapedByte);
        } else if (QChar::isSurrogate(unit)) {
            text::appendUtf8(bytes, U'\uFFFD');
        } else {
            text::appendUtf8(bytes, unit);
        }
    }
    return bytes;
}

bool holdsNonUtf8(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isEscapedByte(text[i].unicode()) && (i == 0 || !text[i - 1].isHighSurrogate()))
            return true;
    return false;
}

QString shownPath(const QString& path) {
    return QString::fromStdString(text::escapedText(pathBytes(path)));
}

QString quotedValue(std::string_view utf8) {
    const text::Quoted quoted = text::quote(utf8);
    const QString shown = QString::fromStdString(quoted.shown);
    if (!quoted.cut)
        return shown;
    return Message::tr("%1… (%2 characters)")
        .arg(shown)
        .arg(static_cast<qulonglong>(quoted.characters));
}

QString quotedValue(const QString& value) {
    return quotedValue(pathBytes(value));
}

void MadeFolders::make(const QString& path) {
    const std::string bytes = pathBytes(path);
    // A link planted on the way would have the folders made, and then the
    // files written, wherever it points.
    if (const fileio::Outcome checked = fileio::checkFolders(bytes); !checked.ok())
        throw Failure(
            Message::tr("cannot make the folder %1: %2")
                .arg(shownPath(path), i18n::Translated(fileio::reasonMessage(checked.fault))));
    // Each missing folder from the outermost down, so each is one mkdir.
    std::vector<std::string> missing;
    for (std::string folder = bytes; !folder.empty();) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) == 0)
            break;
        missing.push_back(folder);
        const std::size_t slash = folder.find_last_of('/', folder.find_last_not_of('/'));
        if (slash == std::string::npos)
            break;
        folder.resize(slash);
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        if (::mkdir(folder->c_str(), 0777) == 0) {
            made_.push_back(*folder);
        } else if (errno != EEXIST) {
            const int error = errno;
            throw Failure(Message::tr("cannot make the folder %1: %2")
                              .arg(shownPath(pathText(*folder)),
                                   i18n::Translated(fileio::systemReasonMessage(error))));
        }
    }
    struct stat st {};
    if (::stat(bytes.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw Failure(Message::tr("cannot make the folder %1: something that is not a folder "
                                  "has its name")
                          .arg(shownPath(path)));
}

void MadeFolders::removeEmpty() {
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder)
        ::rmdir(folder->c_str());
    made_.clear();
}

} // namespace cli
