#include "TfmCalibratedSensor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ActionList.h"
#include "AppParams.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "LogFile.h"
#include "PlainStreamPlot.h"
#include "ProcessTable.h"
#include "TJvMemoryData.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tMarkedPoints.h"
#include "tNearestSample.h"

std::function<bool(QWidget* owner)> TfmCalibratedSensor::AutoAddOption;

namespace {

// The data-entry modes of the main window's list.
enum { kAgainstTime = 0, kByPress = 1, kVariableStep = 2, kEnteredAbscissa = 3 };

QString AxisCaptionFor(const QString& model) {
    static const struct {
        const char* codes[3];
        const char* caption;
    } table[] = {
        {{"F747", "F047", "F017"}, "t, °C"},
        {{"V647"}, "U, В"},
        {{"S040"}, "B, мТл"},
        {{"V679"}, "I, мА"},
        {{"V677"}, "U, мВ"},
        {{"V077"}, "Активность хлорид-ионов"},
        {{"V097"}, "Активность нитрат-ионов"},
        {{"V347"}, "Y, м"},
        {{"D177"}, "P-P0, кПа"},
        {{"D197"}, "Qv, см^3/с"},
    };
    for (const auto& row : table)
        for (const char* code : row.codes)
            if (code && model == QLatin1String(code)) return QString::fromUtf8(row.caption);
    return QString();
}

Tsp_LineMarker* Marker(QObject* owner, Tsp_XYPlot* plot, const char* name, const QColor& colour, int width,
                       bool horizontal) {
    auto* m = new Tsp_LineMarker(owner);
    m->setObjectName(QString::fromLatin1(name));
    if (horizontal) {
        m->SetOrientation(Tsp_LineMarker::moHorizontal);
        m->SetAxis(Tsp_Axis::akLeft);
    }
    m->SetPen(QPen(colour, width));
    m->SetVisible(false);
    m->SetPlot(plot);
    return m;
}

void PostPointAdded(int tag) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new tLabMessageEvent(WM_LAB_POINT_ADDED, tag, 0));
}

}  // namespace

TfmCalibratedSensor::TfmCalibratedSensor(QWidget* owner) : TfmDatCMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmCalibratedSensor"));
    CreateComponents();
    FFastBlocks = FPacketCount;
    FFreq = 20000;
    FMinFreq = 20000;
    FMaxFreq = 1000000;
    SetXLimits(FMinX, FMaxX);
    SetYLimits(0, 3600);
}

TfmCalibratedSensor::~TfmCalibratedSensor() = default;

void TfmCalibratedSensor::CreateComponents() {
    Plot0 = CreatePlainStreamPlot(this);
    Tsp_Axis* left = Plot0->LeftAxis();
    Tsp_Axis* bottom = Plot0->BottomAxis();
    left->SetCaption(QStringLiteral("a, °"));
    left->SetTicksCount(10);
    bottom->SetCaption(QStringLiteral("t, c"));
    bottom->SetTicksCount(11);
    TLineAttr grid;
    grid.Color = Qt::gray;
    grid.Style = Qt::DotLine;
    for (Tsp_Axis* axis : {left, bottom}) {
        axis->SetLabelFormat(QStringLiteral("###0.##"));
        axis->SetGridAttr(grid);
    }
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
    points.Visible = false;
    Line0->SetPointAttr(points);
    Line0->SetPlot(Plot0);

    LineMarker0 = Marker(this, Plot0, "LineMarker0", QColor(255, 255, 0), 2, false);
    StaticMarker0 = Marker(this, Plot0, "StaticMarker0", QColor(0, 255, 0), 1, false);
    hLineMarker0 = Marker(this, Plot0, "hLineMarker0", QColor(255, 0, 255), 1, true);
    hStaticMarker0 = Marker(this, Plot0, "hStaticMarker0", QColor(0, 0, 255), 1, true);

    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
    lbData = new QLabel(cbMDI);
    lbData->setObjectName(QStringLiteral("lbData"));
    lbData->hide();
    lbData->installEventFilter(this);
    firstRow->insertWidget(0, lbData);
    sbMarker = new QToolButton(cbMDI);
    sbMarker->setObjectName(QStringLiteral("sbMarker"));
    sbMarker->setCheckable(true);
    sbMarker->setText(QStringLiteral("↕"));
    sbMarker->setToolTip(QStringLiteral("Фиксирует на экране вертикальные маркеры"));
    sbMarker->hide();
    sbAutoMinMax = new QToolButton(cbMDI);
    sbAutoMinMax->setObjectName(QStringLiteral("sbAutoMinMax"));
    sbAutoMinMax->setText(QStringLiteral("⤢"));
    const int at = firstRow->count() - 1;
    firstRow->insertWidget(at, sbMarker);
    firstRow->insertWidget(at + 1, sbAutoMinMax);
    connect(sbAutoMinMax, &QToolButton::clicked, this, [this] { sbAutoMinMaxClick(); });

    bb0 = new QPushButton(QStringLiteral("+"), this);
    bb0->setObjectName(QStringLiteral("bb0"));
    bb0->setFixedSize(24, 24);
    bb0->hide();
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(); });
}

