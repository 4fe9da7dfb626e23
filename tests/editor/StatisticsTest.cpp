#include "FormFixture.h"

#include "signfile/Picture.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using signfile::Dot;
using signfile::Picture;

// `green` green dots, then `red` red ones, then `orange` orange ones, in
// reading order from the top left; the rest off.
Picture countedPicture(int green, int red, int orange) {
    Picture p;
    std::size_t at = 0;
    for (const auto& [dot, count] :
         {std::pair{Dot::Green, green}, {Dot::Red, red}, {Dot::Orange, orange}})
        for (int i = 0; i < count; ++i)
            p.dots[at++] = dot;
    return p;
}

struct Readouts {
    const char* green;
    const char* red;
    const char* orange;
};

struct CountCase {
    const char* name;
    int green, red, orange; // dots of each colour
    Readouts physical;      // Edit11 to Edit13 after the LED count
    int bar;
    const char* total; // Edit14
    Readouts visual;
    friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
};

const CountCase countCases[] = {
    {"AllBlack", 0, 0, 0, {"0", "0", "0"}, 0, "0", {"0", "0", "0"}},
    {"OneGreen", 1, 0, 0, {"0.0244", "0", "0"}, 0, "0.0244", {"0.0244", "0", "0"}},
    {"OneRed", 0, 1, 0, {"0", "0.0244", "0"}, 0, "0.0244", {"0", "0.0244", "0"}},
    {"OneOrangeLightsTwoLeds",
     0,
     0,
     1,
     {"0.0244", "0.0244", "0"},
     0,
     "0.0488",
     {"0", "0", "0.0244"}},
    {"RowOfOrange", 0, 0, 128, {"3.12", "3.12", "0"}, 6, "6.25", {"0", "0", "3.12"}},
    {"AllOrangeIsAFullBar", 0, 0, 4096, {"100", "100", "0"}, 200, "200", {"0", "0", "100"}},
    // The bar truncates where the text rounds.
    {"AllButOneGreen", 4095, 0, 0, {"100", "0", "0"}, 99, "100", {"100", "0", "0"}},
    {"FortyOneIsOnePercent", 41, 0, 0, {"1", "0", "0"}, 1, "1", {"1", "0", "0"}},
    // 9.375 rounds up and 31.25 down: ties go to the even digit.
    {"TiesGoToEven", 384, 1280, 0, {"9.38", "31.2", "0"}, 40, "40.6", {"9.38", "31.2", "0"}},
    {"Mixed", 41, 384, 512, {"13.5", "21.9", "0"}, 35, "35.4", {"1", "9.38", "12.5"}},
    {"HalfAndSomeRed", 2048, 768, 0, {"50", "18.8", "0"}, 68, "68.8", {"50", "18.8", "0"}},
    {"TotalAboveOneHundred", 3584, 0, 512, {"100", "12.5", "0"}, 112, "112", {"87.5", "0", "12.5"}},
};

class Statistics : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    void show(const Picture& picture) {
        openPicture(dir.filePath(QStringLiteral("picture%1.dat").arg(shown++)), picture);
    }

    void expectFields(const Readouts& want) {
        EXPECT_EQ(form->Edit11->Text(), QString::fromUtf8(want.green));
        EXPECT_EQ(form->Edit12->Text(), QString::fromUtf8(want.red));
        EXPECT_EQ(form->Edit13->Text(), QString::fromUtf8(want.orange));
    }

    void expectLedTotal(int bar, const char* total) {
        EXPECT_EQ(form->ProgressBar1->Position(), bar);
        EXPECT_EQ(form->Edit14->Text(), QString::fromUtf8(total));
    }

    void expectCheckMarkOnLedCount() {
        EXPECT_TRUE(form->N4->Checked());
        EXPECT_FALSE(form->N5->Checked());
    }

    QTemporaryDir dir;
    int shown = 0;
};

class StatisticsCounts : public Statistics, public testing::WithParamInterface<CountCase> {};

TEST_P(StatisticsCounts, LedAndVisibleColourCounts) {
    const CountCase& c = GetParam();
    show(countedPicture(c.green, c.red, c.orange));
    // Open ends with the visible-colour count and leaves the LED total alone.
    expectFields(c.visual);
    expectLedTotal(0, "");

    choose(form->N4);
    expectFields(c.physical);
    expectLedTotal(c.bar, c.total);
    expectCheckMarkOnLedCount();

    choose(form->N5);
    expectFields(c.visual);
    expectLedTotal(c.bar, c.total);
    expectCheckMarkOnLedCount();
}

