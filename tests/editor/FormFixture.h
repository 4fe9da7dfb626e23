#pragma once

#include "Printers.h"
#include "WaitFor.h"
#include "editor/Raster.h"
#include "editor/Unit1.h"
#include "signfile/DotFile.h"
#include "toolkit/LineBreaks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Lets test failures print a QString as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// And geometry as numbers rather than bytes.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.width() << " x " << r.height() << " at (" << r.x() << ", " << r.y() << ")";
}
inline void PrintTo(const QSize& s, std::ostream* os) {
    *os << s.width() << " x " << s.height();
}
inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << "(" << p.x() << ", " << p.y() << ")";
}

namespace testing_support {

// Runs `handle` on the next modal dialog that opens (a file dialog, an
// error box) while the code under test is blocked in it. The dialog must
// be closed by `handle`.
inline void onNextModal(std::function<void(QWidget*)> handle) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, handle = std::move(handle)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll->stop();
        poll->deleteLater();
        handle(modal);
    });
    poll->start();
}

// What a message box says: its text without the word joiners that keep
// Japanese words whole across its line breaks.
inline QString boxText(const QMessageBox& box) {
    return box.text().remove(QChar(toolkit::WordJoiner));
}

// What a waiter of onNextModalNamed saw. Stop() ends a wait that is no
// longer wanted, so a stale waiter cannot answer a later test's dialog.
struct ModalSeen {
    bool seen = false;
    bool accepted = false;
    QString text;
    QPointer<QTimer> poll;
    void stop() { delete poll.data(); }
};

// Like onNextModal, but waits for the modal widget named `objectName` and
// leaves any other to its own waiter, so the file dialog and the error box
// of one command can each have theirs. The wait ends with `owner`.
inline std::shared_ptr<ModalSeen>
onNextModalNamed(QObject* owner, const QString& objectName,
                 std::function<void(QWidget*, ModalSeen&)> handle) {
    auto seen = std::make_shared<ModalSeen>();
    auto* poll = new QTimer(owner);
    seen->poll = poll;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, objectName, seen, handle = std::move(handle)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != objectName)
            return;
        poll->stop();
        poll->deleteLater();
        seen->seen = true;
        handle(modal, *seen);
    });
    poll->start();
    return seen;
}

} // namespace testing_support

// A picture as colour indices, [row][column].
using DotPicture = std::array<std::array<int, raster::Columns>, raster::Rows>;
// The raster colour at every dot's sample point, [row][column].
using SampleColours = std::array<std::array<TColor, raster::Columns>, raster::Rows>;

