#include "signfile/HexTableParser.h"

#include "signfile/HexTablePlace.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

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

// What the parser wanted where it stopped. Each has a whole sentence of its
// own for what stood there instead (expectedMessage), so that no message is
// pieced together from parts that another language orders differently.
enum class Expected {
    TableOpen,
    TableClose,
    SizeAfterName,
    EqualsAfterDeclaration,
    SizeBracket,
    Bound,
    BoundClose,
    BlockOpen,
    BlockClose,
    CommaAfterBlock,
    EntryOpen,
    CommaAfterEntry,
    CommaAfterValue,
    EntryClose,
    Value,
    HexDigits,
};

// What a refusal names: a block (0 to 7 of its band), a column entry (its
// column of the band) or a value of an entry (1 to 4); the bound of the
// size as written.
struct Place {
    int block = 0;
    int entry = 0;
    int value = 0;
    std::string bound{};
};

int blockOfBand(int block) {
    return block % BlocksPerBand;
}

Text blockBand(int block) {
    return bandName(block / BlocksPerBand);
}

int entryColumn(int entry) {
    return entry % Columns;
}

Text entryBand(int entry) {
    return bandName(entry / Columns);
}

// The whole message for `expected` where `found` (a character, as
// describeFound() gives it) stands.
Text expectedMessage(Expected expected, const Place& at, const std::string& found) {
    switch (expected) {
    case Expected::TableOpen:
        return I18N_TEXT("signfile", "expected '{' to open the table, found '%1'").arg(found);
    case Expected::TableClose:
        return I18N_TEXT("signfile", "expected '}' to close the table, found '%1'").arg(found);
    case Expected::SizeAfterName:
        return I18N_TEXT("signfile",
                         "expected the table's size [16][16][4] after its name, found '%1'")
            .arg(found);
    case Expected::EqualsAfterDeclaration:
        return I18N_TEXT("signfile", "expected '=' after the table's declaration, found '%1'")
            .arg(found);
    case Expected::SizeBracket:
        return I18N_TEXT("signfile", "expected the table's size [16][16][4], found '%1'")
            .arg(found);
    case Expected::Bound:
        return I18N_TEXT("signfile", "expected a bound of the table's size [16][16][4], found '%1'")
            .arg(found);
    case Expected::BoundClose:
        return I18N_TEXT("signfile", "expected ']' after the bound %1, found '%2'")
            .arg(at.bound)
            .arg(found);
    case Expected::BlockOpen:
        return I18N_TEXT("signfile", "expected '{' to open block %1 of the %2, found '%3'")
            .arg(blockOfBand(at.block))
            .arg(blockBand(at.block))
            .arg(found);
    case Expected::BlockClose:
        return I18N_TEXT("signfile", "expected '}' to close block %1 of the %2, found '%3'")
            .arg(blockOfBand(at.block))
            .arg(blockBand(at.block))
            .arg(found);
    case Expected::CommaAfterBlock:
        return I18N_TEXT("signfile", "expected ',' after block %1 of the %2, found '%3'")
            .arg(blockOfBand(at.block))
            .arg(blockBand(at.block))
            .arg(found);
    case Expected::EntryOpen:
        return I18N_TEXT("signfile",
                         "expected '{' to open the entry of column %1 of the %2, found '%3'")
            .arg(entryColumn(at.entry))
            .arg(entryBand(at.entry))
            .arg(found);
    case Expected::CommaAfterEntry:
        return I18N_TEXT("signfile",
                         "expected ',' after the entry of column %1 of the %2, found '%3'")
            .arg(entryColumn(at.entry))
            .arg(entryBand(at.entry))
            .arg(found);
    case Expected::CommaAfterValue:
        return I18N_TEXT("signfile", "expected ',' after value %1 of the entry of column %2 of "
                                     "the %3, found '%4'")
            .arg(at.value)
            .arg(entryColumn(at.entry))
            .arg(entryBand(at.entry))
            .arg(found);
    case Expected::EntryClose:
        return I18N_TEXT("signfile",
                         "expected '}' to close the entry of column %1 of the %2, found '%3'")
            .arg(entryColumn(at.entry))
            .arg(entryBand(at.entry))
            .arg(found);
    case Expected::Value:
        return I18N_TEXT("signfile", "expected a value such as 0x1f in the entry of column %1 of "
                                     "the %2, found '%3'")
            .arg(entryColumn(at.entry))
            .arg(entryBand(at.entry))
            .arg(found);
    case Expected::HexDigits:
        return I18N_TEXT("signfile", "expected hexadecimal digits after '0x', found '%1'")
            .arg(found);
    }
    return {};
}

