#include "TfmMeasureMDI.h"

#include <QAction>
#include <QActionEvent>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <utility>

#include "ActionList.h"
#include "AppParams.h"
#include "Application.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "IniFile.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "LogFile.h"
#include "Paths.h"
#include "ProcessTable.h"
#include "Settings.h"
#include "StringList.h"
#include "StringTable.h"
#include "TJvMemoryData.h"
#include "TValueListEditor.h"
#include "TfmCorrector.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tBarControls.h"
#include "tBarRow.h"
#include "tCommandRelay.h"
#include "tMainWindowSite.h"

bool TfmMeasureMDI::ShowReplyErrors = true;

namespace {

// WM_LAB_ messages go to the application object, where the main window's message hub sees them;
// window and marker parameters travel as guarded pointers as well.
void Post(uint32_t message, qintptr wParam, qintptr lParam, QObject* wObject = nullptr,
          QObject* lObject = nullptr) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    auto* e = new tLabMessageEvent(message, wParam, lParam);
    e->WParamObject = wObject;
    e->LParamObject = lObject;
    QCoreApplication::postEvent(app, e);
}

const QStringList& SilentErrorRequests() {
    static const QStringList list = {QStringLiteral("RAW"),          QStringLiteral("UNITS=?"),
                                     QStringLiteral("CAPTION=?"),    QStringLiteral("GYRO_THRESHOLD=?"),
                                     QStringLiteral("GYRO_NOISE=?"), QStringLiteral("TABLE=?")};
    return list;
}

}  // namespace

TfmMeasureMDI::TfmMeasureMDI(QWidget* owner) : TfmMDI(owner) {
    setObjectName(QStringLiteral("fmMeasureMDI"));
    setWindowTitle(QStringLiteral("Датчик"));
    CreateComponents();
    RegisterBaseHandlers();
}

TfmMeasureMDI::~TfmMeasureMDI() {
    RunDestruction();
}

void TfmMeasureMDI::CreateComponents() {
    cbMDI->setMinimumHeight(55);
    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
    tbXAxis = new QToolBar(cbMDI);
    tbXAxis->setObjectName(QStringLiteral("tbXAxis"));
    firstRow->insertWidget(1, tbXAxis);
    auto* secondRow = new tBarRow;
    secondRow->setSpacing(2);
    bar->addLayout(secondRow);
    cbChoose = new QComboBox(cbMDI);
    cbChoose->setObjectName(QStringLiteral("cbChoose"));
    cbChoose->hide();
    chMode = new QCheckBox(QStringLiteral("По точкам"), cbMDI);
    chMode->setObjectName(QStringLiteral("chMode"));
    chMode->setChecked(true);
    chMode->hide();
    cbMultiSensor = new QComboBox(cbMDI);
    cbMultiSensor->setObjectName(QStringLiteral("cbMultiSensor"));
    cbMultiSensor->hide();
    secondRow->addWidget(cbChoose);
    secondRow->addWidget(chMode);
    secondRow->addWidget(cbMultiSensor);
    secondRow->addStretch(1);
    cbMDI->installEventFilter(this);
    LockWhileMeasuring({cbChoose, cbMultiSensor});

    // User choices only, as the controls' change events fire.
    connect(cbChoose, &QComboBox::activated, this, [this] { cbChooseChange(cbChoose); });
    connect(chMode, &QCheckBox::clicked, this, [this] { chModeClick(); });
    connect(cbMultiSensor, &QComboBox::activated, this, [this] { cbMultiSensorChange(); });

    alTools = new TActionList(this);
    alTools->setObjectName(QStringLiteral("alTools"));
    alXAxis = new TActionList(this);
    alXAxis->setObjectName(QStringLiteral("alXAxis"));
    auto add = [this](TActionList* list, const char* name, const QString& caption, const QString& hint,
                      const QKeySequence& key) {
        QAction* a = list->Add(QString::fromLatin1(name), caption, key);
        if (!hint.isEmpty()) a->setToolTip(hint);
        a->setStatusTip(hint);
        addAction(a);  // short-cuts work while the window or its frame has the focus (actionEvent)
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return a;
    };
    acToolsTable = add(alTools, "acToolsTable", QStringLiteral("Таблица..."),
                       QStringLiteral("Выводит таблицу собранных данных"), QKeySequence(Qt::ALT | Qt::Key_T));
    acToolsExport =
        add(alTools, "acToolsExport", QStringLiteral("Экспорт..."),
            QStringLiteral("Экспортирует данные во внешний файл"), QKeySequence(Qt::ALT | Qt::Key_E));
    acToolsFreq =
        add(alTools, "acToolsFreq", QStringLiteral("Частота опроса..."),
            QStringLiteral("Устанавливает частоту опроса датчика"), QKeySequence(Qt::ALT | Qt::Key_F));
    acToolsImage = add(alTools, "acToolsImage", QStringLiteral("Сохранить изображение...."),
                       QStringLiteral("Сохранить изображение в файл"), QKeySequence());
    acCorrector = add(alTools, "acCorrector", QStringLiteral("Параметры..."), QString(),
                      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y));
    acParams = add(alTools, "acParams", QStringLiteral("Параметры..."), QString(),
                   QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    acSetNumber = add(alTools, "acSetNumber", QStringLiteral("acSetNumber"), QString(),
                      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    acToolsPrint = add(alTools, "acToolsPrint", QStringLiteral("Печать..."),
                       QStringLiteral("Вывести график на печать"), QKeySequence());
    acFixMinX = add(alXAxis, "acFixMinX", QStringLiteral("Автоминимум по X"),
                    QStringLiteral("Фиксирует на экране минимум  графика вдоль оси X"), QKeySequence());
    // Alt+X is the main window's "Выход...", which works over every window.
    acChangeXLimits = add(alXAxis, "acChangeXLimits", QStringLiteral("Ось X"),
                          QStringLiteral("Устанавливает пределы вдоль оси X"),
                          QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_X));
    acFixMaxX = add(alXAxis, "acFixMaxX", QStringLiteral("Автомаксимум по X"),
                    QStringLiteral("Фиксирует на экране максимум графика вдоль оси X"), QKeySequence());
    acFixMinX->setCheckable(true);
    acFixMaxX->setCheckable(true);
    alXAxis->SetExecute(acFixMinX, [this](QAction* a) { acFixMinXExecute(a); });
    alXAxis->SetExecute(acFixMaxX, [this](QAction* a) { acFixMaxXExecute(a); });
    alTools->SetExecute(acSetNumber, [this](QAction*) { acSetNumberExecute(); });

    auto button = [](QToolBar* bar, QAction* a, const char* name) {
        bar->addAction(a);
        if (QWidget* w = bar->widgetForAction(a)) w->setObjectName(QString::fromLatin1(name));
    };
    button(tbMDI, acToolsFreq, "tbToolsFreq");
    button(tbMDI, acToolsExport, "tbToolsExport");
    button(tbMDI, acToolsTable, "tbToolsTable");
    button(tbMDI, acToolsImage, "tbToolsImage");
    button(tbMDI, acToolsPrint, "tbToolsPrint");
    button(tbXAxis, acFixMinX, "tbFixMinX");
    button(tbXAxis, acChangeXLimits, "tbChangeXLimits");
    button(tbXAxis, acFixMaxX, "tbFixMaxX");
    CreateDataActions();
    CreateParameterActions();
}

