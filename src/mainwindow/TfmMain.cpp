#include "TfmMain.h"

#include "BLELibrary.h"
#include "FTDILibrary.h"
#include "Library.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QStatusBar>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "ActionList.h"
#include "CameraServices.h"
#include "ConcurrentStop.h"
#include "DataModule.h"
#include "Device.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FloatingWindow.h"
#include "LabMessageEvent.h"
#include "NamedControl.h"
#include "Paths.h"
#include "ProcessOption.h"
#include "Settings.h"
#include "StringList.h"
#include "StringTable.h"
#include "TfmAbout.h"
#include "TfmMultiSensor.h"
#include "TfmPreProcessSetup.h"
#include "TfmProcess.h"
#include "TfmReport.h"
#include "TfmTT.h"
#include "Timer.h"
#include "tAutoAdd.h"
#include "tBusyGuard.h"
#include "tProgramSettings.h"
#include "tScriptRunner.h"

TfmMain* fmMain = nullptr;

namespace {

struct ActionDef {
    QAction* TfmMain::*member;
    const char* name;
    const char* caption;
    const char* shortcut;
    const char* hint;
};

// Every action of the main window; each of the main window's Create...Actions functions wires the handlers
// of the actions it serves. An action's object name is the name of the member that holds it.
#define TARVEL_MAIN_ACTION(member) &TfmMain::member, #member
const ActionDef kActions[] = {
    {TARVEL_MAIN_ACTION(acFileExit), "Выход...", "Alt+X", ""},
    {TARVEL_MAIN_ACTION(acHelpAbout), "&О программе...", "Ctrl+F1", ""},
    {TARVEL_MAIN_ACTION(acHelpContent), "&Справка...", "F1", ""},
    {TARVEL_MAIN_ACTION(acMeasureConnect), "Подключение...", "",
     "Осуществить поиск устройств и подключиться к к ним"},
    {TARVEL_MAIN_ACTION(acMeasureChooseExperiment), "Выбор эксперимента...", "Alt+C", ""},
    {TARVEL_MAIN_ACTION(acMeasureStart), "&Старт", "Ctrl+S", ""},
    {TARVEL_MAIN_ACTION(acMeasureStop), "С&топ", "Ctrl+T", ""},
    {TARVEL_MAIN_ACTION(acWindowTileHorizontal), "Мозаика &горизонтальная", "", ""},
    {TARVEL_MAIN_ACTION(acWindowTileVertical), "Мозаика &вертикальная", "", ""},
    {TARVEL_MAIN_ACTION(acWindowCascade), "&Каскад", "", ""},
    {TARVEL_MAIN_ACTION(acWindowCloseAll), "&Закрыть все", "", ""},
    {TARVEL_MAIN_ACTION(acServiceSetup), "&Настройки...", "", ""},
    {TARVEL_MAIN_ACTION(acServiceEditExperiments), "&Редактор экспериементов...", "", ""},
    {TARVEL_MAIN_ACTION(acMeasureList), "&Опрос портов...", "Ctrl+L",
     "Получить список подключенных датчиков"},
    {TARVEL_MAIN_ACTION(acMeasureInfo), "&Устройства...", "Ctrl+I",
     "Получить информацию о подключенных устройствах"},
    {TARVEL_MAIN_ACTION(acMeasureReset), "&Сброс", "", "Произвести сброс подключенных устройств"},
    {TARVEL_MAIN_ACTION(acMeasureTest), "&Тестирование...", "", "Протестировать канал передачи данных"},
    {TARVEL_MAIN_ACTION(acMeasureParams), "&Параметры...", "Ctrl+Alt+Z", ""},
    {TARVEL_MAIN_ACTION(acMeasureFlash), "&Прошивка...", "Ctrl+Alt+X", "Обновление прошивки"},
    {TARVEL_MAIN_ACTION(acMeasureID), "Идентификация устройства", "Ctrl+Alt+A", ""},
    {TARVEL_MAIN_ACTION(acMeasureCmd), "Консоль команд", "Ctrl+Alt+C", ""},
    {TARVEL_MAIN_ACTION(acMeasureCamera), "&Камера...", "", ""},
    {TARVEL_MAIN_ACTION(acDataProcess), "Обработка", "", ""},
    {TARVEL_MAIN_ACTION(acDataPreProcess), "&Представление", "", ""},
    {TARVEL_MAIN_ACTION(acDataReport), "&Отчет", "", ""},
    {TARVEL_MAIN_ACTION(acMeasureOnce), "&Периодические измерения...", "",
     "Показать окно периодических измерений"},
    {TARVEL_MAIN_ACTION(acMeasureOnceTimeout), "&Интервал...", "",
     "Задать интервал для периодических измерений"},
    {TARVEL_MAIN_ACTION(acMeasureSavePoint), "&Запомнить", "Space", ""},
    {TARVEL_MAIN_ACTION(acMeasureDropPoint), "&Удалить", "Backspace", ""},
    {TARVEL_MAIN_ACTION(acMeasureTable), "&Таблица...", "", "Выводит таблицу всех собранных данных"},
    {TARVEL_MAIN_ACTION(acMeasureTableExport), "&Экспорт...", "",
     "Экспорт всех собранных данных во внешний файл"},
    {TARVEL_MAIN_ACTION(acServiceRunExt), "&Запуск внешней программы", "", "Запустить внешнюю программу"},
    {TARVEL_MAIN_ACTION(acServiceContinue), "&Продолжить кривую...", "",
     "Заменить или продолжить кривую на графике"},
};
#undef TARVEL_MAIN_ACTION

// The actions enabled from the start; the others stay disabled until their update handlers enable them.
QAction* TfmMain::*const kOwnActions[] = {&TfmMain::acFileExit, &TfmMain::acHelpAbout,
                                          &TfmMain::acHelpContent, &TfmMain::acServiceEditExperiments};

// The three image lists: the picture, a lighter one under the mouse and a grey one when disabled.
QIcon ActionIcon(const QString& name) {
    QImage normal(QStringLiteral(":/pictures/actions/%1.png").arg(name));
    if (normal.isNull()) return QIcon();
    normal = normal.convertToFormat(QImage::Format_ARGB32);
    QImage hot = normal;
    QImage disabled = normal;
    for (int y = 0; y < normal.height(); ++y) {
        auto* h = reinterpret_cast<QRgb*>(hot.scanLine(y));
        auto* d = reinterpret_cast<QRgb*>(disabled.scanLine(y));
        for (int x = 0; x < normal.width(); ++x) {
            const QRgb c = h[x];
            h[x] = qRgba(qMin(255, qRed(c) + 40), qMin(255, qGreen(c) + 40), qMin(255, qBlue(c) + 40),
                         qAlpha(c));
            const int g = 128 + qGray(c) / 3;
            d[x] = qRgba(g, g, g, qAlpha(c) * 2 / 3);
        }
    }
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(hot), QIcon::Active);
    icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
    return icon;
}