// ---- limits and values ----

void TfmCalibratedSensor::SetXLimits(double min, double max) {
    TfmDatCMeasureMDI::SetXLimits(min, max);
    Plot0->BottomAxis()->SetMinMax(min, max);
}

void TfmCalibratedSensor::SetYLimits(double min, double max) {
    TfmDatCMeasureMDI::SetYLimits(min, max);
    Plot0->LeftAxis()->SetMinMax(min, max);
}

bool TfmCalibratedSensor::GetLastValue(int channel, double* value) {
    if (channel != 0 || Line0->Count() == 0) return false;
    if (value) *value = Line0->Y(Line0->Count() - 1);
    return true;
}

std::optional<double> TfmCalibratedSensor::TableToValue(double code) const {
    if (FCalibration.size() < 2) return std::nullopt;
    auto a = std::next(FCalibration.begin());
    while (a != FCalibration.end() && a->first < code) ++a;
    if (a == FCalibration.end()) a = std::prev(FCalibration.end());
    const auto b = std::prev(a);
    const double r = b->second + (code - b->first) * (a->second - b->second) / (a->first - b->first);
    if (r > FCalMax) return FCalMax;
    if (r < FCalMin) return FCalMin;
    return r;
}

std::function<void(TfmCalibratedSensor*)> TfmCalibratedSensor::FeedDependencyWindow;

void TfmCalibratedSensor::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values) return;
    const double period = FFreq * 0.001 * 0.001;
    // The status line shows the newest value; it is written once per run of values.
    status_.reset();
    if (cbInterpol->currentIndex() == kTableMode) {
        for (double v : *values)
            if (const std::optional<double> c = TableToValue(v)) AddConverted(*c, period);
    } else {
        // The count is read strictly where an average completes; its edit is locked while measuring,
        // so one reading serves the whole run of values.
        std::optional<int> count;
        for (double v : *values) {
            FAverageSum += v;
            if (--FAverageLeft != 0) continue;
            if (!count) {
                bool ok = false;
                count = edAVG->text().toInt(&ok, 10);
                if (!ok)
                    throw EConvertError(QStringLiteral("'") + edAVG->text() +
                                        QStringLiteral("' is not a valid integer value"));
            }
            const int n = *count;
            FAverageLeft = n;
            // A count of 0 or below never completes an average.
            if (n > 0) AddAveraged(FAverageSum / n, n, period);
            FAverageSum = 0;
        }
    }
    if (status_) ShowStatus(*status_);
    AfterValues();
    if (FeedDependencyWindow && Line0->Count() > 0 && windowTitle().contains(QLatin1String("F747")))
        FeedDependencyWindow(this);
}

void TfmCalibratedSensor::AddConverted(double c, double period) {
    if (FBlockCount < 0) FBlockCount = 0;
    FBlock[FBlockCount++] = c;
    FBlockSum += c;
    // A sudden change shows the samples themselves for a while.
    if (!FFirstSample && std::abs(FBlock[0] - c) >= FDeflection) FFastBlocks = 0;
    const int n = FBlockCount;
    if ((n + 1) * period > FTimeout || n >= kBlockSize) {
        const int count = Line0->Count();
        if (FFastBlocks < FPacketCount) {
            const double x0 = count == 0 ? -period : Line0->X(count - 1);
            for (int j = 1; j <= n; ++j) Line0->AddXY(x0 + j * period, FBlock[j - 1]);
        } else {
            const double x0 = count == 0 ? -n * period : Line0->X(count - 1);
            Line0->AddXY(x0 + n * period, FBlockSum / n);
        }
        ++FFastBlocks;
        status_ = Line0->Y(Line0->Count() - 1);
        FBlockCount = 0;
        FBlockSum = 0;
    }
    FLastConverted = c;
    FFirstSample = false;
}

