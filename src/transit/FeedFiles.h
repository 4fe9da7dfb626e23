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

// What is wrong with a feed, for the caller to say in its own words; the
// fields of FeedError each fault fills in after it.
enum class FeedFault {
    Unreadable,    // `file`, `reason` (the system's, or the zip library's)
    NotAFeed,      // `file`, neither a zip nor a folder
    TooLarge,      // `file` above `limit` bytes (MaxFileBytes)
    ZipTooLarge,   // members claiming above `limit` bytes (MaxZipBytes) in all
    MissingFile,   // `file`
    MissingColumn, // `file`, `column`
    BadTable,      // `file`, `line`, `reason` (a malformed row)
    InvalidUtf8,   // `file`, `line`, `byte` (of that line, 1-based)
    BadNumber,     // `file`, `line`, `column`, the row
    // More destinations than the reader was allowed, `limit`; `file`,
    // `line` and the row that showed the first one past it, or no file for
    // a trip's last stop.
    TooManyDestinations,
    // A zip holds the table twice: the copies' names in `file` and
    // `otherFile`, their places among the zip's files (from 1) in `place`
    // and `otherPlace`.
    TwoCopies,
    ByteOrderMark, // `file`, `line`, `byte`: U+FEFF after the file's start
};

// A fault of a feed with what it was found at, each in a field of its
// own, so that the program says it in one place in the user's language.
class FeedError : public std::runtime_error {
public:
    FeedError(FeedFault fault, std::string file, std::int64_t line = 0, std::int64_t byte = 0)
        : std::runtime_error(file + ":" + std::to_string(line)), fault(fault),
          file(std::move(file)), line(line), byte(byte) {}

    FeedError& because(i18n::Text why) {
        reason = std::move(why);
        return *this;
    }
    FeedError& inColumn(std::string name) {
        column = std::move(name);
        return *this;
    }
    FeedError& above(std::int64_t most) {
        limit = most;
        return *this;
    }
    // The row the fault was found at: its table's column names and its
    // fields.
    FeedError& withRow(std::vector<std::string> names, std::vector<std::string> values) {
        columns = std::move(names);
        fields = std::move(values);
        return *this;
    }

    FeedFault fault;
    std::string file;
    std::int64_t line = 0;
    std::int64_t byte = 0;
    // Why the file cannot be read or the row makes no table: one of
    // fileio's system reasons as a value (no context), or a message.
    i18n::Text reason;
    std::string column;
    std::int64_t limit = 0;
    std::string otherFile;
    std::int64_t place = 0;
    std::int64_t otherPlace = 0;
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
