#include "TfmDatAMeasureMDI.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "LogFile.h"
#include "PlainStreamPlot.h"
#include "ProcessTable.h"
#include "TJvMemoryData.h"
#include "TfmCalibratedSensor.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tCommandRelay.h"
#include "tMarkedPoints.h"
#include "tNearestSample.h"

namespace {

enum { kAgainstTime = 0, kByPress = 1, kVariableStep = 2, kEnteredAbscissa = 3 };
enum { kLinear = 0, kAdc = 1 };

// A number reply into a field; a reply that is no number is reported under the handler's name and
// leaves the field as it was.
bool ReadNumber(const char* name, const QString& request, const QString& reply, double& field) {
    double v = 0;
    if (!TryStrToFloatAnySep(TrimReply(reply), &v))
        throw Exception(QString::fromLatin1(name) + QStringLiteral(":\r\n -> \"") + request +
                        QStringLiteral("\"\r\n <- \"") + reply + u'"');
    field = v;
    return true;
}

struct ModelRow {
    const char* codes[2];
    TfmDatAMeasureMDI::TConvert convert;
    double minY, maxY;
    const char* format;
    const char* caption;
};

const ModelRow* FindModel(const QString& code) {
    static const ModelRow rows[] = {
        {{"S617-7", "S6177"}, &TfmDatAMeasureMDI::ConvertVolumeCubic, 0, 1000, "0", "V, мл"},
        {{"S617-9", "S6179"}, &TfmDatAMeasureMDI::ConvertTemperature, 0, 100, "0.0", "t, °C"},
        {{"D949", nullptr}, &TfmDatAMeasureMDI::ConvertPressure, -100, 100, "0.0", "P, кПа"},
        {{"S647", nullptr}, &TfmDatAMeasureMDI::ConvertVolumeLinear, 0, 200, "0.0", "V, мл"},
    };
    for (const ModelRow& row : rows)
        for (const char* c : row.codes)
            if (c && code == QLatin1String(c)) return &row;
    return nullptr;
}

bool TakesCorrection(const QString& code) {
    return code == QLatin1String("S617-7") || code == QLatin1String("S6177") || code == QLatin1String("S647");
}

Tsp_LineMarker* Marker(QObject* owner, Tsp_XYPlot* plot, const char* name, const QColor& colour) {
    auto* m = new Tsp_LineMarker(owner);
    m->setObjectName(QString::fromLatin1(name));
    m->SetPen(QPen(colour, 2));
    m->SetVisible(false);
    m->SetPlot(plot);
    return m;
}

}  // namespace

TfmDatAMeasureMDI::TfmDatAMeasureMDI(QWidget* owner) : TfmDatMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmDatAMeasureMDI"));
    CreateComponents();
    using W = TfmDatAMeasureMDI;
    AddRequestHandler(QStringLiteral("MIN_VALUE=?"), &W::OnGetMinValue);
    AddRequestHandler(QStringLiteral("MAX_VALUE=?"), &W::OnGetMaxValue);
    AddRequestHandler(QStringLiteral("ADC_REF"), &W::OnGetAdcRef);
    AddRequestHandler(QStringLiteral("ADC_DROP"), &W::OnGetAdcDrop);
    AddCommandHandler(QStringLiteral("MODE"), &W::OnSetMode);
}

TfmDatAMeasureMDI::~TfmDatAMeasureMDI() = default;

