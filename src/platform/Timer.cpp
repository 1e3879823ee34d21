/*
 * Keeps a QTimer in step with an enabled flag and an interval: a change to either stops it or
 * starts its countdown afresh.
 */
#include "Timer.h"

TTimer::TTimer(QObject* parent, int interval, bool enabled)
    : QObject(parent), interval_(interval), enabled_(enabled) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TTimer::OnTimer);
    Apply(true);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Apply(true);
}

void TTimer::SetInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    Apply(true);
}

void TTimer::Apply(bool restart) {
    // A QTimer at 0 ms would fire on every pass of the event loop, so 0 stops it instead.
    if (!enabled_ || interval_ <= 0) {
        timer_.stop();
        return;
    }
    if (restart || !timer_.isActive()) {
        timer_.setInterval(interval_);
        timer_.start();
        ++starts_;
    }
}
