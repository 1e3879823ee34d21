/*
 * Gathers two temperature curves from the F747 windows under the same parent, lets the user mark
 * points on them, and turns the marked points into rows of the processing table. Values arrive
 * through TakeValuesOf, which hands a window's line to FeedFrom; that extends the matching curve,
 * moves the line marker and refreshes the legends. A marker's Tag holds the index of its sample,
 * and that one index is used for both curves and for the sensor windows' own markers. Plot0MouseUp
 * copies the markers into those windows, and bb0Click relies on this when it asks each window to
 * add its point. UpdateProcessTable then recomputes the temperature columns over the whole table.
 */
#include "TfmTT.h"

#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "ProcessTable.h"
#include "StringTable.h"
#include "TField.h"
#include "TJvMemoryData.h"
#include "TTabSheet.h"
#include "TfmMeasureMDI.h"
#include "TfmProcess.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tChartLegend.h"
#include "tMarkedPlot.h"
#include "tNearestSample.h"
#include "tStreamMarkers.h"

namespace {

Tsp_XYLine* NewLine(QObject* owner, const QString& name, const QColor& colour, Tsp_XYPlot* plot) {
    auto* line = new Tsp_XYLine(owner);
    line->setObjectName(name);
    // The attributes are changed in a local copy, so a change reaches the line through the setter
    // that follows; the same goes for the point attributes.
    TLineAttr attr = line->LineAttr();
    attr.Color = colour;
    line->SetLineAttr(attr);
    TPointAttr points = line->PointAttr();
    points.Kind = ptEllipse;
    points.Color = points.BorderColor = colour;
    points.Visible = true;
    line->SetPointAttr(points);
    line->SetPlot(plot);
    return line;
}

// The F747 sensor windows among the owner's windows, in their order, with their marked plots.
std::vector<std::pair<TfmMeasureMDI*, tMarkedPlot*>> F747Windows(QWidget* owner) {
    // A window has to pass both tests, the cast to tMarkedPlot and the model name. The pair keeps
    // both pointers because callers need the window's methods as well as its markers and line.
    // Without an owner the list is empty and the callers' loops do nothing.
    std::vector<std::pair<TfmMeasureMDI*, tMarkedPlot*>> windows;
    if (!owner) return windows;
    for (TfmMeasureMDI* w : owner->findChildren<TfmMeasureMDI*>())
        if (auto* plot = dynamic_cast<tMarkedPlot*>(w); plot && w->ShownModel() == QLatin1String("F747"))
            windows.emplace_back(w, plot);
    return windows;
}

}  // namespace

TfmTT::TfmTT(QWidget* owner) : TfmPreProcess(owner) {
    setObjectName(QStringLiteral("fmTT"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    AddExportButtons(bar);
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    bb0 = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QString(), bar);
    bb0->setObjectName(QStringLiteral("bb0"));
    bar->addWidget(bb0)->setVisible(false);
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(); });
    layout->addWidget(bar);

    Plot0 = new Tsp_XYPlot(this);
    Plot0->setObjectName(QStringLiteral("Plot0"));
    Plot0->SetZoomShiftKeys(ssAlt);
    Plot0->LeftAxis()->SetCaption(QStringLiteral("t, °C"));
    Plot0->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    layout->addWidget(Plot0, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);

    Line0 = NewLine(this, QStringLiteral("Line0"), Qt::red, Plot0);
    firstLine_ = Line0;
    Line1 = NewLine(this, QStringLiteral("Line1"), QColor(0x00, 0x80, 0x00), Plot0);
    // The table holds the addresses of the member pointers, so one loop can create both markers
    // and store them. They start hidden and are shown by a click on a plot that has points.
    for (auto [marker, name, colour] :
         {std::tuple{&LineMarker0, "LineMarker0", QColor(Qt::yellow)},
          std::tuple{&StaticMarker0, "StaticMarker0", QColor(0x00, 0xFF, 0x00)}}) {
        *marker = new Tsp_LineMarker(this);
        (*marker)->setObjectName(QString::fromLatin1(name));
        (*marker)->SetPen(QPen(colour, 1));
        (*marker)->SetVisible(false);
        (*marker)->SetPlot(Plot0);
    }
    KeepZoomHistory();
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton b, TShiftState, int x, int) { Plot0MouseUp(b, x); };
    Plot0->OnDrawEnd = [](Tsp_XYPlot* plot, TCanvas& canvas) {
        DrawChartLegendBox(plot, canvas, tLegendCorner::TopLeft, true);
    };
}