// The system's time format without a time zone.
QString ClockText() {
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale::system().toString(QTime::currentTime(), format.trimmed());
}

}  // namespace

namespace {

// A driver library that cannot be loaded only switches its transport off; the user is told once per
// load, on the GUI thread whichever thread loaded it.
void ShowLibraryWarningBox(const QString& text, const QString& caption) {
    auto show = [text, caption] { MessageBox(text, caption, MB_ICONWARNING | MB_OK | MB_LAB_STYLE); };
    if (QThread::currentThread() == qApp->thread())
        show();
    else
        QMetaObject::invokeMethod(qApp, show, Qt::BlockingQueuedConnection);
}

}  // namespace

TfmMain::TfmMain(QWidget* owner, int chapter) : QMainWindow(owner) {
    setObjectName(QStringLiteral("fmMain"));
    setAttribute(Qt::WA_QuitOnClose, false);
    Sleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    FreeLibraries = [] {
        tFTDILibrary::FreeInstance();
        tBLELibrary::FreeInstance();
    };
    SetLibraryWarningHandler(&ShowLibraryWarningBox);
    NewProcessWindow = &::NewProcessWindow;
    NewPreProcessWindow = [](TfmMain* main) { return NewDependencyWindow(main); };
    ShowDependencySetup = [](TfmMain* main, const QStringList& items, int preset, bool fixed) {
        return ShowDependencySetupDialog(main, items, preset, fixed);
    };
    // A record dropped from the processing table brings the two-temperature window's columns up to
    // date, when that window is open beside the table.
    TfmProcess::RecordDropped = [](TfmProcess* process) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfmTT*>(w) && w->parentWidget() == process->parentWidget()) {
                TfmTT::UpdateProcessTable(process);
                return;
            }
    };
    // The processing window's photo sheet and its photo come from the camera windows.
    TfmProcess::NewPhotoSheet = &NewCameraPhotoSheet;
    TfmProcess::StartPhotoGrab = &StartCameraPhotoGrab;
    TfmProcess::StopPhotoGrab = &StopCameraPhotoGrab;
    // The window of devices that stream several quantities at once asks after the device behind it.
    TfmMultiSensor::FindLink = [](QWidget* owner, int tag, TfmMultiSensor::tLink& link) {
        auto* main = qobject_cast<TfmMain*>(owner);
        const tDevice* device = main ? main->GetDeviceByChannel(tag) : nullptr;
        if (!device) return false;
        link.name = device->GetInfoName();
        link.ports = device->GetPortCount(true);
        link.running = device->IsRunning();
        return true;
    };
    // Automatic adding is offered while the experiment's processing asks for it ("UseAutoAdd").
    tAutoAdd::Option = [](QWidget* owner) {
        auto* main = qobject_cast<TfmMain*>(owner);
        return main && main->ProcessWindow &&
               ProcessOption(main->CurrentExperiment().Process, QStringLiteral("UseAutoAdd")).toUpper() ==
                   QLatin1String("TRUE");
    };
    CreateActions();
    CreateMenu();
    CreateToolBar();
    CreatePanels();
    CreateStatusBar();
    CreateTimers();
    CreateSensorActions();
    CreateMeasureActions();
    CreateExperimentActions();
    CreateModeActions();
    CreateDataActions();
    CreateServiceActions();

    // Nothing is acquired before the chapter is known to be valid.
    setWindowTitle(GetTitle(chapter));
    ApplicationID = static_cast<uint8_t>(chapter);
    setWindowIcon(QApplication::windowIcon());
    XYWindowA = XYWindowB = -100;

    try {
        const int level = dmMain ? dmMain->UserLevel : 0;
        QColor colour = palette().color(QPalette::Button);
        if (level == 1) colour = QColor(128, 0, 0);
        if (level == 2) colour = QColor(0, 0, 128);
        if (level == 3) colour = QColor(0, 128, 128);
        mdiArea->setBackground(colour);

        // The GUI thread is not pinned to one processor: the monotonic clock agrees across them.
        if (!QElapsedTimer::isMonotonic()) throw Exception(LoadStr(6050));

        ApplyChapterVisibility();

        lvSensors->setEnabled(false);
        QPalette pal = lvSensors->palette();
        pal.setColor(QPalette::Base, palette().color(QPalette::Button));
        lvSensors->setPalette(pal);
        Button1Click();

        Settings = new tSettings(false);
        Settings->SetFileName(ChangeFileExt(ProgramPath(), QStringLiteral(".cfg")));
        Settings->Load();
        ReadSettings();
    } catch (const Exception& e) {
        ReleaseResources();
        throw Exception(e.Message());
    } catch (const std::exception& e) {
        ReleaseResources();
        throw Exception(QString::fromLocal8Bit(e.what()));
    }

    FormCreate();
    CreateHotPlug();
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { WMQueryEndSession(); });
    // The message hub sees every WM_LAB_ message, whatever object it was posted to.
    qApp->installEventFilter(this);
    tCommandRelay::SetInstance(this);
    tMarkedPoints::SetInstance(this);
    tMainWindowSite::SetInstance(this);
}

