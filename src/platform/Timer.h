#pragma once
// A timer that runs while enabled with a non-zero interval; enabling a running timer does not
// restart it, a new interval does. Tests fire it with Trigger().
#include <QObject>
#include <QTimer>

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr, int interval = 1000, bool enabled = true);

    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    void SetInterval(int ms);
    int Interval() const { return interval_; }
    // True while the timer actually counts (enabled with a non-zero interval).
    bool Running() const { return timer_.isActive(); }
    // How often the countdown has (re)started (tests check the restart rules with it).
    int StartCount() const { return starts_; }

    int Tag = 0;

    // Runs the handlers as the timer's tick does.
    void Trigger() { emit OnTimer(); }

signals:
    // The tick; handlers find the timer as sender().
    void OnTimer();

private:
    void Apply(bool restart);

    QTimer timer_;
    int interval_;
    bool enabled_;
    int starts_ = 0;
};