void TfmCalibratedSensor::AddAveraged(double a, int count, double period) {
    const int mode = tMarkedPoints::CurrentMode();
    if (mode == kByPress || mode == kVariableStep || mode == kEnteredAbscissa) {
        double x = 0;
        tMarkedPoints* site = tMarkedPoints::Instance();
        const bool pending = site && site->TakeSavePoint(&x, static_cast<uint8_t>(Tag), 0);
        const int n = Line0->Count();
        if (mode == kEnteredAbscissa) {
            if (pending) Line0->AddXY(x, a);
        } else if (n == 0 || pending) {
            Line0->AddXY(x, a);
        } else {
            // The newest point follows the live value until the user keeps it.
            Line0->ReplaceXY(n - 1, x, a);
        }
    } else if (mode == kAgainstTime || mode == 4 || mode == 5) {
        // The middle of the averaged samples.
        Line0->AddXY((count * Line0->Count() + count / 2) * period, a);
    }
    status_ = a;
}

void TfmCalibratedSensor::AfterValues() {
    const int n = Line0->Count();
    if (n == 0) return;
    LineMarker0->SetTag(n - 1);
    if (ProcessTableSite() && AutoAddOption && AutoAddOption(Owner())) {
        TJvMemoryData* table = ProcessTableSite()->Table();
        table->DisableControls();
        struct Enable {
            TJvMemoryData* t;
            ~Enable() { t->EnableControls(); }
        } enable{table};
        const TBookmark mark = table->GetBookmark();
        table->Last();
        AddPointToTable(bb0, LineMarker0, StaticMarker0, Line0, false, nullptr, nullptr);
        table->GotoBookmark(mark);
    }
    AdjustXAxis(Line0, Line0->X(n - 1));
    AdjustYAxis(Line0, Line0->Y(n - 1));
}

void TfmCalibratedSensor::ShowStatus(double y) {
    stbData->showMessage(YCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, y));
}

// ---- measuring ----

void TfmCalibratedSensor::SetAllActionsEnabled(bool enabled) {
    for (TActionList* list : findChildren<TActionList*>())
        for (QAction* a : list->Actions()) a->setEnabled(enabled);
}

void TfmCalibratedSensor::OnMeasureStart() {
    TfmDatCMeasureMDI::OnMeasureStart();
    SetAllActionsEnabled(false);
    for (Tsp_LineMarker* m : {LineMarker0, StaticMarker0}) {
        m->SetVisible(false);
        m->SetTag(0);
    }
    bb0->hide();

    QAction* continueCurve = nullptr;
    if (QWidget* owner = Owner())
        if (auto* actions = owner->findChild<TActionList*>(QStringLiteral("alMain")))
            continueCurve = actions->Find(QStringLiteral("acServiceContinue"));
    const double span = FMaxX - FMinX;
    if (continueCurve && continueCurve->isChecked() && Line0->Count() > 0 && span > 0) {
        // The axis takes the span's page that holds the last point.
        const double d = std::trunc(Line0->X(Line0->Count() - 1) / span);
        Plot0->BottomAxis()->SetMinMax(d * span, (d + 1) * span);
    } else {
        if (!continueCurve || !continueCurve->isChecked()) Line0->Clear();
        Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
    }
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    Plot0->SetZoom(zpdNone);
    Plot0->SetPan(zpdNone);

    FBlockCount = 0;
    FBlockSum = 0;
    FFastBlocks = FPacketCount;
    FLastConverted = 0;
    FFirstSample = true;
    sbMarker->setEnabled(false);
    sbAutoMinMax->setEnabled(false);
    for (Tsp_LineMarker* m : {hLineMarker0, hStaticMarker0}) {
        m->SetVisible(false);
        m->SetTag(0);
    }
}

void TfmCalibratedSensor::OnMeasureStop() {
    SetAllActionsEnabled(true);
    Plot0->SetZoom(zpdBoth);
    Plot0->SetPan(zpdBoth);
    StaticMarker0->SetPosition(0);
    StaticMarker0->SetTag(0);
    bb0->show();
    FormResize();
    TfmDatCMeasureMDI::OnMeasureStop();
    sbMarker->setEnabled(true);
    sbAutoMinMax->setEnabled(true);
}

