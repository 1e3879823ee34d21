#include "TfmPreProcessTpl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "FormatFloat.h"
#include "TJvLabel.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tChartLegend.h"
#include "tContinueCurve.h"
#include "tNearestSample.h"
#include "tPlotStyle.h"

namespace {

QString F3(double v) {
    return FormatFloat(QStringLiteral("0.000"), v);
}

Tsp_LineMarker* NewMarker(QObject* owner, const QString& name, const QColor& colour, Tsp_XYPlot* plot) {
    auto* m = new Tsp_LineMarker(owner);
    m->setObjectName(name);
    m->SetOrientation(Tsp_LineMarker::moVertical);
    m->SetPen(QPen(colour, 2));
    m->SetWhenDraw(Tsp_PlotMarker::wdAfterSeries);
    m->SetVisible(false);
    m->SetPlot(plot);
    return m;
}

// The range labels' strip: as wide as its labels, at most a third of the window; beyond that it
// scrolls. Its height asks nothing of the window.
class tRangeLabelStrip : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override { return {Wanted(), QScrollArea::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {Wanted(), QScrollArea::minimumSizeHint().height()}; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // A label added or taken away changes the width the strip asks for.
        if (o == widget() && e->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(o, e);
    }

private:
    int Wanted() const {
        const int all = widget() ? widget()->sizeHint().width() : 0;
        return parentWidget() ? std::min(all, parentWidget()->width() / 3) : all;
    }
};

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// One word as "%s" reads it: blanks skipped, then everything up to the next blank.
bool ScanWord(const QString& text, int& at, QString* word) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    const int start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    if (at == start) return false;
    *word = text.mid(start, at - start);
    return true;
}

// A literal of the format, blanks before it skipped.
bool ScanLiteral(const QString& text, int& at, const QString& literal) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (text.mid(at, literal.size()) != literal) return false;
    at += static_cast<int>(literal.size());
    return true;
}

// A curve's legend without a marker: "Зависимость <symbol>(<abscissa's symbol>)", then what tells the
// curve apart where its name is shared (" (4 : F727)").
QList<Tsp_XYDataSeries::LegendPart> CurveLegend(const Tsp_Axis* bottom, const QString& caption, bool own,
                                                const QString& suffix = QString()) {
    // The legend's word is the program's own (the string table's entry of the window's caption), shown
    // in the active language; the quantities' symbols, as the captions and labels name them, are shown
    // so too where a caption is the program's own.
    using Part = Tsp_XYDataSeries::LegendPart;
    return {Tsp_XYDataSeries::OwnText(QStringLiteral("Зависимость")),
            Tsp_XYDataSeries::WrittenText(QStringLiteral(" ")),
            Part{TfmPreProcessTpl::CaptionSymbol(caption), own},
            Tsp_XYDataSeries::WrittenText(QStringLiteral("(")),
            Part{TfmPreProcessTpl::CaptionSymbol(bottom->Caption()), !bottom->CaptionAsWritten()},
            Tsp_XYDataSeries::WrittenText(QStringLiteral(")")),
            Tsp_XYDataSeries::WrittenText(suffix)};
}

constexpr QChar kNoBreak(0xA0);

QString NoBreak(QString text) {
    return text.replace(u' ', kNoBreak);
}

// The part of a range label's text from its range on (" ( min .. max )"); empty where it has none.
QString RangePart(const QString& text) {
    const qsizetype at = text.indexOf(QStringLiteral(" ( "));
    return at < 0 ? QString() : text.mid(at);
}

}  // namespace

