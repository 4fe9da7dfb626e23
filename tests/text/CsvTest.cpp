#include "text/Csv.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct CsvCase {
    const char* name;
    std::string text;
    std::vector<std::string> columns;
    Rows rows;
    std::vector<int> lines;
};

const CsvCase csvCases[] = {
    {"Plain",
     "name,ja\nshinjuku,新宿\ntokyo,東京\n",
     {"name", "ja"},
     {{"shinjuku", "新宿"}, {"tokyo", "東京"}},
     {2, 3}},
    {"CrLfAndNoFinalBreak", "a,b\r\n1,2\r\n3,4", {"a", "b"}, {{"1", "2"}, {"3", "4"}}, {2, 3}},
    {"QuotedCommaQuoteAndBreak",
     "a,b\n\"x, y\",\"say \"\"hi\"\"\"\n\"two\nlines\",z\nq,r\n",
     {"a", "b"},
     {{"x, y", "say \"hi\""}, {"two\nlines", "z"}, {"q", "r"}},
     {2, 3, 5}},
    {"EmptyLinesAndFields",
     "\xEF\xBB\xBF"
     "a,b\n\n,\n1,\n",
     {"a", "b"},
     {{"", ""}, {"1", ""}},
     {3, 4}},
    {"HeaderOnly", "a\n", {"a"}, {}, {}},
    {"NamesThatDifferOnlyInCaseOrSpaces",
     "a,A,a \n1,2,3\n",
     {"a", "A", "a "},
     {{"1", "2", "3"}},
     {2}},
};

class Csv : public ::testing::TestWithParam<CsvCase> {};

