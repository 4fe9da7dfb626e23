#include "signfile/HexTableParser.h"

#include "signfile/HexTablePlace.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace signfile {

namespace {

constexpr int Blocks = 16;
constexpr int BlocksPerBand = 8;
constexpr int EntriesPerBlock = 16;
constexpr int Entries = Blocks * EntriesPerBlock;
constexpr int ValuesPerEntry = 4;

using Entry = std::array<std::uint8_t, ValuesPerEntry>;

// Thrown inside the parser only, to leave the nested loops at the first
// problem; parseHexTable turns it into its result.
struct Refusal {
    HexTableError error;
};

using i18n::Text;

Text bandName(int band) {
    return band == 0 ? I18N_TEXT("signfile", "upper band") : I18N_TEXT("signfile", "lower band");
}

Text blockName(int block) {
    return I18N_TEXT("signfile", "block %1 of the %2")
        .arg(block % BlocksPerBand)
        .arg(bandName(block / BlocksPerBand));
}

Text entryName(int entry) {
    return I18N_TEXT("signfile", "the entry of column %1 of the %2")
        .arg(entry % Columns)
        .arg(bandName(entry / Columns));
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexDigitValue(char c) {
    if (c <= '9')
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// A cursor over the text that knows its line and column. Columns count
// characters, so a UTF-8 comment before a fault does not shift the column.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {
        // Editors on some systems start UTF-8 text with a byte order mark.
        if (text_.starts_with("\xEF\xBB\xBF"))
            pos_ = 3;
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }

    void advance() {
        const char c = text_[pos_++];
        if (c == '\n' || (c == '\r' && peek() != '\n')) {
            ++line_;
            column_ = 1;
        } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++column_;
        }
    }

    // Skips white space, line ends and comments, "//" to the end of the line
    // and "/* */".
    void skipLayout() {
        while (!atEnd()) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                advance();
            } else if (c == '/' && peek(1) == '/') {
                while (!atEnd() && peek() != '\n' && peek() != '\r')
                    advance();
            } else if (c == '/' && peek(1) == '*') {
                skipBlockComment();
            } else {
                return;
            }
        }
    }

    [[noreturn]] void refuse(Text message) const {
        throw Refusal{{line_, column_, message.english(), std::move(message)}};
    }

    // What stands at the cursor, for a message.
    Text describeNext() const {
        if (atEnd())
            return I18N_TEXT("signfile", "the end of the text");
        const auto c = static_cast<unsigned char>(peek());
        if (c >= 0x20 && c < 0x7F)
            return I18N_TEXT("signfile", "'%1'").arg(std::string(1, static_cast<char>(c)));
        std::array<char, 16> code{};
        std::snprintf(code.data(), code.size(), "U+%04X", codePointAtCursor());
        return I18N_TEXT("signfile", "the character %1").arg(std::string(code.data()));
    }

private:
    void skipBlockComment() {
        const Scanner start = *this;
        advance();
        advance();
        while (!(peek() == '*' && peek(1) == '/')) {
            if (atEnd())
                start.refuse(
                    I18N_TEXT("signfile", "the comment that starts here has no '*/' to end it"));
            advance();
        }
        advance();
        advance();
    }

    unsigned codePointAtCursor() const {
        const auto lead = static_cast<unsigned char>(peek());
        int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        unsigned value = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
        for (int i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(peek(i));
            if ((next & 0xC0) != 0x80)
                return lead; // not UTF-8: show the byte itself
            value = (value << 6) | (next & 0x3Fu);
        }
        return value;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
};

class Parser {
public:
    explicit Parser(std::string_view text) : in_(text) {}

