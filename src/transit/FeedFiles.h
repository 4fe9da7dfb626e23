#pragma once

#include "i18n/Translatable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The text files of a transit feed, read from a zip or an unpacked folder
// a table at a time, a row at a time, however large they are.
namespace transit {

// What is wrong with a feed, for the caller to say in its own words.
enum class FeedFault {
    Unreadable,    // the system's reason in `detail`
    NotAFeed,      // neither a zip nor a folder
    TooLarge,      // a file above MaxFileBytes
    ZipTooLarge,   // members claiming above MaxZipBytes in all
    MissingFile,   // `file`
    MissingColumn, // `file`, the column in `detail`
    BadTable,      // `file`, `line`, what in `detail` (a malformed row)
    InvalidUtf8,   // `file`, `line`, `byte` (of that line, 1-based)
    BadNumber,     // `file`, `line`, the column in `detail`
    // More destinations than the reader was allowed: the limit in
    // `detail`; `file` and `line` of the row that showed the first one
    // past it, or no file for a trip's last stop.
    TooManyDestinations,
    TwoCopies,     // a zip holds the table twice: the copies' names in `file` and `detail`,
                   // their places among the zip's files (from 1) in `line` and `byte`
    ByteOrderMark, // `file`, `line`, `byte`: U+FEFF after the file's start
};

class FeedError : public std::runtime_error {
public:
    FeedError(FeedFault fault, std::string file, std::string detail, std::int64_t line = 0,
              std::int64_t byte = 0)
        : std::runtime_error(file + ": " + detail), fault(fault), file(std::move(file)),
          detail(std::move(detail)), line(line), byte(byte) {}
    // With the detail as a message of its own, for the caller to show in
    // the user's language: why a zip or a table cannot be read.
    FeedError(FeedFault fault, std::string file, std::int64_t line, i18n::Text reason)
        : FeedError(fault, std::move(file), reason.english(), line) {
        this->reason = std::move(reason);
    }
    // The row the fault was found at, so that a message or a test can show
    // what the row held: its table's column names and its fields.
    FeedError& withRow(std::vector<std::string> names, std::vector<std::string> values) {
        columns = std::move(names);
        fields = std::move(values);
        return *this;
    }
    FeedFault fault;
    std::string file;
    std::string detail;
    std::int64_t line;
    std::int64_t byte;
    // Empty (no context) when `detail` is the C library's or fileio's.
    i18n::Text reason;
    // Of a fault at a row of a table; empty for one of a file or a zip.
    std::vector<std::string> columns;
    std::vector<std::string> fields;
};

// One file larger than this is refused before it is read, and so is a zip
// whose members claim more than MaxZipBytes in all; the bytes are counted
// while reading too, in case the sizes a zip declares are not true.
inline constexpr std::int64_t MaxFileBytes = std::int64_t{512} << 20;
inline constexpr std::int64_t MaxZipBytes = std::int64_t{2} << 30;
// A row of a feed's table longer than this is refused.
inline constexpr std::size_t MaxRowBytes = 1 << 20;

// A stream of a file's bytes.
class ByteStream {
public:
    virtual ~ByteStream() = default;
    // Fills up to `size` bytes; 0 at the end. Throws FeedError.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// The files of a feed by name ("trips.txt"). A zip's members are found
// by their names without folders, so a feed zipped with its folder reads
// the same; a zip that holds a name twice (in two folders, or as two
// members of one name) is refused rather than read from either copy.
class FeedFiles {
public:
    virtual ~FeedFiles() = default;
    // Whether the feed has something of that name; in a folder, whatever
    // it is (a FIFO or a folder is refused when it is opened, as what it
    // is). Throws FeedError (TwoCopies).
    virtual bool has(const std::string& name) const = 0;
    // Throws FeedError (MissingFile, TooLarge, Unreadable, TwoCopies).
    virtual std::unique_ptr<ByteStream> open(const std::string& name) const = 0;
};

// The feed at `path` (file system bytes): a folder, else a zip. Throws
// FeedError: NotAFeed, ZipTooLarge, Unreadable (also for a zip cut short,
// which has a zip's start but not its end).
std::unique_ptr<FeedFiles> openFeed(const std::string& path);

// What a table of a feed was read in spite of, for the user to hear of:
// `reason` at `line` of `file`.
struct FeedNote {
    std::string file;
    std::int64_t line = 0;
    i18n::Text reason;
};

using FeedNotes = std::function<void(const FeedNote& note)>;

// One table of a feed read a row at a time: columns found by the header's
// names in any order, fields as GTFS writes them (a UTF-8 byte order mark,
// quoted fields, CR LF). Every byte is checked to be UTF-8, and a byte
// order mark anywhere but at the file's start is refused: it is no text of
// the table but the start of another file joined to it, and would make an
// id or a value that matches nothing. Read as the feed readers in wide use
// read it: a row that leaves off trailing empty fields has them empty, and
// the column names lose the spaces around them; `notes` hears of each once
// in the table, at its first line.
class Table {
public:
    // Throws FeedError: MissingFile, MissingColumn for one of `required`.
    Table(const FeedFiles& files, const std::string& name, const std::vector<std::string>& required,
          const FeedNotes& notes = {});
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // The index of a column, or -1 when the table has none.
    int column(const std::string& name) const;
    bool hasColumn(const std::string& name) const { return column(name) >= 0; }
    const std::vector<std::string>& columns() const;

    // The next row; false after the last. Throws FeedError.
    bool next();
    // The row's field in `column` (an index from column()); empty for -1.
    const std::string& field(int column) const;
    // Every field of the row, in the order of columns().
    const std::vector<std::string>& fields() const;
    std::int64_t line() const;
    const std::string& name() const { return name_; }

private:
    struct Reader;
    std::string name_;
    std::unique_ptr<Reader> reader_;
};

} // namespace transit
