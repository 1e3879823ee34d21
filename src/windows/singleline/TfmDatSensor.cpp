#include "TfmDatSensor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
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
#include "tMarkedPoints.h"
#include "tNearestSample.h"

namespace {

// The data-entry modes of the main window's list.
enum {
    kAgainstTime = 0,
    kByPress = 1,
    kVariableStep = 2,
    kEnteredAbscissa = 3,
    kOneAgainstOther = 4,
    kOneAgainstOtherByPress = 5
};

Tsp_LineMarker* Marker(QObject* owner, Tsp_XYPlot* plot, const char* name, const QColor& colour,
                       bool horizontal) {
    auto* m = new Tsp_LineMarker(owner);
    m->setObjectName(QString::fromLatin1(name));
    if (horizontal) {
        m->SetOrientation(Tsp_LineMarker::moHorizontal);
        m->SetAxis(Tsp_Axis::akLeft);
    }
    m->SetPen(QPen(colour, 2));
    m->SetVisible(false);
    m->SetPlot(plot);
    return m;
}

}  // namespace

TfmDatSensor::TfmDatSensor(QWidget* owner) : TfmDatMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmDatSensor"));
    CreateComponents();
}

TfmDatSensor::~TfmDatSensor() = default;

void TfmDatSensor::CreateComponents() {
    Plot0 = CreatePlainStreamPlot(this);
    Tsp_Axis* left = Plot0->LeftAxis();
    Tsp_Axis* bottom = Plot0->BottomAxis();
    left->SetCaption(QStringLiteral("Значение"));
    bottom->SetCaption(QStringLiteral("t, с"));
    TLineAttr grid;
    grid.Color = Qt::gray;
    grid.Style = Qt::DotLine;
    for (Tsp_Axis* axis : {left, bottom}) {
        axis->SetTicksCount(11);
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
    points.Kind = ptDiagCross;
    points.Visible = true;
    Line0->SetPointAttr(points);
    Line0->SetPlot(Plot0);

    LineMarker0 = Marker(this, Plot0, "LineMarker0", QColor(255, 255, 0), false);
    StaticMarker0 = Marker(this, Plot0, "StaticMarker0", QColor(0, 255, 0), false);
    hLineMarker0 = Marker(this, Plot0, "hLineMarker0", QColor(255, 0, 255), true);
    hStaticMarker0 = Marker(this, Plot0, "hStaticMarker0", QColor(0, 0, 255), true);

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
    sbZero = new QToolButton(cbMDI);
    sbZero->setObjectName(QStringLiteral("sbZero"));
    sbZero->setCheckable(true);
    sbZero->setText(QStringLiteral("> 0 <"));
    sbZero->setToolTip(QStringLiteral("Принять первое значение за ноль"));
    const int at = firstRow->count() - 1;
    firstRow->insertWidget(at, sbMarker);
    firstRow->insertWidget(at + 1, sbZero);

    bb0 = new QPushButton(QStringLiteral("+"), this);
    bb0->setObjectName(QStringLiteral("bb0"));
    bb0->setFixedSize(26, 25);
    bb0->hide();
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(); });
}

// ---- start-up and limits ----

void TfmDatSensor::Init() {
    LogLine(QStringLiteral("TfmDatSensor::Init Start"));
    TfmDatMeasureMDI::Init();
    if (GetModelCode() != QStringLiteral("V349")) sbZero->hide();
    LogLine(QStringLiteral("TfmDatSensor::Init Stop"));
}

double TfmDatSensor::StoreLimit(const QString& reply) {
    return StrToFloatAnySep(TrimReply(reply));
}

void TfmDatSensor::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    FMinY = StoreLimit(reply);
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmDatSensor::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    FMaxY = StoreLimit(reply);
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmDatSensor::SetXLimits(double min, double max) {
    TfmDatMeasureMDI::SetXLimits(min, max);
    Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
}

void TfmDatSensor::SetYLimits(double min, double max) {
    TfmDatMeasureMDI::SetYLimits(min, max);
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
}