TfmPreProcessTpl::TfmPreProcessTpl(QWidget* owner) : TfmPreProcess(owner) {
    setObjectName(QStringLiteral("fmPreProcessTpl"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The range labels go in at the left edge of the strip's row (lyRangeLabels), which scrolls once
    // they need more than its share of the width, so that however many there are each is shown whole
    // and the plot keeps its room.
    sbRangeLabels = new tRangeLabelStrip(this);
    sbRangeLabels->setObjectName(QStringLiteral("sbRangeLabels"));
    sbRangeLabels->setFrameShape(QFrame::NoFrame);
    sbRangeLabels->setWidgetResizable(true);
    auto* strip = new QWidget(sbRangeLabels);
    lyRangeLabels = new QHBoxLayout(strip);
    lyRangeLabels->setObjectName(QStringLiteral("lyRangeLabels"));
    lyRangeLabels->setContentsMargins(0, 0, 0, 0);
    lyRangeLabels->setSpacing(0);
    sbRangeLabels->setWidget(strip);
    row->addWidget(sbRangeLabels);
    auto* column = new QWidget(this);
    row->addWidget(column, 1);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QToolBar(column);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    AddExportButtons(bar);
    layout->addWidget(bar);

    Plot0 = new Tsp_XYPlot(column);
    Plot0->setObjectName(QStringLiteral("Plot0"));
    Plot0->SetZoomShiftKeys(ssAlt);
    Plot0->SetFieldColor(palette().color(QPalette::Button));
    const TLineAttr grid{Qt::gray, 1, Qt::DotLine, true};
    Plot0->LeftAxis()->SetTicksCount(11);
    Plot0->LeftAxis()->SetGridAttr(grid);
    Plot0->LeftAxis()->SetLabelFormat(QStringLiteral("###0.##"));
    Plot0->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    Plot0->BottomAxis()->SetTicksCount(11);
    Plot0->BottomAxis()->SetGridAttr(grid);
    layout->addWidget(Plot0, 1);

    stb = new QStatusBar(column);
    stb->setObjectName(QStringLiteral("stb"));
    stb->setSizeGripEnabled(false);
    layout->addWidget(stb);

    LineMarker0 = NewMarker(this, QStringLiteral("LineMarker0"), Qt::yellow, Plot0);
    StaticMarker0 = NewMarker(this, QStringLiteral("StaticMarker0"), QColor(0x00, 0xFF, 0x00), Plot0);
    firstLine_ = tPlotStyle::CreateLine(this, Plot0, QStringLiteral("Line0"), Qt::red);
    tPlotStyle::CreateLine(this, Plot0, QStringLiteral("Line1"), Qt::blue);

    KeepZoomHistory();
    Plot0->installEventFilter(this);
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton b, TShiftState, int x, int) { Plot0MouseUp(b, x); };
    Plot0->OnDrawEnd = [](Tsp_XYPlot* plot, TCanvas& canvas) {
        DrawChartLegendBox(plot, canvas, tLegendCorner::TopLeft, true);
    };
}

void TfmPreProcessTpl::resizeEvent(QResizeEvent* e) {
    sbRangeLabels->updateGeometry();
    TfmPreProcess::resizeEvent(e);
}

bool TfmPreProcessTpl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Plot0 && event->type() == QEvent::LanguageChange) {
        for (TJvLabel* l : Labels())
            if (!l->ShownName().isNull()) {
                const QString name = KeptName(l);
                l->SetShownName(l->Written() ? name : Tsp_Axis::ShownCaptionOf(name));
            }
        ShowRangeLabels();
        ShowLastValues();
    }
    return TfmPreProcess::eventFilter(watched, event);
}

QString TfmPreProcessTpl::KeptName(const TJvLabel* label) {
    QString name;
    double a = 0, b = 0;
    ParseRangeLabel(label->KeptText(), &name, &a, &b);
    return name;
}

QString TfmPreProcessTpl::ShownLabelName(const TJvLabel* label) {
    return label->ShownName().isNull() ? KeptName(label) : label->ShownName();
}

bool TfmPreProcessTpl::SharedName(const QString& name) const {
    const auto blanks = [](QString text) { return text.replace(kNoBreak, u' '); };
    const QString wanted = blanks(name);
    int count = blanks(Plot0->BottomAxis()->Caption()) == wanted ? 1 : 0;
    for (const TJvLabel* l : Labels())
        if (blanks(KeptName(l)) == wanted) ++count;
    return count > 1;
}

QString TfmPreProcessTpl::LabelSuffix(const TJvLabel* label) const {
    if (label->Source().isEmpty() || !SharedName(KeptName(label))) return QString();
    return NoBreak(QStringLiteral(" (") + label->Source() + u')');
}

QString TfmPreProcessTpl::AbscissaSuffix() const {
    const QString bottom = Plot0->BottomAxis()->Caption();
    if (abscissaSource_.isEmpty() || bottom.isEmpty() || !SharedName(bottom)) return QString();
    return QStringLiteral(" (") + abscissaSource_ + u')';
}

QString TfmPreProcessTpl::LabelTitle(const TJvLabel* label) const {
    return KeptName(label) + LabelSuffix(label);
}

void TfmPreProcessTpl::ShowRangeLabels(const QString& abscissaSource) {
    if (!abscissaSource.isEmpty()) abscissaSource_ = abscissaSource;
    for (TJvLabel* l : Labels())
        if (!l->ShownName().isNull())
            l->setText(NoBreak(ShownLabelName(l)) + LabelSuffix(l) + RangePart(l->KeptText()));
}

