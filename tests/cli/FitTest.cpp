#include "CliSupport.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using clitest::dotsign;

// Layouts through compose and batch in the real fonts: "Tokyo" is 40 dots
// wide in shinonome-16 and 30 in shinonome-12.
class Fit : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // The dot data file compose makes of `layout`, or empty when it refuses.
    QByteArray compose(const QByteArray& layout) {
        clitest::writeFile(path("c.toml"), layout);
        QFile::remove(path("c.dat"));
        last = dotsign({"compose", "c.toml", "-o", "c.dat"}, {}, dir.path());
        return last.exitCode == 0 ? clitest::readFile(path("c.dat")) : QByteArray();
    }

    static QByteArray text(const char* box, const char* keys) {
        return QByteArray("[[element]]\ntype = \"text\"\ntext = \"Tokyo\"\nalign = \"left\"\n"
                          "rect = ") +
               box + "\n" + keys + "\n";
    }

    QTemporaryDir dir;
    clitest::Outcome last;
};

TEST_F(Fit, ATextALittleTooWideIsCondensedIntoItsBox) {
    const QByteArray condensed =
        compose(text("[0, 0, 36, 16]", "font = \"shinonome-16\"\nfit = [\"condense\"]"));
    ASSERT_FALSE(condensed.isEmpty()) << last.errText();
    const signfile::Picture picture = clitest::pictureOf(condensed);
    int lit = 0;
    for (int row = 0; row < signfile::Rows; ++row)
        for (int column = 0; column < signfile::Columns; ++column)
            if (picture.at(column, row) != signfile::Dot::Off) {
                EXPECT_LT(column, 36) << "ink outside the box at " << column;
                ++lit;
            }
    EXPECT_GT(lit, 0);
    EXPECT_NE(condensed, compose(text("[0, 0, 40, 16]", "font = \"shinonome-16\"")));
}

TEST_F(Fit, ATextThatFitsIsDrawnAsWithoutRules) {
    const QByteArray plain = compose(text("[0, 0, 40, 16]", "font = \"shinonome-16\""));
    ASSERT_FALSE(plain.isEmpty()) << last.errText();
    EXPECT_EQ(compose(text("[0, 0, 40, 16]", "font = [\"shinonome-16\", \"shinonome-12\"]\n"
                                             "fit = [\"condense\", \"font\", \"scroll\"]")),
              plain);
}

TEST_F(Fit, TheRulesTriedInTheirOrder) {
    const QByteArray twelve = compose(text("[0, 0, 36, 16]", "font = \"shinonome-12\""));
    ASSERT_FALSE(twelve.isEmpty()) << last.errText();
    const QByteArray sixteen =
        compose(text("[0, 0, 36, 16]", "font = \"shinonome-16\"\nfit = [\"condense\"]"));
    ASSERT_FALSE(sixteen.isEmpty()) << last.errText();
    const char* list = "font = [\"shinonome-16\", \"shinonome-12\"]\n";
    EXPECT_EQ(compose(text("[0, 0, 36, 16]", (std::string(list) + "fit = [\"font\"]").c_str())),
              twelve);
    EXPECT_EQ(compose(text("[0, 0, 36, 16]",
                           (std::string(list) + "fit = [\"font\", \"condense\"]").c_str())),
              twelve);
    EXPECT_EQ(compose(text("[0, 0, 36, 16]",
                           (std::string(list) + "fit = [\"condense\", \"font\"]").c_str())),
              sixteen);
}

TEST_F(Fit, ARefusalNamesTheRulesTried) {
    EXPECT_TRUE(compose(text("[0, 0, 14, 16]", "font = [\"shinonome-16\", \"shinonome-12\"]\n"
                                               "fit = [\"condense\", \"font\"]"))
                    .isEmpty());
    EXPECT_EQ(last.exitCode, 1);
    EXPECT_NE(last.errText().find("page 1, element 1 (line 1, column 1): text \"Tokyo\" is 40 "
                                  "dots wide; its box has 14 (condensed to 0.5 and every font "
                                  "of the list tried)\n"),
              std::string::npos)
        << last.errText();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"c.toml"});
}