    Picture parse() {
        // Firmware sources hold the table as the initializer of its array,
        // "const unsigned char table[16][16][4] = { ... };".
        const bool declared = parseDeclaration();
        const bool braced = threeBracesFollow();
        // Two braces open the first block and its first entry.
        if (declared && !braced && bracesFollow(2)) {
            in_.skipLayout();
            in_.refuse(
                I18N_TEXT("signfile", "expected '{' to open the table before its first block"));
        }
        if (declared || braced)
            expect('{', I18N_TEXT("signfile", "'{' to open the table"));
        inBlocks_ = true;
        for (int block = 0; block < Blocks; ++block)
            parseBlock(block);
        if (declared || braced)
            expect('}', I18N_TEXT("signfile", "'}' to close the table"));
        if (declared && nextIs(';'))
            in_.advance();
        in_.skipLayout();
        if (!in_.atEnd())
            in_.refuse(I18N_TEXT("signfile", "the table goes on after its 256 column entries: "
                                             "found %1")
                           .arg(in_.describeNext()));
        return picture_;
    }

private:
    // The words before the array's name (its type, "const", "static", ...)
    // and after its size ("PROGMEM") are the firmware's business; the size
    // must be that of the table, with the first bound left out or 16.
    // Answers whether there was a declaration; the cursor is then after "=".
    bool parseDeclaration() {
        in_.skipLayout();
        if (!isWordStart(in_.peek()))
            return false;
        while (isWordStart(in_.peek())) {
            skipWord();
            in_.skipLayout();
        }
        if (in_.peek() != '[')
            refuseHere(I18N_TEXT("signfile", "the table's size [16][16][4] after its name"));
        parseBound(16, BoundKind::MayBeEmpty);
        parseBound(16, BoundKind::Given);
        parseBound(4, BoundKind::Given);
        in_.skipLayout();
        while (isWordStart(in_.peek())) {
            skipWord();
            in_.skipLayout();
        }
        expect('=', I18N_TEXT("signfile", "'=' after the table's declaration"));
        return true;
    }

    enum class BoundKind { Given, MayBeEmpty };

    void parseBound(int wanted, BoundKind kind) {
        expect('[', I18N_TEXT("signfile", "the table's size [16][16][4]"));
        in_.skipLayout();
        if (kind == BoundKind::MayBeEmpty && in_.peek() == ']') {
            in_.advance();
            return;
        }
        const Scanner start = in_;
        std::string digits;
        while (in_.peek() >= '0' && in_.peek() <= '9') {
            digits += in_.peek();
            in_.advance();
        }
        if (digits.empty())
            refuseHere(I18N_TEXT("signfile", "a bound of the table's size [16][16][4]"));
        if (digits != std::to_string(wanted))
            start.refuse(I18N_TEXT("signfile", "the table is declared with a bound of %1 where "
                                               "its size [16][16][4] has %2")
                             .arg(digits.size() > 10 ? digits.substr(0, 10) + "..." : digits)
                             .arg(wanted));
        expect(']', I18N_TEXT("signfile", "']' after the bound %1").arg(digits));
    }

    static bool isWordStart(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }

    void skipWord() {
        while (isWordStart(in_.peek()) || (in_.peek() >= '0' && in_.peek() <= '9'))
            in_.advance();
    }

    // Whether the blocks are wrapped in one more pair of braces.
    bool threeBracesFollow() const { return bracesFollow(3); }

    bool bracesFollow(int count) const {
        Scanner ahead = in_;
        for (int i = 0; i < count; ++i) {
            ahead.skipLayout();
            if (ahead.peek() != '{')
                return false;
            ahead.advance();
        }
        return true;
    }

    void parseBlock(int block) {
        expect('{', I18N_TEXT("signfile", "'{' to open %1").arg(blockName(block)));
        for (int k = 0; k < EntriesPerBlock; ++k) {
            const int entry = EntriesPerBlock * block + k;
            parseEntry(entry);
            if (k == EntriesPerBlock - 1)
                break;
            if (nextIs('}'))
                in_.refuse(
                    I18N_TEXT("signfile", "%1 ends after %2 column entries; a block holds 16")
                        .arg(blockName(block))
                        .arg(k + 1));
            expect(',', I18N_TEXT("signfile", "',' after %1").arg(entryName(entry)));
        }
        refuseMoreAfterComma(
            I18N_TEXT("signfile", "%1 has more than 16 column entries").arg(blockName(block)));
        expect('}', I18N_TEXT("signfile", "'}' to close %1").arg(blockName(block)));
        if (block < Blocks - 1)
            expect(',', I18N_TEXT("signfile", "',' after %1").arg(blockName(block)));
        else if (nextIs(','))
            in_.advance();
    }