QString TfmPreProcessTpl::GetAbscissaCaption() const {
    return Plot0->BottomAxis()->Caption() + AbscissaSuffix();
}

QString TfmPreProcessTpl::ShownAbscissaCaption() const {
    return Plot0->BottomAxis()->ShownCaption() + AbscissaSuffix();
}

QString TfmPreProcessTpl::ShownSeriesCaption(const Tsp_XYDataSeries* series) const {
    if (!series) return QString();
    if (!Normalised()) return Plot0->LeftAxis()->ShownCaption();
    const TJvLabel* l = LabelOf(series->Tag());
    return l ? NoBreak(ShownLabelName(l)) + LabelSuffix(l) : QString();
}

Tsp_XYLine* TfmPreProcessTpl::Line0() const {
    return firstLine_;
}

std::vector<TJvLabel*> TfmPreProcessTpl::Labels() const {
    std::vector<TJvLabel*> labels;
    for (TJvLabel* l : findChildren<TJvLabel*>()) labels.push_back(l);
    return labels;
}

std::vector<Tsp_XYLine*> TfmPreProcessTpl::CurvesOf(const TJvLabel* label) const {
    std::vector<Tsp_XYLine*> curves;
    for (Tsp_XYLine* l : findChildren<Tsp_XYLine*>())
        if (l->Tag() == label->Tag()) curves.push_back(l);
    return curves;
}

const TJvLabel* TfmPreProcessTpl::LabelOf(int tag) const {
    for (const TJvLabel* l : findChildren<TJvLabel*>())
        if (l->Tag() == tag) return l;
    return nullptr;
}

bool TfmPreProcessTpl::Normalised() const {
    return Plot0->LeftAxis()->NoTicksLabel();
}

QString TfmPreProcessTpl::CaptionSymbol(const QString& caption) {
    int at = 0;
    QString word;
    if (!ScanWord(caption, at, &word)) return QString();
    const int comma = static_cast<int>(word.indexOf(u','));
    return comma < 0 ? word : word.left(comma);
}

bool TfmPreProcessTpl::ParseRangeLabel(const QString& text, QString* name, double* min, double* max) {
    int at = 0;
    QString word, low, high;
    if (!ScanWord(text, at, &word)) return false;
    if (name) *name = word;
    if (!ScanLiteral(text, at, QStringLiteral("(")) || !ScanWord(text, at, &low) ||
        !ScanLiteral(text, at, QStringLiteral("..")) || !ScanWord(text, at, &high))
        return false;
    double a = 0, b = 0;
    if (!TryStrToFloatAnySep(low, &a) || !TryStrToFloatAnySep(high, &b)) return false;
    *min = a;
    *max = b;
    return true;
}

bool TfmPreProcessTpl::GetSeriesRange(int seriesTag, double* min, double* max) {
    bool read = false;
    for (const TJvLabel* l : Labels()) {
        if (l->Tag() != seriesTag) continue;
        double a = 0, b = 0;
        const bool ok = ParseRangeLabel(l->KeptText(), nullptr, &a, &b);
        if (ok) {
            *min = a;
            *max = b;
        }
        read = ok;
    }
    return read;
}

double TfmPreProcessTpl::Denormalised(const Tsp_XYDataSeries* series, double y) const {
    double min = 0, max = 100;
    if (const TJvLabel* l = LabelOf(series->Tag())) {
        double a = 0, b = 0;
        if (ParseRangeLabel(l->KeptText(), nullptr, &a, &b)) {
            min = a;
            max = b;
        }
    }
    return min + y * (max - min) * 0.01;
}

std::vector<Tsp_XYLine*> TfmPreProcessTpl::PlottedLines() {
    std::vector<Tsp_XYLine*> lines;
    for (Tsp_XYLine* l : findChildren<Tsp_XYLine*>())
        if (l->Plot() == Plot0) lines.push_back(l);
    return lines;
}

QString TfmPreProcessTpl::GetSeriesCaption(const Tsp_XYDataSeries* series) const {
    if (!series) return QString();
    if (!Normalised()) return Plot0->LeftAxis()->Caption();
    const TJvLabel* l = LabelOf(series->Tag());
    return l ? LabelTitle(l) : QString();
}

double TfmPreProcessTpl::GetSeriesValue(const Tsp_XYDataSeries* series, int point) const {
    if (!series || point < 0 || point >= series->Count()) return 0;
    return Normalised() ? Denormalised(series, series->Y(point)) : series->Y(point);
}

