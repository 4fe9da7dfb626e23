#include "signlayout/CsvTable.h"

#include "signlayout/QuotedText.h"

namespace signlayout {

namespace {

// Reads one record from `text` at `at`, moving `at` and `line` past it.
std::vector<std::string> record(std::string_view text, std::size_t& at, int& line) {
    std::vector<std::string> fields(1);
    const int start = line;
    bool quoted = false;
    bool afterQuote = false;
    while (at < text.size()) {
        const char c = text[at++];
        if (quoted) {
            if (c == '"') {
                if (at < text.size() && text[at] == '"') {
                    fields.back() += '"';
                    ++at;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
                continue;
            }
            line += c == '\n' ? 1 : 0;
            fields.back() += c;
            continue;
        }
        if (c == ',') {
            fields.emplace_back();
            afterQuote = false;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && at < text.size() && text[at] == '\n')
                ++at;
            ++line;
            return fields;
        } else if (c == '"' && fields.back().empty() && !afterQuote) {
            quoted = true;
        } else if (afterQuote) {
            throw CsvError(line, "a quoted field ends with '\"', then a comma or the line's end");
        } else {
            fields.back() += c;
        }
    }
    if (quoted)
        throw CsvError(start, "a quoted field has no closing '\"'");
    return fields;
}

} // namespace

CsvTable parseCsv(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    CsvTable table;
    std::size_t at = 0;
    int line = 1;
    bool header = true;
    while (at < text.size()) {
        const int start = line;
        std::vector<std::string> fields = record(text, at, line);
        if (fields.size() == 1 && fields[0].empty())
            continue;
        if (header) {
            table.columns = std::move(fields);
            for (std::size_t i = 0; i < table.columns.size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (table.columns[i] == table.columns[j])
                        throw CsvError(start, "the column '" + quotedText(table.columns[i]) +
                                                  "' is named twice");
            header = false;
            continue;
        }
        if (fields.size() != table.columns.size())
            throw CsvError(start, "the row has " + std::to_string(fields.size()) +
                                      " fields; the header names " +
                                      std::to_string(table.columns.size()) + " columns");
        table.rows.push_back({start, std::move(fields)});
    }
    if (header)
        throw CsvError(1, "the table is empty: its first line names the columns");
    return table;
}

} // namespace signlayout