void TfmDatAMeasureMDI::CreateComponents() {
    Plot0 = CreatePlainStreamPlot(this);
    Plot0->LeftAxis()->SetTicksCount(11);
    Plot0->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    Plot0->BottomAxis()->SetTicksCount(11);
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(button, x, y);
    };
    Plot0->OnDblClick = [this](Tsp_XYPlot*) { Plot0DblClick(); };
    Plot0->OnAxisZoom = [this](Tsp_Axis* axis, bool& canZoom) { Plot0AxisZoom(axis, canZoom); };

    Line0 = new Tsp_XYLine(this);
    Line0->setObjectName(QStringLiteral("Line0"));
    TLineAttr line;
    line.Color = Qt::red;
    line.Width = 2;
    Line0->SetLineAttr(line);
    TPointAttr points = Line0->PointAttr();
    points.Kind = ptDiagCross;
    points.Visible = true;
    Line0->SetPointAttr(points);
    Line0->SetPlot(Plot0);

    LineMarker0 = Marker(this, Plot0, "LineMarker0", QColor(255, 255, 0));
    StaticMarker0 = Marker(this, Plot0, "StaticMarker0", QColor(0, 255, 0));

    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
    lbData = new QLabel(cbMDI);
    lbData->setObjectName(QStringLiteral("lbData"));
    lbData->hide();
    firstRow->insertWidget(0, lbData);

    cbInterpol = new QComboBox(cbMDI);
    cbInterpol->setObjectName(QStringLiteral("cbInterpol"));
    cbInterpol->addItems({QStringLiteral("Линейная"), QStringLiteral("АЦП")});
    cbInterpol->setCurrentIndex(kLinear);
    connect(cbInterpol, &QComboBox::activated, this, [this] { cbInterpolChange(); });

    alCorrection = new TActionList(this);
    alCorrection->setObjectName(QStringLiteral("alCorrection"));
    acCalibrateCorrection =
        alCorrection->Add(QStringLiteral("acCalibrateCorrection"), QStringLiteral(" > 0 < "));
    acCalibrateCorrection->setToolTip(QStringLiteral("Скорректировать показания объема"));
    alCorrection->SetUpdate(acCalibrateCorrection, [this](QAction*) { acCalibrateCorrectionUpdate(); });
    alCorrection->SetExecute(acCalibrateCorrection, [this](QAction*) { acCalibrateCorrectionExecute(); });
    sbCorr = new QToolButton(cbMDI);
    sbCorr->setObjectName(QStringLiteral("sbCorr"));
    sbCorr->setDefaultAction(acCalibrateCorrection);

    const int at = firstRow->count() - 1;
    firstRow->insertWidget(at, cbInterpol);
    firstRow->insertWidget(at + 1, sbCorr);

    bb0 = new QPushButton(QStringLiteral("+"), this);
    bb0->setObjectName(QStringLiteral("bb0"));
    bb0->setFixedSize(24, 24);
    bb0->hide();
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(); });
}

// ---- conversions ----

double TfmDatAMeasureMDI::ConvertVolumeCubic(double* x, double* c) {
    const double v = *x;
    return 71.08562 + 255.84813 * v - 34.7351 * v * v + 4.73416 * v * v * v - *c;
}

double TfmDatAMeasureMDI::ConvertTemperature(double* x, double*) {
    return 23.6 * *x;
}

double TfmDatAMeasureMDI::ConvertPressure(double* x, double*) {
    return 30.13718 * *x;
}

double TfmDatAMeasureMDI::ConvertVolumeLinear(double* x, double* c) {
    return 37.78543 * *x + 6.285 - *c;
}

// ---- start-up and reply handlers ----

void TfmDatAMeasureMDI::Init() {
    LogLine(QStringLiteral("TfmDatAMeasureMDI::Init Start"));
    TfmDatMeasureMDI::Init();
    QPointer<TfmDatAMeasureMDI> self(this);
    SendCommand(QStringLiteral("ADC_REF"), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("ADC_DROP"), CMD_REPLY_TEXT);
    if (!self) return;
    if (const ModelRow* row = FindModel(GetModelCode())) {
        FConvert = row->convert;
        FModelMinY = row->minY;
        FModelMaxY = row->maxY;
        FFormatY = QString::fromLatin1(row->format);
        Plot0->LeftAxis()->SetTicksCount(11);
        Plot0->LeftAxis()->SetCaption(QString::fromUtf8(row->caption));
    }
    SendCommand(QStringLiteral("MODE=?"), CMD_REPLY_BYTE);
    LogLine(QStringLiteral("TfmDatAMeasureMDI::Init Stop"));
}