INSTANTIATE_TEST_SUITE_P(, StatisticsCounts, testing::ValuesIn(countCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Statistics, PositionsAboveTheRangeShowAFullBar) {
    ASSERT_EQ(form->ProgressBar1->Min(), 0);
    ASSERT_EQ(form->ProgressBar1->Max(), 100);
    show(countedPicture(0, 0, 4096));
    choose(form->N4);
    EXPECT_EQ(form->ProgressBar1->Position(), 200);
    EXPECT_EQ(form->ProgressBar1->value(), form->ProgressBar1->maximum());
}

TEST_F(Statistics, MarkersCountNowhere) {
    // Green (0, 0) and (1, 0), orange (2, 0); the markers cover (0, 0) and (2, 0).
    Picture p;
    p.set(0, 0, Dot::Green);
    p.set(1, 0, Dot::Green);
    p.set(2, 0, Dot::Orange);
    show(p);
    choose(form->Move1);
    clickDot(0, 0);
    clickDot(2, 0);
    ASSERT_EQ(raster::ReadDot(raster(), 0, 0), raster::DotColors[raster::StartMarker]);
    ASSERT_EQ(raster::ReadDot(raster(), 2, 0), raster::DotColors[raster::EndMarker]);

    choose(form->N4);
    expectFields({"0.0244", "0", "0"});
    expectLedTotal(0, "0.0244");
    choose(form->N5);
    expectFields({"0.0244", "0", "0"});
}

TEST_F(Statistics, PaintedDotsCountWithoutOpen) {
    paintDot(10, 10, raster::Red);
    paintDot(11, 10, raster::Orange);
    choose(form->N5);
    expectFields({"0", "0.0244", "0.0244"});
    choose(form->N4);
    expectFields({"0.0244", "0.0488", "0"});
    expectLedTotal(0, "0.0732");
}

TEST_F(Statistics, VisibleCountAndOpenKeepTheLedTotal) {
    show(countedPicture(0, 0, 128));
    choose(form->N4);
    expectLedTotal(6, "6.25");

    show(countedPicture(1, 0, 0));
    expectFields({"0.0244", "0", "0"});
    expectLedTotal(6, "6.25");
    paintDot(5, 5, raster::Orange);
    choose(form->N5);
    expectFields({"0.0244", "0", "0.0244"});
    expectLedTotal(6, "6.25");
    expectCheckMarkOnLedCount();
}

// Makes a German locale, whose decimal point is ",", in a folder of the
// test's own, and switches the whole process to it while it lives. Empty
// error() when that worked.
class CommaLocale {
public:
    CommaLocale() {
        if (!folder_.isValid()) {
            error_ = "no temporary folder for the locale";
            return;
        }
        const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
        if (localedef.isEmpty()) {
            error_ = "localedef is missing";
            return;
        }
        QProcess make;
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start(localedef,
                   {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                    QStringLiteral("UTF-8"), folder_.filePath(QStringLiteral("de_DE.UTF-8"))});
        // localedef also exits non-zero for mere warnings; whether the
        // locale loads is what counts.
        if (!make.waitForFinished(60000)) {
            error_ = "localedef did not finish";
            return;
        }
        const std::string output = make.readAll().toStdString();
        const char* previous = std::setlocale(LC_ALL, nullptr);
        saved_ = previous ? previous : "C";
        ::setenv("LOCPATH", folder_.path().toLocal8Bit().constData(), 1);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            error_ = "the generated locale does not load; localedef said: " + output;
            restore();
            return;
        }
    }
    ~CommaLocale() { restore(); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    const std::string& error() const { return error_; }

private:
    // LOCPATH goes first: while it is set, the installed locales are not
    // searched and the old one would not load again.
    void restore() {
        ::unsetenv("LOCPATH");
        if (!saved_.empty()) {
            EXPECT_NE(std::setlocale(LC_ALL, saved_.c_str()), nullptr) << saved_;
        }
        saved_.clear();
    }

    QTemporaryDir folder_;
    std::string saved_;
    std::string error_;
};

// Qt sets the process locale from the user's environment, and in a German
// one printf writes "3,12"; the readouts must still read "3.12".
TEST_F(Statistics, TextsUseAPointUnderACommaLocale) {
    const CommaLocale locale;
    ASSERT_EQ(locale.error(), "")
        << "a comma locale could not be made; the Debian package 'locales' provides the "
           "locale sources localedef needs";
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.3g", 3.125);
    ASSERT_STREQ(printed, "3,12") << "the locale in force does not write ','";

    show(countedPicture(1, 0, 128));
    expectFields({"0.0244", "0", "3.12"});
    choose(form->N4);
    expectFields({"3.15", "3.12", "0"});
    expectLedTotal(6, "6.27");
    choose(form->N5);
    expectFields({"0.0244", "0", "3.12"});
}

} // namespace
