// Every dialog and window the program opens lies within the screen where it can be used, at 1024×768
// and at 1600×1000 (two screens of Qt's offscreen platform side by side); a window the user opens
// stands above the floating processing window, which closes from inside; the calibration table's
// open box starts where tables are saved, takes a typed name and keeps the keyboard after an error;
// a box over a long list fits the screen, a box waits while another is shown, a box closes as cancelled
// with the window that asked it, and a failure is said over the window whose command failed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <memory>

#include "ActionList.h"
#include "Application.h"
#include "BoxOwners.h"
#include "CameraTestSupport.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "Experiment.h"
#include "FloatingWindow.h"
#include "TGG3DControl.h"
#include "TGG3DHelp.h"
#include "TestFolder.h"
#include "TfmAbout.h"
#include "TfmAxisSetup.h"
#include "TfmCalibrate.h"
#include "TfmCaptureFormat.h"
#include "TfmChartSetup.h"
#include "TfmChooseCoords.h"
#include "TfmChooseFunctions.h"
#include "TfmColumnSelect.h"
#include "TfmColumnSetup.h"
#include "TfmCommand.h"
#include "TfmCorrector.h"
#include "TfmFirmwareUpdate.h"
#include "TfmG577Process.h"
#include "TfmGain.h"
#include "TfmID.h"
#include "TfmImgProcess.h"
#include "TfmInfo.h"
#include "TfmL149_Params.h"
#include "TfmLimits.h"
#include "TfmLinearization.h"
#include "TfmPreProcessSetup.h"
#include "TfmPreview.h"
#include "TfmProcess.h"
#include "TfmProcessSetup.h"
#include "TfmProgress.h"
#include "TfmReport.h"
#include "TfmSensor.h"
#include "TfmSetFreq.h"
#include "TfmSettings.h"
#include "TfmTable.h"
#include "TfmV047_Choose.h"
#include "TfmV949_Params.h"
#include "TfmV999_Params.h"
#include "TfmVideoCompress.h"
#include "TfmVideoFileInfo.h"
#include "TfmVideoSelect.h"
#include "TfmVideoStep.h"
#include "TfmY747_Params.h"
#include "TfmY749_Params.h"
#include "tAviReader.h"

namespace {

const QRect kSmall(0, 0, 1024, 768);
const QRect kLarge(1024, 0, 1600, 1000);

// Waits for a condition while the program runs on; false when it has not come within the bound.
bool WaitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 10000);
}

