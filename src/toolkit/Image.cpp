#include "toolkit/Image.h"

#include <QBackingStore>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

std::optional<TMouseButton> buttonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return TMouseButton::mbLeft;
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return std::nullopt;
    }
}

TShiftState shiftOf(const QMouseEvent* e) {
    TShiftState s = 0;
    const Qt::KeyboardModifiers m = e->modifiers();
    if (m & Qt::ShiftModifier)
        s |= ssShift;
    if (m & Qt::AltModifier)
        s |= ssAlt;
    if (m & Qt::ControlModifier)
        s |= ssCtrl;
    const Qt::MouseButtons b = e->buttons();
    if (b & Qt::LeftButton)
        s |= ssLeft;
    if (b & Qt::RightButton)
        s |= ssRight;
    if (b & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

// The pixel under the pointer: positions left of or above the widget are
// negative, so round down rather than toward zero. No screen is 2^24 pixels
// wide; the bound keeps the handlers' pixel arithmetic inside int.
int pixelOf(double coordinate) {
    constexpr double bound = 1 << 24;
    return static_cast<int>(std::floor(std::clamp(coordinate, -bound, bound)));
}

} // namespace

TBitmapView::TBitmapView(QWidget* parent, TColor initialFill)
    : QWidget(parent), initialFill_(initialFill) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TCanvas* TBitmapView::createCanvas() {
    bitmap_ = std::make_unique<TBitmap>(width(), height(), ColorToRGB(initialFill_));
    canvas_ = std::make_unique<TCanvas>(*bitmap_);
    canvas_->OnChange = [this](const TRect& r) { noteChanged(r); };
    noteChanged({0, 0, width(), height()});
    return canvas_.get();
}

void TBitmapView::queueFlush() {
    // One repaint request per handler: the queued call runs once the
    // handler has returned to the event loop.
    flushQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { flush(); }, Qt::QueuedConnection);
}

void TBitmapView::flush() {
    flushQueued_ = false;
    if (pending_.IsEmpty())
        return;
    lastRepaint_ = pending_;
    update(QRect(pending_.Left, pending_.Top, pending_.Width(), pending_.Height()));
    pending_ = {};
}

void TBitmapView::paintEvent(QPaintEvent* event) {
    if (!bitmap_)
        return;
    const QRect r = event->rect() & QRect(0, 0, bitmap_->Width(), bitmap_->Height());
    if (r.isEmpty())
        return;
    const QImage exposed(
        reinterpret_cast<const uchar*>(bitmap_->Row(r.top()) + r.left()), r.width(), r.height(),
        static_cast<qsizetype>(bitmap_->Width()) * sizeof(std::uint32_t), QImage::Format_RGBX8888);
    QPainter painter(this);
    // The bitmap's fourth byte is 0, where Qt's RGBX format wants 255. The
    // backing store of a window without a translucent background shows no
    // alpha, but another target (a grab of the widget) would keep that byte
    // and take every pixel as transparent: for it the exposed part is copied
    // into an opaque image first.
    QBackingStore* store = window()->backingStore();
    const bool opaqueWindow = store &&
                              painter.paintEngine()->paintDevice() == store->paintDevice() &&
                              !window()->testAttribute(Qt::WA_TranslucentBackground);
    if (opaqueWindow)
        painter.drawImage(r.topLeft(), exposed);
    else
        painter.drawImage(r.topLeft(), exposed.convertToFormat(QImage::Format_RGB32));
}

TImage::TImage(QWidget* parent) : TBitmapView(parent, clWhite) {
    setMouseTracking(true);
}

void TImage::mousePressEvent(QMouseEvent* event) {
    if (const auto button = buttonOf(event->button()))
        toolkit::Fire(OnMouseDown, this, *button, shiftOf(event), pixelOf(event->position().x()),
                      pixelOf(event->position().y()));
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    toolkit::Fire(OnMouseMove, this, shiftOf(event), pixelOf(event->position().x()),
                  pixelOf(event->position().y()));
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    if (const auto button = buttonOf(event->button()))
        toolkit::Fire(OnMouseUp, this, *button, shiftOf(event), pixelOf(event->position().x()),
                      pixelOf(event->position().y()));
}

TPaintBox::TPaintBox(QWidget* parent) : TBitmapView(parent, clBtnFace) {}
