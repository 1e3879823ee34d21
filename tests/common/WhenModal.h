#pragma once
// Acts on a modal dialog the code under test opens: the call that opens it returns only once the
// dialog has closed, so the act is queued before it.
#include <QApplication>
#include <QTimer>
#include <functional>

// Acts once on the next modal dialog of class D when it shows (the exchanges before it may pump
// events).
template <class D>
void WhenModal(std::function<void(D*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(d);
        }
    });
    poll->start();
}