    void parseEntry(int entry) {
        entryOpen_ = false;
        expect('{', I18N_TEXT("signfile", "'{' to open %1").arg(entryName(entry)));
        entryOpen_ = true;
        currentEntry_ = entry;
        Entry values{};
        for (int v = 0; v < ValuesPerEntry; ++v) {
            if (nextIs('}'))
                refuseFewValues(entry, v);
            values[v] = parseValue(entry);
            if (v == ValuesPerEntry - 1)
                break;
            if (nextIs('}'))
                refuseFewValues(entry, v + 1);
            expect(
                ',',
                I18N_TEXT("signfile", "',' after value %1 of %2").arg(v + 1).arg(entryName(entry)));
        }
        refuseMoreAfterComma(
            I18N_TEXT("signfile", "%1 has more than four values").arg(entryName(entry)));
        expect('}', I18N_TEXT("signfile", "'}' to close %1").arg(entryName(entry)));
        entryOpen_ = false;
        store(entry, values);
    }

    [[noreturn]] void refuseFewValues(int entry, int values) {
        in_.refuse(I18N_TEXT("signfile", "%1 has only %2 values; it needs four")
                       .arg(entryName(entry))
                       .arg(values));
    }

    std::uint8_t parseValue(int entry) {
        in_.skipLayout();
        if (in_.peek() != '0' || (in_.peek(1) != 'x' && in_.peek(1) != 'X'))
            refuseHere(I18N_TEXT("signfile", "a value such as 0x1f in %1").arg(entryName(entry)));
        const Scanner start = in_;
        in_.advance();
        in_.advance();
        if (!isHexDigit(in_.peek()))
            refuseHere(I18N_TEXT("signfile", "hexadecimal digits after '0x'"));
        unsigned value = 0;
        std::string digits;
        while (isHexDigit(in_.peek())) {
            // Saturates, so a run of digits cannot overflow the value.
            value = std::min(value * 16 + static_cast<unsigned>(hexDigitValue(in_.peek())), 0x100u);
            digits += in_.peek();
            in_.advance();
        }
        if (value > 0xFF)
            start.refuse(I18N_TEXT("signfile", "0x%1 in %2 does not fit in a byte (0x0 to 0xff)")
                             .arg(digits.size() > 10 ? digits.substr(0, 10) + "..." : digits)
                             .arg(entryName(entry)));
        return static_cast<std::uint8_t>(value);
    }

    // C allows a comma after the last item of a brace, and tools write one;
    // anything but the closing brace after it is one item too many.
    void refuseMoreAfterComma(const Text& tooMany) {
        if (!nextIs(','))
            return;
        const Scanner comma = in_;
        in_.advance();
        if (!nextIs('}'))
            comma.refuse(tooMany);
    }

    bool nextIs(char c) {
        in_.skipLayout();
        return !in_.atEnd() && in_.peek() == c;
    }

    void expect(char c, const Text& what) {
        if (!nextIs(c))
            refuseHere(what);
        in_.advance();
    }

    [[noreturn]] void refuseHere(const Text& what) {
        in_.skipLayout();
        if (!in_.atEnd())
            in_.refuse(
                I18N_TEXT("signfile", "expected %1, found %2").arg(what).arg(in_.describeNext()));
        if (entryOpen_)
            in_.refuse(
                I18N_TEXT("signfile", "the text ends inside %1").arg(entryName(currentEntry_)));
        if (!inBlocks_ || entriesRead_ == Entries)
            in_.refuse(I18N_TEXT("signfile", "expected %1, found the end of the text").arg(what));
        in_.refuse(I18N_TEXT("signfile", "the text ends after %1 of the table's 256 column entries")
                       .arg(entriesRead_));
    }

    void store(int entry, const Entry& values) {
        const int column = entry % Columns;
        const int bandTop = 16 * (entry / Columns);
        for (int row = bandTop; row < bandTop + 16; ++row) {
            const std::uint8_t bit = hexTableBit(row);
            const bool red = (values[hexTableValueIndex(Plane::Red, row)] & bit) != 0;
            const bool green = (values[hexTableValueIndex(Plane::Green, row)] & bit) != 0;
            picture_.set(column, row, dotFromLeds(green, red));
        }
        entriesRead_ = entry + 1;
    }

    Scanner in_;
    Picture picture_;
    int entriesRead_ = 0;
    int currentEntry_ = 0;
    bool entryOpen_ = false;
    bool inBlocks_ = false;
};

static_assert(Entries == 2 * Columns);

} // namespace

HexTableParse parseHexTable(std::string_view text) {
    try {
        return {Parser(text).parse(), {}};
    } catch (const Refusal& refusal) {
        return {std::nullopt, refusal.error};
    }
}

} // namespace signfile