QString Rect(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A main window filling one screen, with a sensor window (a child, as in the main window's area) at
// one of its corners: the window a dialog is opened from.
struct Desk {
    QMainWindow main;
    QWidget* sensor;
    Desk(const QRect& screen, bool bottomRight) {
        main.setGeometry(screen.adjusted(2, 2, -2, -2));
        sensor = new QWidget(&main);
        sensor->resize(320, 240);
        sensor->move(bottomRight ? QPoint(main.width() - 330, main.height() - 250) : QPoint(10, 10));
        main.show();
        main.activateWindow();
        WaitFor([this] { return QApplication::activeWindow() == &main; });
    }
};

struct WindowCase {
    const char* name;
    std::function<QWidget*(QWidget* owner)> make;
    bool maximized = false;  // shown as the program shows it: maximized
};

std::vector<WindowCase> EveryWindow() {
    static tAviFileInfo avi;
    return {
        {"TfmAbout", [](QWidget* o) { return new TfmAbout(o); }},
        {"TfmProgress", [](QWidget* o) { return new TfmProgress(o); }},
        {"TfmID", [](QWidget* o) { return new TfmID(o, nullptr); }},
        {"TfmFirmwareUpdate", [](QWidget* o) { return new TfmFirmwareUpdate(o); }},
        {"TGG3DControl", [](QWidget* o) { return new TGG3DControl(o); }},
        {"TGG3DHelp", [](QWidget* o) { return new TGG3DHelp(o); }},
        {"TfmAxisSetup", [](QWidget* o) { return new TfmAxisSetup(o); }},
        {"TfmProcessSetup", [](QWidget* o) { return new TfmProcessSetup(o); }},
        {"TfmChooseFunctions", [](QWidget* o) { return new TfmChooseFunctions(o); }},
        {"TfmSensor", [](QWidget* o) { return new TfmSensor(o); }},
        {"TfmChartSetup", [](QWidget* o) { return new TfmChartSetup(o); }},
        {"TfmColumnSelect", [](QWidget* o) { return new TfmColumnSelect(o); }},
        {"TfmColumnSetup", [](QWidget* o) { return new TfmColumnSetup(o); }},
        {"TfmCalibrate", [](QWidget* o) { return new TfmCalibrate(o, 'B'); }},
        {"TfmLinearization", [](QWidget* o) { return new TfmLinearization(o); }},
        {"TfmPreProcessSetup", [](QWidget* o) { return new TfmPreProcessSetup(o); }},
        {"TfmLimits", [](QWidget* o) { return new TfmLimits(o); }},
        {"TfmGain", [](QWidget* o) { return new TfmGain(o); }},
        {"TfmSetFreq", [](QWidget* o) { return new TfmSetFreq(o, 100, 1000, 1); }},
        // The table belongs to the window active when it is made.
        {"TfmTable",
         [](QWidget*) {
             return new TfmTable({QStringLiteral("1\t2"), QStringLiteral("3\t4")});
         }},
        {"TfmCorrector", [](QWidget* o) { return new TfmCorrector(o); }},
        {"TfmChooseCoords", [](QWidget* o) { return new TfmChooseCoords(o); }},
        {"TfmL149_Params", [](QWidget* o) { return new TfmL149_Params(o); }},
        {"TfmV949_Params", [](QWidget* o) { return new TfmV949_Params(o); }},
        {"TfmY747_Params", [](QWidget* o) { return new TfmY747_Params(o); }},
        {"TfmY749_Params", [](QWidget* o) { return new TfmY749_Params(o); }},
        {"TfmSettings", [](QWidget* o) { return new TfmSettings(o); }},
        {"TfmV999_Params", [](QWidget* o) { return new TfmV999_Params(o); }},
        {"TfmG577Process", [](QWidget* o) { return new TfmG577Process(o); }},
        {"TfmVideoStep", [](QWidget* o) { return new TfmVideoStep(o, 250, 25); }},
        {"TfmImgProcess", [](QWidget* o) { return new TfmImgProcess(o); }},
        {"TfmVideoFileInfo",
         [](QWidget* o) { return new TfmVideoFileInfo(o, avi, QStringLiteral("a.avi")); }},
        {"TfmV047_Choose", [](QWidget* o) { return new TfmV047_Choose(o); }},
        {"TfmInfo", [](QWidget* o) { return new TfmInfo(o); }},
        {"TfmCommand", [](QWidget* o) { return new TfmCommand(o, nullptr); }},
        {"TfmPreview", [](QWidget* o) { return new TfmPreview(o); }},
        {"TfmCaptureFormat",
         [](QWidget* o) {
             return new TfmCaptureFormat(o, QStringLiteral("Камера"), {{640, 480, 30}, {1920, 1080, 30}},
                                         {640, 480, 30});
         }},
        // The camera choice shows while its preview is being made, before the preview shows.
        {"TfmVideoSelect", [](QWidget* o) { return new TfmVideoSelect(new TfmPreview(o)); }},
        {"TfmVideoCompress", [](QWidget* o) { return new TfmVideoCompress(o); }},
        {"TfmPreProcessTpl", [](QWidget* o) { return NewDependencyWindow(o->window()); }},
        {"TfmProcess", [](QWidget* o) { return new TfmProcess(o->window()); }},
        {"TfmReport", [](QWidget* o) { return new TfmReport(o->window(), QStringLiteral("Template.rtf")); },
         true},
        {"QMessageBox",
         [](QWidget* o) {
             return new QMessageBox(QMessageBox::Question, QStringLiteral("Подтверждение"),
                                    QStringLiteral("Очистить таблицу накопленных данных?"),
                                    QMessageBox::Yes | QMessageBox::No, o);
         }},
        {"QInputDialog", [](QWidget* o) { return new QInputDialog(o); }},
        {"QFileDialog", [](QWidget* o) { return new QFileDialog(o, QStringLiteral("Экспорт таблицы")); }},
    };
}

}  // namespace

// Each window, opened from a sensor window at the main window's top left and at its bottom right
// corner on either screen, lies wholly within that screen's available area.
TEST(Placement, EveryDialogAndWindowLiesWithinItsScreen) {
    KeepDialogsOnTop();
    ScriptedAnswerer answers;  // a report without its template says so in a box
    TestFolder folder;
    ASSERT_NO_FATAL_FAILURE(cameratest::InstallCameras(folder, "[camera]\nformats = 64x48@25\n"));
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    for (const QRect& screen : {kSmall, kLarge}) {
        for (bool bottomRight : {false, true}) {
            Desk desk(screen, bottomRight);
            const QRect area = QGuiApplication::screenAt(screen.center())->availableGeometry();
            ASSERT_EQ(area, screen);
            for (const WindowCase& c : EveryWindow()) {
                std::unique_ptr<QWidget> window(c.make(desk.sensor));
                if (c.maximized)
                    window->showMaximized();
                else
                    window->show();
                const QRect frame = window->frameGeometry();
                EXPECT_TRUE(area.contains(frame))
                    << c.name << " at " << Rect(frame).toStdString() << " on " << Rect(area).toStdString()
                    << (bottomRight ? ", opened at the bottom right" : ", opened at the top left");
                window->hide();
                // A window shown again after its owner moved (a dialog kept for the next time) is put
                // back within the screen too.
                if (c.maximized) continue;
                desk.main.move(desk.main.pos() + QPoint(bottomRight ? 60 : -60, 0));
                window->show();
                EXPECT_TRUE(area.contains(window->frameGeometry()))
                    << c.name << " shown again at " << Rect(window->frameGeometry()).toStdString() << " on "
                    << Rect(area).toStdString();
                desk.main.move(desk.main.pos() - QPoint(bottomRight ? 60 : -60, 0));
            }
        }
    }
}

// A window larger than the screen is made to fit it.
TEST(Placement, AWindowLargerThanTheScreenIsMadeToFit) {
    KeepDialogsOnTop();
    Desk desk(kSmall, true);
    QWidget window(&desk.main, Qt::Window);
    window.resize(1400, 900);
    window.show();
    EXPECT_TRUE(kSmall.contains(window.frameGeometry())) << Rect(window.frameGeometry()).toStdString();
}

// The floating processing window stands above the main window alone: for the window manager it
// belongs to the main window (transient for it) and never stays on top of every window, so the report
// opened over it, and another program's window, stand above it; it stays so while the report is the
// active window and once the main window is again. It closes from its own corner where no window
// manager gives it a title bar.
TEST(FloatingWindow, TheReportStandsAboveTheProcessingWindowWhichClosesFromInside) {
    KeepDialogsOnTop();
    ScriptedAnswerer answers;
    TestFolder folder;
    Desk desk(kLarge, false);
    auto* process = new TfmProcess(&desk.main);
    process->LoadExperiment(tMyExperiment());
    process->resize(desk.main.width() * 2 / 3, desk.main.height() * 2 / 3);
    process->show();
    auto aboveOwnerOnly = [process, &desk] {
        return process->windowHandle()->transientParent() == desk.main.windowHandle() &&
               !(process->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    };
    EXPECT_TRUE(aboveOwnerOnly());

    // As the main window's "Отчет" opens it.
    TfmReport report(&desk.main, QStringLiteral("Template.rtf"));
    report.showMaximized();
    report.raise();
    report.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &report; }));
    EXPECT_TRUE(aboveOwnerOnly());
    EXPECT_TRUE(process->isVisible());

    desk.main.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &desk.main; }));
    EXPECT_TRUE(aboveOwnerOnly());

    auto* close = process->findChild<QToolButton*>(QStringLiteral("sbClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(process->isHidden());
    delete process;
}

// With several floating windows up over the main window, a dialog shown while the main window is the
// active one belongs, for the window manager, to the floating window brought up last: the one shown
// last, then the one made active last, whatever order the program's list of windows holds them in.
TEST(FloatingWindow, ADialogBelongsToTheFloatingWindowBroughtUpLast) {
    KeepDialogsOnTop();
    Desk desk(kLarge, false);
    std::vector<std::unique_ptr<QWidget>> floating;
    for (int i = 0; i < 6; ++i) {
        floating.push_back(std::make_unique<QWidget>(&desk.main, Qt::Dialog));
        floating.back()->setObjectName(QStringLiteral("floating%1").arg(i));
        floating.back()->resize(200, 150);
        FloatOverOwner(floating.back().get());
    }
    auto activate = [](QWidget* w) {
        w->activateWindow();
        return WaitFor([w] { return QApplication::activeWindow() == w; });
    };
    // The owner of a dialog shown now, by name.
    auto owner = [&desk] {
        QDialog dialog(&desk.main);
        dialog.setAttribute(Qt::WA_ShowWithoutActivating);
        dialog.show();
        const QWindow* parent = dialog.windowHandle() ? dialog.windowHandle()->transientParent() : nullptr;
        QString name;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (parent && w->windowHandle() == parent) name = w->objectName();
        dialog.hide();
        return name.toStdString();
    };
    for (const int order : {0, 1}) {
        SCOPED_TRACE(order);
        for (int k = 0; k < 6; ++k) floating[order ? 5 - k : k]->hide();
        for (int k = 0; k < 6; ++k) {
            QWidget* w = floating[order ? 5 - k : k].get();
            w->show();
            ASSERT_TRUE(activate(&desk.main));
            EXPECT_EQ(w->windowHandle()->transientParent(), desk.main.windowHandle());
            EXPECT_EQ(owner(), w->objectName().toStdString());
        }
    }
    for (const int k : {2, 4, 0, 3}) {
        ASSERT_TRUE(activate(floating[k].get()));
        ASSERT_TRUE(activate(&desk.main));
        EXPECT_EQ(owner(), floating[k]->objectName().toStdString());
    }
}

namespace {

// Runs the open box of a calibration dialog: at, when the real box shows, with the box.
void WhenTheOpenBoxShows(const std::function<void(QFileDialog*, QLineEdit*)>& at) {
    QTimer::singleShot(0, [at] {
        QFileDialog* box = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            return box && box->isActiveWindow();
        }));
        auto* name = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        at(box, name);
    });
}

}  // namespace

