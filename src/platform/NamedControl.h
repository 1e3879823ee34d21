#pragma once
// A control the code looks up by the name it gave it. Not finding it is a fault of the program (a
// name changed in one place and not in the other), never a case to pass over: it is logged and raised
// as an Exception naming the window and the control, so that the window fails at once, in every build
// and in every test that opens it.
#include <QObject>
#include <QString>

[[noreturn]] void NoSuchControl(const QObject* window, const QString& name);

// found, when it is a T; otherwise NoSuchControl naming name in window.
template <class T>
T* ExpectedControl(QObject* found, const QObject* window, const QString& name) {
    if (T* control = qobject_cast<T*>(found)) return control;
    NoSuchControl(window, name);
}

// The child of window named name, of kind T; NoSuchControl when there is none.
template <class T>
T* NamedControl(const QObject* window, const QString& name) {
    if (T* control = window->findChild<T*>(name)) return control;
    NoSuchControl(window, name);
}
