/*
 * Wraps a QTimer whose own state and interval back the accessors.
 */
#pragma once

#include "toolkit/Events.h"

#include <QTimer>

// A repeating timer that runs while enabled.
class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent);

    bool Enabled() const { return timer_.isActive(); }
    // Passing true while it already runs starts the current interval over.
    void SetEnabled(bool enabled);
    int Interval() const { return timer_.interval(); }
    void SetInterval(int milliseconds) { timer_.setInterval(milliseconds); }

    TNotifyEvent OnTimer;

private:
    QTimer timer_;
};