void TfmCalibratedSensor::Init() {
    LogLine(QStringLiteral("TfmCalibratedSensor::Init Start"));
    TfmDatCMeasureMDI::Init();
    const QString model = GetModelCode();
    if (FCaption.isEmpty() && FUnits.isEmpty()) {
        const QString caption = AxisCaptionFor(model);
        if (!caption.isEmpty()) Plot0->LeftAxis()->SetCaption(caption);
    }
    if (model == QStringLiteral("V347") || model == QStringLiteral("Q747")) sbMarker->show();
    if (model == QStringLiteral("L047") && !FindCmdLineSwitch(QStringLiteral("L047"))) {
        Plot0->BottomAxis()->SetMinMax(0, 5);
        FMinX = 0;
        FMaxX = 5;
    }
    LogLine(QStringLiteral("TfmCalibratedSensor::Init Stop"));
}

void TfmCalibratedSensor::InitExperiment(const tMySensor& sensor) {
    TfmDatCMeasureMDI::InitExperiment(sensor);
}

// ---- markers and readouts ----

QString TfmCalibratedSensor::XCaption() const {
    return Plot0->BottomAxis()->Caption();
}

QString TfmCalibratedSensor::YCaption() const {
    return Plot0->LeftAxis()->Caption();
}

QString TfmCalibratedSensor::MovingReadout(int index) const {
    const double x = Line0->X(index);
    return YCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, Line0->Y(index)) +
           QStringLiteral("\r\n") + XCaption() + QStringLiteral(" = ") + FormatFloat(FFormatX, x) +
           QStringLiteral("\r\nd") + XCaption() + QStringLiteral(" = ") +
           FormatFloat(FFormatX, x - StaticMarker0->Position());
}

QString TfmCalibratedSensor::ReferenceReadout() const {
    return u' ' + XCaption() + QStringLiteral(" = ") +
           FormatFloat(FFormatX, LineMarker0->Position() - StaticMarker0->Position());
}

int TfmCalibratedSensor::NearestPoint(double x) const {
    return tNearestSample::Find(Line0, x);
}

void TfmCalibratedSensor::Plot0MouseUp(TMouseButton button, int x, int y) {
    if (bb0->isHidden()) return;
    const double xv = Plot0->BottomAxis()->ValueFromPixel(x);
    const double yv = Plot0->LeftAxis()->ValueFromPixel(y);
    if (sbMarker->isChecked()) {
        if (button == mbLeft) {
            hLineMarker0->SetPosition(yv);
            hLineMarker0->SetVisible(true);
            lbData->setText(hStaticMarker0->Visible()
                                ? QStringLiteral(" d") + YCaption() + QStringLiteral(" = ") +
                                      FormatFloat(FFormatY, yv - hStaticMarker0->Position())
                                : u' ' + YCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, yv));
        } else if (button == mbRight) {
            hStaticMarker0->SetPosition(yv);
            hStaticMarker0->SetVisible(true);
            lbData->setText(hLineMarker0->Visible()
                                ? QStringLiteral(" d") + YCaption() + QStringLiteral(" = ") +
                                      FormatFloat(FFormatY, hLineMarker0->Position() - yv)
                                : u' ' + YCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, yv));
        }
        lbData->show();
        ShowStatus(yv);
        return;
    }
    const int marked = LineMarker0->Tag();
    if (button == mbRight && xv < Plot0->BottomAxis()->Min() && marked >= 0 && marked < Line0->Count()) {
        StaticMarker0->SetVisible(false);
        StaticMarker0->SetPosition(0);
        StaticMarker0->SetTag(0);
        lbData->setText(MovingReadout(marked));
        lbData->show();
        PostMarkerMoved(StaticMarker0);
        ShowStatus(Line0->Y(marked));
        return;
    }
    // A click on an empty plot marks nothing.
    const int k = NearestPoint(xv);
    if (k < 0) return;
    if (button == mbLeft) {
        LineMarker0->SetPosition(Line0->X(k));
        LineMarker0->SetVisible(true);
        LineMarker0->SetTag(k);
        lbData->setText(MovingReadout(k));
        lbData->show();
        PostMarkerMoved(LineMarker0);
        ShowStatus(Line0->Y(k));
    } else if (button == mbRight) {
        StaticMarker0->SetPosition(Line0->X(k));
        StaticMarker0->SetVisible(true);
        StaticMarker0->SetTag(k);
        LineMarker0->SetVisible(true);
        lbData->setText(ReferenceReadout());
        lbData->show();
        PostMarkerMoved(StaticMarker0);
    }
}

