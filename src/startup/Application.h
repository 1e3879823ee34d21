#pragma once
// The application object. An exception that escapes an event handler is caught here and shown in the
// error box; an EAbort is dropped silently.
#include <QApplication>
#include <QPointer>

class TarvelApplication : public QApplication {
    Q_OBJECT
public:
    TarvelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The application title, "Тарвел": the caption of the program's own boxes. It is not the display
    // name Qt knows: a window system would append that to every window title, and the chapter titles
    // already begin with it.
    static QString Title();

    // Shows an exception's message: the message (with a full stop added when its last character sorts
    // above '.'), the application title as caption, the error icon.
    static void ShowException(const QString& message);

    // The application's main form: the first form created; a second start restores and raises it.
    static void SetMainForm(QWidget* form);
    static QWidget* MainForm();
    static void RestoreMainForm();
};