void TfmMeasureMDI::RegisterBaseHandlers() {
    using W = TfmMeasureMDI;
    AddRequestHandler(QStringLiteral("MIN_VALUE=?"), &W::OnGetMinValue);
    AddRequestHandler(QStringLiteral("MAX_VALUE=?"), &W::OnGetMaxValue);
    AddRequestHandler(QStringLiteral("MIN_FREQ=?"), &W::OnGetMinFreq);
    AddRequestHandler(QStringLiteral("MAX_FREQ=?"), &W::OnGetMaxFreq);
    AddRequestHandler(QStringLiteral("FREQ=?"), &W::OnGetFreq);
    for (const char* key : {"NOISE=?", "MATERIAL=?", "CORRECTOR_10=?", "CORRECTOR_20=?", "CORRECTOR_50=?",
                            "CORRECTOR_100=?", "CALIBR=?", "CORRECTOR_1=?", "CORRECTOR_2=?", "CORRECTOR_5=?",
                            "ID=?", "GAIN_ST1=?", "GAIN_ST2=?", "OUT_OFFSET=?", "FILTER=?", "PRECISION=?"})
        AddRequestHandler(QString::fromLatin1(key), &W::OnGetParam);
    AddRequestHandler(QStringLiteral("PARAM_COUNT"), &W::OnGetParamCount);
    for (const char* key : {"SECTORS=?", "MAXIMUM=?", "ZERO=?", "SLOPE=?"})
        AddRequestHandler(QString::fromLatin1(key), &W::OnGetParam);
    AddRequestHandler(QStringLiteral("CAPTION=?"), &W::OnGetCaption);
    AddRequestHandler(QStringLiteral("UNITS=?"), &W::OnGetUnits);
    for (const char* key : {"SRC_ID=?", "SRC_CH=?", "RECV_PACKETS=?", "LOST_PACKETS=?"})
        AddRequestHandler(QString::fromLatin1(key), &W::OnGetParam);
    AddRequestHandler(QStringLiteral("HARDWARE_SENSORS_COUNT=?"), &W::OnGetHardwareSensorsCount);
    AddRequestHandler(QStringLiteral("ACTIVE_HARDWARE_SENSOR=?"), &W::OnGetActiveHardwareSensor);

    AddCommandHandler(QStringLiteral("FREQ"), &W::OnSetFreq);
    AddCommandHandler(QStringLiteral("PARAM"), &W::OnGetParamName);
    AddCommandHandler(QStringLiteral("HARDWARE_SENSOR"), &W::OnGetHardwareSensor);
    AddCommandHandler(QStringLiteral("ACTIVE_HARDWARE_SENSOR"), &W::OnSetActiveHardwareSensor);
}

void TfmMeasureMDI::AddRequestHandler(const QString& request, TReplyHandler handler) {
    // A multimap puts a new entry after the equal ones: handlers of one key run in registration order.
    FRequestHandlers.emplace(request, std::move(handler));
}

void TfmMeasureMDI::AddCommandHandler(const QString& command, TReplyHandler handler) {
    FCommandHandlers.emplace(command, std::move(handler));
}

// ---- command sender and reply dispatcher ----

void TfmMeasureMDI::SendCommand(const QString& command, int replyLen) {
    tCommandRelay* relay = tCommandRelay::Instance();
    if (!relay) return;
    try {
        relay->RelayCommand(this, command, replyLen);
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        // Shown by the program's central error box; the sender goes on.
        TarvelApplication::ShowException(e.Message());
    } catch (const std::exception& e) {
        TarvelApplication::ShowException(QString::fromLocal8Bit(e.what()));
    }
}