bool TfmDatSensor::GetLastValue(int channel, double* value) {
    if (channel != 0 || Line0->Count() == 0) return false;
    if (value) *value = Line0->Y(Line0->Count() - 1);
    return true;
}

// ---- measuring ----

void TfmDatSensor::SetAllActionsEnabled(bool enabled) {
    for (TActionList* list : findChildren<TActionList*>())
        for (QAction* a : list->Actions()) a->setEnabled(enabled);
}

void TfmDatSensor::OnMeasureStart() {
    TfmDatMeasureMDI::OnMeasureStart();
    SetAllActionsEnabled(false);
    for (Tsp_LineMarker* m : {LineMarker0, StaticMarker0}) {
        m->SetVisible(false);
        m->SetTag(0);
    }
    bb0->hide();
    sbZero->setEnabled(false);
    sbZeroTag = 1;
    FZeroValue = 0;

    QAction* continueCurve = nullptr;
    if (QWidget* owner = Owner())
        if (auto* actions = owner->findChild<TActionList*>(QStringLiteral("alMain")))
            continueCurve = actions->Find(QStringLiteral("acServiceContinue"));
    const bool keep = continueCurve && continueCurve->isChecked();
    const double span = FMaxX - FMinX;
    if (keep && Line0->Count() > 0 && span > 0) {
        // The axis shows the span's page that holds the last point.
        const double k = std::trunc(Line0->X(Line0->Count() - 1) / span);
        Plot0->BottomAxis()->SetMinMax(k * span, (k + 1) * span);
    } else {
        if (!keep) Line0->Clear();
        Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
    }
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    Plot0->SetZoom(zpdNone);
    Plot0->SetPan(zpdNone);
}

void TfmDatSensor::OnMeasureStop() {
    SetAllActionsEnabled(true);
    Plot0->SetZoom(zpdBoth);
    Plot0->SetPan(zpdBoth);
    StaticMarker0->SetPosition(0);
    StaticMarker0->SetTag(0);
    bb0->show();
    FormResize();
    sbZero->setEnabled(true);
    TfmDatMeasureMDI::OnMeasureStop();
    sbMarker->setEnabled(true);
}

void TfmDatSensor::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values) return;
    std::vector<double> v = *values;
    if (sbZeroTag && !v.empty() && sbZero->isChecked()) {
        FZeroValue = v.front();
        sbZeroTag = 0;
    }
    // The zero's offset: the zero minus the value.
    if (sbZero->isChecked())
        for (double& x : v) x = FZeroValue - x;
    for (double x : v) {
        FAverageSum += x;
        if (--FAverageLeft != 0) continue;
        bool ok = false;
        const int n = edAVG->text().toInt(&ok, 10);
        if (!ok)
            throw EConvertError(QStringLiteral("'") + edAVG->text() +
                                QStringLiteral("' is not a valid integer value"));
        FAverageLeft = n;
        // A count of 0 or less never completes an average (the start refuses it).
        if (n > 0) {
            const double y = FAverageSum / n;
            PlaceAverage(y, n);
            ShowStatus(y);
        }
        FAverageSum = 0;
    }
    const int count = Line0->Count();
    if (count == 0) return;
    LineMarker0->SetTag(count - 1);
    AutoAddLastPoint();
    AdjustXAxis(Line0, Line0->X(count - 1));
    AdjustYAxis(Line0, Line0->Y(count - 1));
}

void TfmDatSensor::PlaceAverage(double y, int count) {
    const int mode = tMarkedPoints::CurrentMode();
    const int c = Line0->Count();
    if (mode == kAgainstTime || mode == kOneAgainstOther || mode == kOneAgainstOtherByPress) {
        // The middle of the averaged block.
        const double period = FFreq * 1e-6;
        Line0->AddXY(period * count * (c + 0.5), y);
        return;
    }
    if (mode != kByPress && mode != kVariableStep && mode != kEnteredAbscissa) return;
    double x = 0;
    tMarkedPoints* site = tMarkedPoints::Instance();
    const bool pressed = site && site->TakeSavePoint(&x, static_cast<uint8_t>(Tag), 0);
    if (mode == kEnteredAbscissa) {
        // Only an average that meets a press is kept.
        if (pressed) Line0->AddXY(x, y);
    } else if (c == 0 || pressed) {
        Line0->AddXY(x, y);
    } else {
        // The newest point follows the live value until the user keeps it.
        Line0->ReplaceXY(c - 1, x, y);
    }
}