// The open box starts in the folder the table was saved to, never the program folder, and a name typed
// there opens the file, with or without its ".txt".
TEST(CalibrationFileBox, OpensWhereTablesAreSavedAndTakesATypedName) {
    KeepDialogsOnTop();
    TestFolder program;
    QTemporaryDir documents;
    const QStringList rows = {QStringLiteral("0.5=10"), QStringLiteral("3=35.5")};
    {
        TfmCalibrate saving(nullptr, 'B');
        saving.SetRows(rows);
        ScriptedAnswerer answers;
        answers.AnswerText(documents.filePath(QStringLiteral("table.txt")));
        saving.sbSaveClick();
    }
    Desk desk(kSmall, true);
    for (const char* typed : {"table", "table.txt"}) {
        TfmCalibrate loading(desk.sensor, 'B');
        loading.show();
        QString shown;
        WhenTheOpenBoxShows([&](QFileDialog* box, QLineEdit* name) {
            shown = box->directory().absolutePath();
            QTest::keyClicks(name, QString::fromLatin1(typed));
            QTest::keyClick(name, Qt::Key_Return);
        });
        loading.sbLoadClick();
        EXPECT_EQ(shown, QDir(documents.path()).absolutePath()) << typed;
        EXPECT_EQ(loading.Rows(), rows) << typed;
    }
}