void TfmMeasureMDI::OnReply(const QString& request, const QString& reply, bool showErrors) {
    if (reply.startsWith(QStringLiteral("CONNECT: Error"))) {
        if (ShowReplyErrors && showErrors && !FCorrector && !SilentErrorRequests().contains(request)) {
            // The exchange itself goes to the log; the box tells the person what failed and what to do.
            LogLine(QStringLiteral("%1: ->%2 <-%3").arg(objectName(), request, reply.trimmed()));
            int answer =
                MessageBox(ReplyErrorText(reply), LoadStr(20000), MB_OKCANCEL | MB_ICONERROR | MB_LAB_STYLE);
            if (answer == IDOK) ShowReplyErrors = false;
        }
        if (request != QStringLiteral("TABLE=?")) return;
    } else {
        ShowReplyErrors = true;
    }

    bool handled = false;
    // The key is compared on every step: a handler may add entries (of other keys) to the table being
    // walked, and those must not join this walk.
    for (auto it = FRequestHandlers.lower_bound(request);
         !handled && it != FRequestHandlers.end() && it->first == request; ++it)
        it->second(request, reply, handled);
    if (handled) return;

    qsizetype s = request.indexOf(u' ');
    qsizetype e = request.indexOf(u'=');
    qsizetype p = s < 0 ? e : (e < 0 ? s : std::min(s, e));
    if (p < 0) return;
    const QString name = request.left(p);
    for (auto it = FCommandHandlers.lower_bound(name);
         !handled && it != FCommandHandlers.end() && it->first == name; ++it)
        it->second(request, reply, handled);
}

QString TfmMeasureMDI::ReplyErrorText(const QString& reply) const {
    // The sensor as the other boxes name it, by its hub and port as well as its row in the sensor
    // list (with several hubs the row alone leaves the user to count); without a main window that
    // knows the channel, as its window's title names it ("2 : F727"), else by its model.
    const tMainWindowSite* main = tMainWindowSite::Instance();
    const QString named =
        main ? main->ChannelSensorName(FModelCode.isEmpty() ? FShownModel : FModelCode, Tag) : QString();
    QString name = windowTitle().trimmed();
    if (name.isEmpty()) name = FModelCode;
    const QString sensor = !named.isEmpty() ? LoadStr(6250) + u' ' + named
                           : name.isEmpty() ? LoadStr(6250)
                                            : LoadStr(6251).arg(name);
    // "#18(nnn)": the sensor answered and refused the command with that status; any other error: no
    // answer came, the link is gone or the sensor is not there.
    static const QRegularExpression refused(QStringLiteral("#18\\((\\d+)\\)"));
    const QRegularExpressionMatch status = refused.match(reply);
    const QString what =
        status.hasMatch() ? LoadStr(6243).arg(sensor, status.captured(1)) : LoadStr(6244).arg(sensor);
    return what + LoadStr(6245);
}

Exception TfmMeasureMDI::ReplyError(const QString& handler, const QString& request, const QString& reply) {
    return Exception(handler + QStringLiteral(":\r\n -> \"") + request + QStringLiteral("\"\r\n <- \"") +
                     reply + u'"');
}

void TfmMeasureMDI::StoreNumber(const QString& handler, const QString& request, const QString& reply,
                                double& field) {
    double v = 0;
    if (!TryStrToFloatAnySep(TrimReply(reply), &v)) throw ReplyError(handler, request, reply);
    field = v;
}

void TfmMeasureMDI::StoreFreqReply(const char* name, const QString& request, const QString& reply, int& field,
                                   bool& handled) {
    int v = StrToIntDef(TrimReply(reply), -1);
    if (v == -1) throw ReplyError(name, request, reply);
    field = v;
    handled = true;
}

void TfmMeasureMDI::OnGetMinFreq(const QString& request, const QString& reply, bool& handled) {
    StoreFreqReply("TfmMeasureMDI::OnGetMinFreq", request, reply, FMinFreq, handled);
}

void TfmMeasureMDI::OnGetMaxFreq(const QString& request, const QString& reply, bool& handled) {
    StoreFreqReply("TfmMeasureMDI::OnGetMaxFreq", request, reply, FMaxFreq, handled);
}

void TfmMeasureMDI::OnGetFreq(const QString& request, const QString& reply, bool& handled) {
    StoreFreqReply("TfmMeasureMDI::OnGetFreq", request, reply, FFreq, handled);
}

void TfmMeasureMDI::OnSetFreq(const QString& request, const QString& reply, bool& handled) {
    int v = StrToIntDef(TrimReply(request.mid(5)), -1);
    if ((!reply.isEmpty() && TrimReply(reply) != QStringLiteral("CONNECT: Ok.")) || v == -1)
        throw ReplyError("TfmMeasureMDI::OnSetFreq", request, reply);
    if (FModelCode == QStringLiteral("V347")) {
        // This sensor's value range follows its period.
        SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
        SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
    }
    FFreq = v;
    handled = true;
}

void TfmMeasureMDI::OnGetMinValue(const QString&, const QString&, bool& handled) {
    handled = false;
}

void TfmMeasureMDI::OnGetMaxValue(const QString&, const QString&, bool& handled) {
    handled = false;
}

void TfmMeasureMDI::OnGetCaption(const QString&, const QString& reply, bool& handled) {
    FCaption = TrimReply(reply);
    handled = true;
}

void TfmMeasureMDI::OnGetUnits(const QString&, const QString& reply, bool& handled) {
    FUnits = TrimReply(reply);
    const QList<Tsp_XYPlot*> plots = findChildren<Tsp_XYPlot*>();
    if (plots.size() == 1) SetSensorAxisCaption(plots.front()->LeftAxis(), FCaption, FUnits);
    handled = true;
}

