#include "Entry.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "AppParams.h"
#include "Application.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "LogFile.h"
#include "Paths.h"
#include "SingleInstance.h"
#include "StringTable.h"
#include "TextFile.h"

void ShowFatalError(const QString& message) {
    MessageBox(message, LoadStr(20000), MB_LAB_STYLE | MB_ICONERROR);
}

namespace {

// The program ends when the start screen closes, and only then: a box or a chapter window that closes
// while the start screen is hidden is no last window.
class EndWithStartScreen : public QObject {
public:
    explicit EndWithStartScreen(QWidget* startScreen) : QObject(startScreen) {
        startScreen->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            // Looked at once the close has run: a close that was refused leaves the screen shown.
            QPointer<QWidget> screen(static_cast<QWidget*>(watched));
            QTimer::singleShot(0, this, [screen] {
                if (screen && !screen->isVisible()) QCoreApplication::quit();
            });
        }
        return false;
    }
};

// Steps that run while the log exists: an Exception (other than EAbort) is logged before it goes on.
template <typename F>
void Logged(F&& step) {
    try {
        step();
    } catch (const EAbort& e) {
        throw EAbort(e.Message());
    } catch (const Exception& e) {
        LogLine(e.Message() + QStringLiteral("\r\n"));
        throw Exception(e.Message());
    }
}

}  // namespace

int TarvelMain(int argc, char** argv, const StartScreenFactory& createStartScreen) {
    // A write past the account's file size limit fails with its error and a box, from the first one.
    textfile::SurviveFailedWrites();
    TarvelApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();
    tAppParams::GetInstance().SetArguments(args);
    return RunProgram(createStartScreen);
}

int RunProgram(const StartScreenFactory& createStartScreen) {
    std::unique_ptr<QWidget> startScreen;
    tSingleInstance guard;
    // Runs on every path once this copy owns the lock: the windows, the data module and the log go,
    // and the lock is released before any error box is shown.
    auto release = [&] {
        startScreen.reset();
        delete dmMain;
        dmMain = nullptr;
        delete LogFile;
        LogFile = nullptr;
        guard.Release();
    };
    try {
        if (!guard.TryRun()) return 0;
        guard.OnRestore = [] { TarvelApplication::RestoreMainForm(); };
        try {
            LogFile = new tLogFile(ChangeFileExt(ProgramPath(), QStringLiteral(".log")));
            Logged([&] {
                LogFile->WriteLine(LoadStr(5000));
                // A file written in place when the program was killed (a power cut) gets its old bytes
                // back before any file is read; the box says so once the start screen is up.
                const QStringList putBack = textfile::PutBackKept();
                for (const QString& line : putBack) LogLine(line + QStringLiteral("\r\n"));
                if (!putBack.isEmpty())
                    QTimer::singleShot(0, qApp, [text = putBack.join(u'\n')] {
                        MessageBox(text, TarvelApplication::Title(), MB_LAB_STYLE | MB_ICONWARNING);
                    });
                dmMain = new TdmMain();
                // A settings file that was refused is named in a box once the start screen is up (a
                // scripted run's steps can answer it then).
                if (!dmMain->SettingsRefusal.isEmpty()) {
                    LogLine(dmMain->SettingsRefusal + QStringLiteral("\r\n"));
                    QTimer::singleShot(0, qApp, [text = dmMain->SettingsRefusal] {
                        TarvelApplication::ShowException(text);
                    });
                }
                // A chapter from the command line runs while the start screen is made.
                QGuiApplication::setQuitOnLastWindowClosed(false);
                KeepDialogsOnTop();
                startScreen.reset(createStartScreen());
                new EndWithStartScreen(startScreen.get());
                TarvelApplication::SetMainForm(startScreen.get());
                startScreen->show();
                QApplication::exec();
                LogFile->WriteLine(LoadStr(5001) + QStringLiteral("\r\n"));
            });
        } catch (...) {
            release();
            throw;
        }
        release();
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowFatalError(e.Message());
    } catch (...) {
        ShowFatalError(QStringLiteral("Non-VCL Exception"));
    }
    return 0;
}
