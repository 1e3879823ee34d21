/*
 * Plots magnetic induction against distance as curves labelled with their Z. Distances come from
 * another measuring window through TakeValuesOf and inductions through SetInduction; a point joins
 * Line0, the current curve, once one of each has arrived. OnMeasureStart asks for Z, picks or
 * creates the curve and locks the curve buttons until OnMeasureStop. Between runs, curves can be
 * dropped singly or all together, and ExportLines turns them into tab-separated text.
 */
#include "TfmBX.h"

#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "StringTable.h"
#include "TfmMeasureMDI.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tLegendBox.h"
#include "tMarkedPlot.h"
#include "tTypedNumber.h"

TfmBX::TfmBX(QWidget* owner) : TfmPreProcess(owner) {
    setObjectName(QStringLiteral("fmBX"));
    setWindowTitle(QStringLiteral("Индукция магнитного поля"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    tbDropLine = AddBarButton(bar, "tbDropLine", QStringLiteral("Удалить последнюю кривую"),
                              QStyle::SP_DialogDiscardButton);
    tbClearLines =
        AddBarButton(bar, "tbClearLines", QStringLiteral("Удалить все кривые"), QStyle::SP_TrashIcon);
    bar->addSeparator();
    AddExportButtons(bar);
    connect(tbDropLine, &QToolButton::clicked, this, [this] { tbDropLineClick(); });
    connect(tbClearLines, &QToolButton::clicked, this, [this] { tbClearLinesClick(); });
    layout->addWidget(bar);

    Plot0 = new Tsp_XYPlot(this);
    Plot0->setObjectName(QStringLiteral("Plot0"));
    Plot0->SetZoomShiftKeys(ssAlt);
    const TLineAttr grid{Qt::gray, 1, Qt::DotLine, true};
    for (Tsp_Axis* a : {Plot0->LeftAxis(), Plot0->BottomAxis()}) {
        a->SetTicksCount(11);
        a->SetGridAttr(grid);
        a->SetMargin(20);
    }
    Plot0->LeftAxis()->SetCaption(QStringLiteral("B, мТл"));
    Plot0->BottomAxis()->SetCaption(QStringLiteral("r, мм"));
    layout->addWidget(Plot0, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);

    for (auto [marker, name, orientation] : {std::tuple{&pV, "pV", Tsp_LineMarker::moVertical},
                                             std::tuple{&pH, "pH", Tsp_LineMarker::moHorizontal}}) {
        *marker = new Tsp_LineMarker(this);
        (*marker)->setObjectName(QString::fromLatin1(name));
        (*marker)->SetOrientation(orientation);
        (*marker)->SetVisible(false);
        (*marker)->SetPlot(Plot0);
    }
    Line0 = new Tsp_XYLine(this);
    Line0->setObjectName(QStringLiteral("Line0"));
    firstLine_ = Line0;
    TLineAttr line = Line0->LineAttr();
    line.Color = Qt::red;
    Line0->SetLineAttr(line);
    TPointAttr points = Line0->PointAttr();
    points.Kind = ptTriangle;
    points.Width = points.Height = 11;
    points.Visible = false;
    Line0->SetPointAttr(points);
    Line0->SetPlot(Plot0);

    // Colours for the curves added after the red Line0. OnMeasureStart takes one from the front,
    // and tbDropLineClick puts a removed curve's colour back at the end for reuse.
    FColors = {QColor(0x00, 0xFF, 0x00), QColor(0x00, 0x00, 0xFF), QColor(0xFF, 0x00, 0xFF),
               QColor(0x00, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0x00), QColor(0x80, 0x00, 0x80),
               QColor(0x00, 0x80, 0x00), QColor(0x80, 0x00, 0x00), QColor(0x80, 0x80, 0x00)};

    KeepZoomHistory();
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton b, TShiftState, int x, int y) {
        Plot0MouseUp(b, x, y);
    };
    Plot0->OnDrawEnd = [](Tsp_XYPlot* plot, TCanvas& canvas) { tLegendBox::Draw(plot, canvas); };
}

void TfmBX::SetDistance(double r) {
    FDistance = r;
    FReceived |= 1;
    AddPointIfComplete();
}

void TfmBX::SetInduction(double b) {
    FInduction = b;
    FReceived |= 2;
    AddPointIfComplete();
}

// 3 is both bits together, 1 for the distance and 2 for the induction. Clearing them after a point
// makes the next one wait for two new values.
void TfmBX::AddPointIfComplete() {
    if (FReceived != 3) return;
    if (Line0) Line0->AddXY(FDistance, FInduction);
    FReceived = 0;
}

void TfmBX::TakeValuesOf(TfmMeasureMDI* window) {
    if (!window || window->ShownModel() != QLatin1String("L947")) return;
    const auto* plot = dynamic_cast<const tMarkedPlot*>(window);
    const Tsp_XYLine* line = plot ? plot->Line0 : nullptr;
    if (!line) return;
    // This is a reference into FTaken, so the loop's increments last until the next call, which
    // then takes only new points. A window met for the first time starts at 0.
    int& taken = FTaken[window];
    // A line cleared for a new run is taken from its start.
    if (taken > line->Count()) taken = 0;
    // With an induction waiting and new values 5 and 6, the 5 completes a point and the 6 waits
    // for the next induction.
    for (; taken < line->Count(); ++taken) SetDistance(line->Y(taken));
}

void TfmBX::SetToolsEnabled(bool on) {
    for (QToolButton* b : {tbDropLine, tbClearLines}) b->setEnabled(on);
}

void TfmBX::OnMeasureStart() {
    QString text = FormatFloat(QStringLiteral("0"), FZ);
    // Any number an axis may show.
    static const tTypedNumber zField{QStringLiteral("Z-координата датчика"), -1e9, 1e9, 6};
    double z = 0;
    // Declining the question keeps the current curve and its legend; the setup after this block
    // still runs.
    const bool asked = zField.Ask(LoadStr(20005), LoadStr(6237), text, &z);
    if (asked) {
        FZ = z;
        // An empty newest curve is reused with a new legend, so entering Z twice without measuring
        // adds no second curve.
        const bool newestFull = Line0 && Line0->Count() > 0;
        // A colour is needed only for a new curve. Throwing here ends the start before the plot is
        // held or the buttons are disabled.
        if (FColors.empty() && newestFull) throw Exception(LoadStr(6238));
        if (Plot0->SeriesCount() == 0 || newestFull) {
            auto* line = new Tsp_XYLine(this);
            line->setObjectName(QStringLiteral("Line%1").arg(Plot0->SeriesCount()));
            TLineAttr attr = line->LineAttr();
            attr.Width = 2;
            attr.Color = FColors.front();
            line->SetLineAttr(attr);
            TPointAttr points = line->PointAttr();
            points.Color = points.BorderColor = FColors.front();
            points.Visible = false;
            line->SetPointAttr(points);
            FColors.erase(FColors.begin());
            line->SetPlot(Plot0);
            Line0 = line;
        }
        // ExportLines cuts the first two characters off the legend to get Z, so this prefix must
        // stay two characters long.
        Line0->SetLegend(QStringLiteral("Z=") + FormatFloat(QStringLiteral("0.0"), FZ));
    }
    FAxisHistory.clear();
    Plot0->LeftAxis()->SetMinMax(-5, 5);
    Plot0->BottomAxis()->SetMinMax(0, 200);
    HoldPlot(true);
    SetToolsEnabled(false);
    // A lone value left from before the run must not pair with the first one of this run.
    FReceived = 0;
}

void TfmBX::OnMeasureStop() {
    HoldPlot(false);
    SetToolsEnabled(true);
}

void TfmBX::Plot0MouseUp(Qt::MouseButton button, int x, int y) {
    if (button != mbLeft) return;
    const double r = Plot0->BottomAxis()->ValueFromPixel(x);
    const double b = Plot0->LeftAxis()->ValueFromPixel(y);
    // The axes' quantities in the active language, as their captions show.
    StatusBar1->showMessage(Tsp_Axis::ShownReadoutStart(QStringLiteral("r, мм = ")) +
                            FormatFloat(QStringLiteral("0"), r) + u'\t' +
                            Tsp_Axis::ShownReadoutStart(QStringLiteral("B, мТл = ")) +
                            FormatFloat(QStringLiteral("0.00"), b));
    pV->SetPosition(r);
    pH->SetPosition(b);
    pV->SetVisible(true);
    pH->SetVisible(true);
}

// A curve with points takes two calls: the first empties it, the next removes it. The first curve
// on the plot is emptied but not removed.
void TfmBX::tbDropLineClick() {
    const int count = Plot0->SeriesCount();
    if (count == 0) return;
    auto* last = qobject_cast<Tsp_XYLine*>(Plot0->Series(count - 1));
    if (!last) return;
    if (last->Count() > 0) {
        last->SetLegend(QString());
        last->Clear();
    } else if (count >= 2) {
        FColors.push_back(last->LineAttr().Color);
        last->SetPlot(nullptr);
        delete last;
        // The count was read before the removal, so the new last curve is at count - 2. Line0 must
        // leave the deleted curve, because AddPointIfComplete writes through it.
        Line0 = qobject_cast<Tsp_XYLine*>(Plot0->Series(count - 2));
    }
    Plot0->Invalidate();
}

// Three full curves take five drops: two for each of the later two and one to empty the first.
void TfmBX::tbClearLinesClick() {
    // A full curve is emptied by one drop and removed by the next.
    while (Plot0->SeriesCount() > 1) tbDropLineClick();
    tbDropLineClick();
}

QStringList TfmBX::ExportLines() const {
    QStringList lines;
    for (int i = 0; i < Plot0->SeriesCount(); ++i) {
        const Tsp_XYDataSeries* s = Plot0->Series(i);
        const QString header = QStringLiteral("Z%1, мм\tr%1, мм\tB%1, мТл").arg(i);
        if (i == 0)
            lines.append(header);
        else
            lines[0] += u'\t' + header;
        const QString z = s->Legend().mid(2);
        for (int j = 0; j < s->Count(); ++j) {
            const QString triple = z + u'\t' + FormatFloat(QStringLiteral("0.0"), s->X(j)) + u'\t' +
                                   FormatFloat(QStringLiteral("0.00"), s->Y(j));
            if (i > 0 && j + 1 < lines.size())
                lines[j + 1] += u'\t' + triple;
            else
                lines.append(triple);
        }
    }
    return lines;
}