void TfmMeasureMDI::SetSensorAxisCaption(Tsp_Axis* axis, const QString& caption, const QString& units) {
    if (!axis || caption.isEmpty()) return;
    axis->SetWrittenCaption(units.isEmpty() ? caption : caption + QStringLiteral(", ") + units);
}

void TfmMeasureMDI::OnGetParam(const QString& request, const QString& reply, bool& handled) {
    if (!FCorrector) return;
    const QString value = TrimReply(reply);
    FCorrector->vleData->SetValue(request.left(request.size() - 2),
                                  value.isEmpty() ? QStringLiteral(" ") : value);
    handled = true;
}

void TfmMeasureMDI::OnGetParamCount(const QString&, const QString& reply, bool& handled) {
    if (!FCorrector) return;
    const int n = StrToIntDef(TrimReply(reply), 0);
    for (int i = 0; i < n; ++i) SendCommand(QStringLiteral("PARAM=") + QString::number(i), CMD_REPLY_TEXT);
    handled = true;
}

void TfmMeasureMDI::OnGetParamName(const QString& request, const QString& reply, bool& handled) {
    const int i = StrToIntDef(request.mid(6), -1);
    if (!FCorrector || reply.isEmpty() || i < 0) return;
    const QString name = TrimReply(reply);
    FCorrector->vleData->SetValue(name, QStringLiteral("?"));
    AddRequestHandler(name + QStringLiteral("=?"), &TfmMeasureMDI::OnGetParam);
    handled = true;
}

void TfmMeasureMDI::OnGetHardwareSensorsCount(const QString&, const QString& reply, bool& handled) {
    if (cbMultiSensor->isHidden()) return;
    cbMultiSensor->clear();
    const int n = StrToIntDef(TrimReply(reply), 0);
    for (int i = 0; i < n; ++i) {
        const QString query = QStringLiteral("HARDWARE_SENSOR=") + QString::number(i);
        cbMultiSensor->addItem(query);
        SendCommand(query, CMD_REPLY_TEXT);
    }
    handled = true;
}

void TfmMeasureMDI::OnGetHardwareSensor(const QString& request, const QString& reply, bool& handled) {
    const int i = StrToIntDef(request.mid(int(qstrlen("HARDWARE_SENSOR="))), -1);
    // An index beyond the list (a reply after the list was rebuilt) names nothing.
    if (cbMultiSensor->isHidden() || reply.isEmpty() || i < 0 || i >= cbMultiSensor->count()) return;
    cbMultiSensor->setItemText(i, TrimReply(reply));
    handled = true;
}

void TfmMeasureMDI::OnGetActiveHardwareSensor(const QString&, const QString& reply, bool& handled) {
    const int a = StrToIntDef(TrimReply(reply), -1);
    if (cbMultiSensor->isHidden() || a < 0 || a >= cbMultiSensor->count()) return;
    cbMultiSensor->setCurrentIndex(a);
    handled = true;
}

void TfmMeasureMDI::cbMultiSensorChange() {
    SendCommand(QStringLiteral("ACTIVE_HARDWARE_SENSOR=") + QString::number(cbMultiSensor->currentIndex()),
                CMD_REPLY_NONE);
}

void TfmMeasureMDI::OnSetActiveHardwareSensor(const QString& request, const QString& reply, bool& handled) {
    const int r = StrToIntDef(request.mid(int(qstrlen("ACTIVE_HARDWARE_SENSOR="))), -1);
    if (cbMultiSensor->isHidden() || !reply.isEmpty() || r < 0 || r >= cbMultiSensor->count()) return;
    FReopen = true;
    handled = true;
    // The main window sees NeedsReopen and opens a fresh window for the newly active sensor.
    Close();
}

// ---- virtual operations with a plain base ----

void TfmMeasureMDI::ParseData(const std::vector<unsigned char>&) {}

void TfmMeasureMDI::OnMeasureStart() {
    FAxisHistory.clear();
    FMarkedPoints.clear();
    // The readouts describe markers on the curves of the run before: a new run starts without them.
    ClearReadouts();
    LockForMeasure(true);
}

void TfmMeasureMDI::ClearReadouts() {
    for (QLabel* readout : cbMDI->findChildren<QLabel*>())
        if (readout->property(tBarControls::kReadoutProperty).toBool()) {
            readout->clear();
            readout->hide();
        }
}

void TfmMeasureMDI::OnMeasureStop() {
    LockForMeasure(false);
}

void TfmMeasureMDI::LockWhileMeasuring(std::initializer_list<QWidget*> controls) {
    for (QWidget* control : controls) measureLocked_.push_back({control, {}});
}

void TfmMeasureMDI::LockWhileMeasuring(QWidget* control, std::function<bool()> usable) {
    for (tLockedControl& locked : measureLocked_)
        if (locked.Control == control) {
            locked.Usable = std::move(usable);
            return;
        }
    measureLocked_.push_back({control, std::move(usable)});
}

void TfmMeasureMDI::LockActionsWhileMeasuring() {
    actionsLocked_ = true;
}

void TfmMeasureMDI::LockZoomWhileMeasuring(std::initializer_list<Tsp_XYPlot*> plots, TZoomPanDirection free) {
    for (Tsp_XYPlot* plot : plots) zoomLocked_.emplace_back(plot, free);
}

