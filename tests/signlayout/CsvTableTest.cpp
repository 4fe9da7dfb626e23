#include "signlayout/CsvTable.h"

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
    const signlayout::CsvTable table = signlayout::parseCsv(c.text);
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
        signlayout::parseCsv(c.text);
        FAIL() << "accepted";
    } catch (const signlayout::CsvError& error) {
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        EXPECT_EQ(error.reason.context, "signlayout");
        EXPECT_EQ(error.reason.english(), error.what());
    }
}

// The numbers stand apart from the message, for a program to translate.
TEST(CsvTable, ARefusalCarriesItsValuesApart) {
    try {
        signlayout::parseCsv("a,b\n1,2\n3\n");
        FAIL() << "accepted";
    } catch (const signlayout::CsvError& error) {
        EXPECT_EQ(error.reason.source, "the row has %1 fields; the header names %2 columns");
        ASSERT_EQ(error.reason.arguments.size(), 2u);
        EXPECT_EQ(error.reason.arguments[0].source, "1");
        EXPECT_EQ(error.reason.arguments[1].source, "2");
    }
}

INSTANTIATE_TEST_SUITE_P(CsvTable, CsvRefusal, ::testing::ValuesIn(badCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