void TfmTT::OnMeasureStart() {
    // The legends quote a sample of the run being discarded, so they are emptied together with the
    // points.
    for (Tsp_XYLine* l : {Line0, Line1}) {
        l->Clear();
        l->SetLegend(QString());
    }
    bb0->setVisible(false);
    BeginPlotting(LineMarker0, StaticMarker0);
}

void TfmTT::OnMeasureStop() {
    HoldPlot(false);
    bb0->setVisible(true);
}

void TfmTT::FeedFrom(const Tsp_XYLine* source, bool firstRow) {
    // Past this check the source has a point, so after the copy the target has at least one too
    // and Count() - 1 below is a valid index.
    if (!source || source->Count() == 0) return;
    Tsp_XYLine* target = firstRow ? Line0 : Line1;
    // The target's own count is the place to resume from: with 3 points here and 5 in the source,
    // points 3 and 4 are appended. Points already copied are not compared again, so this relies on
    // the source only growing during a run and on both starting empty.
    for (int i = target->Count(); i < source->Count(); ++i) target->AddXY(source->X(i), source->Y(i));
    // The marker follows the curve fed last, whichever of the two it is.
    LineMarker0->SetPosition(target->X(target->Count() - 1));
    LineMarker0->SetTag(target->Count() - 1);
    UpdateLegends();
}

void TfmTT::TakeValuesOf(TfmMeasureMDI* window) {
    // The cast comes first because it also covers a null window: it yields null, and the model is
    // then not asked for.
    if (const auto* plot = dynamic_cast<const tMarkedPlot*>(window);
        plot && window->ShownModel() == QLatin1String("F747"))
        FeedFrom(plot->Line0, window->Tag == 0);
}

void TfmTT::UpdateLegends() {
    const QString dx = FormatFloat(
        QStringLiteral("0"), tStreamMarkers::Interval(LineMarker0->Position(), StaticMarker0->Position()));
    // One index serves both curves, which may differ in length while data arrives. With 12 and 11
    // points, index 11 renews the first legend and leaves the second with its previous text; the
    // range checks below keep Y(index) inside each line.
    const int index = LineMarker0->Tag();
    // The interval's quantity is the program's own, shown in the active language as the time axis
    // shows it; the exports keep the legend as written here.
    const auto legend = [&](const char* temperature, const Tsp_XYLine* line) {
        // The legend is joined from three parts so that only the middle one is open to
        // translation. A temperature of 23 and an interval of 40 give the first part "t1,°C=", the
        // number with one decimal and two blanks, then "t, с", then "=40".
        return QList<Tsp_XYDataSeries::LegendPart>{
            Tsp_XYDataSeries::WrittenText(QString::fromUtf8(temperature) +
                                          FormatFloat(QStringLiteral("0.0"), line->Y(index)) +
                                          QStringLiteral("  ")),
            Tsp_XYDataSeries::OwnText(QStringLiteral("t, с")), Tsp_XYDataSeries::WrittenText(u'=' + dx)};
    };
    if (index >= 0 && index < Line0->Count()) Line0->SetLegend(legend("t1,°C=", Line0));
    if (index >= 0 && index < Line1->Count()) Line1->SetLegend(legend("t2,°C=", Line1));
    Plot0->Invalidate();
}

void TfmTT::Plot0MouseUp(Qt::MouseButton button, int x) {
    // Markers stand on points: without one there is nothing to mark.
    if (Line0->Count() > 0 && (button == mbLeft || button == mbRight)) {
        // The search runs over the first curve alone; the second is read at the index found there.
        const int best = tNearestSample::Find(Line0, Plot0->BottomAxis()->ValueFromPixel(x));
        if (button == mbRight) {
            StaticMarker0->SetPosition(Line0->X(best));
            StaticMarker0->SetVisible(true);
            StaticMarker0->SetTag(best);
        } else {
            LineMarker0->SetPosition(Line0->X(best));
            LineMarker0->SetTag(best);
        }
        // A right click shows the line marker too, at the place it already had, because the
        // legends give the interval between both markers.
        LineMarker0->SetVisible(true);
        UpdateLegends();
    }
    // The mirroring stands outside the check above, so it runs on every call, even with no points
    // or with another button. Position, visibility and Tag go over together; the index fits there
    // because the curves are copied from those windows point by point.
    for (auto [window, plot] : F747Windows(parentWidget())) {
        for (auto [m, own] : {std::pair{plot->StaticMarker0, StaticMarker0}, std::pair{plot->LineMarker0, LineMarker0}}) {
            if (!m) continue;
            m->SetPosition(own->Position());
            m->SetVisible(own->Visible());
            m->SetTag(own->Tag());
        }
    }
}

