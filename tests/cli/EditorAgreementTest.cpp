#include "CliSupport.h"
#include "WaitFor.h"

#include "editor/Raster.h"
#include "editor/Unit1.h"
#include "signlayout/DotImage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

namespace {

using clitest::dotsign;
using clitest::readFile;
using signfile::Dot;
using signfile::Picture;

using testing_support::waitFor;

int indexOf(Dot dot) {
    switch (dot) {
    case Dot::Green:
        return raster::Green;
    case Dot::Red:
        return raster::Red;
    case Dot::Orange:
        return raster::Orange;
    case Dot::Off:
        break;
    }
    return raster::Off;
}

// The real editor window, painted through real mouse events and saved
// through its own menu.
class EditorAgreement : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<TForm1>(nullptr);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(waitFor([&] { return !form->Timer1->Enabled() && form->Image1->HasBitmap(); }));
        // An error box would wait for a click for ever; close it and fail.
        modalGuard.setInterval(20);
        QObject::connect(&modalGuard, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "the editor showed " << modal->objectName().toStdString();
                modal->close();
            }
        });
        modalGuard.start();
    }
    void TearDown() override {
        modalGuard.stop();
        form.reset();
    }

    void selectColour(int index) {
        auto* item = form->RadioGroup1->findChild<QAbstractButton*>(
            QStringLiteral("RadioGroup1_Item%1").arg(index));
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(item, Qt::LeftButton);
    }

    // One stroke per colour: the left button in each colour of the colour
    // choice, the right button for off.
    void paint(const Picture& picture) {
        for (int index = raster::Green; index <= raster::Off; ++index) {
            const Qt::MouseButton button = index == raster::Off ? Qt::RightButton : Qt::LeftButton;
            if (index != raster::Off)
                selectColour(index);
            bool pressed = false;
            for (int row = 0; row < signfile::Rows; ++row)
                for (int column = 0; column < signfile::Columns; ++column) {
                    if (indexOf(picture.at(column, row)) != index)
                        continue;
                    const QPoint centre(8 * column + 4, 8 * row + 4);
                    if (pressed)
                        QTest::mouseMove(form->Image1, centre);
                    else
                        QTest::mousePress(form->Image1, button, {}, centre);
                    pressed = true;
                }
            if (pressed)
                QTest::mouseRelease(form->Image1, button, {}, QPoint(0, 0));
        }
        TCanvas& canvas = *form->Image1->Canvas();
        for (int row = 0; row < signfile::Rows; ++row)
            for (int column = 0; column < signfile::Columns; ++column)
                ASSERT_EQ(raster::ColorToIndex(raster::ReadDot(canvas, column, row)),
                          indexOf(picture.at(column, row)))
                    << "the editor did not paint (" << column << ", " << row << ")";
    }

    void choose(TMenuItem* item) { item->Action()->trigger(); }

    // Save under "painted" in the test's folder: painted.txt and painted.dat.
    void save() {
        form->FileName = dir.filePath(QStringLiteral("painted"));
        choose(form->save2);
        ASSERT_EQ(readFile(path("painted.dat")).size(), 1024);
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    static std::string text(const TEdit* edit) { return edit->Text().toStdString(); }

    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
    QTimer modalGuard;
};

struct PaintCase {
    const char* name;
    Picture picture;
};

std::vector<PaintCase> paintCases() {
    Picture worked;
    worked.set(0, 0, Dot::Green);
    worked.set(0, 7, Dot::Green);
    worked.set(1, 8, Dot::Red);
    worked.set(0, 16, Dot::Orange);
    worked.set(127, 31, Dot::Orange);
    worked.set(33, 20, Dot::Green);
    Picture rows;
    for (int column = 0; column < signfile::Columns; ++column) {
        rows.set(column, 3, Dot::Orange);
        rows.set(column, 30, column < 41 ? Dot::Green : Dot::Red);
    }
    return {{"NothingPainted", Picture{}},
            {"TheWorkedDots", worked},
            {"TwoRows", rows},
            {"Random", clitest::randomPicture(41)}};
}

class PaintedInTheEditor : public EditorAgreement,
                           public ::testing::WithParamInterface<PaintCase> {};

TEST_P(PaintedInTheEditor, TxtIsTheTableTheEditorSaved) {
    paint(GetParam().picture);
    save();
    const clitest::Outcome run = dotsign({"txt", path("painted.dat")});
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    const QByteArray saved = readFile(path("painted.txt"));
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(run.out, saved);
}

TEST_P(PaintedInTheEditor, ImportOfTheEditorsTableIsItsDotData) {
    paint(GetParam().picture);
    save();
    const clitest::Outcome run =
        dotsign({"import", path("painted.txt"), "-o", path("imported.dat")});
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(readFile(path("imported.dat")), readFile(path("painted.dat")));
}

TEST_P(PaintedInTheEditor, StatsShowsTheEditorsReadouts) {
    paint(GetParam().picture);
    save();
    choose(form->N4);
    const std::string physical = "LEDs lit (physical colour), percent of 4096 dots:\n"
                                 "  green   " +
                                 text(form->Edit11) +
                                 "\n"
                                 "  red     " +
                                 text(form->Edit12) +
                                 "\n"
                                 "  orange  " +
                                 text(form->Edit13) +
                                 "\n"
                                 "  total   " +
                                 text(form->Edit14) +
                                 "\n"
                                 "  bar     " +
                                 std::to_string(form->ProgressBar1->Position()) + "\n";
    choose(form->N5);
    const std::string visual = "dots (visual colour), percent of 4096 dots:\n"
                               "  green   " +
                               text(form->Edit11) +
                               "\n"
                               "  red     " +
                               text(form->Edit12) +
                               "\n"
                               "  orange  " +
                               text(form->Edit13) + "\n";
    const clitest::Outcome run = dotsign({"stats", path("painted.dat")});
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(run.outText(), physical + visual);
}

INSTANTIATE_TEST_SUITE_P(Cli, PaintedInTheEditor, ::testing::ValuesIn(paintCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorAgreement, TheEditorOpensWhatDotsignWritesAndSavesItUnchanged) {
    const QString made = path("made.dat");
    const clitest::Outcome run = dotsign(
        {"text", "--colour", "red", "--colour", "green", "-o", made, "快速 東京", "Rapid Tokyo"});
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    ASSERT_TRUE(form->OpenDotFile(made));
    const Picture picture = clitest::pictureOf(readFile(made));
    TCanvas& canvas = *form->Image1->Canvas();
    for (int row = 0; row < signfile::Rows; ++row)
        for (int column = 0; column < signfile::Columns; ++column)
            ASSERT_EQ(raster::ColorToIndex(raster::ReadDot(canvas, column, row)),
                      indexOf(picture.at(column, row)))
                << "(" << column << ", " << row << ")";
    save();
    EXPECT_EQ(readFile(path("painted.dat")), readFile(made));
}

TEST(EditorColours, RenderingUsesTheEditorsDotColours) {
    // The editor's colours are 0x00BBGGRR, a rendering's 0xRRGGBB.
    auto rgb = [](TColor c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); };
    EXPECT_EQ(signlayout::dotRgb(Dot::Green), rgb(raster::DotColors[raster::Green]));
    EXPECT_EQ(signlayout::dotRgb(Dot::Red), rgb(raster::DotColors[raster::Red]));
    EXPECT_EQ(signlayout::dotRgb(Dot::Orange), rgb(raster::DotColors[raster::Orange]));
    EXPECT_EQ(signlayout::dotRgb(Dot::Off), rgb(raster::DotColors[raster::Off]));
}

} // namespace