TEST_P(Csv, ReadsFieldsAndLines) {
    const CsvCase& c = GetParam();
    const text::CsvTable table = text::parseCsv(c.text);
    EXPECT_EQ(table.columns, c.columns);
    ASSERT_EQ(table.rows.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        EXPECT_EQ(table.rows[i].fields, c.rows[i]) << "row " << i;
        EXPECT_EQ(table.rows[i].line, c.lines[i]) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(CsvTable, Csv, ::testing::ValuesIn(csvCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCsv {
    const char* name;
    std::string text;
    int line;
    const char* message;
};

// A header of `count` distinct names, c1 to cCOUNT, without a line break.
std::string wideHeader(int count) {
    std::string header;
    for (int i = 1; i <= count; ++i)
        header += (i > 1 ? ",c" : "c") + std::to_string(i);
    return header;
}

const BadCsv badCases[] = {
    {"Empty", "", 1, "the table is empty"},
    {"TooFewFields", "a,b\n1,2\n3\n", 3, "the row has 1 fields; the header names 2 columns"},
    {"UnclosedQuote", "a\n\"open\n", 2, "no closing"},
    {"TextAfterQuote", "a,b\n\"x\"y,2\n", 2, "a quoted field ends"},
    {"ColumnTwice", "a,b,a\n", 1, "the column 'a' is named twice"},
    // The first name that comes again is told, reading from the left.
    {"FirstRepeatedColumn", "a,b,c,b,a\n", 1, "the column 'b' is named twice"},
    {"ColumnTwiceAtTheEndOfAWideHeader", "\n\n" + wideHeader(100000) + ",c7\n1\n", 3,
     "the column 'c7' is named twice"},
};

class CsvRefusal : public ::testing::TestWithParam<BadCsv> {};

TEST_P(CsvRefusal, NamesTheLine) {
    const BadCsv& c = GetParam();
    try {
        text::parseCsv(c.text);
        FAIL() << "accepted";
    } catch (const text::CsvError& error) {
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        EXPECT_EQ(error.reason.context, "signlayout");
        EXPECT_EQ(error.reason.english(), error.what());
    }
}

// The numbers stand apart from the message, for a program to translate.
TEST(CsvTable, ARefusalCarriesItsValuesApart) {
    try {
        text::parseCsv("a,b\n1,2\n3\n");
        FAIL() << "accepted";
    } catch (const text::CsvError& error) {
        EXPECT_EQ(error.reason.source, "the row has %1 fields; the header names %2 columns");
        ASSERT_EQ(error.reason.arguments.size(), 2u);
        EXPECT_EQ(error.reason.arguments[0].source, "1");
        EXPECT_EQ(error.reason.arguments[1].source, "2");
    }
}

INSTANTIATE_TEST_SUITE_P(CsvTable, CsvRefusal, ::testing::ValuesIn(badCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct Note {
    int line;
    std::string text;
};

struct LenientCase {
    const char* name;
    std::string text;
    std::vector<std::string> columns;
    Rows rows;
    std::vector<Note> notes; // in the order given
};

const char* const ShortRow = "a row has %1 of the %2 fields; the missing ones are read as empty";
const char* const SpacedNames = "the column names have spaces around them; read without them";

const LenientCase lenientCases[] = {
    // Told once, at the first short row, however many follow.
    {"ShortRowsReadAsEmptyTrailingFields",
     "route_id,agency_id,route_short_name,route_long_name,route_desc,route_type\n"
     "AB,DTA,,Airport - Bullfrog,,3\n"
     "BFC,DTA,,Bullfrog - Furnace Creek Resort\n"
     "X\n",
     {"route_id", "agency_id", "route_short_name", "route_long_name", "route_desc", "route_type"},
     {{"AB", "DTA", "", "Airport - Bullfrog", "", "3"},
      {"BFC", "DTA", "", "Bullfrog - Furnace Creek Resort", "", ""},
      {"X", "", "", "", "", ""}},
     {{3, "a row has 4 of the 6 fields; the missing ones are read as empty"}}},
    {"SpaceAfterTheHeadersCommas",
     "route_id, trip_id, trip_headsign\nR1,T1,前橋駅\n",
     {"route_id", "trip_id", "trip_headsign"},
     {{"R1", "T1", "前橋駅"}},
     {{1, SpacedNames}}},
    // Spaces and tabs on either side, in quotes or not; told at the
    // header's own line after the empty lines before it.
    {"SpacesAndTabsAroundNames",
     "\n\n a\t,\tb ,\" c \"\n1,2,3\n",
     {"a", "b", "c"},
     {{"1", "2", "3"}},
     {{3, SpacedNames}}},
    {"BothInOneTable",
     "stop_id, stop_name\r\nS1\r\nS2,高崎駅\r\n",
     {"stop_id", "stop_name"},
     {{"S1", ""}, {"S2", "高崎駅"}},
     {{1, SpacedNames}, {2, "a row has 1 of the 2 fields; the missing ones are read as empty"}}},
    // Only names are trimmed: a field's spaces are its text, in quotes or
    // not, and a quoted field may hold commas and line breaks as ever.
    {"FieldsKeepTheirSpaces",
     "name,ja,en\n\" x \", 新宿 ,\"Shinjuku, \nWest \"\n",
     {"name", "ja", "en"},
     {{" x ", " 新宿 ", "Shinjuku, \nWest "}},
     {}},
    // The short field is the quoted one that ends the row.
    {"ShortRowEndingInAQuotedField",
     "a,b,c\n\"1, 2\"\n",
     {"a", "b", "c"},
     {{"1, 2", "", ""}},
     {{2, "a row has 1 of the 3 fields; the missing ones are read as empty"}}},
    {"AWholeTableIsToldNothing", "a,b\n1,2\n,\n", {"a", "b"}, {{"1", "2"}, {"", ""}}, {}},
};

class LenientCsv : public ::testing::TestWithParam<LenientCase> {};

TEST_P(LenientCsv, ReadsWithOneNoteOfEach) {
    const LenientCase& c = GetParam();
    std::vector<Note> notes;
    const text::CsvTable table = text::parseCsv(c.text, text::CsvReading::Lenient,
                                                [&notes](int line, const i18n::Text& note) {
                                                    EXPECT_EQ(note.context, "signlayout");
                                                    notes.push_back({line, note.english()});
                                                });
    EXPECT_EQ(table.columns, c.columns);
    ASSERT_EQ(table.rows.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i)
        EXPECT_EQ(table.rows[i].fields, c.rows[i]) << "row " << i;
    ASSERT_EQ(notes.size(), c.notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].line, c.notes[i].line) << "note " << i;
        EXPECT_EQ(notes[i].text, c.notes[i].text) << "note " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(CsvTable, LenientCsv, ::testing::ValuesIn(lenientCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Read strictly, the same tables are what they were: a short row is
// refused at its line and names keep their spaces, with nothing told.
TEST(CsvTable, StrictReadingIsLenientInNothing) {
    bool told = false;
    const auto note = [&told](int, const i18n::Text&) { told = true; };
    const text::CsvTable table = text::parseCsv("a, b\n1,2\n", text::CsvReading::Strict, note);
    EXPECT_EQ(table.columns, (std::vector<std::string>{"a", " b"}));
    try {
        text::parseCsv("a,b\n1,2\n3\n", text::CsvReading::Strict, note);
        ADD_FAILURE() << "a short row was read";
    } catch (const text::CsvError& error) {
        EXPECT_EQ(error.line, 3);
    }
    EXPECT_FALSE(told);
}

// What leniency does not mend: more fields than the header, or two names
// that are one without their spaces.
const BadCsv lenientBadCases[] = {
    {"MoreFieldsThanTheHeader", "a,b\n1\n1,2,3\n", 3,
     "the row has 3 fields; the header names 2 columns"},
    {"ATrailingCommaIsAField", "a,b\n1,2,\n", 2,
     "the row has 3 fields; the header names 2 columns"},
    {"NamesThatAreOneWithoutSpaces", "a, b,b \n", 1, "the column 'b' is named twice"},
    {"UnclosedQuoteInAShortRow", "a,b\n\"open\n", 2, "no closing"},
};

class LenientCsvRefusal : public ::testing::TestWithParam<BadCsv> {};

TEST_P(LenientCsvRefusal, NamesTheLine) {
    const BadCsv& c = GetParam();
    try {
        text::parseCsv(c.text, text::CsvReading::Lenient, {});
        FAIL() << "accepted";
    } catch (const text::CsvError& error) {
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(CsvTable, LenientCsvRefusal, ::testing::ValuesIn(lenientBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The note's numbers stand apart from its words, for a program to
// translate.
TEST(CsvTable, ANoteCarriesItsValuesApart) {
    std::vector<i18n::Text> notes;
    text::parseCsv("a,b,c\n1\n", text::CsvReading::Lenient,
                   [&notes](int, const i18n::Text& note) { notes.push_back(note); });
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].source, ShortRow);
    ASSERT_EQ(notes[0].arguments.size(), 2u);
    EXPECT_EQ(notes[0].arguments[0].source, "1");
    EXPECT_EQ(notes[0].arguments[1].source, "3");
}

struct WrittenField {
    const char* name;
    std::string field;
    text::CsvQuoting quoting;
    std::string written;
};

const WrittenField writtenFields[] = {
    {"Plain", "前橋駅", text::CsvQuoting::WhenNeeded, "前橋駅"},
    {"Empty", "", text::CsvQuoting::WhenNeeded, ""},
    {"Comma", "a,b", text::CsvQuoting::WhenNeeded, "\"a,b\""},
    {"Quote", "say \"hi\"", text::CsvQuoting::WhenNeeded, "\"say \"\"hi\"\"\""},
    {"LineBreaks", "a\r\nb", text::CsvQuoting::WhenNeeded, "\"a\r\nb\""},
    {"QuotedOnRequest", "'=1", text::CsvQuoting::Always, "\"'=1\""},
    {"EmptyQuotedOnRequest", "", text::CsvQuoting::Always, "\"\""},
};

class CsvWriting : public ::testing::TestWithParam<WrittenField> {};

// What is written reads back as the same field, next to another.
TEST_P(CsvWriting, WritesAFieldTheReaderTakesBack) {
    const WrittenField& c = GetParam();
    std::string field;
    text::appendCsvField(field, c.field, c.quoting);
    EXPECT_EQ(field, c.written);
    const text::CsvTable table = text::parseCsv("a,b\n" + field + ",x\n");
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].fields, (std::vector<std::string>{c.field, "x"}));
}

INSTANTIATE_TEST_SUITE_P(CsvTable, CsvWriting, ::testing::ValuesIn(writtenFields),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
