// Unsaved work is never thrown away without a word: closing the window,
// File > Exit and File > open ask first when the picture changed, and only
// then.

#include "FormFixture.h"

#include "signfile/DotFile.h"
#include "signfile/Picture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using signfile::Dot;
using signfile::Picture;
using testing_support::ModalSeen;

// These tests change a picture in a live form and check the PictureChanged flag, the question
// asked, the files on disk and whether the window stays. A modal box blocks the call that raised
// it, so a test arms its answer first, then acts, then reads the record the handler filled. The
// first fixture starts from an opened route.dat holding one red dot, and a table of actions runs
// on top of it. The start-up tests build their own form instead, because they need a path handed
// over before the window is shown.
class UnsavedWork : public EditorTest {
protected:
    // The base set-up has to run first, since the lines below already work on the form.
    void SetUp() override {
        EditorTest::SetUp();
        discardChanges = false;
        ASSERT_TRUE(folder.isValid());
        // Save writes beside the opened file, so every save of these tests
        // lands in the temporary folder.
        Picture start;
        // This dot sets the file apart from a blank picture. The expected pictures of the saving
        // tests below contain it next to the dot they paint.
        start.set(0, 0, Dot::Red);
        openPicture(at("route.dat"), start);
        // Opening must leave the flag clear, or a later true could not be put down to the action
        // under test.
        ASSERT_FALSE(form->PictureChanged);
    }

    QString at(const QString& name) const { return folder.filePath(name); }