TfmMain::~TfmMain() {
    if (tCommandRelay::Instance() == this) tCommandRelay::SetInstance(nullptr);
    if (tMarkedPoints::Instance() == this) tMarkedPoints::SetInstance(nullptr);
    if (tMainWindowSite::Instance() == this) tMainWindowSite::SetInstance(nullptr);
    ReleaseResources();
    if (fmMain == this) fmMain = nullptr;
}

QString TfmMain::ChapterName(int chapter) {
    // The string table's entries 5102 to 5107, in the active language.
    if (chapter < 0 || chapter > 5) throw Exception(LoadStr(6051));
    return LoadStr(5102 + chapter);
}

QString TfmMain::GetTitle(int chapter) {
    return LoadStr(5100) + QStringLiteral(". ") + ChapterName(chapter);
}

void TfmMain::CreateActions() {
    alMain = new TActionList(this);
    alMain->setObjectName(QStringLiteral("alMain"));
    for (const ActionDef& d : kActions) {
        const QString name = QString::fromLatin1(d.name);
        QAction* a =
            alMain->Add(name, QString::fromUtf8(d.caption), QKeySequence(QString::fromLatin1(d.shortcut)));
        if (name == QLatin1String("acMeasureChooseExperiment"))
            a->setShortcuts({QKeySequence(QStringLiteral("Alt+C")), QKeySequence(QStringLiteral("Alt+С"))});
        a->setStatusTip(QString::fromUtf8(d.hint));
        a->setIcon(ActionIcon(name));
        a->setEnabled(false);
        // Short-cuts work also for the actions that have no menu item.
        addAction(a);
        this->*d.member = a;
    }
    for (QAction* TfmMain::*own : kOwnActions) (this->*own)->setEnabled(true);
    acServiceContinue->setCheckable(true);
    // Kept out of the menus and bars; they act through their short-cuts.
    for (QAction* a : {acMeasureSavePoint, acMeasureDropPoint, acMeasureTable}) a->setVisible(false);

    alMain->SetExecute(acFileExit, [this](QAction*) { acFileExitExecute(); });
    alMain->SetExecute(acHelpAbout, [this](QAction*) { acHelpAboutExecute(); });
    alMain->SetExecute(acHelpContent, [this](QAction*) { acHelpContentExecute(); });
    // The experiment editor's menu stays hidden and its handler does nothing.
    alMain->SetExecute(acServiceEditExperiments, [](QAction*) {});
}

QAction* TfmMain::Action(const QString& name) const {
    return alMain->Named(name);
}

