#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QScrollArea>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <thread>

#include "AppParams.h"
#include "Application.h"
#include "Cp1251.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "Entry.h"
#include "Exceptions.h"
#include "LogFile.h"
#include "SingleInstance.h"
#include "TestFolder.h"
#include "XInput.h"

TEST(Dialogs, AnswererRecordsAndAnswers) {
    ScriptedAnswerer answers;
    answers.Answer(IDYES);
    EXPECT_EQ(MessageBox("Выйти?", "Выход из программы", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDYES);
    // Nothing queued: the default button answers.
    EXPECT_EQ(MessageBox("Выйти?", "Выход из программы", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBox("Ошибка", "Ошибка", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_EQ(MessageBox("?", "?", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    QString value = "1";
    answers.AnswerText("2,5");
    EXPECT_TRUE(InputQuery("Ввод данных", "Введите шаг инкремента :", value));
    EXPECT_EQ(value, "2,5");
    ASSERT_EQ(answers.Calls().size(), 5u);
    EXPECT_EQ(answers.Calls()[0].caption, "Выход из программы");
    EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(answers.Calls()[4].value, "1");
}

// A save box offers the suggested file's name in the folder the user last saved to, else in the
// documents folder (the home folder while there is none), never in the program folder.
TEST(Dialogs, SaveBoxesOfferTheLastFolderOrTheDocumentsNeverTheProgramFolder) {
    TestFolder program;
    const QString home = program.Path("home");
    const QString documents = home + "/Documents";
    const QString saves = program.Path("saves");
    ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(saves));
    const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
    const QString folder = program.Folder();
    struct Step {
        QString suggested;
        QString offered;
        QString answer;  // empty: cancelled
    };
    const Step steps[] = {
        {"", home + "/", ""},
        {"+documents", "", ""},
        {"", documents + "/", ""},
        {folder + "/", documents + "/", ""},
        {folder, documents + "/", ""},
        {folder + "/Template.rtf", documents + "/Template.rtf", folder + "/report.rtf"},
        {"data.txt", documents + "/data.txt", saves + "/data.txt"},
        {folder + "/picture.bmp", saves + "/picture.bmp", ""},
        {"", saves + "/", ""},
    };
    for (const Step& step : steps) {
        if (step.suggested == "+documents") {
            ASSERT_TRUE(QDir().mkpath(documents));
            continue;
        }
        SCOPED_TRACE(step.suggested.toStdString());
        ScriptedAnswerer answers;
        if (step.answer.isEmpty())
            answers.Cancel();
        else
            answers.AnswerText(step.answer);
        QString fileName = step.suggested;
        EXPECT_EQ(SaveFileDialog(fileName, "Экспорт данных", "Текстовые файлы (*.txt)", "txt"),
                  !step.answer.isEmpty());
        ASSERT_EQ(answers.Calls().size(), 1u);
        EXPECT_EQ(answers.Calls()[0].kind, DialogCall::SaveFile);
        EXPECT_EQ(answers.Calls()[0].value, step.offered);
    }
    qputenv("HOME", savedHome);
    if (savedConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

// A widget's picture is saved as a 24-bit BMP where the save box says; a cancelled box writes nothing,
// and a file that cannot be written is reported with its name, never passed over.
TEST(Dialogs, AWidgetPictureIsSavedAsBmpOrItsFailureReported) {
    TestFolder folder;
    QWidget widget;
    widget.resize(40, 30);
    struct Case {
        QString answer;  // empty: cancelled
        bool saved;
        bool fails;
    };
    const Case cases[] = {
        {"", false, false},
        {folder.Path("picture.bmp"), true, false},
        {folder.Path("no such folder/picture.bmp"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        ScriptedAnswerer answers;
        if (c.answer.isEmpty())
            answers.Cancel();
        else
            answers.AnswerText(c.answer);
        if (c.fails) {
            try {
                SaveWidgetPicture(&widget);
                ADD_FAILURE() << "a picture that cannot be written is not reported";
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().contains(c.answer)) << e.Message().toStdString();
            }
            continue;
        }
        EXPECT_EQ(SaveWidgetPicture(&widget), c.saved);
        ASSERT_EQ(answers.Calls().size(), 1u);
        EXPECT_EQ(answers.Calls()[0].caption, "Экспорт данных");
        if (!c.saved) continue;
        const QImage picture(c.answer, "BMP");
        EXPECT_EQ(picture.size(), QSize(40, 30));
        QFile file(c.answer);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray header = file.read(30);
        ASSERT_EQ(header.size(), 30);
        EXPECT_EQ(header.left(2), "BM");
        EXPECT_EQ(uchar(header[28]), 24);  // bits a pixel
    }
}

// A real box belongs to the program's window also when no window is active (right after another box
// has closed), and it stands on top; so do the dialogs and tool windows the program shows.
TEST(Dialogs, RealBoxesBelongToAWindowAndStandOnTop) {
    QMainWindow main;
    main.show();
    QWidget* owner = nullptr;
    bool onTop = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        owner = box->parentWidget();
        onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            if (qobject_cast<QMessageBox*>(box)->buttonRole(b) == QMessageBox::YesRole) b->click();
    });
    EXPECT_EQ(MessageBox("Очистить?", "Подтверждение", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(owner, &main);
    EXPECT_TRUE(onTop);

    KeepDialogsOnTop();
    QDialog dialog(&main);
    QWidget tool(&main, Qt::Tool);
    QWidget plain(&main, Qt::Window);
    for (QWidget* w : {static_cast<QWidget*>(&dialog), &tool, &plain}) w->show();
    EXPECT_TRUE(dialog.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(tool.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(plain.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
}

// A box shows what a person can read however long the data it quotes: a 50 MB path keeps its start and
// end, a long text is cut; the recorded and the real box show the same.
TEST(Dialogs, BoxTextsAreShortened) {
    const QString path =
        QStringLiteral("/home/pupil/") + QString(50 * 1024 * 1024, u'x') + QStringLiteral("/end.ini");
    const QString notFound = QStringLiteral("Эксперимент 11: файл \"%1\" не найден.").arg(path);
    QString words;
    for (int i = 0; i < 5000; ++i) words += QStringLiteral("слово ");
    const struct {
        const char* name;
        QString text;
        QString shown;
    } cases[] = {
        {"short", QStringLiteral("Файл \"a b.ini\" не найден."),
         QStringLiteral("Файл \"a b.ini\" не найден.")},
        {"a huge path", notFound,
         QStringLiteral("Эксперимент 11: файл \"/home/pupil/") + QString(42, u'x') +
             QStringLiteral("\u2026") + QString(46, u'x') + QStringLiteral("/end.ini\" не найден.")},
        {"many short words", words, words.left(8000) + QStringLiteral("\u2026")},
    };
    for (const auto& c : cases) {
        ScriptedAnswerer answers;
        MessageBox(c.text, QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
        ASSERT_EQ(answers.Texts().size(), 1) << c.name;
        EXPECT_EQ(answers.Texts()[0], c.shown) << c.name;
    }
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->accept();
    });
    MessageBox(notFound, QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
    EXPECT_EQ(shown, cases[1].shown);
}

// A text taller than half the screen scrolls inside the box; a long path in it wraps within the box's
// width, so every part of it can be read.
TEST(Dialogs, ALongPathInAScrolledBoxWrapsWithinTheBox) {
    QString text;
    for (int i = 0; i < 80; ++i) text += QStringLiteral("Строка %1 списка.\r\n").arg(i);
    const QString path = QStringLiteral("/home/pupil/") + QString(30, u'a') + u'/' + QString(30, u'b') +
                         u'/' + QString(30, u'c') + QStringLiteral("/end.ini");
    text += QStringLiteral("Файл \"%1\" не найден.").arg(path);
    qreal widest = 0;
    int room = 0;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        const auto* scroll = box->findChild<QScrollArea*>(QStringLiteral("BoxTextScroll"));
        const auto* label = scroll ? qobject_cast<QLabel*>(scroll->widget()) : nullptr;
        if (label) {
            shown = label->text();
            room = label->contentsRect().width();
            // Each paragraph laid out as the label wraps it: no line may be wider than the label.
            for (const QString& paragraph : QString(shown).remove(u'\r').split(u'\n')) {
                QTextLayout layout(paragraph, label->font());
                QTextOption option;
                option.setWrapMode(QTextOption::WordWrap);
                layout.setTextOption(option);
                layout.beginLayout();
                for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                    line.setLineWidth(room);
                    widest = std::max(widest, line.naturalTextWidth());
                }
                layout.endLayout();
            }
        }
        box->accept();
    });
    MessageBox(text, QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
    ASSERT_GT(room, 0);
    EXPECT_LE(widest, room);
    // Nothing of the text is lost to the breaks.
    EXPECT_EQ(shown.remove(QChar(0x200B)), text);
}

// An exception that escapes an event handler is shown in the error box and the loop goes on.
TEST(Application, EscapedExceptionsAreShown) {
    ScriptedAnswerer answers;
    struct Thrower : QObject {
        int kind = 0;
        bool event(QEvent* e) override {
            if (e->type() != QEvent::User) return QObject::event(e);
            if (kind == 0) throw Exception("Нет связи");
            if (kind == 1) throw EAbort();
            throw Exception("Готово.");
        }
    } thrower;
    for (int kind : {0, 1, 2}) {
        thrower.kind = kind;
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&thrower, QEvent::User);
    }
    EXPECT_EQ(answers.Texts(), QStringList({"Нет связи.", "Готово."}));
    EXPECT_EQ(answers.Calls()[0].caption, "Тарвел");
    EXPECT_EQ(answers.Calls()[0].flags & 0xF0, unsigned(MB_ICONERROR));
}

namespace {
struct RuntimeFolder {
    TestFolder dir;
    QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    RuntimeFolder() {
        QDir().mkpath(dir.Path("run"));
        QFile::setPermissions(dir.Path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.Path("run").toLocal8Bit());
        tAppParams::GetInstance().SetArguments({"-LOG"});
    }
    ~RuntimeFolder() {
        qputenv("XDG_RUNTIME_DIR", saved);
        tAppParams::GetInstance().SetArguments({});
    }
};
}  // namespace

TEST(Entry, ARunLogsStartAndStopAndFreesEverything) {
    RuntimeFolder env;
    ScriptedAnswerer answers;
    int created = 0;
    EXPECT_EQ(RunProgram([&] {
                  ++created;
                  EXPECT_NE(dmMain, nullptr);
                  EXPECT_NE(LogFile, nullptr);
                  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                  return new QWidget;
              }),
              0);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(dmMain, nullptr);
    EXPECT_EQ(LogFile, nullptr);
    EXPECT_TRUE(answers.Calls().empty());
    const QStringList lines = cp1251::Decode(env.dir.Read("tarvel.log")).split("\r\n");
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith(" Запуск программы."));
    EXPECT_TRUE(lines[1].endsWith(" Остановка программы."));
    EXPECT_EQ(lines[2], "");
}

// A program settings file that cannot be read (here a pipe, which would never answer) is named in an
// error box once the start screen is up, and the start goes on.
TEST(Entry, ARefusedSettingsFileIsNamedAndTheStartGoesOn) {
    RuntimeFolder env;
    ScriptedAnswerer answers;
    const QString cfg = env.dir.Path("tarvel.cfg");
    ASSERT_EQ(mkfifo(QFile::encodeName(cfg).constData(), 0600), 0);
    int created = 0;
    RunProgram([&] {
        ++created;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return new QWidget;
    });
    EXPECT_EQ(created, 1);
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_TRUE(answers.Calls()[0].text.contains("\"" + cfg + "\" не является обычным файлом"))
        << answers.Calls()[0].text.toStdString();
    EXPECT_EQ(answers.Calls()[0].flags & 0xF0, unsigned(MB_ICONERROR));
    EXPECT_TRUE(cp1251::Decode(env.dir.Read("tarvel.log")).contains(cfg));
}

// Whether a condition holds within the time given, the events handled meanwhile (a window manager
// answers a window's change of state when it comes round to it).
bool Within(int ms, const std::function<bool()>& holds) {
    QElapsedTimer clock;
    clock.start();
    while (!holds()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The window a second start finds minimised: the start screen, or a chapter's window (modal, the
// program's main form meanwhile, the start screen hidden), maximised before it was minimised or not.
struct Minimised {
    bool chapter = false;
    bool maximized = false;
};

// A second start (here from another thread of this process) does not run: it asks the running copy
// for its window, which comes back from the task bar to the front before the second start ends, in
// the state it had: maximised stays maximised. On an X display (test_startup_x11) a window manager
// (openbox) minimises and shows the windows, and tells a minimised window's state as minimised alone.
TEST(Entry, ASecondStartRestoresAndRaisesTheRunningCopy) {
    XInput x;
    QProcess manager;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        ASSERT_TRUE(x.Ready()) << "no X display or no XTEST library (libxtst6)";
        ASSERT_NO_FATAL_FAILURE(StartWindowManager(manager, x));
    }
    for (const Minimised c : {Minimised{false, false}, Minimised{true, true}, Minimised{true, false}}) {
        SCOPED_TRACE(testing::Message() << (c.chapter ? "a chapter's window" : "the start screen")
                                        << (c.maximized ? ", maximised" : ""));
        RuntimeFolder env;
        ScriptedAnswerer answers;
        QWidget other;
        std::thread second;
        bool secondRuns = true, shown = false, minimized = true, maximized = !c.maximized, active = false;
        RunProgram([&] {
            auto* startScreen = new QWidget;
            QTimer::singleShot(0, qApp, [&, startScreen] {
                QWidget* window = startScreen;
                if (c.chapter) {
                    // As a chapter's button opens it.
                    startScreen->hide();
                    window = new QWidget(startScreen, Qt::Window);
                    window->setWindowModality(Qt::ApplicationModal);
                    TarvelApplication::SetMainForm(window);
                }
                if (c.maximized)
                    window->showMaximized();
                else
                    window->show();
                shown = Within(10000,
                               [&] { return window->isMaximized() == c.maximized && window->isVisible(); });
                window->showMinimized();
                shown = shown && Within(10000, [&] { return window->isMinimized(); });
                other.show();
                other.activateWindow();
                second = std::thread([&, window] {
                    tSingleInstance guard;
                    secondRuns = guard.TryRun();
                    QMetaObject::invokeMethod(qApp, [&, window] {
                        // The window system's answer: shown, in its state, and active.
                        Within(10000, [&] {
                            return !window->isMinimized() && window->isMaximized() == c.maximized &&
                                   QApplication::activeWindow() == window;
                        });
                        minimized = window->isMinimized();
                        maximized = window->isMaximized();
                        active = QApplication::activeWindow() == window;
                        QCoreApplication::quit();
                    });
                });
            });
            return startScreen;
        });
        second.join();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(secondRuns);
        EXPECT_FALSE(minimized);
        EXPECT_EQ(maximized, c.maximized);
        EXPECT_TRUE(active);
        EXPECT_TRUE(answers.Calls().empty());
    }
    if (manager.state() != QProcess::NotRunning) {
        manager.terminate();
        manager.waitForFinished();
    }
}

TEST(Entry, AFailingStartIsShownLoggedAndReleasesTheLock) {
    RuntimeFolder env;
    ScriptedAnswerer answers;
    RunProgram([]() -> QWidget* { throw Exception("Нет экрана"); });
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].text, "Нет экрана");
    EXPECT_EQ(answers.Calls()[0].caption, "Ошибка");
    EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_LAB_STYLE | MB_ICONERROR));
    EXPECT_TRUE(cp1251::Decode(env.dir.Read("tarvel.log")).contains(" Нет экрана\r\n\r\n"));

    RunProgram([]() -> QWidget* { throw 42; });
    ASSERT_EQ(answers.Calls().size(), 2u);
    EXPECT_EQ(answers.Calls()[1].text, "Non-VCL Exception");

    RunProgram([]() -> QWidget* { throw EAbort(); });
    EXPECT_EQ(answers.Calls().size(), 2u);  // an abort ends quietly

    // The log directory cannot be written: the file error is shown.
    QFile::remove(env.dir.Path("tarvel.log"));
    QDir().mkpath(env.dir.Path("tarvel.log"));
    RunProgram([]() -> QWidget* { return new QWidget; });
    ASSERT_EQ(answers.Calls().size(), 3u);
    EXPECT_TRUE(answers.Calls()[2].text.contains("tarvel.log")) << answers.Calls()[2].text.toStdString();
}