void TfmDatSensor::AutoAddLastPoint() {
    tProcessTableSite* site = ProcessTableSite();
    if (!site || !TfmCalibratedSensor::AutoAddOption || !TfmCalibratedSensor::AutoAddOption(Owner())) return;
    TJvMemoryData* table = site->Table();
    ProcessBatchWrite(table, site, [&] {
        const TBookmark mark = table->GetBookmark();
        struct Back {
            TJvMemoryData* t;
            TBookmark mark;
            ~Back() { t->GotoBookmark(mark); }
        } back{table, mark};
        table->Last();
        AddPointToTable(bb0, LineMarker0, StaticMarker0, Line0, false, nullptr, nullptr);
    });
}

void TfmDatSensor::ShowStatus(double y) {
    stbData->showMessage(YCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, y));
}

// ---- markers and readouts ----

QString TfmDatSensor::XCaption() const {
    return Plot0->BottomAxis()->Caption();
}

QString TfmDatSensor::YCaption() const {
    return Plot0->LeftAxis()->Caption();
}

int TfmDatSensor::NearestPoint(double x) const {
    return tNearestSample::Find(Line0, x);
}

void TfmDatSensor::PlaceLineMarker(int k) {
    const double x = Line0->X(k);
    LineMarker0->SetPosition(x);
    LineMarker0->SetVisible(true);
    LineMarker0->SetTag(k);
    lbData->setText(YCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, Line0->Y(k)) +
                    QStringLiteral("\r\n") + XCaption() + QStringLiteral(" = ") + FormatFloat(FFormatX, x) +
                    QStringLiteral("\r\nd") + XCaption() + QStringLiteral(" = ") +
                    FormatFloat(FFormatX, x - StaticMarker0->Position()));
    lbData->show();
}

void TfmDatSensor::PlaceStaticMarker(int k) {
    const double x = Line0->X(k);
    StaticMarker0->SetPosition(x);
    StaticMarker0->SetVisible(true);
    StaticMarker0->SetTag(k);
    LineMarker0->SetVisible(true);
    lbData->setText(u' ' + XCaption() + QStringLiteral(" = ") +
                    FormatFloat(FFormatX, LineMarker0->Position() - x));
    lbData->show();
}

void TfmDatSensor::Plot0MouseUp(TMouseButton button, int x, int y) {
    if (bb0->isHidden()) return;
    const double xv = Plot0->BottomAxis()->ValueFromPixel(x);
    const double yv = Plot0->LeftAxis()->ValueFromPixel(y);
    if (sbMarker->isChecked()) {
        const QString plain = u' ' + YCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, yv);
        if (button == mbLeft) {
            hLineMarker0->SetPosition(yv);
            hLineMarker0->SetVisible(true);
            lbData->setText(hStaticMarker0->Visible()
                                ? QStringLiteral(" d") + YCaption() + QStringLiteral(" = ") +
                                      FormatFloat(FFormatY, yv - hStaticMarker0->Position())
                                : plain);
        } else if (button == mbRight) {
            hStaticMarker0->SetPosition(yv);
            hStaticMarker0->SetVisible(true);
            lbData->setText(hLineMarker0->Visible()
                                ? QStringLiteral(" d") + YCaption() + QStringLiteral(" = ") +
                                      FormatFloat(FFormatY, hLineMarker0->Position() - yv)
                                : plain);
        }
        lbData->show();
        ShowStatus(yv);
        return;
    }
    const int marked = LineMarker0->Tag();
    if (button == mbRight && xv < Plot0->BottomAxis()->Min() && marked >= 0 && marked < Line0->Count()) {
        // A right click on the value axis takes the zero marker away.
        StaticMarker0->SetVisible(false);
        StaticMarker0->SetPosition(0);
        StaticMarker0->SetTag(0);
        PostMarkerMoved(StaticMarker0);
        const QString p = FormatFloat(FFormatX, LineMarker0->Position());
        lbData->setText(YCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, Line0->Y(marked)) +
                        QStringLiteral("\r\n") + XCaption() + QStringLiteral(" = ") + p +
                        QStringLiteral("\r\nd") + XCaption() + QStringLiteral(" = ") + p);
        lbData->show();
        ShowStatus(Line0->Y(marked));
        return;
    }
    // A click on an empty plot marks nothing.
    const int k = NearestPoint(xv);
    if (k < 0) return;
    if (button == mbLeft) {
        PlaceLineMarker(k);
        PostMarkerMoved(LineMarker0);
        ShowStatus(Line0->Y(k));
    } else if (button == mbRight) {
        PlaceStaticMarker(k);
        PostMarkerMoved(StaticMarker0);
    }
}

