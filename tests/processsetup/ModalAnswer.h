#pragma once
// Answers the next modal dialog of a class once it shows: the answer fills its controls and closes
// it, as the user would.
#include <QApplication>
#include <QTimer>
#include <functional>

template <class Dialog>
void WhenShown(std::function<void(Dialog*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(1);
    auto* ticks = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // A bound, so a dialog that never shows fails its test instead of holding the timer forever.
        if (!dialog && ++*ticks < 20000) return;
        timer->stop();
        timer->deleteLater();
        delete ticks;
        if (dialog) answer(dialog);
    });
    timer->start();
}
