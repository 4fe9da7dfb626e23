#include "text/Csv.h"

#include "text/Quoting.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace text {

namespace {

constexpr std::size_t BufferBytes = 64 << 10;
constexpr int End = -1;

// Drops the spaces and tabs at either end of `name`; whether there were any.
bool trimSpaces(std::string& name) {
    const std::size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) {
        const bool changed = !name.empty();
        name.clear();
        return changed;
    }
    const std::size_t last = name.find_last_not_of(" \t");
    if (first == 0 && last + 1 == name.size())
        return false;
    name = name.substr(first, last + 1 - first);
    return true;
}

} // namespace

CsvReader::CsvReader(Source source, std::size_t maxRowBytes, CsvReading reading, CsvNote note)
    : source_(std::move(source)), maxRowBytes_(maxRowBytes), reading_(reading),
      note_(std::move(note)), buffer_(BufferBytes) {
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (peek() != End && filled_ >= ByteOrderMark.size() &&
        std::string_view(buffer_.data(), ByteOrderMark.size()) == ByteOrderMark)
        at_ = ByteOrderMark.size();
    int start = 0;
    while (record(columns_, start)) {
        if (columns_.size() == 1 && columns_[0].empty())
            continue;
        if (reading_ == CsvReading::Lenient) {
            bool changed = false;
            for (std::string& column : columns_)
                changed = trimSpaces(column) || changed;
            if (changed && note_)
                note_(start, I18N_TEXT("signlayout", "the column names have spaces around them; "
                                                     "read without them"));
        }
        // By hash, so that a header of any width is checked in time that
        // grows with it; the first name seen again is the one told.
        std::unordered_set<std::string_view> names;
        names.reserve(columns_.size());
        for (const std::string& column : columns_)
            if (!names.insert(column).second)
                throw CsvError(start, I18N_TEXT("signlayout", "the column '%1' is named twice")
                                          .arg(quotedText(column)));
        return;
    }
    throw CsvError(1,
                   I18N_TEXT("signlayout", "the table is empty: its first line names the columns"));
}

bool CsvReader::next(CsvRow& row) {
    while (record(row.fields, row.line)) {
        if (row.fields.size() == 1 && row.fields[0].empty())
            continue;
        if (row.fields.size() != columns_.size())
            fitToHeader(row);
        return true;
    }
    return false;
}

void CsvReader::fitToHeader(CsvRow& row) {
    if (row.fields.size() < columns_.size() && reading_ == CsvReading::Lenient) {
        if (!shortRowNoted_ && note_)
            note_(row.line,
                  I18N_TEXT("signlayout",
                            "a row has %1 of the %2 fields; the missing ones are read as empty")
                      .arg(static_cast<long long>(row.fields.size()))
                      .arg(static_cast<long long>(columns_.size())));
        shortRowNoted_ = true;
        row.fields.resize(columns_.size());
        return;
    }
    throw CsvError(row.line,
                   I18N_TEXT("signlayout", "the row has %1 fields; the header names %2 columns")
                       .arg(static_cast<long long>(row.fields.size()))
                       .arg(static_cast<long long>(columns_.size())));
}

int CsvReader::peek() {
    if (at_ == filled_ && !ended_) {
        at_ = 0;
        filled_ = source_(buffer_.data(), buffer_.size());
        ended_ = filled_ == 0;
    }
    return at_ < filled_ ? static_cast<unsigned char>(buffer_[at_]) : End;
}

int CsvReader::get() {
    const int c = peek();
    at_ += c == End ? 0 : 1;
    return c;
}

bool CsvReader::record(std::vector<std::string>& fields, int& start) {
    if (peek() == End)
        return false;
    fields.assign(1, {});
    start = line_;
    bool quoted = false;
    bool afterQuote = false;
    std::size_t length = 0;
    for (int c = get(); c != End; c = get()) {
        if (++length > maxRowBytes_)
            throw CsvError(start, I18N_TEXT("signlayout", "the row is longer than %1 bytes")
                                      .arg(static_cast<long long>(maxRowBytes_)));
        if (quoted) {
            if (c == '"') {
                if (peek() == '"') {
                    fields.back() += '"';
                    get();
                } else {
                    quoted = false;
                    afterQuote = true;
                }
                continue;
            }
            line_ += c == '\n' ? 1 : 0;
            fields.back() += static_cast<char>(c);
            continue;
        }
        if (c == ',') {
            fields.emplace_back();
            afterQuote = false;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && peek() == '\n')
                get();
            ++line_;
            return true;
        } else if (c == '"' && fields.back().empty() && !afterQuote) {
            quoted = true;
        } else if (afterQuote) {
            throw CsvError(line_, I18N_TEXT("signlayout",
                                            "a quoted field ends with '\"', then a comma or the "
                                            "line's end"));
        } else {
            fields.back() += static_cast<char>(c);
        }
    }
    if (quoted)
        throw CsvError(start, I18N_TEXT("signlayout", "a quoted field has no closing '\"'"));
    return true;
}

CsvTable parseCsv(std::string_view text, CsvReading reading, const CsvNote& note) {
    CsvReader reader(
        [&text](char* buffer, std::size_t size) {
            const std::size_t n = std::min(size, text.size());
            std::memcpy(buffer, text.data(), n);
            text.remove_prefix(n);
            return n;
        },
        text.size(), reading, note);
    CsvTable table{reader.columns(), {}};
    for (CsvRow row; reader.next(row);)
        table.rows.push_back(row);
    return table;
}

void appendCsvField(std::string& out, std::string_view field, CsvQuoting quoting) {
    if (quoting == CsvQuoting::WhenNeeded && field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace text