void TfmDatSensor::SyncLineMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int k = NearestPoint(source->Position());
    if (k < 0) return;
    PlaceLineMarker(k);
    ShowStatus(Line0->Y(k));
}

void TfmDatSensor::SyncStaticMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int k = NearestPoint(source->Position());
    if (k < 0) return;
    PlaceStaticMarker(k);
}

// ---- processing table and export ----

void TfmDatSensor::bb0Click() {
    AddPointToTable(bb0, LineMarker0, StaticMarker0, Line0, true,
                    hLineMarker0->Visible() ? hLineMarker0 : nullptr,
                    hStaticMarker0->Visible() ? hStaticMarker0 : nullptr);
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new tLabMessageEvent(WM_LAB_POINT_ADDED, Tag, 0));
}

void TfmDatSensor::AddToProcess() {
    if (bb0->isHidden()) return;
    AddPointToTable(bb0, LineMarker0, StaticMarker0, Line0, true,
                    hLineMarker0->Visible() ? hLineMarker0 : nullptr,
                    hStaticMarker0->Visible() ? hStaticMarker0 : nullptr);
}

void TfmDatSensor::ExportToList(QStringList* lines) {
    if (!lines) return;
    lines->append(XCaption() + u'\t' + YCaption());
    auto row = [this, lines](int i) {
        if (i >= 0 && i < Line0->Count())
            lines->append(FormatFloat(FFormatX, Line0->X(i)) + u'\t' + FormatFloat(FFormatY, Line0->Y(i)));
    };
    if (!FMarkedPoints.empty()) {
        std::sort(FMarkedPoints.begin(), FMarkedPoints.end());
        for (int i : FMarkedPoints) row(i);
        return;
    }
    if (Line0->Count() == 0) return;
    const int from = StaticMarker0->Visible() ? StaticMarker0->Tag() : 0;
    const int to = LineMarker0->Visible() ? LineMarker0->Tag() : Line0->Count() - 1;
    for (int i = std::min(from, to); i <= std::max(from, to); ++i) row(i);
}

// ---- plot chrome ----

void TfmDatSensor::Plot0AxisZoom(Tsp_Axis* axis, bool& canZoom) {
    if (canZoom) PushAxisLimits(axis);
}

void TfmDatSensor::Plot0DblClick() {
    PopAxisLimits(Plot0->LeftAxis());
    PopAxisLimits(Plot0->BottomAxis());
    PopAxisLimits(Plot0->RightAxis());
    PopAxisLimits(Plot0->TopAxis());
}

void TfmDatSensor::lbDataDblClick() {
    if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(lbData->text());
}

void TfmDatSensor::FormResize() {
    const QRect plot = Plot0->geometry();
    const int top = cbMDI->y() + (cbMDI->isHidden() ? 0 : cbMDI->height()) + 5;
    bb0->move(plot.x() + plot.width() - bb0->width() - 5, top);
    bb0->raise();
}

void TfmDatSensor::resizeEvent(QResizeEvent* event) {
    TfmDatMeasureMDI::resizeEvent(event);
    FormResize();
}

bool TfmDatSensor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbData && event->type() == QEvent::MouseButtonDblClick) {
        lbDataDblClick();
        return true;
    }
    return TfmDatMeasureMDI::eventFilter(watched, event);
}