// A name that is not there is said in a box; once it is closed the name field has the keyboard again,
// and the box is cancelled with the rows as they were.
TEST(CalibrationFileBox, TheNameFieldKeepsTheKeyboardAfterAnError) {
    KeepDialogsOnTop();
    TestFolder program;
    Desk desk(kSmall, false);
    TfmCalibrate loading(desk.sensor, 'B');
    loading.SetRows({QStringLiteral("1=2")});
    loading.show();
    QString said;
    bool keyboardBack = false;
    WhenTheOpenBoxShows([&](QFileDialog* box, QLineEdit* name) {
        QTimer::singleShot(0, [&] {
            QMessageBox* error = nullptr;
            // The person reads the box, which has the keyboard, and presses Enter.
            ASSERT_TRUE(WaitFor([&] {
                error = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                return error && error->isActiveWindow();
            }));
            said = error->text();
            QTest::keyClick(error, Qt::Key_Return);
        });
        QTest::keyClicks(name, QStringLiteral("missing"));
        QTest::keyClick(name, Qt::Key_Return);
        keyboardBack = WaitFor([&] { return QApplication::focusWidget() == name && box->isActiveWindow(); });
        QTest::keyClick(box, Qt::Key_Escape);
    });
    loading.sbLoadClick();
    EXPECT_TRUE(said.contains(QStringLiteral("missing"))) << said.toStdString();
    EXPECT_TRUE(keyboardBack);
    EXPECT_EQ(loading.Rows(), QStringList({QStringLiteral("1=2")}));
}