void TfmMeasureMDI::LockForMeasure(bool locked) {
    for (const tLockedControl& c : measureLocked_)
        if (c.Control) c.Control->setEnabled(!locked && (!c.Usable || c.Usable()));
    if (actionsLocked_)
        for (TActionList* list : findChildren<TActionList*>())
            for (QAction* a : list->Actions()) a->setEnabled(!locked);
    for (const auto& [plot, free] : zoomLocked_)
        if (plot) {
            plot->SetZoom(locked ? zpdNone : free);
            plot->SetPan(locked ? zpdNone : free);
        }
}

bool TfmMeasureMDI::SendInOrder(std::initializer_list<tCommand> commands) {
    QPointer<TfmMeasureMDI> self(this);
    for (const tCommand& c : commands) {
        if (!self) return false;
        SendCommand(QString::fromLatin1(c.Text), c.ReplyLength);
    }
    return bool(self);
}

QAction* TfmMeasureMDI::AddToolAction(const char* name, const QString& caption, const QString& hint,
                                      const char* buttonName, std::function<void()> run) {
    QAction* action = alTools->Add(QString::fromLatin1(name), caption);
    action->setToolTip(hint);
    alTools->SetExecute(action, [run = std::move(run)](QAction*) { run(); });
    tbMDI->addAction(action);
    if (buttonName)
        if (QWidget* w = tbMDI->widgetForAction(action)) w->setObjectName(QString::fromLatin1(buttonName));
    return action;
}

void TfmMeasureMDI::ApplyExperimentBindings() {}

void TfmMeasureMDI::ClearExperimentSensor() {
    FExperimentSensor.clear();
}

bool TfmMeasureMDI::IsReadyToStart() {
    return FReady > 0;
}

void TfmMeasureMDI::SyncStaticMarker(Tsp_LineMarker*) {}
void TfmMeasureMDI::SyncLineMarker(Tsp_LineMarker*) {}
void TfmMeasureMDI::AddToProcess() {}

void TfmMeasureMDI::SetSerialNumber(const QString& serial) {
    FSerialNumber = serial;
}

QString TfmMeasureMDI::GetSerialNumber() {
    return FSerialNumber;
}

bool TfmMeasureMDI::GetLastValue(int, double* value) {
    if (value) *value = 0;
    return false;
}

void TfmMeasureMDI::AddValues(std::vector<double>*, unsigned char, int) {}
void TfmMeasureMDI::ExportToList(QStringList*) {}

void TfmMeasureMDI::SetXLimits(double min, double max) {
    FMinX = min;
    FMaxX = max;
}

// ---- start-up and settings ----

QString TfmMeasureMDI::SettingsFileName() {
    return ChangeFileExt(ProgramPath(), QStringLiteral(".ini"));
}

Tsp_XYPlot* TfmMeasureMDI::ChannelPlot(int channel) const {
    return findChild<Tsp_XYPlot*>(QStringLiteral("Plot%1").arg(channel));
}

TfmMeasureMDI::tQuantityCaption TfmMeasureMDI::DependencyCaption(int channel) const {
    const Tsp_XYPlot* plot = ChannelPlot(channel);
    return plot ? QuantityOfAxis(plot->LeftAxis()) : tQuantityCaption{};
}

bool TfmMeasureMDI::DependencyRange(int channel, double* min, double* max) const {
    const Tsp_XYPlot* plot = ChannelPlot(channel);
    if (!plot) return false;
    *min = plot->LeftAxis()->Min();
    *max = plot->LeftAxis()->Max();
    return true;
}

bool TfmMeasureMDI::DependencyValue(int channel, double* value) {
    if (GetLastValue(channel, value)) return true;
    if (channel != 0 && channel != 1) return false;
    const Tsp_XYPlot* plot = ChannelPlot(channel);
    for (int s = 0; plot && s < plot->SeriesCount(); ++s)
        if (const Tsp_XYDataSeries* series = plot->Series(s); series && series->Count() > 0) {
            *value = series->Y(series->Count() - 1);
            return true;
        }
    return false;
}

TfmMeasureMDI::tQuantityCaption TfmMeasureMDI::QuantityOfAxis(const Tsp_Axis* axis) {
    return {axis->Caption(), axis->ShownCaption(), axis->CaptionAsWritten()};
}

void TfmMeasureMDI::ShowRowCaption(int row, const QString& model) {
    FShownModel = model;
    setWindowTitle(QString::number(row) + QStringLiteral(" : ") + model);
}

QString TfmMeasureMDI::SettingsSection() const {
    // Sections keep the name they have always had in the settings file: "<row> : <model>" from its
    // fifth character, the model code for rows 0-9 and a blank before it for later rows.
    return (QString::number(Tag) + QStringLiteral(" : ") + FShownModel).mid(4, 256) + u'_' + FSerialNumber;
}