void TfmMain::CreateMenu() {
    mmMain = new QMenuBar(this);
    mmMain->setObjectName(QStringLiteral("mmMain"));
    setMenuBar(mmMain);
    auto add = [](QMenu* m, QAction* a) { m->addAction(a); };

    QMenu* file = mmMain->addMenu(QStringLiteral("&Файл"));
    file->setObjectName(QStringLiteral("miFile"));
    miFileLanguage = file->addMenu(QStringLiteral("&Язык"));
    miFileLanguage->setObjectName(QStringLiteral("miFileLanguage"));
    file->addSeparator();
    add(file, acFileExit);

    QMenu* measure = mmMain->addMenu(QStringLiteral("&Измерения"));
    measure->setObjectName(QStringLiteral("miMeasure"));
    for (QAction* a : {acMeasureConnect, acMeasureInfo, acMeasureReset, acMeasureTest}) add(measure, a);
    measure->addSeparator();
    add(measure, acMeasureList);
    measure->addSeparator();
    add(measure, acMeasureStart);
    add(measure, acMeasureStop);
    measure->addSeparator();
    add(measure, acMeasureChooseExperiment);
    measure->addSeparator();
    add(measure, acMeasureCamera);
    measure->addSeparator();
    add(measure, acMeasureOnceTimeout);
    add(measure, acMeasureOnce);

    miService = mmMain->addMenu(QStringLiteral("&Сервис"));
    miService->setObjectName(QStringLiteral("miService"));
    add(miService, acServiceEditExperiments);
    miService->addSeparator();
    add(miService, acServiceSetup);
    miService->menuAction()->setVisible(false);

    QMenu* window = mmMain->addMenu(QStringLiteral("&Окно"));
    window->setObjectName(QStringLiteral("miWindow"));
    add(window, acWindowCascade);
    add(window, acWindowTileHorizontal);
    add(window, acWindowTileVertical);
    window->addSeparator();
    add(window, acWindowCloseAll);
    miWindow = window;
    connect(window, &QMenu::aboutToShow, this, [this] { UpdateWindowList(); });

    QMenu* help = mmMain->addMenu(QStringLiteral("&Справка"));
    help->setObjectName(QStringLiteral("miHelp"));
    add(help, acHelpContent);
    help->addSeparator();
    add(help, acHelpAbout);
}

void TfmMain::CreateToolBar() {
    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setMovable(false);
    tbMain->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, tbMain);
    auto sep = [this] {
        QAction* s = tbMain->addSeparator();
        s->setObjectName(QStringLiteral("tbSeparator%1").arg(tbSeparators.size()));
        tbSeparators.push_back(s);
    };
    auto button = [this](QAction* a) {
        tbMain->addAction(a);
        if (QWidget* w = tbMain->widgetForAction(a))
            w->setObjectName(QStringLiteral("tb") + a->objectName().mid(2));
    };
    button(acMeasureConnect);
    sep();
    button(acMeasureStart);
    button(acMeasureStop);
    sep();
    button(acMeasureChooseExperiment);
    button(acMeasureCamera);
    sep();
    button(acDataProcess);
    button(acDataPreProcess);
    button(acDataReport);
    sep();
    button(acMeasureOnce);
    button(acMeasureOnceTimeout);
    sep();
    button(acWindowTileHorizontal);
    button(acWindowTileVertical);
    button(acWindowCascade);
    sep();
    button(acServiceRunExt);
    button(acHelpContent);
    sep();
    cbMode = new QComboBox(tbMain);
    cbMode->setObjectName(QStringLiteral("cbMode"));
    cbMode->addItems({QStringLiteral("Зависимость от времени"), QStringLiteral("Ввод данных по нажатию"),
                      QStringLiteral("Ввод данных с переменным шагом"),
                      QStringLiteral("Ввод абсциссы вручную"),
                      QStringLiteral("Зависимость одного от другого "),
                      QStringLiteral("Зависимость одного от другого (по нажатию)")});
    cbMode->setCurrentIndex(0);
    cbMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbModeItem = tbMain->addWidget(cbMode);
    cbModeItem->setObjectName(QStringLiteral("cbModeItem"));
    button(acMeasureSavePoint);
    button(acMeasureDropPoint);
    button(acMeasureTable);
    button(acMeasureTableExport);
    button(acServiceContinue);
}

QAction* TfmMain::ToolItem(const QString& name) const {
    for (QAction* a : tbMain->actions()) {
        if (a->objectName() == name) return a;
        QWidget* w = tbMain->widgetForAction(a);
        if (w && w->objectName() == name) return a;
    }
    NoSuchControl(this, name);
}

