/*
 * Tells how recently a person acted through an application-wide event filter, installed on the
 * first query, which restarts a timer on key, mouse button, wheel and touch-begin events.
 */
#include "PersonInput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>

namespace {

// Watches every event of the application for a person's input (one comparison an event).
class InputWatch : public QObject {
public:
    using QObject::QObject;
    QElapsedTimer last;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::TouchBegin:
                last.start();
                break;
            default:
                break;
        }
        // False lets the event go on to its receiver; the filter only observes.
        return false;
    }
};

}  // namespace

bool PersonInput::Within(int ms) {
    // (made again with a new application)
    static QPointer<InputWatch> watch;
    if (!watch) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return false;
        watch = new InputWatch(app);
        app->installEventFilter(watch);
    }
    // The timer is invalid until the first input; for ms 500, an elapsed 499 counts and 500 does
    // not.
    return watch->last.isValid() && watch->last.elapsed() < ms;
}