void TfmMeasureMDI::Init() {
    LogLine(QStringLiteral("TfmMeasureMDI::Init Start"));
    FModelCode.clear();
    if (tMainWindowSite* main = tMainWindowSite::Instance()) FModelCode = main->SensorModelCode(Tag);

    if (FModelCode.startsWith(QStringLiteral("UU"))) {
        cbMultiSensor->show();
        SendCommand(QStringLiteral("HARDWARE_SENSORS_COUNT=?"), CMD_REPLY_TEXT);
        SendCommand(QStringLiteral("ACTIVE_HARDWARE_SENSOR=?"), CMD_REPLY_TEXT);
    }
    for (const char* query :
         {"MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?", "MIN_VALUE=?", "MAX_VALUE=?", "CAPTION=?", "UNITS=?"})
        SendCommand(QString::fromLatin1(query), CMD_REPLY_TEXT);

    cbChoose->hide();
    chMode->setFixedWidth(75);

    // The device's period goes out also when reading the settings failed.
    struct Finish {
        TfmMeasureMDI* w;
        ~Finish() {
            w->SetDevicePeriod(w->FFreq);
            LogLine(QStringLiteral("TfmMeasureMDI::Init Stop"));
            w->acToolsPrint->setVisible(false);
            w->acToolsPrint->setEnabled(false);
        }
    } finish{this};

    tSettings settings(SettingsFileName(), SettingsSection(), false);
    if (LoadWindowSettings(settings)) {
        // A stored period the sensor cannot take would give points without time, or stop its start.
        QStringList notes;
        FFreq = PeriodBound().Read(settings, QStringLiteral("Freq"), &notes);
        // The time axis in whole seconds: a start within a day of the run's start either way, a span
        // of a second to a day; by default the window's own, as without the file.
        const double span = FMaxX - FMinX;
        FMinX = AxisSetting(settings, QStringLiteral("MinX"), -86400, 86400, FMinX, notes);
        FMaxX = FMinX + AxisSetting(settings, QStringLiteral("DeltaX"), 1, 86400, span, notes);
        SetXLimits(FMinX, FMaxX);
        ShowValueNotes(notes);
    }
}

bool TfmMeasureMDI::LoadWindowSettings(tSettings& settings) const {
    const QString file = settings.GetFileName();
    if (!QFile::exists(file)) return false;
    try {
        settings.Load();
        return true;
    } catch (const Exception& e) {
        // Every window that opens meets the same refusal: the first one to meet a reason says it.
        static QString announced;
        if (e.Message() != announced) {
            announced = e.Message();
            TarvelApplication::ShowException(e.Message() + LoadStr(6246));
        }
        return false;
    }
}

double TfmMeasureMDI::AxisSetting(tSettings& settings, const QString& key, int min, int max, double own,
                                  QStringList& notes) {
    const QString text = settings.GetSettingByName(key);
    if (text.trimmed().isEmpty()) return own;
    // A bad value gives way to the window's own in whole units, which its note names.
    const tBoundedInt bound{min, max,
                            static_cast<int>(std::clamp(std::trunc(own), double(min), double(max)))};
    return bound.Read(settings, key, &notes);
}

tBoundedInt TfmMeasureMDI::PeriodBound() const {
    const int low = std::max(1, FMinFreq);
    const int high = std::max(low, FMaxFreq);
    return {low, high, std::clamp(FFreq, low, high)};
}

namespace {

// The notes waiting for their box.
QStringList& PendingValueNotes() {
    static QStringList notes;
    return notes;
}

void ShowPendingValueNotes() {
    const QStringList notes = std::exchange(PendingValueNotes(), QStringList());
    if (!notes.isEmpty()) WarningBox(notes.join(QStringLiteral("\r\n")));
}

}  // namespace

void TfmMeasureMDI::ShowValueNotes(const QStringList& notes) {
    // The windows that open in one pass of the program (the rows of a listing, an experiment's set-up)
    // each read the same settings file: what they found is told in one box once they are all open,
    // each note once. A window opened outside the program's event loop tells its notes at once.
    QStringList& pending = PendingValueNotes();
    const bool announced = !pending.isEmpty();
    for (const QString& note : notes)
        if (!pending.contains(note)) pending.append(note);
    if (pending.isEmpty() || announced) return;
    if (QThread::currentThread()->loopLevel() == 0)
        ShowPendingValueNotes();
    else
        QTimer::singleShot(0, QCoreApplication::instance(), &ShowPendingValueNotes);
}

void TfmMeasureMDI::SaveSettings() {
    tSettings settings(SettingsFileName(), SettingsSection(), false);
    settings.SetSettingByName(QStringLiteral("Freq"), QString::number(FFreq));
    settings.SetSettingByName(QStringLiteral("MinX"), QStringLiteral("0"));
    settings.SetSettingByName(QStringLiteral("DeltaX"), QString::number(static_cast<int>(FMaxX - FMinX)));
    if (FindCmdLineSwitch(QStringLiteral("SAVE_SENSOR_SETTINGS"))) settings.Save();
}

void TfmMeasureMDI::SaveSettingsReporting() {
    // Closing and destruction must not throw: a failed write is reported like any other error.
    try {
        SaveSettings();
    } catch (const Exception& e) {
        TarvelApplication::ShowException(e.Message());
    } catch (const std::exception& e) {
        TarvelApplication::ShowException(QString::fromLocal8Bit(e.what()));
    }
}

void TfmMeasureMDI::closeEvent(QCloseEvent* event) {
    TfmMDI::closeEvent(event);
    // The window is freed later, once control is back in the event loop, while a window opened again
    // for its sensor in the same pass (its row ticked again, the sensor back, another hardware sensor
    // chosen) reads the settings file as it opens: the settings are written as the window closes, so
    // that the new window reads what this one held.
    if (event->isAccepted() && !std::exchange(settingsSaved_, true)) SaveSettingsReporting();
}

void TfmMeasureMDI::FormDestroy() {
    // A window freed without closing writes its settings as it goes.
    if (!settingsSaved_) SaveSettingsReporting();
}

void TfmMeasureMDI::SetDevicePeriod(int period) {
    if (FModelCode == QStringLiteral("G747") || FModelCode == QStringLiteral("G749") ||
        FModelCode == QStringLiteral("G746"))
        Post(WM_LAB_SET_FREQ, Tag, period);  // the main window sets it through the device object
    else
        SendCommand(QStringLiteral("FREQ=") + QString::number(period), CMD_REPLY_NONE);
}