// The real main window, shown, with its start-up paint done.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm1>(nullptr);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(testing_support::waitFor(
            [&] { return !form->Timer1->Enabled() && form->Image1->HasBitmap(); }));
        QApplication::processEvents();
        // Open of a changed picture asks first whether to save it. Tests of
        // other commands paint and then open as a user who lets the change
        // go; the tests of the question itself turn this off.
        auto* discard = new QTimer(form.get());
        discard->setInterval(5);
        QObject::connect(discard, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!discardChanges || !box || box->objectName() != QLatin1String("SaveChangesBox"))
                return;
            ++changesDiscarded;
            box->button(QMessageBox::Discard)->click();
        });
        discard->start();
    }
    void TearDown() override { form.reset(); }

    TCanvas& raster() { return *form->Image1->Canvas(); }
    TColor pixel(int x, int y) { return raster().Pixel(x, y); }
    // The colour index dot (c, r) reads as.
    int dot(int c, int r) { return raster::ColorToIndex(raster::ReadDot(raster(), c, r)); }

    // Real mouse events on the raster, in its pixel coordinates.
    void press(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mousePress(form->Image1, b, {}, QPoint(x, y));
    }
    void move(int x, int y) { QTest::mouseMove(form->Image1, QPoint(x, y)); }
    void release(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(form->Image1, b, {}, QPoint(x, y));
    }
    void click(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        press(x, y, b);
        release(x, y, b);
    }
    // Clicks the centre of dot (c, r).
    void clickDot(int c, int r, Qt::MouseButton b = Qt::LeftButton) {
        click(8 * c + 4, 8 * r + 4, b);
    }

    void choose(TMenuItem* item) { item->Action()->trigger(); }

    // Answers the next file dialog named `dialog` ("OpenDialog1",
    // "SaveDialog1") as a user would: types `path` into its file name field
    // and accepts. `onAccepted` runs as the dialog closes, before the command
    // gets the name. A dialog that refuses the name is cancelled and the test
    // fails, rather than hanging.
    std::shared_ptr<testing_support::ModalSeen>
    acceptFileDialog(const QString& dialog, const QString& path,
                     std::function<void()> onAccepted = {}) {
        return testing_support::onNextModalNamed(
            form.get(), dialog,
            [path, onAccepted](QWidget* modal, testing_support::ModalSeen& seen) {
                auto* files = qobject_cast<QFileDialog*>(modal);
                auto* nameField =
                    files ? files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
                if (!nameField) {
                    ADD_FAILURE() << "no file dialog with a file name field";
                    modal->close();
                    return;
                }
                // An open dialog warns about a missing file in a message box
                // of its own, which nothing here would close.
                if (files->fileMode() == QFileDialog::ExistingFile && !QFileInfo::exists(path)) {
                    ADD_FAILURE() << "the open dialog refuses a missing file: "
                                  << path.toStdString();
                    files->reject();
                    return;
                }
                // The dialog preselects the name it was given. A user's typing
                // replaces that selection, but only while the field has the
                // focus, which an offscreen window never gives it.
                if (auto* list = files->findChild<QAbstractItemView*>(QStringLiteral("listView")))
                    list->selectionModel()->clear();
                nameField->setText(path);
                if (onAccepted)
                    QObject::connect(files, &QDialog::accepted, files, onAccepted);
                // QFileDialog hides accept(); QDialog's is the same virtual slot.
                static_cast<QDialog*>(files)->accept();
                seen.accepted = !files->isVisible();
                if (!seen.accepted) {
                    ADD_FAILURE() << "the file dialog did not take " << path.toStdString();
                    files->reject();
                }
            });
    }
    std::shared_ptr<testing_support::ModalSeen> cancelFileDialog(const QString& dialog) {
        return testing_support::onNextModalNamed(form.get(), dialog,
                                                 [](QWidget* modal, testing_support::ModalSeen&) {
                                                     if (auto* d = qobject_cast<QDialog*>(modal))
                                                         d->reject();
                                                     else
                                                         modal->close();
                                                 });
    }
    // Closes the next error box with its OK button; the record keeps its text.
    std::shared_ptr<testing_support::ModalSeen> closeErrorBox() {
        return testing_support::onNextModalNamed(
            form.get(), QStringLiteral("ErrorBox"),
            [](QWidget* modal, testing_support::ModalSeen& seen) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr;
                if (!ok) {
                    ADD_FAILURE() << "the error box is no message box with an OK button";
                    modal->close();
                    return;
                }
                seen.text = testing_support::boxText(*box);
                ok->click();
            });
    }
    // Answers the next question box with `answer` (Yes, No); the record
    // keeps its text.
    std::shared_ptr<testing_support::ModalSeen>
    answerQuestionBox(QMessageBox::StandardButton answer) {
        return testing_support::onNextModalNamed(
            form.get(), QStringLiteral("QuestionBox"),
            [answer](QWidget* modal, testing_support::ModalSeen& seen) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QAbstractButton* button = box ? box->button(answer) : nullptr;
                if (!button) {
                    ADD_FAILURE() << "the question box has no such answer";
                    modal->close();
                    return;
                }
                seen.text = testing_support::boxText(*box);
                button->click();
            });
    }
    // Runs `command` (open1, save1) with `path` chosen in its dialog. An
    // error box that nobody expected is closed and fails the test.
    void chooseWithFile(TMenuItem* command, const QString& dialog, const QString& path) {
        const auto files = acceptFileDialog(dialog, path);
        const auto error = closeErrorBox();
        choose(command);
        EXPECT_TRUE(files->seen) << "no " << dialog.toStdString() << " was shown";
        EXPECT_FALSE(error->seen) << error->text.toStdString();
        files->stop();
        error->stop();
    }
    void openFile(const QString& path) {
        chooseWithFile(form->open1, QStringLiteral("OpenDialog1"), path);
    }
    void saveAs(const QString& path) {
        chooseWithFile(form->save1, QStringLiteral("SaveDialog1"), path);
    }
    // Writes `picture` as a dot data file at `path` and opens it.
    void openPicture(const QString& path, const signfile::Picture& picture) {
        const auto bytes = signfile::encodeDotFile(picture);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                  static_cast<qint64>(bytes.size()));
        file.close();
        openFile(path);
    }
    void pressButton(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Replaces a field's text by typing, as a user would.
    void type(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void selectColour(int index) {
        QTest::mouseClick(form->RadioGroup1->findChild<QAbstractButton*>(
                              QStringLiteral("RadioGroup1_Item%1").arg(index)),
                          Qt::LeftButton);
    }

    DotPicture dots() {
        DotPicture p{};
        for (int r = 0; r < raster::Rows; ++r)
            for (int c = 0; c < raster::Columns; ++c)
                p[r][c] = dot(c, r);
        return p;
    }
    SampleColours samples() {
        SampleColours s{};
        for (int r = 0; r < raster::Rows; ++r)
            for (int c = 0; c < raster::Columns; ++c)
                s[r][c] = raster::ReadDot(raster(), c, r);
        return s;
    }
    static SampleColours coloursOf(const DotPicture& picture) {
        SampleColours s{};
        for (int r = 0; r < raster::Rows; ++r)
            for (int c = 0; c < raster::Columns; ++c)
                s[r][c] = raster::DotColors[picture[r][c]];
        return s;
    }
    // The first few dots where `got` differs from `want`, empty when none
    // does; reads better in a failure than 4096 comparisons.
    static std::string differences(const SampleColours& want, const SampleColours& got) {
        std::string out;
        int shown = 0, total = 0;
        for (int r = 0; r < raster::Rows; ++r)
            for (int c = 0; c < raster::Columns; ++c) {
                if (want[r][c] == got[r][c])
                    continue;
                if (shown++ < 8)
                    out += QStringLiteral("(%1,%2) is %3, want %4; ")
                               .arg(c)
                               .arg(r)
                               .arg(got[r][c], 6, 16, QChar('0'))
                               .arg(want[r][c], 6, 16, QChar('0'))
                               .toStdString();
                ++total;
            }
        if (total > 0)
            out += std::to_string(total) + " dots differ";
        return out;
    }
    // Paints `picture` (indices 0 to 3) in the Edit mode with one real stroke
    // per colour: the left button in each colour of RadioGroup1, the right
    // button for off.
    void paintPicture(const DotPicture& picture) {
        for (int index = raster::Green; index <= raster::Off; ++index) {
            const Qt::MouseButton b = index == raster::Off ? Qt::RightButton : Qt::LeftButton;
            if (index != raster::Off)
                selectColour(index);
            bool pressed = false;
            QPoint at;
            for (int r = 0; r < raster::Rows; ++r)
                for (int c = 0; c < raster::Columns; ++c) {
                    if (picture[r][c] != index)
                        continue;
                    at = QPoint(8 * c + 4, 8 * r + 4);
                    if (pressed) {
                        move(at.x(), at.y());
                    } else {
                        press(at.x(), at.y(), b);
                        pressed = true;
                    }
                }
            if (pressed)
                release(at.x(), at.y(), b);
        }
    }
    // Paints one dot (index 0 to 3) by a click in the Edit mode.
    void paintDot(int c, int r, int index) {
        if (index == raster::Off) {
            clickDot(c, r, Qt::RightButton);
            return;
        }
        selectColour(index);
        clickDot(c, r);
    }
    // A copy of the raster's pixels, row by row, to compare against later.
    std::vector<TColor> pixels() {
        const TBitmap& b = raster().Bitmap();
        return {b.Data(), b.Data() + static_cast<std::size_t>(b.Width()) * b.Height()};
    }
    // The pixels that differ from `before` (a copy taken by pixels()).
    std::vector<TPoint> changedSince(const std::vector<TColor>& before) {
        const TBitmap& b = raster().Bitmap();
        std::vector<TPoint> changed;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if (b.Row(y)[x] != before[static_cast<std::size_t>(y) * b.Width() + x])
                    changed.push_back({x, y});
        return changed;
    }

    std::unique_ptr<TForm1> form;
    // Whether a "Save changes" question is answered Discard by itself, and
    // how many were.
    bool discardChanges = true;
    int changesDiscarded = 0;
};