void TfmPreProcessTpl::NameCurve(Tsp_XYLine* line) const {
    if (Normalised()) {
        if (const TJvLabel* l = LabelOf(line->Tag()))
            line->SetLegend(CurveLegend(Plot0->BottomAxis(), KeptName(l), !l->Written(), LabelSuffix(l)));
    } else {
        const Tsp_Axis* left = Plot0->LeftAxis();
        line->SetLegend(CurveLegend(Plot0->BottomAxis(), left->Caption(), !left->CaptionAsWritten()));
    }
}

void TfmPreProcessTpl::OnMeasureStart() {
    const bool keep = tContinueCurve::IsOn();
    for (Tsp_XYLine* line : findChildren<Tsp_XYLine*>()) {
        NameCurve(line);
        if (!keep) line->Clear();
    }
    BeginPlotting(LineMarker0, StaticMarker0);
}

void TfmPreProcessTpl::CurvesSetUp() {
    for (Tsp_LineMarker* m : {LineMarker0, StaticMarker0}) {
        m->SetTag(0);
        m->SetVisible(false);
    }
    for (Tsp_XYLine* line : PlottedLines()) NameCurve(line);
    stb->clearMessage();
    ShowLastValues();
    Plot0->Invalidate();
}

void TfmPreProcessTpl::OnMeasureStop() {
    HoldPlot(false);
}

void TfmPreProcessTpl::Plot0MouseUp(Qt::MouseButton button, int x) {
    if (button != mbLeft && button != mbRight) return;
    const Tsp_XYLine* line = Line0();
    // Markers stand on points: without one there is nothing to mark.
    if (!line || line->Count() == 0) return;
    const double value = Plot0->BottomAxis()->ValueFromPixel(x);
    const int best = tNearestSample::Find(line, value);
    if (button == mbLeft) {
        LineMarker0->SetVisible(true);
        LineMarker0->SetPosition(line->X(best));
        LineMarker0->SetTag(best);
    } else {
        StaticMarker0->SetPosition(line->X(best));
        StaticMarker0->SetVisible(true);
        StaticMarker0->SetTag(best);
        LineMarker0->SetVisible(true);
    }
    UpdateMarkerLegends();
}

void TfmPreProcessTpl::UpdateMarkerLegends() {
    // The abscissa's part names what it gives: the distance between the markers ("d" before the
    // abscissa's caption, never below zero) only while the static marker shows, else the moving
    // marker's abscissa. The axes' captions as they hold them (the program's own ones shown in the
    // active language), the values read at the marker written in.
    const bool fromStatic = StaticMarker0->Visible();
    const QString dx = F3(fromStatic ? std::fabs(LineMarker0->Position() - StaticMarker0->Position())
                                     : LineMarker0->Position());
    using Part = Tsp_XYDataSeries::LegendPart;
    const Part d = Tsp_XYDataSeries::WrittenText(fromStatic ? QStringLiteral("d") : QString());
    const Part bottom = Tsp_XYDataSeries::CaptionOf(Plot0->BottomAxis());
    const Part bottomSuffix = Tsp_XYDataSeries::WrittenText(AbscissaSuffix());
    const auto legend = [&](const QList<Part>& quantity, double y) {
        return quantity + QList<Part>{Tsp_XYDataSeries::WrittenText(u'=' + F3(y) + QStringLiteral("    ")), d,
                                      bottom, bottomSuffix, Tsp_XYDataSeries::WrittenText(u'=' + dx)};
    };
    const int index = LineMarker0->Tag();
    if (Normalised()) {
        for (const TJvLabel* l : Labels()) {
            const QString name = KeptName(l);
            const QString suffix = LabelSuffix(l);
            for (Tsp_XYLine* curve : CurvesOf(l)) {
                // A curve shorter than the marked index has no value there: its legend names it alone,
                // keeping no value of an earlier marking.
                if (index < 0 || index >= curve->Count()) {
                    NameCurve(curve);
                    continue;
                }
                curve->SetLegend(legend({Part{name, !l->Written()}, Tsp_XYDataSeries::WrittenText(suffix)},
                                        Denormalised(curve, curve->Y(index))));
            }
        }
    } else if (Tsp_XYLine* line = Line0(); line && index >= 0 && index < line->Count()) {
        line->SetLegend(legend({Tsp_XYDataSeries::CaptionOf(Plot0->LeftAxis())}, line->Y(index)));
    }
    Plot0->Invalidate();
}