void TfmMain::CreatePanels() {
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    JvRollOut1 = new QWidget(central);
    JvRollOut1->setObjectName(QStringLiteral("JvRollOut1"));
    auto* rollRow = new QHBoxLayout(JvRollOut1);
    rollRow->setContentsMargins(0, 0, 0, 0);
    rollRow->setSpacing(0);
    rollOutContent = new QWidget(JvRollOut1);
    auto* column = new QVBoxLayout(rollOutContent);
    column->setContentsMargins(2, 2, 2, 2);
    lvSensors = new QTreeWidget(rollOutContent);
    lvSensors->setObjectName(QStringLiteral("lvSensors"));
    lvSensors->setRootIsDecorated(false);
    lvSensors->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvSensors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvSensors->setHeaderLabels(
        {QStringLiteral("№"), QStringLiteral("Название"), QStringLiteral("Версия"), QStringLiteral("Дата")});
    column->addWidget(lvSensors, 1);
    imExperiment = new QLabel(rollOutContent);
    imExperiment->setObjectName(QStringLiteral("imExperiment"));
    imExperiment->setAlignment(Qt::AlignCenter);
    imExperiment->setMinimumHeight(120);
    column->addWidget(imExperiment);
    rollOutContent->setFixedWidth(260);
    rollRow->addWidget(rollOutContent);
    Button1 = new QPushButton(QStringLiteral("«"), JvRollOut1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFixedWidth(18);
    Button1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    rollRow->addWidget(Button1);
    row->addWidget(JvRollOut1);

    // The splitter: dragging it sets the width of the panel's content.
    slMain = new QFrame(central);
    slMain->setObjectName(QStringLiteral("slMain"));
    slMain->setFixedWidth(4);
    slMain->setCursor(Qt::SplitHCursor);
    slMain->installEventFilter(this);
    row->addWidget(slMain);

    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    // Windows that do not all fit at their form size are reached by scrolling the area.
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    row->addWidget(mdiArea, 1);
    setCentralWidget(central);
}

void TfmMain::CreateStatusBar() {
    stbMain = new QStatusBar(this);
    stbMain->setObjectName(QStringLiteral("stbMain"));
    setStatusBar(stbMain);
    for (int i = 0; i < 5; ++i) {
        panels_[i] = new QLabel(stbMain);
        panels_[i]->setObjectName(QStringLiteral("stbMainPanel%1").arg(i));
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The clocks' panels show times, never markup: their texts are not looked through for it.
        if (i >= 3) panels_[i]->setTextFormat(Qt::PlainText);
        if (i == 0)
            stbMain->addWidget(panels_[i], 1);
        else
            stbMain->addPermanentWidget(panels_[i]);
    }
    stbMain->installEventFilter(this);
    stbMainResize();
}

void TfmMain::CreateTimers() {
    auto make = [this](const char* name, int interval) {
        auto* t = new TTimer(this, interval, false);
        t->setObjectName(QString::fromLatin1(name));
        return t;
    };
    tmTime = make("tmTime", 500);
    Run = new tMeasurementRun(*this, this);
    tmStartTime = Run->PacketTimer();
    tmStartup = make("tmStartup", 500);
    tmOnce = make("tmOnce", 1000);
    tmBT = make("tmBT", 1000);
    connect(tmTime, &TTimer::OnTimer, this, [this] { tmTimeTimer(); });
    connect(tmStartup, &TTimer::OnTimer, this, [this] { tmStartupTimer(tmStartup); });
}

void TfmMain::ReadSettings() {
    // A value past its bound is named once here; each reader of it takes the default in its place.
    const QStringList notes = tProgramSettings::Check(*Settings);
    if (!notes.isEmpty())
        MessageBox(notes.join(QStringLiteral("\r\n")), LoadStr(20001), MB_ICONWARNING | MB_LAB_STYLE);
    tmBT->SetInterval(tProgramSettings::Int(Settings, QStringLiteral("CheckBluetoothTimeout")));
    const QString key = QStringLiteral("ExperimentsListFile%1").arg(ApplicationID);
    ExperimentsListFile = ApplicationID == 0 ? QStringLiteral("experiments.txt") : QString();
    if (Settings->IndexOfName(key) >= 0) ExperimentsListFile = Settings->GetSettingByName(key);
}

void TfmMain::ApplyChapterVisibility() {
    auto hide = [](QAction* a) {
        if (!a) return;
        a->setVisible(false);
        a->setEnabled(false);
    };
    if (ApplicationID != 1) {
        hide(cbModeItem);
        for (QAction* a : {acMeasureSavePoint, acMeasureDropPoint, acServiceContinue, acMeasureTable,
                           acMeasureTableExport})
            hide(a);
        hide(tbSeparators.at(6));
    }
    // Periodic readings are unreachable in every chapter.
    hide(acMeasureOnce);
    hide(acMeasureOnceTimeout);
    hide(tbSeparators.at(3));
}

void TfmMain::aeMainSettingChange() {
    ApplyChapterVisibility();
}

void TfmMain::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ThemeChange && alMain) aeMainSettingChange();
    QMainWindow::changeEvent(event);
}

void TfmMain::Button1Click() {
    RollOutCollapsed = !RollOutCollapsed;
    rollOutContent->setVisible(!RollOutCollapsed);
    slMain->setVisible(!RollOutCollapsed);
    Button1->setText(RollOutCollapsed ? QStringLiteral("»") : QStringLiteral("«"));
    // The area has changed its width: the panel and then the row beside it take their new sizes at
    // once, and the windows are laid out again to the area's new width.
    for (QWidget* w : {JvRollOut1, centralWidget()})
        if (QLayout* l = w ? w->layout() : nullptr) l->activate();
    ArrangeAgain();
}

