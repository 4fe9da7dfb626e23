#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Comma-separated tables: a header row of column names, then the rows.
namespace signlayout {

class CsvError : public std::runtime_error {
public:
    CsvError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
    int line;
};

struct CsvRow {
    int line = 0; // where the row starts in the file, 1-based
    std::vector<std::string> fields;
};

struct CsvTable {
    std::vector<std::string> columns;
    std::vector<CsvRow> rows;
};

// Fields are separated by commas and rows by LF or CR LF; a field in double
// quotes may hold commas, line breaks and doubled quotes. Empty lines are
// skipped and a UTF-8 byte order mark at the start is dropped. Every row
// must have as many fields as the header; throws CsvError otherwise.
CsvTable parseCsv(std::string_view text);

} // namespace signlayout
