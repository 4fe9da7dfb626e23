/*
 * Runs dotsign commands twice, once with precomposed text and once with the same text spelled as
 * base letters plus combining marks, and requires equal pictures. A table entry prepares a
 * command's inputs in a temporary folder and runs it there; the test body then gathers the .dat
 * files under "out" from both folders and compares them pair by pair. The two runs have separate
 * folders, so the second cannot pick up pictures left by the first.
 */
#include "CliSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <vector>

// A text typed with combining marks (か and U+3099 for が, e and U+0301 for
// é) was refused for glyphs no font has. Every command that draws text
// draws it composed, the same dots as the precomposed characters.
namespace {

using clitest::dotsign;

// Both strings must spell the same characters: five code units here against nine below, where
// three kana and the e each carry a separate mark. A change to one needs the matching change in
// the other.
const QString Composed = QStringLiteral(u"\u304C\u30AC\u00E9 \u30D1");
const QString Decomposed = QStringLiteral(u"\u304B\u3099\u30AB\u3099e\u0301 \u30CF\u309A");

struct Folder {
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    void put(const QString& name, const QString& text) {
        // The parent is made first so that a name such as "feed/routes.txt" has a directory to
        // land in.
        QDir().mkpath(QFileInfo(path(name)).path());
        clitest::writeFile(path(name), text.toUtf8());
    }
};

const QString TextElement =
    QStringLiteral("[[element]]\ntype = \"text\"\nrect = [0, 0, 128, 16]\ntext = \"%1\"\n"
                   "font = \"shinonome-16\"\n");

struct ComposedCase {
    const char* name;
    // Writes what the command reads with `text` in it and runs it; its
    // pictures go under "out".
    std::function<clitest::Outcome(Folder&, const QString& text)> run;
};

const ComposedCase composedCases[] = {
    {"Text",
     [](Folder& s, const QString& text) {
         // Cases that name a single file inside "out" make the directory first; those that pass
         // "out" itself leave that to the command.
         QDir().mkpath(s.path("out"));
         return dotsign({"text", "-o", "out/a.dat", text}, {}, s.dir.path());
     }},
    {"TextAtDoubleSize",
     [](Folder& s, const QString& text) {
         QDir().mkpath(s.path("out"));
         return dotsign({"text", "--band", "both", "-o", "out/a.dat", text}, {}, s.dir.path());
     }},
    {"ScrollingText",
     [](Folder& s, const QString& text) {
         // Only the frames are compared: the GIF lands beside "out", where pictures() does not
         // look.
         return dotsign({"animate", "--scroll", text, "--frames", "out", "-o", "a.gif"}, {},
                        s.dir.path());
     }},
    {"ALayoutsOwnText",
     [](Folder& s, const QString& text) {
         s.put("a.toml", TextElement.arg(text));
         QDir().mkpath(s.path("out"));
         return dotsign({"compose", "a.toml", "-o", "out/a.dat"}, {}, s.dir.path());
     }},
    {"AValueOfTheList",
     [](Folder& s, const QString& text) {
         // The layout holds just a placeholder, and the text arrives through the CSV column of the
         // same name. It has no comma or quote, so the row needs no quoting.
         s.put("a.toml", TextElement.arg(QStringLiteral("{t}")));
         s.put("list.csv", QStringLiteral("name,t\nrow,%1\n").arg(text));
         return dotsign({"batch", "a.toml", "list.csv", "-d", "out"}, {}, s.dir.path());
     }},
    {"AHeadsignOfAFeed",
     [](Folder& s, const QString& text) {
         s.put("a.toml", TextElement.arg(QStringLiteral("{headsign}")));
         s.put("feed/routes.txt", QStringLiteral("route_id,route_short_name\nR1,\n"));
         s.put("feed/trips.txt",
               QStringLiteral("route_id,trip_id,trip_headsign\nR1,T1,%1\n").arg(text));
         // With stop_headsign empty, trip_headsign is the one place in the feed that carries the
         // text.
         s.put("feed/stop_times.txt",
               QStringLiteral("trip_id,stop_id,stop_sequence,stop_headsign\nT1,S1,1,\n"));
         s.put("feed/stops.txt", QStringLiteral("stop_id,stop_name\nS1,a\n"));
         return dotsign({"feed", "feed", "-d", "out", "--layout", "a.toml"}, {}, s.dir.path());
     }},
};

// The pictures under "out", in an order that does not depend on their
// names: a feed names a destination after its headsign's bytes.
std::vector<QByteArray> pictures(const Folder& s) {
    std::vector<QByteArray> found;
    // Subdirectories are not searched, and a missing "out" gives an empty list rather than an
    // error.
    for (QDirIterator it(s.path("out"), {"*.dat"}, QDir::Files); it.hasNext();)
        found.push_back(clitest::readFile(it.next()));
    std::sort(found.begin(), found.end());
    return found;
}

class ComposedText : public ::testing::TestWithParam<ComposedCase> {};

TEST_P(ComposedText, CombiningMarksDrawAsTheComposedCharacters) {
    Folder composed;
    Folder decomposed;
    ASSERT_TRUE(composed.dir.isValid() && decomposed.dir.isValid());
    const clitest::Outcome want = GetParam().run(composed, Composed);
    ASSERT_EQ(want.exitCode, 0) << want.errText();
    const clitest::Outcome got = GetParam().run(decomposed, Decomposed);
    ASSERT_EQ(got.exitCode, 0) << got.errText();
    const std::vector<QByteArray> wanted = pictures(composed);
    ASSERT_FALSE(wanted.empty());
    // Two blank pictures would match and prove nothing. One lit picture is enough, so a blank
    // frame in a scroll does not fail the test.
    ASSERT_TRUE(std::any_of(wanted.begin(), wanted.end(), [](const QByteArray& bytes) {
        return clitest::pictureOf(bytes) != signfile::Picture{};
    })) << "nothing drawn";
    const std::vector<QByteArray> drawn = pictures(decomposed);
    ASSERT_EQ(drawn.size(), wanted.size());
    // The size check above keeps both indexes in range. The index is a place in byte order, not a
    // frame number, and one differing picture can shift the pairs after it.
    for (std::size_t i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(clitest::differences(clitest::pictureOf(wanted[i]), clitest::pictureOf(drawn[i])),
                  "")
            << "picture " << i;
}

INSTANTIATE_TEST_SUITE_P(Cli, ComposedText, ::testing::ValuesIn(composedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
