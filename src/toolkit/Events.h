#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <utility>

// The sender of an event, as every handler receives it.
using TObject = QObject;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Keys and buttons held during a mouse event.
enum TShiftFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
};
using TShiftState = unsigned;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// A file dropped on a window, by its local path.
using TDropFileEvent = std::function<void(TObject* Sender, const QString& Path)>;
// A window about to close: the handler clears CanClose to keep it open.
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

namespace toolkit {

// Runs an event handler. An exception that escapes it is shown in the
// application's error box and goes no further: nothing may unwind through
// Qt's event loop.
void Dispatch(const std::function<void()>& handler);

template <class Event, class... Args> void Fire(const Event& event, Args&&... args) {
    if (event)
        Dispatch([&] { event(std::forward<Args>(args)...); });
}

} // namespace toolkit