void TfmDatAMeasureMDI::InitExperiment(const tMySensor& sensor) {
    TfmDatMeasureMDI::InitExperiment(sensor);
}

void TfmDatAMeasureMDI::OnGetAdcRef(const QString& request, const QString& reply, bool& handled) {
    handled = ReadNumber("TfmDatAMeasureMDI::OnGetAdcRef", request, reply, FAdcRef);
}

void TfmDatAMeasureMDI::OnGetAdcDrop(const QString& request, const QString& reply, bool& handled) {
    handled = ReadNumber("TfmDatAMeasureMDI::OnGetAdcDrop", request, reply, FAdcDrop);
}

void TfmDatAMeasureMDI::cbInterpolChange() {
    if (cbInterpol->currentIndex() == kLinear)
        SendCommand(QStringLiteral("MODE=L"), CMD_REPLY_NONE);
    else if (cbInterpol->currentIndex() == kAdc)
        SendCommand(QStringLiteral("MODE=A"), CMD_REPLY_NONE);
}

void TfmDatAMeasureMDI::OnSetMode(const QString&, const QString& reply, bool& handled) {
    if (reply.size() == 1) {
        const QSignalBlocker quiet(cbInterpol);
        if (reply == QLatin1String("A"))
            cbInterpol->setCurrentIndex(kAdc);
        else if (reply == QLatin1String("L"))
            cbInterpol->setCurrentIndex(kLinear);
    }
    // Each reading mode has its own range and sampling limits.
    QPointer<TfmDatAMeasureMDI> self(this);
    for (const char* query : {"MIN_VALUE=?", "MAX_VALUE=?", "MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"}) {
        if (!self) return;
        SendCommand(QString::fromLatin1(query), CMD_REPLY_TEXT);
    }
    handled = true;
}

void TfmDatAMeasureMDI::OnGetMinValue(const QString& request, const QString& reply, bool& handled) {
    if (cbInterpol->currentIndex() != kLinear)
        ReadNumber("TfmDatAMeasureMDI::OnGetMinValue", request, reply, FMinY);
    else
        FMinY = FModelMinY;
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmDatAMeasureMDI::OnGetMaxValue(const QString& request, const QString& reply, bool& handled) {
    if (cbInterpol->currentIndex() != kLinear)
        ReadNumber("TfmDatAMeasureMDI::OnGetMaxValue", request, reply, FMaxY);
    else
        FMaxY = FModelMaxY;
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmDatAMeasureMDI::SetXLimits(double min, double max) {
    TfmDatMeasureMDI::SetXLimits(min, max);
    if (Plot0) Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
}

void TfmDatAMeasureMDI::SetYLimits(double min, double max) {
    TfmDatMeasureMDI::SetYLimits(min, max);
    if (Plot0) Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
}

// ---- samples ----

void TfmDatAMeasureMDI::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values) return;
    const double period = FFreq * 0.001 * 0.001;
    for (double v : *values) {
        FAverageSum += v;
        if (--FAverageLeft != 0) continue;
        // The count is locked while measuring and refused below 1 at the start.
        const int n = AverageCount();
        FAverageLeft = n;
        if (n < 1) {
            FAverageSum = 0;
            continue;
        }
        double a = FAverageSum / n;
        const double y = FConvert && cbInterpol->currentIndex() == kLinear ? FConvert(&a, &FCorrection) : a;
        PlacePoint(y, n, period);
        stbData->showMessage(YCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, y));
        FAverageSum = 0;
    }
    AfterValues();
}