void TfmMeasureMDI::SetDeviceDate(QString text) {
    const QString given = text;
    const QChar sep = FDateHasDots ? u'.' : u'/';
    int parts[3];
    const int defaults[3] = {12, 30, 1899};
    for (int i = 0; i < 3; ++i) {
        const bool missing = text.isEmpty();
        const QString part = ExtractToken(text, sep, true);
        parts[i] = missing ? defaults[i] : StrToIntDef(part.trimmed(), defaults[i]);
    }
    QDate date = static_cast<uint16_t>(parts[0]) < 1000 ? QDate(parts[2], parts[1], parts[0])
                                                        : QDate(parts[0], parts[1], parts[2]);
    if (!date.isValid()) throw EConvertError(LoadStr(6247).arg(windowTitle(), FSerialNumber, given));
    FDeviceDate = static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

// ---- time axis ----

Tsp_Axis* TfmMeasureMDI::GetXAxis(Tsp_XYDataSeries* series) const {
    if (!series || !series->Plot()) return nullptr;
    return series->XAxisKind() == Tsp_Axis::akTop ? series->Plot()->TopAxis() : series->Plot()->BottomAxis();
}

Tsp_Axis* TfmMeasureMDI::GetYAxis(Tsp_XYDataSeries* series) const {
    if (!series || !series->Plot()) return nullptr;
    return series->YAxisKind() == Tsp_Axis::akRight ? series->Plot()->RightAxis()
                                                    : series->Plot()->LeftAxis();
}

void TfmMeasureMDI::AdjustXAxis(Tsp_XYDataSeries* series, double x) {
    Tsp_Axis* a = GetXAxis(series);
    if (!a) return;
    const double d = FMaxX - FMinX;
    if (x > a->Max()) {
        if (FAutoMaxX)
            a->SetMax(a->Max() + (a->Max() - a->Min()) / 4);
        else if (FAutoMinX)
            a->SetMax(a->Max() + d / 4);
        else
            a->SetMinMax(a->Min() + d / 4, a->Max() + d / 4);
    }
    if (x < a->Min()) {
        if (FAutoMinX)
            a->SetMin(a->Min() - (a->Max() - a->Min()) / 4);
        else if (FAutoMaxX)
            a->SetMin(a->Min() - d / 4);
        else
            a->SetMinMax(a->Min() - d / 4, a->Max() - d / 4);
    }
}

void TfmMeasureMDI::PushAxisLimits(Tsp_Axis* axis) {
    if (axis) FAxisHistory[axis].emplace_back(axis->Min(), axis->Max());
}

void TfmMeasureMDI::PopAxisLimits(Tsp_Axis* axis) {
    if (!axis) return;
    auto& stack = FAxisHistory[axis];
    if (stack.empty()) return;
    axis->SetMinMax(stack.back().first, stack.back().second);
    stack.pop_back();
}

void TfmMeasureMDI::acFixMinXExecute(QObject* sender) {
    if (auto* a = qobject_cast<QAction*>(sender)) FAutoMinX = a->isChecked();
}

void TfmMeasureMDI::acFixMaxXExecute(QObject* sender) {
    if (auto* a = qobject_cast<QAction*>(sender)) FAutoMaxX = a->isChecked();
}

// ---- experiment binding ----

void TfmMeasureMDI::InitExperiment(const tMySensor& sensor) {
    LogLine(QStringLiteral("TfmMeasureMDI::InitExperiment Start"));
    SetXLimits(sensor.MinX, sensor.MaxX);
    // The scenario's period is held within the limits this sensor answered, as the stored one is.
    const tBoundedInt bound = PeriodBound();
    const QString period = QString::number(sensor.Freq);
    if (!bound.Parse(period, FFreq)) {
        FFreq = bound.Default;
        ShowValueNotes({bound.Note(
            tBoundedInt::Place(sensor.FileName, sensor.Section, QStringLiteral("Freq")), period, FFreq)});
    }
    FFormatX = sensor.FormatX;
    FFormatY = sensor.FormatY;
    SetDevicePeriod(FFreq);
    const bool fixMinX =
        StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("FixMinX")).trimmed(), 0) == 1;
    // Running the action toggles its check mark, and its handler follows the mark.
    if (fixMinX != acFixMinX->isChecked()) acFixMinX->trigger();
    UpdateTableChooser();
    LogLine(QStringLiteral("TfmMeasureMDI::InitExperiment Stop"));
}

bool TfmMeasureMDI::MatchesExperimentSensor(const tMySensor& sensor) {
    if (sensor.Name == FModelCode) return true;
    for (const tMySensor& alt : sensor.Alternatives)
        if (alt.Name == FModelCode) return true;
    return false;
}

tMySensor TfmMeasureMDI::BindExperimentSensor(const tMySensor& sensor) {
    tMySensor result;
    if (sensor.Name == FModelCode) {
        result = sensor;
    } else {
        for (const tMySensor& alt : sensor.Alternatives)
            if (alt.Name == FModelCode) {
                result = alt;
                break;
            }
    }
    // A window standing in for the scenario's sensor writes into that sensor's columns.
    FExperimentSensor = sensor.Name;
    return result;
}