namespace {

// The message box of the program that shows, if any.
QMessageBox* ShownMessageBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

int ShownMessageBoxes() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++count;
    return count;
}

// Presses a box's button of that text with the mouse.
void Press(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
        if (b->text().remove(u'&') == text) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no button " << text.toStdString();
}

}  // namespace

// A box over a long list (a file's many bad lines) fits the screen: the list scrolls inside it and OK
// stays in sight, where a person presses it.
TEST(Boxes, ALongListScrollsInsideABoxThatFitsTheScreen) {
    KeepDialogsOnTop();
    struct Case {
        const char* name;
        QRect screen;
        int lines;
        int repeats;  // how many times each line repeats its damaged text
    };
    // Many short lines; the chooser's ~25 bad lines of a list, each long enough to wrap.
    for (const Case& c : {Case{"short lines", kSmall, 60, 1}, Case{"wrapped lines", kLarge, 25, 4}}) {
        SCOPED_TRACE(c.name);
        Desk desk(c.screen, false);
        QStringList lines;
        for (int i = 1; i <= c.lines; ++i)
            lines << QStringLiteral("Строка %1: ").arg(i) +
                         QStringLiteral("«%1;значение;ещё значение» не является числом. ")
                             .arg(i)
                             .repeated(c.repeats);
        QRect frame, ok;
        QTimer::singleShot(0, [&] {
            QMessageBox* box = nullptr;
            ASSERT_TRUE(WaitFor([&] { return (box = ShownMessageBox()) != nullptr; }));
            frame = box->frameGeometry();
            QAbstractButton* button = box->buttons().value(0);
            ASSERT_NE(button, nullptr);
            ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            Press(box, QStringLiteral("OK"));
        });
        EXPECT_EQ(
            MessageBox(lines.join(QStringLiteral("\r\n")), QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR),
            IDOK);
        EXPECT_TRUE(c.screen.contains(frame)) << Rect(frame).toStdString();
        EXPECT_TRUE(c.screen.contains(ok)) << Rect(ok).toStdString();
    }
}

// A box asked while another shows (a device's error, then the question about pulled devices) waits
// until the one shown is answered: a person never meets two boxes on top of each other.
TEST(Boxes, ABoxAskedWhileAnotherShowsWaitsForItsAnswer) {
    KeepDialogsOnTop();
    Desk desk(kSmall, false);
    int second = 0;
    int shownTogether = 0;
    QString secondText;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitFor([] { return ShownMessageBox() != nullptr; }));
        // As a notice handled while the first box waits asks its question.
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                // The question does not show while the error's box is unanswered.
                QTest::qWait(300);
                shownTogether = ShownMessageBoxes();
                Press(ShownMessageBox(), QStringLiteral("OK"));
                QTimer::singleShot(0, [&] {
                    ASSERT_TRUE(WaitFor([] { return ShownMessageBox() != nullptr; }));
                    secondText = ShownMessageBox()->text();
                    // (No in the language of the question's text)
                    QTest::mouseClick(ShownMessageBox()->button(QMessageBox::No), Qt::LeftButton);
                });
            });
            second = MessageBox(QStringLiteral("Продолжить работу с данными?"), QStringLiteral("Внимание"),
                                MB_YESNO | MB_ICONWARNING);
        });
    });
    EXPECT_EQ(MessageBox(QStringLiteral("Ошибка получения данных от измерительного устройства."),
                         QStringLiteral("Внимание"), MB_OK | MB_ICONWARNING),
              IDOK);
    EXPECT_EQ(shownTogether, 1);
    EXPECT_EQ(secondText, QStringLiteral("Продолжить работу с данными?"));
    EXPECT_EQ(second, IDNO);
}