    // Answers the next "Save changes" question with `answer` (Save,
    // Discard, Cancel); the record keeps its text and whether the buttons
    // read as they should.
    std::shared_ptr<ModalSeen> answerSaveChanges(QMessageBox::StandardButton answer) {
        // Call this before the action that raises the question. The shared record outlives the
        // box, so the test can read it once the action has returned.
        return testing_support::onNextModalNamed(
            form.get(), QStringLiteral("SaveChangesBox"),
            [answer](QWidget* modal, ModalSeen& seen) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                // Null covers two cases: the modal is no message box, or it lacks the wanted
                // button. Both end in the failure branch.
                QAbstractButton* button = box ? box->button(answer) : nullptr;
                if (!button) {
                    ADD_FAILURE() << "the question has no such answer";
                    // The box still has to go away after the failure is noted, or the action that
                    // opened it would never return.
                    modal->close();
                    return;
                }
                seen.text = box->text();
                EXPECT_EQ(box->button(QMessageBox::Save)->text(), QStringLiteral("Save"));
                EXPECT_EQ(box->button(QMessageBox::Discard)->text(), QStringLiteral("Discard"));
                EXPECT_EQ(box->button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
                // Enter picks Save and Escape picks Cancel, so neither key loses work by accident.
                EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Save));
                EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
                // The click ends the box, so it comes last, after the text and the buttons have
                // been read.
                button->click();
            });
    }

    // Closes the window as its close box does; answers whether it closed.
    bool closeWindow() {
        // close() runs the close event, and with it the question, before it returns; it answers
        // false when the form refuses to close. Events still posted are then delivered, so that
        // the checks see a settled state.
        const bool closed = form->close();
        QApplication::processEvents();
        return closed;
    }

    // A file that cannot be opened gives an empty array, the same as an empty file. Tests that
    // mean "not there" use QFile::exists instead.
    QByteArray fileBytes(const QString& name) {
        QFile file(at(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Holds the full path of route.dat, so it matches only while the form would still save to the
    // file opened in SetUp.
    QString question() const {
        return QStringLiteral("Save changes to \"%1\"?").arg(folder.filePath("route.dat"));
    }

    QTemporaryDir folder;
};

// ---- What counts as a change -----------------------------------------------

struct ChangeCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and use
    // only letters, digits and underscores.
    const char* name;
    // Takes the base fixture because WhatChangesTest is declared further down. The entries cast
    // back to it, which holds because the one caller passes a WhatChangesTest.
    std::function<void(UnsavedWork&, TForm1&)> act;
    // The expected flag after the action, and equally whether closing asks. With Cancel as the
    // answer, the window closes exactly when this is false.
    bool changes;
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

// A region of dots (2, 0) to (4, 1) and an offset of 10 columns.
void setRegion(UnsavedWork&, TForm1& f) {
    // Only the first entry spells out std::pair, which fixes the element type for the rest. The
    // region is 3 by 2 dots and lands on columns 12 to 14. The one lit dot, (0, 0), lies outside
    // it, so Move and Copy shift nothing but dots that are off and are still expected to count as
    // changes.
    for (auto [edit, text] : {std::pair{f.Edit2, "2"},
                              {f.Edit3, "4"},
                              {f.Edit4, "0"},
                              {f.Edit5, "1"},
                              {f.Edit6, "10"},
                              {f.Edit7, "0"}})
        edit->SetText(QString::fromLatin1(text));
}

// The lambdas in the table are not members, so they cannot reach the protected helpers. The
// using-declarations make those public here, which is why the entries cast to this type before
// calling them.
class WhatChangesTest : public UnsavedWork, public ::testing::WithParamInterface<ChangeCase> {
public:
    // The fixture's helpers, for the table of actions.
    using EditorTest::choose;
    using EditorTest::clickDot;
    using EditorTest::openFile;
    using EditorTest::paintDot;
    using EditorTest::pressButton;
    using EditorTest::saveAs;
    using UnsavedWork::answerSaveChanges;
    using UnsavedWork::at;
};

TEST_P(WhatChangesTest, TheWindowAsksOnlyAfterAChange) {
    const ChangeCase& c = GetParam();
    c.act(*this, *form);
    EXPECT_EQ(form->PictureChanged, c.changes);
    // Armed only after the action, because an action may raise a question of its own, as
    // PaintThenOpen does, and that one must not use up this answer.
    const auto asked = answerSaveChanges(QMessageBox::Cancel);
    const bool closed = closeWindow();
    // In the cases without a change no box comes, so the waiting handler has to be called off.
    asked->stop();
    EXPECT_EQ(asked->seen, c.changes);
    // Cancel keeps the window; with nothing changed it closes at once.
    EXPECT_EQ(closed, !c.changes);
    if (c.changes) {
        // Compared only when a box was expected; otherwise no handler ran to fill in the text.
        EXPECT_EQ(asked->text, question());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Actions, WhatChangesTest, ::testing::Values(
    ChangeCase{"Nothing",          [](UnsavedWork&, TForm1&) {}, false},
    ChangeCase{"Paint", [](UnsavedWork& t, TForm1&) {
        static_cast<WhatChangesTest&>(t).paintDot(5, 5, raster::Green); }, true},
    ChangeCase{"EraseAnOffDot", [](UnsavedWork& t, TForm1&) {
        // The dot at (5, 5) is off already, so the picture stays the same. The flag follows the
        // act of painting, not a comparison with the file.
        static_cast<WhatChangesTest&>(t).paintDot(5, 5, raster::Off); }, true},
    ChangeCase{"Move", [](UnsavedWork& t, TForm1& f) {
        setRegion(t, f); static_cast<WhatChangesTest&>(t).pressButton(f.SpeedButton1); }, true},
    ChangeCase{"Copy", [](UnsavedWork& t, TForm1& f) {
        setRegion(t, f); static_cast<WhatChangesTest&>(t).pressButton(f.SpeedButton2); }, true},
    ChangeCase{"UndoAfterSave", [](UnsavedWork& t, TForm1& f) {
        // The move sets the flag and the save clears it. Undo then has to set it again, since it
        // steps away from what was just saved.
        setRegion(t, f);
        static_cast<WhatChangesTest&>(t).pressButton(f.SpeedButton1);
        static_cast<WhatChangesTest&>(t).choose(f.save2);
        static_cast<WhatChangesTest&>(t).pressButton(f.SpeedButton3); }, true},
    ChangeCase{"UndoWithNothingToUndo", [](UnsavedWork& t, TForm1& f) {
        static_cast<WhatChangesTest&>(t).pressButton(f.SpeedButton3); }, false},
    ChangeCase{"Clear", [](UnsavedWork& t, TForm1& f) {
        static_cast<WhatChangesTest&>(t).choose(f.N2); }, true},
    ChangeCase{"Restore", [](UnsavedWork& t, TForm1& f) {
        static_cast<WhatChangesTest&>(t).choose(f.N7); }, true},
    ChangeCase{"SquareDots", [](UnsavedWork& t, TForm1& f) {
        static_cast<WhatChangesTest&>(t).choose(f.N8); }, false},
    ChangeCase{"RoundDotsAgain", [](UnsavedWork& t, TForm1& f) {
        static_cast<WhatChangesTest&>(t).choose(f.N8);
        static_cast<WhatChangesTest&>(t).choose(f.N9); }, false},
    ChangeCase{"MarkersAndCounts", [](UnsavedWork& t, TForm1& f) {
        auto& w = static_cast<WhatChangesTest&>(t);
        // In this mode clicks place markers on the canvas instead of painting dots. Neither they
        // nor the counts are part of the picture, so the flag must stay clear.
        w.choose(f.Move1);
        w.clickDot(1, 1);
        w.clickDot(3, 3);
        w.clickDot(3, 3, Qt::RightButton);
        w.choose(f.N4);
        w.choose(f.N5);
        w.choose(f.Edit10); }, false},
    ChangeCase{"PaintThenSave", [](UnsavedWork& t, TForm1& f) {
        static_cast<WhatChangesTest&>(t).paintDot(5, 5, raster::Green);
        static_cast<WhatChangesTest&>(t).choose(f.save2); }, false},
    ChangeCase{"PaintThenSaveAs", [](UnsavedWork& t, TForm1&) {
        auto& w = static_cast<WhatChangesTest&>(t);
        w.paintDot(5, 5, raster::Green);
        w.saveAs(w.at("copy")); }, false},
    ChangeCase{"PaintThenOpen", [](UnsavedWork& t, TForm1&) {
        auto& w = static_cast<WhatChangesTest&>(t);
        w.paintDot(5, 5, raster::Green);
        // Armed before openFile, which raises the question because of the painted dot. After
        // Discard the picture comes fresh from the file, so closing has nothing left to ask.
        const auto discard = w.answerSaveChanges(QMessageBox::Discard);
        w.openFile(w.at("route.dat"));
        EXPECT_TRUE(discard->seen); }, false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---- The answers, on closing the window ------------------------------------

TEST_F(UnsavedWork, SaveWritesThePictureAndCloses) {
    paintDot(5, 5, raster::Green);
    const auto asked = answerSaveChanges(QMessageBox::Save);
    // A save that fails would raise a second box and block the test. This handler closes it and
    // keeps its text for the failure message.
    const auto error = closeErrorBox();
    EXPECT_TRUE(closeWindow());
    EXPECT_TRUE(asked->seen);
    EXPECT_FALSE(error->seen) << error->text.toStdString();
    error->stop();
    Picture want;
    // The file must hold the opened red dot and the painted green one, compared byte for byte with
    // a fresh encoding.
    want.set(0, 0, Dot::Red);
    want.set(5, 5, Dot::Green);
    const auto bytes = signfile::encodeDotFile(want);
    EXPECT_EQ(fileBytes(QStringLiteral("route.dat")),
              QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    EXPECT_FALSE(fileBytes(QStringLiteral("route.txt")).isEmpty());
}

TEST_F(UnsavedWork, DiscardClosesAndWritesNothing) {
    const QByteArray before = fileBytes(QStringLiteral("route.dat"));
    paintDot(5, 5, raster::Green);
    const auto asked = answerSaveChanges(QMessageBox::Discard);
    EXPECT_TRUE(closeWindow());
    EXPECT_TRUE(asked->seen);
    EXPECT_EQ(fileBytes(QStringLiteral("route.dat")), before);
    // Save creates route.txt next to the data file, so its absence shows that no save ran.
    EXPECT_FALSE(QFile::exists(at("route.txt")));
}

TEST_F(UnsavedWork, CancelKeepsTheWindowThePictureAndTheFiles) {
    const QByteArray before = fileBytes(QStringLiteral("route.dat"));
    paintDot(5, 5, raster::Green);
    // Taken after painting, so the later comparison also proves that the green dot survived the
    // cancelled close.
    const auto shown = dots();
    const auto asked = answerSaveChanges(QMessageBox::Cancel);
    EXPECT_FALSE(closeWindow());
    EXPECT_TRUE(asked->seen);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(dots(), shown);
    EXPECT_TRUE(form->PictureChanged);
    EXPECT_EQ(fileBytes(QStringLiteral("route.dat")), before);
    EXPECT_FALSE(QFile::exists(at("route.txt")));
}

// A folder where the hex table should go makes the save fail: the failure
// is shown and the window stays with the picture, still unsaved.
TEST_F(UnsavedWork, AFailingSaveShowsWhyAndKeepsTheWindow) {
    // A folder of that name cannot be opened as a file for writing, so this half of the save is
    // bound to fail.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("route.txt")));
    const QByteArray before = fileBytes(QStringLiteral("route.dat"));
    paintDot(5, 5, raster::Green);
    const auto asked = answerSaveChanges(QMessageBox::Save);
    const auto error = closeErrorBox();
    EXPECT_FALSE(closeWindow());
    EXPECT_TRUE(asked->seen);
    EXPECT_TRUE(error->seen);
    EXPECT_TRUE(error->text.contains(at("route.txt"))) << error->text.toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->PictureChanged);
    // The failure concerns the table, yet the data file must keep its old bytes too: a failed save
    // leaves no half-updated pair.
    EXPECT_EQ(fileBytes(QStringLiteral("route.dat")), before);
}

// ---- File > open and File > Exit -------------------------------------------

TEST_F(UnsavedWork, OpenAsksBeforeItsDialogAndCancelShowsNoDialog) {
    paintDot(5, 5, raster::Green);
    const auto shown = dots();
    const auto asked = answerSaveChanges(QMessageBox::Cancel);
    // Set up as a detector: the file dialog must not appear after Cancel, and if it did, this
    // would dismiss it so the test could go on to fail.
    const auto files = cancelFileDialog(QStringLiteral("OpenDialog1"));
    choose(form->open1);
    EXPECT_TRUE(asked->seen);
    EXPECT_EQ(asked->text, question());
    EXPECT_FALSE(files->seen);
    files->stop();
    EXPECT_EQ(dots(), shown);
    EXPECT_TRUE(form->PictureChanged);
}

TEST_F(UnsavedWork, OpenAfterSaveOpensTheOtherFile) {
    Picture other;
    // A dot that neither the opened nor the painted picture has, so the result shows which picture
    // is on screen.
    other.set(9, 9, Dot::Orange);
    const auto otherBytes = signfile::encodeDotFile(other);
    QFile file(at("other.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(otherBytes.data()), otherBytes.size());
    // Closing flushes the buffered bytes, so the form reads a complete file.
    file.close();

    paintDot(5, 5, raster::Green);
    const auto asked = answerSaveChanges(QMessageBox::Save);
    openFile(at("other.dat"));
    EXPECT_TRUE(asked->seen);
    // The painted dot must be gone: opening replaces the picture and does not merge the two.
    EXPECT_EQ(dot(5, 5), raster::Off);
    EXPECT_EQ(dot(9, 9), raster::Orange);
    EXPECT_EQ(form->FileName, at("other.dat"));
    // The painted picture went to the first file before the other came in.
    Picture saved;
    saved.set(0, 0, Dot::Red);
    saved.set(5, 5, Dot::Green);
    const auto bytes = signfile::encodeDotFile(saved);
    EXPECT_EQ(fileBytes(QStringLiteral("route.dat")),
              QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TEST_F(UnsavedWork, OpenWithAFailingSaveOpensNothing) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("route.txt")));
    paintDot(5, 5, raster::Green);
    const auto asked = answerSaveChanges(QMessageBox::Save);
    const auto error = closeErrorBox();
    const auto files = cancelFileDialog(QStringLiteral("OpenDialog1"));
    choose(form->open1);
    EXPECT_TRUE(asked->seen);
    EXPECT_TRUE(error->seen);
    // The failed save has to stop the whole open, so the file dialog never gets its turn.
    EXPECT_FALSE(files->seen);
    files->stop();
    EXPECT_EQ(dot(5, 5), raster::Green);
}

TEST_F(UnsavedWork, ExitCancelledKeepsRunning) {
    paintDot(5, 5, raster::Green);
    const auto asked = answerSaveChanges(QMessageBox::Cancel);
    choose(form->Exit1);
    // Still here: Exit ended nothing.
    EXPECT_TRUE(asked->seen);
    EXPECT_EQ(asked->text, question());
    EXPECT_EQ(dot(5, 5), raster::Green);
}

TEST_F(UnsavedWork, ExitWithAFailingSaveKeepsRunning) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("route.txt")));
    paintDot(5, 5, raster::Green);
    const auto asked = answerSaveChanges(QMessageBox::Save);
    const auto error = closeErrorBox();
    choose(form->Exit1);
    EXPECT_TRUE(asked->seen);
    EXPECT_TRUE(error->seen);
    EXPECT_TRUE(form->PictureChanged);
}

// Exit ends the process: the run that chooses it is a child of its own.
TEST_F(UnsavedWork, ExitDiscardedEndsWithStatusZero) {
    // In this style the child starts the test binary anew and runs this test from the top, with
    // its own SetUp, form and folder, instead of going on from a fork of a process that may have
    // threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    paintDot(5, 5, raster::Green);
    // Status 0 can only come from Exit itself. The fallback gives 3 when the question came but the
    // process lived on, and 4 when no question came. The folder path is static because an atexit
    // callback cannot capture; it is constructed before the callback is registered, so it is
    // destroyed only after the callback has run.
    EXPECT_EXIT(
        {
            // The child ends without unwinding, so its own folder goes at exit.
            static QString childFolder;
            childFolder = folder.path();
            std::atexit([] { QDir(childFolder).removeRecursively(); });
            const auto asked = answerSaveChanges(QMessageBox::Discard);
            choose(form->Exit1);
            // Reached only when Exit did not end the process.
            std::exit(asked->seen ? 3 : 4);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(QFile::exists(at("route.txt")));
}

// The question names what Save writes: the opened name cut once, or
// NoName.dat before any open.
TEST(SaveTarget, IsWhatSaveWrites) {
    TForm1 form(nullptr);
    EXPECT_EQ(form.SaveTarget(), QStringLiteral("NoName.dat"));
    // Only the last suffix is cut before .dat is added: route.v2.dat becomes route.v2 and then
    // route.v2.dat again.
    form.FileName = QStringLiteral("/signs/route.v2.dat");
    EXPECT_EQ(form.SaveTarget(), QStringLiteral("/signs/route.v2.dat"));
    form.FileName = QStringLiteral("/signs/route.v2");
    // Marks the name as already cut. Cutting it once more would take .v2 for a suffix and give
    // /signs/route.dat.
    form.FileNameIsBase = true;
    EXPECT_EQ(form.SaveTarget(), QStringLiteral("/signs/route.v2.dat"));
}

// ---- The file named on the command line ------------------------------------

class StartFile : public ::testing::Test {
protected:
    // A window that opens `path` at start-up, shown and painted.
    void start(const QString& path) {
        // The path is handed over before show(), so the form has it when the start-up work runs.
        // The wait then lasts until Timer1 is off, which the tests take as the end of the start-up
        // paint.
        form = std::make_unique<TForm1>(nullptr);
        form->OpenAtStart(path);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(testing_support::waitFor([&] { return !form->Timer1->Enabled(); }));
    }
    // Reads the colour painted on the canvas and turns it back into an index, so the tests check
    // what is on screen.
    int dot(int c, int r) {
        return raster::ColorToIndex(raster::ReadDot(*form->Image1->Canvas(), c, r));
    }
    QTemporaryDir folder;
    // Null until start() is called. Declared after the folder, so the form is destroyed while its
    // files still exist.
    std::unique_ptr<TForm1> form;
};

TEST_F(StartFile, OpensAfterTheStartUpPaint) {
    Picture picture;
    picture.set(7, 3, Dot::Orange);
    const auto bytes = signfile::encodeDotFile(picture);
    const QString path = folder.filePath(QStringLiteral("start.dat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    file.close();
    start(path);
    // start() waits only for the timer, and the file may come in after that, so the dot is polled
    // for.
    ASSERT_TRUE(testing_support::waitFor([&] { return dot(7, 3) == raster::Orange; }));
    EXPECT_EQ(dot(0, 0), raster::Off);
    EXPECT_EQ(form->Edit1->Text(), path);
    EXPECT_EQ(form->FileName, path);
    EXPECT_FALSE(form->PictureChanged);
    // The visual counts of Open: one orange dot of 4096.
    EXPECT_EQ(form->Edit13->Text(), QStringLiteral("0.0244"));
}

struct RefusedStart {
    const char* name;
    int bytes; // -1: no file at all
    // Only a part of the message; the path in it differs from run to run.
    const char* reason;
    friend void PrintTo(const RefusedStart& c, std::ostream* os) { *os << c.name; }
};

class StartFileRefused : public StartFile, public ::testing::WithParamInterface<RefusedStart> {};

TEST_P(StartFileRefused, ShowsOpensErrorBoxAndAnEmptyPicture) {
    const RefusedStart& c = GetParam();
    const QString path = folder.filePath(QStringLiteral("start.dat"));
    // With -1 no file is made. Otherwise the file object closes at the end of this block, so the
    // bytes are on disk before the form starts.
    if (c.bytes >= 0) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(c.bytes, '\xff'));
    }
    // The handler needs an owner before start() creates the form, because the box may already come
    // up during start(). A plain object stands in for the form.
    auto* owner = new QObject;
    const auto error = testing_support::onNextModalNamed(
        owner, QStringLiteral("ErrorBox"), [](QWidget* modal, ModalSeen& seen) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            seen.text = box ? box->text() : QString();
            modal->close();
        });
    start(path);
    EXPECT_TRUE(testing_support::waitFor([&] { return error->seen; }));
    // Only the owner goes here; the record is shared and stays readable below.
    delete owner;
    EXPECT_TRUE(error->text.contains(QString::fromUtf8(c.reason))) << error->text.toStdString();
    // The refused path must not show up as the name of the open file.
    EXPECT_EQ(form->Edit1->Text(), QStringLiteral("NoName"));
    for (int r = 0; r < raster::Rows; ++r)
        for (int col = 0; col < raster::Columns; ++col)
            ASSERT_EQ(dot(col, r), raster::Off) << col << ", " << r;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, StartFileRefused, ::testing::Values(
    RefusedStart{"Missing", -1,  "Cannot open"},
    RefusedStart{"Short",   100, "is not a dot data file: it holds 100 bytes"}),
    [](const ::testing::TestParamInfo<RefusedStart>& info) { return std::string(info.param.name); });
// clang-format on

} // namespace