void TfmMain::UpdateWindowList() {
    for (QAction* a : windowList_) {
        miWindow->removeAction(a);
        delete a;
    }
    windowList_.clear();
    std::vector<QMdiSubWindow*> subs;
    for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (sub->widget() && !sub->isHidden()) subs.push_back(sub);  // a hidden frame is closing
    if (subs.empty()) return;
    windowList_ << miWindow->addSeparator();
    int number = 0;
    for (QMdiSubWindow* sub : subs) {
        ++number;
        QString title = sub->widget()->windowTitle();
        title.replace(u'&', QStringLiteral("&&"));
        QAction* a = miWindow->addAction((number < 10 ? QStringLiteral("&%1 %2") : QStringLiteral("%1 %2"))
                                             .arg(QString::number(number), title));
        a->setCheckable(true);
        a->setChecked(sub == mdiArea->activeSubWindow());
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, [this, target] {
            if (!target) return;
            if (target->isMinimized()) target->showNormal();
            mdiArea->setActiveSubWindow(target);
            ScrollIntoView(target);
        });
        windowList_ << a;
    }
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
    // The hub never marks a message handled.
    if (event->type() == tLabMessageEvent::EventType()) {
        aeMainMessage(*static_cast<tLabMessageEvent*>(event));
        return false;
    }
    if (watched == stbMain && event->type() == QEvent::Resize) stbMainResize();
    // Another font or style gives the panels other sizes: measured once every widget has taken it.
    if (watched == stbMain && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        QMetaObject::invokeMethod(
            this, [this] { stbMainResize(); }, Qt::QueuedConnection);
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
        ShareShortcutsWith(static_cast<QWidget*>(watched));
    if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged)
        FollowKeysOf(watched, event);
    if (watched->isWidgetType() && watched == ProcessWindow.data()) {
        auto* process = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show) PlaceProcessWindow(process);
        if (event->type() == QEvent::Hide) NoteProcessPlace(process);
    }
    if (event->type() == QEvent::Resize && !event->spontaneous() && watched->isWidgetType() &&
        (watched == ProcessWindow.data() || watched == PreProcessWindow.data()) &&
        static_cast<QWidget*>(watched)->isVisible())
        KeepGrownWindowOverArea(static_cast<QWidget*>(watched));
    if (event->type() == QEvent::Show && watched->isWidgetType() && watched == PreProcessWindow.data()) {
        auto* dependency = static_cast<QWidget*>(watched);
        // At the area's top right until the user moves it; the processing window that shows (and that
        // the user has not put anywhere) makes room for it.
        if (!dependency->testAttribute(Qt::WA_Moved)) PlaceFloatingWindow(dependency);
        if (ProcessWindow && ProcessWindow->isVisible() && processPlace_.isEmpty())
            PlaceProcessWindow(ProcessWindow);
    }
    if ((event->type() == QEvent::Show && watched->isWidgetType() && watched == PreProcessWindow.data()) ||
        (watched == mdiArea && event->type() == QEvent::Resize) ||
        (watched == this && event->type() == QEvent::Move))
        KeepFloatingWindowsOverArea();
    if (watched == slMain && event->type() == QEvent::MouseMove) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->buttons() & Qt::LeftButton) {
            const int x = rollOutContent->mapFromGlobal(me->globalPosition().toPoint()).x();
            rollOutContent->setFixedWidth(qBound(60, x - Button1->width(), width() / 2));
        }
    }
    // A key of an action that is also a menu title's mnemonic (Alt+С of the chooser and of "&Справка")
    // would be shared, and neither would act: the action takes it, as an action's key goes first.
    if (event->type() == QEvent::ShortcutOverride && isActiveWindow()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        bool mnemonic = false;
        for (QAction* menu : mmMain->actions())
            mnemonic = mnemonic || QKeySequence::mnemonic(menu->text()) == pressed;
        if (mnemonic)
            for (QAction* a : alMain->Actions())
                if (a->isEnabled() && a->shortcuts().contains(pressed)) {
                    key->accept();
                    a->trigger();
                    return true;
                }
    }
    return QMainWindow::eventFilter(watched, event);
}

QString TfmMain::PanelText(int panel) const {
    return panelTexts_[panel];
}