// A window goes while a box it asked waits: the box closes as cancelled, and the window is freed only
// once the call that asked has returned (its handler may still use it); a box the going window asks
// then is not shown.
TEST(Boxes, ABoxOfAWindowThatGoesClosesAsCancelledAndTheWindowOutlivesItsCall) {
    KeepDialogsOnTop();
    Desk desk(kSmall, false);
    QPointer<QWidget> window = new QWidget(&desk.main);
    NoteWindowMade(window);
    window->show();
    bool aliveAfterTheBox = false;
    bool secondShown = false;
    QTimer::singleShot(0, [&] {
        QFileDialog* box = nullptr;
        ASSERT_TRUE(
            WaitFor([&] { return (box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())); }));
        FreeWindowAfterItsBoxes(window);
        QTimer::singleShot(0, [&] { secondShown = ShownMessageBox() != nullptr; });
    });
    {
        const tAskingWindow asking(window);
        QString name = QStringLiteral("export.txt");
        EXPECT_FALSE(SaveFileDialog(name, QStringLiteral("Экспорт данных"), QStringLiteral("*.txt"),
                                    QStringLiteral("txt")));
        aliveAfterTheBox = !window.isNull();
        EXPECT_EQ(MessageBox(QStringLiteral("Нет данных для экспорта."), QStringLiteral("Информация"), MB_OK),
                  IDCANCEL);
    }
    EXPECT_TRUE(aliveAfterTheBox);
    EXPECT_FALSE(secondShown);
    EXPECT_TRUE(WaitFor([&] { return window.isNull(); }));
}

// The failure of a stay-on-top window's command (an export to where nothing can be written) is said
// in a box that stands over that window, not under it.
TEST(Boxes, AFailureOfTheProcessingWindowIsSaidOverIt) {
    KeepDialogsOnTop();
    TestFolder folder;
    Desk desk(kSmall, false);
    auto* process = new TfmProcess(&desk.main);
    process->LoadExperiment(tMyExperiment());
    process->show();
    process->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == process; }));
    QWidget* saveOwner = nullptr;
    WhenTheOpenBoxShows([&](QFileDialog* box, QLineEdit* name) {
        saveOwner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        QTest::keyClicks(name, QStringLiteral("/proc/tarvel-export.bmp"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    QString failure;
    try {
        process->alMain->Trigger(process->alMain->Find(QStringLiteral("acTableExportPicture")));
    } catch (const Exception& e) {
        failure = e.Message();
    }
    ASSERT_FALSE(failure.isEmpty());
    // Whichever window is active when the failure is said (the window system may not have given the
    // keyboard back yet, or the user clicked the main window), it is said over the processing window.
    desk.main.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &desk.main; }));
    QWidget* failureOwner = nullptr;
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = ShownMessageBox()) != nullptr; }));
        failureOwner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        Press(box, QStringLiteral("OK"));
    });
    // As the application shows a failure that left a handler.
    TarvelApplication::ShowException(failure);
    EXPECT_EQ(saveOwner, process);
    EXPECT_EQ(failureOwner, process);
    delete process;
}

// Two screens side by side, as the offscreen platform is told in a file of its own; under X (the
// keyboard tests) the server's screen.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir config;
    if (qgetenv("QT_QPA_PLATFORM") != "xcb") {
        const QString file = config.filePath(QStringLiteral("screens.json"));
        WriteFile(file, R"({"screens": [
            {"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768},
            {"name": "large", "x": 1024, "y": 0, "width": 1600, "height": 1000}]})");
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toLocal8Bit());
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
