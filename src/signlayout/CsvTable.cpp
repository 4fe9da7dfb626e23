#include "signlayout/CsvTable.h"

#include "signlayout/QuotedText.h"
#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace signlayout {

namespace {

constexpr std::size_t BufferBytes = 64 << 10;
constexpr int End = -1;

} // namespace

CsvReader::CsvReader(Source source, std::size_t maxRowBytes)
    : source_(std::move(source)), maxRowBytes_(maxRowBytes), buffer_(BufferBytes) {
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (peek() != End && filled_ >= ByteOrderMark.size() &&
        std::string_view(buffer_.data(), ByteOrderMark.size()) == ByteOrderMark)
        at_ = ByteOrderMark.size();
    int start = 0;
    while (record(columns_, start)) {
        if (columns_.size() == 1 && columns_[0].empty())
            continue;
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
            throw CsvError(row.line, I18N_TEXT("signlayout",
                                               "the row has %1 fields; the header names %2 columns")
                                         .arg(static_cast<long long>(row.fields.size()))
                                         .arg(static_cast<long long>(columns_.size())));
        return true;
    }
    return false;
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

CsvTable parseCsv(std::string_view text) {
    CsvReader reader(
        [&text](char* buffer, std::size_t size) {
            const std::size_t n = std::min(size, text.size());
            std::memcpy(buffer, text.data(), n);
            text.remove_prefix(n);
            return n;
        },
        text.size());
    CsvTable table{reader.columns(), {}};
    for (CsvRow row; reader.next(row);)
        table.rows.push_back(row);
    return table;
}

} // namespace signlayout
