#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include "Dialogs.h"
#include "Entry.h"
#include "TfmTarvel.h"

namespace {

// For the tests that start the real program: TARVEL_TEST_ANSWERS ("7 6": IDNO, then IDYES) answers the
// message boxes in order, TARVEL_TEST_CLOSE_MAIN asks the chapter's main window that many times to
// close once it shows, and TARVEL_TEST_RECORD names a file that receives every box shown as
// "caption|flags|text" lines when the program ends.
class TestHook : public QObject {
public:
    TestHook() : QObject(qApp) {
        for (const QByteArray& id : qgetenv("TARVEL_TEST_ANSWERS").split(' '))
            if (!id.isEmpty()) answerer_.Answer(id.toInt());
        closeAttempts_ = qEnvironmentVariableIntValue("TARVEL_TEST_CLOSE_MAIN");
        qApp->installEventFilter(this);
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { WriteRecord(); });
    }
    void WriteRecord() {
        const QString record = qEnvironmentVariable("TARVEL_TEST_RECORD");
        if (record.isEmpty()) return;
        QFile f(record);
        if (!f.open(QIODevice::WriteOnly)) return;
        for (const DialogCall& c : answerer_.Calls())
            f.write(QStringLiteral("%1|%2|%3\n").arg(c.caption).arg(c.flags, 0, 16).arg(c.text).toUtf8());
    }
    static bool Wanted() { return qEnvironmentVariableIsSet("TARVEL_TEST_ANSWERS"); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("fmMain") &&
            watched->isWidgetType())
            CloseLater(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void CloseLater(QWidget* w) {
        QPointer<QWidget> window(w);
        QTimer::singleShot(0, this, [this, window] {
            if (!window || !window->isVisible() || closeAttempts_ <= 0) return;
            --closeAttempts_;
            window->close();
            CloseLater(window);
        });
    }

    ScriptedAnswerer answerer_;
    int closeAttempts_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    return TarvelMain(argc, argv, [] {
        if (TestHook::Wanted()) new TestHook;  // owned by the application
        return new TfmTarvel();
    });
}
