#pragma once

#include "editor/Raster.h"
#include "editor/Unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

// Processes events until `done` holds or `ms` pass; answers whether it held.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(1);
    }
    return true;
}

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

} // namespace testing_support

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
    void clickDot(int c, int r, Qt::MouseButton b = Qt::LeftButton) { click(8 * c + 4, 8 * r + 4, b); }

    void choose(TMenuItem* item) { item->Action()->trigger(); }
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

    std::unique_ptr<TForm1> form;
};