void TfmDatAMeasureMDI::PlacePoint(double y, int count, double period) {
    const int mode = tMarkedPoints::CurrentMode();
    if (mode == kAgainstTime) {
        // The middle of the averaged samples.
        Line0->AddXY(Line0->Count() * count * period + count * period / 2, y);
    } else if (mode == kByPress || mode == kVariableStep || mode == kEnteredAbscissa) {
        double x = 0;
        tMarkedPoints* site = tMarkedPoints::Instance();
        const bool saved = site && site->TakeSavePoint(&x, static_cast<uint8_t>(Tag), 0);
        const int n = Line0->Count();
        if (mode == kEnteredAbscissa) {
            if (saved) Line0->AddXY(x, y);
        } else if (n == 0 || saved) {
            Line0->AddXY(x, y);
        } else {
            // The newest point follows the live value until the user keeps it.
            Line0->ReplaceXY(n - 1, x, y);
        }
    }
    // One quantity against another: the dependency window plots it.
}

void TfmDatAMeasureMDI::AfterValues() {
    const int n = Line0->Count();
    if (n == 0) return;
    LineMarker0->SetTag(n - 1);
    if (ProcessTableSite() && TfmCalibratedSensor::AutoAddOption &&
        TfmCalibratedSensor::AutoAddOption(Owner())) {
        TJvMemoryData* table = ProcessTableSite()->Table();
        table->DisableControls();
        struct Restore {
            TJvMemoryData* t;
            TBookmark mark;
            ~Restore() {
                t->GotoBookmark(mark);
                t->EnableControls();
            }
        } restore{table, table->GetBookmark()};
        table->Last();
        AddPointToTable(bb0, LineMarker0, StaticMarker0, Line0, false, nullptr, nullptr);
    }
    AdjustXAxis(Line0, Line0->X(n - 1));
    AdjustYAxis(Line0, Line0->Y(n - 1));
}

// ---- measuring ----

void TfmDatAMeasureMDI::SetAllActionsEnabled(bool enabled) {
    for (TActionList* list : findChildren<TActionList*>())
        for (QAction* a : list->Actions()) a->setEnabled(enabled);
}

void TfmDatAMeasureMDI::OnMeasureStart() {
    TfmDatMeasureMDI::OnMeasureStart();
    cbInterpol->setEnabled(false);
    SetAllActionsEnabled(false);
    Line0->Clear();
    LineMarker0->SetVisible(false);
    LineMarker0->SetTag(0);
    Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    bb0->hide();
    StaticMarker0->SetVisible(false);
    StaticMarker0->SetTag(0);
    Plot0->SetZoom(zpdNone);
    Plot0->SetPan(zpdNone);
}

void TfmDatAMeasureMDI::OnMeasureStop() {
    SetAllActionsEnabled(true);
    Plot0->SetZoom(zpdBoth);
    Plot0->SetPan(zpdBoth);
    StaticMarker0->SetPosition(0);
    StaticMarker0->SetTag(0);
    bb0->show();
    FormResize();
    cbInterpol->setEnabled(true);
    TfmDatMeasureMDI::OnMeasureStop();
}

// ---- markers ----

QString TfmDatAMeasureMDI::XCaption() const {
    return Plot0->BottomAxis()->Caption();
}

QString TfmDatAMeasureMDI::YCaption() const {
    return Plot0->LeftAxis()->Caption();
}

int TfmDatAMeasureMDI::NearestPoint(double x) const {
    return tNearestSample::Find(Line0, x);
}

void TfmDatAMeasureMDI::MarkLine(int k) {
    const double x = Line0->X(k), y = Line0->Y(k);
    LineMarker0->SetPosition(x);
    LineMarker0->SetVisible(true);
    LineMarker0->SetTag(k);
    lbData->setText(YCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, y) + QStringLiteral("\r\n") +
                    XCaption() + QStringLiteral(" = ") + FormatFloat(FFormatX, x) + QStringLiteral("\r\nd") +
                    XCaption() + QStringLiteral(" = ") +
                    FormatFloat(FFormatX, x - StaticMarker0->Position()));
    lbData->show();
    stbData->showMessage(YCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, y));
}