void TfmMeasureMDI::WriteDescriptor(TIniFile* ini, QString section) {
    if (!ini) return;
    ini->WriteString(section, QStringLiteral("ID"), QStringLiteral("1"));
    ini->WriteString(section, QStringLiteral("Name"), FModelCode);
    ini->WriteString(section, QStringLiteral("Freq"), QString::number(FFreq));
    ini->WriteString(section, QStringLiteral("FormatX"), FFormatX);
    ini->WriteString(section, QStringLiteral("MinX"), FormatFloat(FFormatX, FMinX));
    ini->WriteString(section, QStringLiteral("MaxX"), FormatFloat(FFormatX, FMaxX));
}

// ---- markers, table chooser, serial number ----

void TfmMeasureMDI::PostMarkerMoved(Tsp_PlotMarker* marker) {
    if (!marker) return;
    // The moving marker is drawn in yellow, static markers in other colours.
    const bool moving = marker->Pen().color().rgb() == qRgb(255, 255, 0);
    Post(moving ? WM_LAB_LINE_MARKER_MOVED : WM_LAB_STATIC_MARKER_MOVED, Tag,
         reinterpret_cast<qintptr>(marker), nullptr, marker);
}

void TfmMeasureMDI::ClearTableChooser() {
    cbChoose->clear();
    cbChoose->hide();
    Post(WM_LAB_CHOICE_CHANGED, reinterpret_cast<qintptr>(this), 0, this);
}

void TfmMeasureMDI::UpdateTableChooser() {
    ClearTableChooser();
    QList<TField*> fields;
    FindTableFields(&fields, QStringLiteral("_") + FExperimentSensor, 0);
    Post(WM_LAB_CHOICE_CHANGED, reinterpret_cast<qintptr>(this), 0, this);
}

void TfmMeasureMDI::FindTableFields(QList<TField*>* fields, QString prefix, int flag) {
    prefix.remove(u'-');
    TJvMemoryData* table = ProcessTable();
    if (!fields || !table) return;
    if (cbChoose->isHidden()) {
        TfmMDI::FindTableFields(fields, prefix, flag);
        return;
    }
    // The chooser's items carry the name of their processing-table field.
    const int index = cbChoose->currentIndex();
    TField* chosen = index < 0 ? nullptr : table->FindField(cbChoose->itemData(index).toString());
    if (!chosen) return;
    TField* f = chosen;
    if (prefix.startsWith(QStringLiteral("_T_")))
        f = table->FindField(QStringLiteral("_T") + chosen->FieldName());
    else if (prefix.startsWith(QStringLiteral("_AMP_")))
        f = table->FindField(QStringLiteral("_AMP") + chosen->FieldName());
    if (f) fields->append(f);
}

void TfmMeasureMDI::acSetNumberExecute() {
    QString value = FSerialNumber;
    // A serial number with a control character is refused and asked again: the device would keep that
    // character in its serial number and report it as its own.
    for (;;) {
        if (!InputQuery(LoadStr(20005), LoadStr(6248), value)) return;
        if (std::none_of(value.begin(), value.end(),
                         [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
            break;
        MessageBox(LoadStr(6390), LoadStr(20000), MB_OK | MB_ICONERROR | MB_LAB_STYLE);
    }
    if (value == FSerialNumber) return;
    FSerialNumber = value;
    Post(WM_LAB_SET_SERIAL, reinterpret_cast<qintptr>(this), 0, this);
}

// ---- form handlers ----

void TfmMeasureMDI::cbChooseChange(QObject* sender) {
    if (qobject_cast<QComboBox*>(sender))
        Post(WM_LAB_CHOICE_CHANGED, reinterpret_cast<qintptr>(this), 0, this);
}

void TfmMeasureMDI::chModeClick() {
    Post(WM_LAB_POINT_MODE_CHANGED, Tag, chMode->isChecked() ? 1 : 0);
}

void TfmMeasureMDI::FormShow() {
    // The layouts start every row at the left edge; the form only has to fit the bar's height again.
    cbMDIResize();
}

void TfmMeasureMDI::cbMDIResize() {
    if (layout()) layout()->activate();
    // The buttons a window places over its plot, under the bar, follow the bar's height as they follow
    // the window's size.
    QResizeEvent same(size(), size());
    resizeEvent(&same);
}

void TfmMeasureMDI::cbMDIDblClick() {
    cbMDI->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    cbMDIResize();
}

void TfmMeasureMDI::showEvent(QShowEvent* event) {
    TfmMDI::showEvent(event);
    FormShow();
}

void TfmMeasureMDI::actionEvent(QActionEvent* event) {
    TfmMDI::actionEvent(event);
    // A click on the frame's title bar, or on a part of the window that takes no focus (the plot, a
    // tool button), leaves the focus on the frame around the window: the frame carries the window's
    // actions too, so that their short-cuts work wherever the window was clicked.
    QMdiSubWindow* sub = SubWindow();
    if (!sub) return;
    if (event->type() == QEvent::ActionAdded)
        sub->addAction(event->action());
    else if (event->type() == QEvent::ActionRemoved)
        sub->removeAction(event->action());
}

bool TfmMeasureMDI::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cbMDI) {
        if (event->type() == QEvent::Resize) cbMDIResize();
        if (event->type() == QEvent::MouseButtonDblClick) cbMDIDblClick();
    }
    return TfmMDI::eventFilter(watched, event);
}

QList<Tsp_XYLine*> TfmMeasureMDI::WindowLines() {
    // A search of every child: a line may have been made under one of the window's own widgets.
    if (windowLinesAt_ != Tsp_XYDataSeries::Changes()) {
        windowLines_ = findChildren<Tsp_XYLine*>();
        windowLinesAt_ = Tsp_XYDataSeries::Changes();
    }
    return windowLines_;
}
