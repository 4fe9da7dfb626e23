/*
 * Passes each QTimer timeout on to OnTimer and starts or stops the timer.
 */
#include "toolkit/Timer.h"

TTimer::TTimer(QObject* parent) : QObject(parent) {
    connect(&timer_, &QTimer::timeout, this, [this] { toolkit::Fire(OnTimer, this); });
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled)
        timer_.start();
    else
        timer_.stop();
}