void TfmDatAMeasureMDI::MarkStatic(int k) {
    StaticMarker0->SetPosition(Line0->X(k));
    StaticMarker0->SetVisible(true);
    StaticMarker0->SetTag(k);
    LineMarker0->SetVisible(true);
    lbData->setText(u' ' + XCaption() + QStringLiteral(" = ") +
                    FormatFloat(FFormatX, LineMarker0->Position() - StaticMarker0->Position()));
    lbData->show();
}

void TfmDatAMeasureMDI::Plot0MouseUp(TMouseButton button, int x, int) {
    if (bb0->isHidden()) return;
    // A click on an empty plot marks nothing.
    const int k = NearestPoint(Plot0->BottomAxis()->ValueFromPixel(x));
    if (k < 0) return;
    if (button == mbLeft) {
        MarkLine(k);
        PostMarkerMoved(LineMarker0);
    } else if (button == mbRight) {
        MarkStatic(k);
        PostMarkerMoved(StaticMarker0);
    }
}

void TfmDatAMeasureMDI::SyncLineMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int k = NearestPoint(source->Position());
    if (k >= 0) MarkLine(k);
}

void TfmDatAMeasureMDI::SyncStaticMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int k = NearestPoint(source->Position());
    if (k >= 0) MarkStatic(k);
}

void TfmDatAMeasureMDI::Plot0AxisZoom(Tsp_Axis* axis, bool& canZoom) {
    if (canZoom) PushAxisLimits(axis);
}

void TfmDatAMeasureMDI::Plot0DblClick() {
    PopAxisLimits(Plot0->LeftAxis());
    PopAxisLimits(Plot0->BottomAxis());
    PopAxisLimits(Plot0->RightAxis());
    PopAxisLimits(Plot0->TopAxis());
}

// ---- processing table and export ----

void TfmDatAMeasureMDI::bb0Click() {
    AddPointToTable(bb0, LineMarker0, StaticMarker0, Line0, true, nullptr, nullptr);
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new tLabMessageEvent(WM_LAB_POINT_ADDED, Tag, 0));
}

void TfmDatAMeasureMDI::AddToProcess() {
    if (bb0->isHidden()) return;
    AddPointToTable(bb0, LineMarker0, StaticMarker0, Line0, true, nullptr, nullptr);
}

void TfmDatAMeasureMDI::ExportToList(QStringList* lines) {
    if (!lines) return;
    lines->append(QStringLiteral("t, с\t") + YCaption());
    for (int i = 0; i < Line0->Count(); ++i)
        lines->append(FormatFloat(FFormatX, Line0->X(i)) + u'\t' + FormatFloat(FFormatY, Line0->Y(i)));
}

// ---- correction ----

void TfmDatAMeasureMDI::acCalibrateCorrectionUpdate() {
    acCalibrateCorrection->setEnabled(TakesCorrection(GetModelCode()));
}

void TfmDatAMeasureMDI::acCalibrateCorrectionExecute() {
    QString text = FormatFloat(FFormatY, FCorrection);
    if (!InputQuery(QStringLiteral("Ввод данных"), QStringLiteral("Введите коррекцию объема, мл:"), text))
        return;
    double v = 0;
    if (TryStrToFloatAnySep(text, &v)) FCorrection = v;
}

// ---- form ----

void TfmDatAMeasureMDI::lbDataDblClick(QObject* sender) {
    if (auto* label = qobject_cast<QLabel*>(sender))
        if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(label->text());
}

void TfmDatAMeasureMDI::FormResize() {
    const QRect plot = Plot0->geometry();
    const int top = cbMDI->y() + (cbMDI->isHidden() ? 0 : cbMDI->height()) + 5;
    bb0->move(plot.x() + plot.width() - bb0->width() - 5, top);
    bb0->raise();
}

void TfmDatAMeasureMDI::resizeEvent(QResizeEvent* event) {
    TfmDatMeasureMDI::resizeEvent(event);
    FormResize();
}