void TfmMain::SetPanelText(int panel, const QString& text) {
    QLabel* label = panels_[panel];
    if (panel == 3) shownTenths_ = uint32_t(-1);  // the elapsed time is written anew next time
    panelTexts_[panel] = text;
    if (panel < 2) {
        label->setText(text);
        if (panel == 1) stbMainResize();
        return;
    }
    // A panel of a fixed width shows its text whole or its start and "…", the whole text as its hint.
    // (its fixed width, which holds before the bar is first laid out)
    const int wide = label->maximumWidth() < QWIDGETSIZE_MAX ? label->maximumWidth() : label->width();
    const int room = wide - 2 * label->frameWidth() - 2 * label->margin();
    // A time (digits and separators) that its characters' own widths show to fit with a line's height
    // to spare (what pairs of them may add beside each other stays far below it) is shown whole
    // without being laid out: the clocks', ten times a second.
    const QFontMetrics fm = label->fontMetrics();
    int widths = fm.height();
    bool time = text.size() <= 16;
    for (qsizetype i = 0; time && i < text.size(); ++i) {
        const QChar c = text[i];
        time = c.isDigit() ? c.unicode() < 0x80 : c == u':' || c == u'.' || c == u',' || c == u' ';
        widths += fm.horizontalAdvance(c);
    }
    const QString shown = time && widths <= room ? text : fm.elidedText(text, Qt::ElideRight, room);
    label->setText(shown);
    // (a new hint is announced to the label, also an empty one: only a change is set)
    const QString hint = shown == text ? QString() : text;
    if (label->toolTip() != hint) label->setToolTip(hint);
}

int TfmMain::PanelWidth(int panel) const {
    if (panel > 0) return panels_[panel]->width();
    int rest = stbMain->width();
    for (int i = 1; i < 5; ++i) rest -= panels_[i]->width();
    return rest;
}

void TfmMain::stbMainResize() {
    const QFontMetrics fm(stbMain->font());
    panels_[1]->setFixedWidth(fm.horizontalAdvance(panels_[1]->text()));
    panels_[4]->setFixedWidth(static_cast<int>(1.5 * fm.horizontalAdvance(QStringLiteral(" 88:88:88 "))));
    panels_[3]->setFixedWidth(static_cast<int>(1.5 * fm.horizontalAdvance(QStringLiteral("88:88.8"))));
    panels_[2]->setFixedWidth(static_cast<int>(1.5 * fm.horizontalAdvance(QStringLiteral("88,88,88,88"))));
    // The panels of a fixed width take the height of the bar's row too, the one the bar's layout gives
    // them (its tallest item or its font's line): a new text (the clock's, ten times a second) then
    // leaves the bar and the window as they are laid out, where a panel that could grow asks them
    // both to be laid out anew.
    // (a label's size hint grows to its least height: the fixed panels' own height is that of a
    // panel like them that is not fixed, showing a time or their texts)
    QLabel like(stbMain);
    like.hide();
    like.setFrameStyle(panels_[3]->frameStyle());
    int row = stbMain->fontMetrics().height();
    for (const QString& text :
         {QStringLiteral("88:88.8"), panels_[2]->text(), panels_[3]->text(), panels_[4]->text()}) {
        like.setText(text);
        row = std::max(row, like.sizeHint().height());
    }
    for (int i = 0; i < 2; ++i) row = std::max(row, panels_[i]->sizeHint().height());
    if (stbMain->isSizeGripEnabled())
        if (const auto* grip = stbMain->findChild<QSizeGrip*>())
            row = std::max(row, grip->sizeHint().height());
    for (int i = 2; i < 5; ++i) panels_[i]->setFixedHeight(row);
}

void TfmMain::tmTimeTimer() {
    SetPanelText(4, ClockText());
}

void TfmMain::tmStartupTimer(QObject* sender) {
    auto* timer = qobject_cast<TTimer*>(sender);
    if (!timer || !timer->Enabled()) return;
    timer->SetEnabled(false);
    {
        // The start-up's list is made here, also when the connection does not run: whoever waits
        // for it hears that it has ended.
        const tListing listing(*this);
        alMain->Execute(acMeasureConnect);
    }
    // A close asked for while the sensors were listed comes next: no chooser opens for it.
    if (closeAfterListing_) return;
    alMain->Execute(acMeasureChooseExperiment);
}

bool TfmMain::IsStartupDue() const {
    return tmStartup && tmStartup->Enabled();
}

void TfmMain::FormShow() {
    SetPanelText(4, ClockText());
    SetPanelText(3, QStringLiteral("00:00.0"));
    SetPanelText(2, QStringLiteral("<НЕТ>"));
    SetPanelText(1, QString());
    tmTime->SetEnabled(true);
    tmStartup->SetEnabled(true);
    StartScriptedRun();
}

void TfmMain::StartScriptedRun() {
    const QString script = qEnvironmentVariable("TARVEL_TEST_SCRIPT");
    if (script.isEmpty() || scriptRunner_) return;
    // A run that started at the start screen goes on in this chapter.
    if (tScriptRunner* run = tScriptRunner::Instance()) {
        run->Attach(this);
        scriptRunner_ = run;
        return;
    }
    scriptRunner_ = new tScriptRunner(this, script);
}

void TfmMain::CloseWithoutQuestion() {
    askOnClose_ = false;
    close();
}

void TfmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

bool TfmMain::FormCloseQuery() {
    const QString text = closingEndsProgram_ ? LoadStr(5003) : LoadStr(6052).arg(ChapterName(ApplicationID));
    return MessageBox(text, LoadStr(closingEndsProgram_ ? 20004 : 20003),
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_LAB_STYLE) == IDYES;
}