// The whole message for `expected` where the text ends, for what stands
// before or after the blocks. Inside them the end of the text is told by
// how far the table got instead (Parser::refuseHere).
std::optional<Text> expectedAtEnd(Expected expected, const Place& at) {
    switch (expected) {
    case Expected::TableOpen:
        return I18N_TEXT("signfile", "expected '{' to open the table, found the end of the text");
    case Expected::TableClose:
        return I18N_TEXT("signfile", "expected '}' to close the table, found the end of the text");
    case Expected::SizeAfterName:
        return I18N_TEXT("signfile", "expected the table's size [16][16][4] after its name, "
                                     "found the end of the text");
    case Expected::EqualsAfterDeclaration:
        return I18N_TEXT("signfile",
                         "expected '=' after the table's declaration, found the end of the text");
    case Expected::SizeBracket:
        return I18N_TEXT("signfile",
                         "expected the table's size [16][16][4], found the end of the text");
    case Expected::Bound:
        return I18N_TEXT("signfile", "expected a bound of the table's size [16][16][4], found "
                                     "the end of the text");
    case Expected::BoundClose:
        return I18N_TEXT("signfile", "expected ']' after the bound %1, found the end of the text")
            .arg(at.bound);
    case Expected::BlockClose:
        return I18N_TEXT("signfile",
                         "expected '}' to close block %1 of the %2, found the end of the text")
            .arg(blockOfBand(at.block))
            .arg(blockBand(at.block));
    default:
        return std::nullopt;
    }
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

    // The character at the cursor as a message shows it: itself where it
    // can be read, its code point where it is a control character, a space
    // that looks like none, or no UTF-8 at all. Not at the end.
    std::string describeFound() const {
        const auto c = static_cast<unsigned char>(peek());
        if (c >= 0x20 && c < 0x7F)
            return std::string(1, static_cast<char>(c));
        const auto [codePoint, length] = codePointAtCursor();
        if (length > 1 && showsItself(codePoint))
            return std::string(text_.substr(pos_, length));
        std::array<char, 16> code{};
        std::snprintf(code.data(), code.size(), "U+%04X", codePoint);
        return code.data();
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

    // The code point at the cursor and its length in bytes; a byte that
    // starts no UTF-8 sequence is its own code point, one byte long.
    std::pair<unsigned, std::size_t> codePointAtCursor() const {
        const auto lead = static_cast<unsigned char>(peek());
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        unsigned value = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(peek(i));
            if ((next & 0xC0) != 0x80)
                return {lead, 1}; // not UTF-8: show the byte itself
            value = (value << 6) | (next & 0x3Fu);
        }
        return {value, length};
    }

    // Whether a character reads as itself inside quotes: not a control or
    // formatting character, and not a space that would show as nothing
    // (the full-width space of Japanese text among them).
    static bool showsItself(unsigned c) {
        return c > 0xA0 && !(c >= 0x2000 && c <= 0x200F) && !(c >= 0x2028 && c <= 0x202F) &&
               !(c >= 0x205F && c <= 0x206F) && c != 0x3000 && c != 0xFEFF &&
               !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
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
            expect('{', Expected::TableOpen);
        inBlocks_ = true;
        for (int block = 0; block < Blocks; ++block)
            parseBlock(block);
        if (declared || braced)
            expect('}', Expected::TableClose);
        if (declared && nextIs(';'))
            in_.advance();
        in_.skipLayout();
        if (!in_.atEnd())
            in_.refuse(I18N_TEXT("signfile", "the table goes on after its 256 column entries: "
                                             "found '%1'")
                           .arg(in_.describeFound()));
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
            refuseHere(Expected::SizeAfterName);
        parseBound(16, BoundKind::MayBeEmpty);
        parseBound(16, BoundKind::Given);
        parseBound(4, BoundKind::Given);
        in_.skipLayout();
        while (isWordStart(in_.peek())) {
            skipWord();
            in_.skipLayout();
        }
        expect('=', Expected::EqualsAfterDeclaration);
        return true;
    }

    enum class BoundKind { Given, MayBeEmpty };

    void parseBound(int wanted, BoundKind kind) {
        expect('[', Expected::SizeBracket);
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
            refuseHere(Expected::Bound);
        if (digits != std::to_string(wanted))
            start.refuse(I18N_TEXT("signfile", "the table is declared with a bound of %1 where "
                                               "its size [16][16][4] has %2")
                             .arg(digits.size() > 10 ? digits.substr(0, 10) + "..." : digits)
                             .arg(wanted));
        expect(']', Expected::BoundClose, {.bound = digits});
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
        const Place here{.block = block};
        expect('{', Expected::BlockOpen, here);
        for (int k = 0; k < EntriesPerBlock; ++k) {
            const int entry = EntriesPerBlock * block + k;
            parseEntry(entry);
            if (k == EntriesPerBlock - 1)
                break;
            if (nextIs('}'))
                in_.refuse(I18N_TEXT("signfile", "block %1 of the %2 ends after %3 column entries; "
                                                 "a block holds 16")
                               .arg(blockOfBand(block))
                               .arg(blockBand(block))
                               .arg(k + 1));
            expect(',', Expected::CommaAfterEntry, {.entry = entry});
        }
        refuseMoreAfterComma(I18N_TEXT("signfile", "block %1 of the %2 has more than 16 column "
                                                   "entries")
                                 .arg(blockOfBand(block))
                                 .arg(blockBand(block)));
        expect('}', Expected::BlockClose, here);
        if (block < Blocks - 1)
            expect(',', Expected::CommaAfterBlock, here);
        else if (nextIs(','))
            in_.advance();
    }

    void parseEntry(int entry) {
        entryOpen_ = false;
        expect('{', Expected::EntryOpen, {.entry = entry});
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
            expect(',', Expected::CommaAfterValue, {.entry = entry, .value = v + 1});
        }
        refuseMoreAfterComma(
            I18N_TEXT("signfile", "the entry of column %1 of the %2 has more than four values")
                .arg(entryColumn(entry))
                .arg(entryBand(entry)));
        expect('}', Expected::EntryClose, {.entry = entry});
        entryOpen_ = false;
        store(entry, values);
    }

    [[noreturn]] void refuseFewValues(int entry, int values) {
        in_.refuse(I18N_TEXT("signfile",
                             "the entry of column %1 of the %2 has only %3 values; it needs "
                             "four")
                       .arg(entryColumn(entry))
                       .arg(entryBand(entry))
                       .arg(values));
    }

    std::uint8_t parseValue(int entry) {
        in_.skipLayout();
        if (in_.peek() != '0' || (in_.peek(1) != 'x' && in_.peek(1) != 'X'))
            refuseHere(Expected::Value, {.entry = entry});
        const Scanner start = in_;
        in_.advance();
        in_.advance();
        if (!isHexDigit(in_.peek()))
            refuseHere(Expected::HexDigits);
        unsigned value = 0;
        std::string digits;
        while (isHexDigit(in_.peek())) {
            // Saturates, so a run of digits cannot overflow the value.
            value = std::min(value * 16 + static_cast<unsigned>(hexDigitValue(in_.peek())), 0x100u);
            digits += in_.peek();
            in_.advance();
        }
        if (value > 0xFF)
            start.refuse(I18N_TEXT("signfile", "0x%1 in the entry of column %2 of the %3 does not "
                                               "fit in a byte (0x0 to 0xff)")
                             .arg(digits.size() > 10 ? digits.substr(0, 10) + "..." : digits)
                             .arg(entryColumn(entry))
                             .arg(entryBand(entry)));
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

    void expect(char c, Expected what, const Place& at = {}) {
        if (!nextIs(c))
            refuseHere(what, at);
        in_.advance();
    }

    [[noreturn]] void refuseHere(Expected what, const Place& at = {}) {
        in_.skipLayout();
        if (!in_.atEnd())
            in_.refuse(expectedMessage(what, at, in_.describeFound()));
        if (entryOpen_)
            in_.refuse(
                I18N_TEXT("signfile", "the text ends inside the entry of column %1 of the %2")
                    .arg(entryColumn(currentEntry_))
                    .arg(entryBand(currentEntry_)));
        if (!inBlocks_ || entriesRead_ == Entries)
            if (std::optional<Text> atEnd = expectedAtEnd(what, at))
                in_.refuse(std::move(*atEnd));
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