TEST_F(Fit, ALayoutFaultOfTheRulesHasItsPlace) {
    EXPECT_TRUE(compose(text("[0, 0, 36, 16]", "min_condense = 0.2")).isEmpty());
    EXPECT_NE(last.errText().find("c.toml: nothing written:\n  page 1, element 1 (line 6, column "
                                  "16): min_condense must be a number from 0.3 to 1\n"),
              std::string::npos)
        << last.errText();
}

// A destination with its via list below, or alone at full height.
const char* const ViaLayout = R"([[element]]
type = "text"
text = "{dest}"
rect = [0, 0, 128, 16]
when = "via"
[[element]]
type = "text"
text = "{via}"
font = "shinonome-12"
rect = [0, 16, 128, 16]
when = "via"
[[element]]
type = "text"
text = "{dest}"
rect = [0, 0, 128, 32]
scale = 2
unless = "via"
)";

TEST_F(Fit, WhenAndUnlessGiveARowWithAViaAndOneWithoutTheirOwnLayouts) {
    clitest::writeFile(path("row.toml"), ViaLayout);
    clitest::writeFile(path("list.csv"), "name,dest,via\nwith,Ueno,Asakusa\nwithout,Ueno,\n");
    const auto run = dotsign({"batch", "row.toml", "list.csv", "-d", "out"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(clitest::readFile(path("out/with.dat")),
              compose("[[element]]\ntype = \"text\"\ntext = \"Ueno\"\nrect = [0, 0, 128, 16]\n"
                      "[[element]]\ntype = \"text\"\ntext = \"Asakusa\"\nfont = \"shinonome-12\"\n"
                      "rect = [0, 16, 128, 16]\n"));
    EXPECT_EQ(clitest::readFile(path("out/without.dat")),
              compose("[[element]]\ntype = \"text\"\ntext = \"Ueno\"\nrect = [0, 0, 128, 32]\n"
                      "scale = 2\n"));
}

TEST_F(Fit, ARowChoosesFontColourAndFit) {
    clitest::writeFile(path("row.toml"), "[[element]]\ntype = \"text\"\ntext = \"Tokyo\"\n"
                                         "align = \"left\"\nrect = [0, 0, 36, 16]\n"
                                         "font = \"{font}\"\ncolour = \"{colour}\"\n"
                                         "fit = \"{fit}\"\n");
    clitest::writeFile(path("list.csv"), "name,font,colour,fit\nsmall,shinonome-12,red,\n"
                                         "narrow,shinonome-16,green,condense\n");
    const auto run = dotsign({"batch", "row.toml", "list.csv", "-d", "out"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(clitest::readFile(path("out/small.dat")),
              compose(text("[0, 0, 36, 16]", "font = \"shinonome-12\"\ncolour = \"red\"")));
    EXPECT_EQ(clitest::readFile(path("out/narrow.dat")),
              compose(text("[0, 0, 36, 16]", "colour = \"green\"\nfit = [\"condense\"]")));
}

TEST_F(Fit, ARowsValueThatIsNoColourOrRuleIsRefused) {
    clitest::writeFile(path("row.toml"), "[[element]]\ntype = \"text\"\ntext = \"Tokyo\"\n"
                                         "rect = [0, 0, 40, 16]\ncolour = \"{colour}\"\n"
                                         "fit = \"{fit}\"\n");
    clitest::writeFile(path("list.csv"), "name,colour,fit\na,blue,\nb,red,shrink\n");
    const auto run = dotsign({"batch", "row.toml", "list.csv", "-d", "out"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errText().find("row 1 (line 2, a): page 1, element 1 (line 1, column 1): the "
                                 "colour 'blue' that the values make is not green, red, orange "
                                 "or off"),
              std::string::npos)
        << run.errText();
    EXPECT_NE(run.errText().find("row 2 (line 3, b): page 1, element 1 (line 1, column 1): the "
                                 "fit 'shrink' that the values make: fit takes condense, font, "
                                 "scroll, wrap, abbreviate, shorten and omit, not 'shrink'"),
              std::string::npos)
        << run.errText();
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}

} // namespace
