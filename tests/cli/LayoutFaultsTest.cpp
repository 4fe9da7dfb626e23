#include "CliSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <vector>

namespace {

using clitest::dotsign;

// Faults of six kinds: an unknown font, a colour that does not exist, a
// box off the sign, a misspelt key, a text too wide for its box and, on
// the second page, a height that does not fit and a fit rule that does
// not exist. The second element is right but for its width, so it is
// drawn to find that.
const char* const FaultyLayout = R"([[page]]
duration_ms = 2000

[[page.element]]
type = "text"
rect = [0, 0, 40, 16]
text = "a"
font = "no-such-font"
colour = "blue"

[[page.element]]
type = "text"
rect = [0, 16, 20, 16]
text = "Tokyo"

[[page.element]]
type = "rect"
rect = [120, 0, 10, 8]
colr = "red"

[[page]]
duration_ms = 2000

[[page.element]]
type = "text"
rect = [0, 0, 128, 16]
text = "I"
scale = 3
fit = ["squeeze"]
)";

// What compose and batch both say of it, after their first line.
const char* const FaultLines[] = {
    "  page 1, element 1 (line 8, column 8): ",
    "  page 1, element 1 (line 9, column 10): colour takes green, red, orange or off, not 'blue'",
    "  page 1, element 2 (line 11, column 1): text \"Tokyo\" is 40 dots wide; its box has 20",
    "  page 1, element 3 (line 18, column 8): rect [120, 0, 10, 8] must lie within the sign's 128 "
    "x 32 dots",
    "  page 1, element 3 (line 19, column 1): a rect element has no key 'colr'; it takes type, "
    "rect, colour, color, fill, when, unless",
    "  page 2, element 1 (line 28, column 9): scale must be a whole number from 1 to 2",
    "  page 2, element 1 (line 29, column 7): fit takes condense, font, scroll, wrap, abbreviate, "
    "shorten and omit, not 'squeeze'",
};

class LayoutFaults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        clitest::writeFile(dir.filePath("a.toml"), FaultyLayout);
        clitest::writeFile(dir.filePath("list.csv"), "name\nfirst\nsecond\nthird\n");
    }

    // Every line of standard error: `first`, then each of `expected`
    // (indexes into FaultLines), the font's own reason after the first
    // one's place.
    void expectFaults(const clitest::Outcome& run, const QString& first,
                      const std::vector<std::size_t>& expected) {
        EXPECT_EQ(run.exitCode, 1);
        const QStringList lines = QString::fromUtf8(run.err).split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), static_cast<qsizetype>(expected.size() + 2)) << run.errText();
        EXPECT_EQ(lines[0], first);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const QString line = lines[static_cast<qsizetype>(i + 1)];
            const QString wanted = QString::fromUtf8(FaultLines[expected[i]]);
            if (expected[i] == 0)
                EXPECT_TRUE(line.startsWith(wanted) && line.contains(QLatin1String("no-such-font")))
                    << line.toStdString();
            else
                EXPECT_EQ(line, wanted);
        }
        EXPECT_EQ(lines.last(), QString());
    }

    QTemporaryDir dir;
};

TEST_F(LayoutFaults, ComposeTellsEveryOneInOneRunInTheirOrder) {
    const auto run = dotsign({"compose", "a.toml", "-o", "a.dat"}, {}, dir.path());
    expectFaults(run, QStringLiteral("dotsign compose: a.toml: nothing written:"),
                 {0, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"a.toml", "list.csv"}));
}

// The faults of the file itself are the same for every row: told once,
// before any row is drawn. Whether a text fits may depend on the row, so
// the text too wide is told once the file is right.
TEST_F(LayoutFaults, BatchTellsEveryOneOnceForTheWholeList) {
    const auto run = dotsign({"batch", "a.toml", "list.csv", "-d", "out"}, {}, dir.path());
    expectFaults(run, QStringLiteral("dotsign batch: a.toml: nothing written:"),
                 {0, 1, 3, 4, 5, 6});
    EXPECT_FALSE(QDir(dir.filePath("out")).exists());
}

TEST_F(LayoutFaults, AFileThatIsNotTomlIsToldInOurWords) {
    clitest::writeFile(dir.filePath("b.toml"), "[[element]]\ntype = \"rect\"\nrect = [0, 0\n");
    for (const char* command : {"compose", "batch"}) {
        const QStringList args = QString::fromLatin1(command) == QLatin1String("compose")
                                     ? QStringList{"compose", "b.toml", "-o", "b.dat"}
                                     : QStringList{"batch", "b.toml", "list.csv", "-d", "out"};
        const auto run = dotsign(args, {}, dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errText(), std::string("dotsign ") + command +
                                     ": b.toml:3:14: the file ends before the value, list or "
                                     "table here is complete\n");
    }
}

} // namespace