bool TfmMain::ReportCanClose() {
    auto* report = qobject_cast<TfmReport*>(ReportWindow.data());
    return !report || report->CanClose();
}

void TfmMain::FormClose() {
    tmStartup->SetEnabled(false);
    tmStartTime->SetEnabled(false);
    tmTime->SetEnabled(false);
    ReleaseResources();
}

void TfmMain::closeEvent(QCloseEvent* event) {
    // The report goes with the window: its changes are saved or given up first.
    if (askOnClose_ && (!FormCloseQuery() || !ReportCanClose())) {
        event->ignore();
        return;
    }
    if (IsListing() || HotPlugUnderWay() || StartQuestionOpen) {
        // The devices are in use until the sensor list is made, or a hot-plug pass waiting for the
        // user's answer has ended, and the start's question on the processing table holds its table;
        // the window closes then, without asking again.
        askOnClose_ = false;
        closeAfterListing_ = true;
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    emit Closed();
}

namespace {

const QString kSessionWatch = QStringLiteral("sessionGoesOnWatch");

// Qt tells of a session end that is asked for, never of one that is cancelled. A session that ends
// takes no more input from the user, so the first key or mouse press the program gets after the
// question tells that the session went on.
class SessionGoesOnWatch : public QObject {
public:
    explicit SessionGoesOnWatch(TfmMain* form) : QObject(form), form_(form) {
        setObjectName(kSessionWatch);
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::KeyPress || t == QEvent::MouseButtonPress ||
            t == QEvent::NonClientAreaMouseButtonPress)
            form_->WMEndSession(false);  // deletes this watch
        return false;
    }

private:
    TfmMain* form_;
};

}  // namespace

void TfmMain::WMQueryEndSession() {
    askOnClose_ = false;
    if (!findChild<QObject*>(kSessionWatch, Qt::FindDirectChildrenOnly)) new SessionGoesOnWatch(this);
}

void TfmMain::WMEndSession(bool ending) {
    if (QObject* watch = findChild<QObject*>(kSessionWatch, Qt::FindDirectChildrenOnly)) {
        qApp->removeEventFilter(watch);
        watch->deleteLater();
        watch->setObjectName(QString());
    }
    if (ending)
        close();
    else
        askOnClose_ = true;
}

void TfmMain::ShowModal() {
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &TfmMain::Closed, &loop, &QEventLoop::quit);
    if (QScreen* sc = screen()) setGeometry(sc->availableGeometry());
    showMaximized();
    if (isVisible()) loop.exec(QEventLoop::DialogExec);
    hide();
}

void TfmMain::acFileExitExecute() {
    close();
}

void TfmMain::acHelpAboutExecute() {
    TfmAbout box(this);
    box.exec();
}

void TfmMain::acHelpContentExecute() {
    const QString help = ChangeFileExt(ProgramPath(), QStringLiteral(".hlp"));
    const QString name = QDir::toNativeSeparators(help);
    const QUrl document = QUrl::fromLocalFile(help);
    QString problem;
    if (!QFileInfo(help).isFile())
        problem = LoadStr(6053).arg(name);
    else if (!(OpenDocument ? OpenDocument(document) : QDesktopServices::openUrl(document)))
        problem = LoadStr(6054).arg(name);
    if (!problem.isEmpty()) WarningBox(problem);
}

void TfmMain::ReleaseResources() {
    for (QPointer<QWidget>* w : {&PreProcessWindow, &ReportWindow, &ProcessWindow, &PeriodicWindow}) {
        delete w->data();
        *w = nullptr;
    }
    FreeDevices();
    if (FreeLibraries) FreeLibraries();
    delete Settings;
    Settings = nullptr;
}

TfmMain::tListing::tListing(TfmMain& main) : main_(&main), busy_(main) {
    ++main.listing_;
}

TfmMain::tListing::~tListing() {
    if (!main_ || --main_->listing_ > 0) return;
    emit main_->ListingEnded();
    if (main_->closeAfterListing_)
        QTimer::singleShot(0, main_, [main = main_.data()] {
            main->closeAfterListing_ = false;
            main->close();
        });
}

void TfmMain::FreeDevices() {
    tmBT->SetEnabled(false);
    // A stop under way ends first: its exchanges still use the devices and their library.
    if (Run) Run->FinishStops();
    const bool hadDevices = !Devices.empty();
    Devices.clear();
    WindowConfigs.clear();
    // The pause lets the freed ports settle; with no device there is nothing to wait for.
    if (hadDevices && Sleep) Sleep(300);
}

void TfmMain::ClearSensorList() {
    const tBusyGuard busy(*this);
    for (int i = 0; i < lvSensors->topLevelItemCount(); ++i) {
        lvSensors->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        QCoreApplication::processEvents();
    }
    lvSensors->clear();
    QPalette pal = lvSensors->palette();
    pal.setColor(QPalette::Base, palette().color(QPalette::Button));
    lvSensors->setPalette(pal);
    lvSensors->setEnabled(false);
    XYWindowA = XYWindowB = ClosedAbscissa = -100;
}