void TfmCalibratedSensor::SyncStaticMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int k = NearestPoint(source->Position());
    if (k < 0) return;
    StaticMarker0->SetPosition(Line0->X(k));
    StaticMarker0->SetVisible(true);
    StaticMarker0->SetTag(k);
    LineMarker0->SetVisible(true);
    lbData->setText(ReferenceReadout());
    lbData->show();
}

void TfmCalibratedSensor::SyncLineMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int k = NearestPoint(source->Position());
    if (k < 0) return;
    LineMarker0->SetPosition(Line0->X(k));
    LineMarker0->SetVisible(true);
    LineMarker0->SetTag(k);
    lbData->setText(MovingReadout(k));
    lbData->show();
    ShowStatus(Line0->Y(k));
}

// ---- processing table and export ----

void TfmCalibratedSensor::AddToProcess() {
    if (bb0->isHidden()) return;
    AddPointToTable(bb0, LineMarker0, StaticMarker0, Line0, true,
                    hLineMarker0->Visible() ? hLineMarker0 : nullptr,
                    hStaticMarker0->Visible() ? hStaticMarker0 : nullptr);
}

void TfmCalibratedSensor::bb0Click() {
    AddPointToTable(bb0, LineMarker0, StaticMarker0, Line0, true,
                    hLineMarker0->Visible() ? hLineMarker0 : nullptr,
                    hStaticMarker0->Visible() ? hStaticMarker0 : nullptr);
    PostPointAdded(Tag);
}

void TfmCalibratedSensor::ExportToList(QStringList* lines) {
    if (!lines) return;
    lines->append(XCaption() + u'\t' + YCaption());
    auto line = [this, lines](int i) {
        if (i >= 0 && i < Line0->Count())
            lines->append(FormatFloat(FFormatX, Line0->X(i)) + u'\t' + FormatFloat(FFormatY, Line0->Y(i)));
    };
    if (FMarkedPoints.empty()) {
        if (Line0->Count() == 0) return;
        const int from = StaticMarker0->Visible() ? StaticMarker0->Tag() : 0;
        const int to = LineMarker0->Visible() ? LineMarker0->Tag() : Line0->Count() - 1;
        for (int i = std::min(from, to); i <= std::max(from, to); ++i) line(i);
    } else {
        std::sort(FMarkedPoints.begin(), FMarkedPoints.end());
        for (int i : FMarkedPoints) line(i);
    }
}

// ---- plot handlers ----

void TfmCalibratedSensor::Plot0AxisZoom(Tsp_Axis* axis, bool& canZoom) {
    if (canZoom) PushAxisLimits(axis);
}

void TfmCalibratedSensor::Plot0DblClick() {
    PopAxisLimits(Plot0->LeftAxis());
    PopAxisLimits(Plot0->BottomAxis());
    PopAxisLimits(Plot0->RightAxis());
    PopAxisLimits(Plot0->TopAxis());
}

void TfmCalibratedSensor::sbAutoMinMaxClick() {
    double min = 0, max = 0;
    if (Line0->GetXRange(min, max)) {
        PushAxisLimits(Plot0->BottomAxis());
        Plot0->BottomAxis()->SetMinMax(min, max);
    }
    if (Line0->GetYRange(min, max)) {
        PushAxisLimits(Plot0->LeftAxis());
        Plot0->LeftAxis()->SetMinMax(min, max);
    }
}

void TfmCalibratedSensor::lbDataDblClick() {
    if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(lbData->text());
}

void TfmCalibratedSensor::FormResize() {
    const QRect plot = Plot0->geometry();
    const int top = (cbMDI->isHidden() ? 0 : cbMDI->height()) + cbMDI->y() + 5;
    bb0->move(plot.x() + plot.width() - bb0->width() - 5, top);
    bb0->raise();
}

void TfmCalibratedSensor::resizeEvent(QResizeEvent* event) {
    TfmDatCMeasureMDI::resizeEvent(event);
    FormResize();
}

bool TfmCalibratedSensor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbData && event->type() == QEvent::MouseButtonDblClick) {
        lbDataDblClick();
        return true;
    }
    return TfmDatCMeasureMDI::eventFilter(watched, event);
}