void TfmTT::bb0Click() {
    showMinimized();
    TfmProcess* process = parentWidget() ? parentWidget()->findChild<TfmProcess*>() : nullptr;
    // Minus one means that the mode was not changed and there is nothing to restore.
    int savedMode = -1;
    for (auto [window, plot] : F747Windows(parentWidget())) {
        // The first window writes in the mode the user had chosen, which is why the switch comes
        // after this call and not before the loop.
        window->AddPointToTable(plot->bb0, plot->LineMarker0, plot->StaticMarker0, plot->Line0, true, nullptr,
                                nullptr);
        // Every further sensor's point goes into the rows the first one wrote, from the first row on.
        if (process && process->Mode() != TABLE_MODE_REWRITE_APPEND) {
            // This block runs at most once per click: after it the mode equals
            // TABLE_MODE_REWRITE_APPEND and the condition fails, so savedMode keeps the user's
            // mode.
            savedMode = process->Mode();
            process->Table()->First();
            process->SetMode(TABLE_MODE_REWRITE_APPEND);
        }
    }
    if (!process) return;
    // The mode goes back before the recomputation, so an exception from there, such as a table
    // without the float fields, does not leave the processing window in the switched mode.
    if (savedMode >= 0) process->SetMode(savedMode);
    UpdateProcessTable(process);
}

void TfmTT::UpdateProcessTable(TfmProcess* process) {
    if (!process) return;
    TJvMemoryData* t = process->Table();
    // The temperature columns stand at fixed places: a table without them is left as it is.
    for (int i = 2; i <= 6; ++i)
        if (i >= t->FieldCount() || t->Fields(i)->DataType() != ftFloat) throw Exception(LoadStr(6236));
    const TBookmark mark = t->GetBookmark();
    const TDataSetNotifyEvent beforePost = std::move(t->BeforePost);
    // Moving from the handler does not by itself promise that it is empty, so it is cleared
    // explicitly. It stays off while the records are posted and is put back on both the normal and
    // the failing path.
    t->BeforePost = nullptr;
    try {
        ProcessBatchWrite(t, process, [t, mark] {
            double prev1 = 0, prev2 = 0;
            bool first = true;
            for (t->First(); !t->Eof(); t->Next()) {
                t->Edit();
                double t1 = t->Fields(2)->AsFloat();
                double t2 = t->Fields(3)->AsFloat();
                // Suppose the records hold (25, 20) and (22, 30). The first becomes 20, 25 with
                // difference 5 and empty increments; the second stays 22, 30 with difference 8 and
                // increments 2 and 5.
                if (t1 > t2) std::swap(t1, t2);
                t->Fields(2)->SetAsFloat(t1);
                t->Fields(3)->SetAsFloat(t2);
                t->Fields(4)->SetAsFloat(t2 - t1);
                if (first) {
                    // The first record has nothing before it, so its increments are left empty and
                    // not set to 0, which would read as no change.
                    t->Fields(5)->Clear();
                    t->Fields(6)->Clear();
                } else {
                    t->Fields(5)->SetAsFloat(t1 - prev1);
                    t->Fields(6)->SetAsFloat(t2 - prev2);
                }
                first = false;
                // These are the ordered values, so the next record's lower temperature is compared
                // with this one's lower and the higher with the higher.
                prev1 = t1;
                prev2 = t2;
                t->Post();
            }
            t->GotoBookmark(mark);
        });
    } catch (...) {
        t->BeforePost = beforePost;
        throw;
    }
    t->BeforePost = beforePost;
    t->FreeBookmark(mark);
}

QStringList TfmTT::ExportLines() const {
    QStringList lines{QStringLiteral("t, с\tt1, °C\tt2, °C")};
    // Rows pair the curves by index and take the time from the first, so the longer curve's tail
    // is left out: 12 and 11 points give 11 rows.
    const int rows = std::min(Line0->Count(), Line1->Count());
    for (int i = 0; i < rows; ++i)
        lines.append(FormatFloat(QStringLiteral("0.0"), Line0->X(i)) + u'\t' +
                     FormatFloat(QStringLiteral("0.0"), Line0->Y(i)) + u'\t' +
                     FormatFloat(QStringLiteral("0.0"), Line1->Y(i)));
    return lines;
}
