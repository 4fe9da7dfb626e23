#pragma once

#include "i18n/Translatable.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Comma-separated tables: a header row of column names, then the rows.
namespace text {

// A table that cannot be read, at a line: what() in English, `reason`
// for the programs to show in the user's language.
class CsvError : public std::runtime_error {
public:
    CsvError(int line, i18n::Text reason)
        : std::runtime_error(reason.english()), line(line), reason(std::move(reason)) {}
    int line;
    i18n::Text reason;
};

struct CsvRow {
    int line = 0; // where the row starts in the file, 1-based
    std::vector<std::string> fields;
};

struct CsvTable {
    std::vector<std::string> columns;
    std::vector<CsvRow> rows;
};

// How strictly a table is read. A list the user writes is read strictly:
// a row of too few fields there is a mistake to show at its line. Tables
// that other programs write, such as a transit feed's, often leave off a
// row's trailing empty fields or put a space after the header's commas;
// read leniently, such a row's missing fields are empty and the column
// names lose the spaces and tabs around them. A row of more fields than
// the header is refused either way.
enum class CsvReading { Strict, Lenient };

// Told, when a table is read leniently, the first time each of those
// happens in the table: the line, and what was read in its place.
using CsvNote = std::function<void(int line, const i18n::Text& note)>;

// Fields are separated by commas and rows by LF or CR LF; a field in double
// quotes may hold commas, line breaks and doubled quotes. Empty lines are
// skipped and a UTF-8 byte order mark at the start is dropped. Every row
// must have as many fields as the header (or, read leniently, at most as
// many); throws CsvError otherwise.
CsvTable parseCsv(std::string_view text, CsvReading reading = CsvReading::Strict,
                  const CsvNote& note = {});

// The same table read a row at a time from `source`, so that a table of
// any length takes the memory of one row. The source fills as much of a
// buffer as it can and says how many bytes it put there, 0 at the end (it
// throws to say it cannot read). A row longer than `maxRowBytes` is refused (CsvError).
class CsvReader {
public:
    using Source = std::function<std::size_t(char* buffer, std::size_t size)>;

    // Reads the header; throws CsvError when there is none.
    CsvReader(Source source, std::size_t maxRowBytes, CsvReading reading = CsvReading::Strict,
              CsvNote note = {});

    const std::vector<std::string>& columns() const { return columns_; }

    // The next row into `row`; false after the last.
    bool next(CsvRow& row);

private:
    int get();
    int peek();
    // One record, fields into `fields`; false at the end of the input.
    bool record(std::vector<std::string>& fields, int& start);
    // A row of another width than the header's: padded when read
    // leniently and short, else refused (CsvError).
    void fitToHeader(CsvRow& row);

    Source source_;
    std::size_t maxRowBytes_;
    CsvReading reading_;
    CsvNote note_;
    bool shortRowNoted_ = false;
    std::vector<char> buffer_;
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
    bool ended_ = false;
    int line_ = 1;
    std::vector<std::string> columns_;
};

// How a field is written: in quotes only when it holds a comma, a quote or
// a line break, or always, for a text that a reader must not take at its
// face (one guarded from being taken for a formula, say).
enum class CsvQuoting { WhenNeeded, Always };

// Appends `field` as parseCsv reads it back, with a quote inside doubled.
void appendCsvField(std::string& out, std::string_view field,
                    CsvQuoting quoting = CsvQuoting::WhenNeeded);

} // namespace text
