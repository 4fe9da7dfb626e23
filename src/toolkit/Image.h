#pragma once

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Rect.h"
#include "toolkit/Events.h"

#include <QWidget>
#include <memory>

// A widget that shows a bitmap of its own unscaled at its top-left corner.
// The bitmap comes into being at the first Canvas() access with the
// widget's size, so a form can be built before anything is drawn. Drawing
// marks only the changed rectangle for repainting.
class TBitmapView : public QWidget {
    Q_OBJECT
public:
    TBitmapView(QWidget* parent, TColor initialFill);

    // Commands draw through this thousands of times each: only the first
    // access builds the bitmap.
    TCanvas* Canvas() { return canvas_ ? canvas_.get() : createCanvas(); }
    bool HasBitmap() const { return bitmap_ != nullptr; }
    // Null until the first Canvas() access.
    const TBitmap* Bitmap() const { return bitmap_.get(); }

    // The rectangle queued for repainting and not yet handed to Qt, and
    // the rectangle handed to Qt by the last flush.
    TRect PendingRepaint() const { return pending_; }
    TRect LastRepaint() const { return lastRepaint_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TCanvas* createCanvas();
    void noteChanged(const TRect& r) {
        pending_ = pending_.United(r);
        if (!flushQueued_)
            queueFlush();
    }
    void queueFlush();
    void flush();

    TColor initialFill_;
    std::unique_ptr<TBitmap> bitmap_;
    std::unique_ptr<TCanvas> canvas_;
    TRect pending_;
    TRect lastRepaint_;
    bool flushQueued_ = false;
};

// An image control: a bitmap view that reports mouse presses, moves and
// releases in its own pixel coordinates. Moves arrive with no button held
// too, and while a button pressed on it is held they keep arriving from
// outside its bounds, with coordinates beyond them.
class TImage : public TBitmapView {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent);

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A paint box: drawing surface of a form. Unlike a bare window area it
// keeps what was drawn on it when the window system repaints it.
class TPaintBox : public TBitmapView {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent);
};