void TfmPreProcessTpl::ShowLastValues() {
    const Tsp_XYLine* line = Line0();
    if (!line || line->Count() == 0) return;
    const QString bottom = Plot0->BottomAxis()->ShownCaption() + AbscissaSuffix();
    const double lastX = line->X(line->Count() - 1);
    if (!Normalised()) {
        stb->showMessage(bottom + u'=' + F3(lastX) + u' ' + Plot0->LeftAxis()->ShownCaption() + u'=' +
                         F3(line->Y(line->Count() - 1)));
        return;
    }
    QString text;
    for (const TJvLabel* l : Labels()) {
        const QString name = NoBreak(ShownLabelName(l)) + LabelSuffix(l);
        for (const Tsp_XYLine* curve : CurvesOf(l)) {
            if (curve->Count() == 0) continue;
            if (text.isEmpty()) text = bottom + u'=' + F3(lastX);
            text += u' ' + name + u'=' + F3(Denormalised(curve, curve->Y(curve->Count() - 1)));
        }
    }
    stb->showMessage(text);
}

QStringList TfmPreProcessTpl::ExportLines() const {
    QStringList lines;
    const Tsp_XYLine* line0 = Line0();
    if (!line0) return lines;
    const QString bottom = GetAbscissaCaption();
    if (!Normalised()) {
        lines.append(bottom + u'\t' + Plot0->LeftAxis()->Caption());
        for (int i = 0; i < line0->Count(); ++i) lines.append(F3(line0->X(i)) + u'\t' + F3(line0->Y(i)));
        return lines;
    }
    QString header = bottom;
    std::vector<const Tsp_XYLine*> curves;
    // A row per point of the longest curve: the curves take their points together, the n-th of each of
    // one moment, and a curve that took fewer (its sensor gave no value, or its window was closed
    // during the run) keeps its cells past its last point empty rather than the others' points out of
    // the file. The row's abscissa is that of the first curve holding the point.
    int rows = 0;
    for (const TJvLabel* l : Labels()) {
        const QString name = LabelTitle(l);
        for (const Tsp_XYLine* curve : CurvesOf(l)) {
            header += u'\t' + QString::number(curves.size()) + u':' + name;
            curves.push_back(curve);
            rows = std::max(rows, curve->Count());
        }
    }
    lines.append(header);
    for (int i = 0; i < rows; ++i) {
        QString row;
        for (const Tsp_XYLine* curve : curves)
            if (i < curve->Count()) {
                row = F3(curve->X(i));
                break;
            }
        for (const Tsp_XYLine* curve : curves)
            row += u'\t' + (i < curve->Count() ? F3(Denormalised(curve, curve->Y(i))) : QString());
        lines.append(row);
    }
    return lines;
}

QJsonObject TfmPreProcessTpl::State() const {
    QJsonArray curves;
    for (Tsp_XYLine* l : findChildren<Tsp_XYLine*>()) {
        QJsonObject o{{QStringLiteral("name"), l->objectName()},
                      {QStringLiteral("tag"), l->Tag()},
                      {QStringLiteral("legend"), l->Legend()},
                      {QStringLiteral("shownLegend"), l->ShownLegend()},
                      {QStringLiteral("caption"), GetSeriesCaption(l)},
                      {QStringLiteral("count"), l->Count()}};
        if (l->Count() > 0)
            o.insert(QStringLiteral("last"),
                     QJsonArray{l->X(l->Count() - 1), GetSeriesValue(l, l->Count() - 1)});
        curves.append(o);
    }
    // The labels as kept (name as stored, range), and as they show.
    QJsonArray labels, shown;
    int whole = 0;
    for (const TJvLabel* l : Labels()) {
        labels.append(l->KeptText());
        shown.append(l->text());
        if (l->width() >= l->sizeHint().width() && l->height() >= l->sizeHint().height()) ++whole;
    }
    return QJsonObject{{QStringLiteral("caption"), windowTitle()},
                       {QStringLiteral("visible"), isVisible()},
                       {QStringLiteral("bottom"), Plot0->BottomAxis()->Caption()},
                       {QStringLiteral("curves"), curves},
                       {QStringLiteral("labels"), labels},
                       {QStringLiteral("shownLabels"), shown},
                       {QStringLiteral("whole"), whole},
                       {QStringLiteral("plot"), QJsonArray{Plot0->width(), Plot0->height()}},
                       {QStringLiteral("status"), stb->currentMessage()}};
}
