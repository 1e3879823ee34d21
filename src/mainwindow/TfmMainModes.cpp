// The main window's data-entry modes: how the chapter's readings are plotted (against time, as points
// fixed by the "Запомнить" key, or one reading against another in the dependency window), what a change
// of mode does to the open windows, the marked-point actions and the pending-point mask.
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <algorithm>
#include <map>
#include <utility>

#include "ActionList.h"
#include "CloneComponent.h"
#include "Dialogs.h"
#include "FormatFloat.h"
#include "IsClosingWindow.h"
#include "StringTable.h"
#include "TJvLabel.h"
#include "TfmCalibratedSensor.h"
#include "TfmDatAMeasureMDI.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "TfmQ947.h"
#include "TfmV047.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tDependencyWindow.h"
#include "tMarkedPlot.h"
#include "tTypedNumber.h"

namespace {

// The bottom-axis caption of the marking windows by mode.
const char* const kBottomCaptions[] = {"t, с", "Номер", "Значение", "Значение", "t, с", "t, с"};

// The marking windows whose plots follow the mode; the two-channel ion window has two plots.
bool FollowsMode(const QWidget* w) {
    return qobject_cast<const TfmCalibratedSensor*>(w) || qobject_cast<const TfmQ947*>(w) ||
           qobject_cast<const TfmDatAMeasureMDI*>(w) || qobject_cast<const TfmV047*>(w);
}

void ShowPointMarkers(Tsp_XYLine* line, bool on) {
    if (!line) return;
    TPointAttr a = line->PointAttr();
    a.Visible = on;
    line->SetPointAttr(a);
}

void ApplyModeLook(QWidget* w, const QString& caption, bool markers) {
    std::vector<std::pair<Tsp_XYPlot*, Tsp_XYLine*>> plots;
    if (auto* marked = dynamic_cast<tMarkedPlot*>(w)) plots.emplace_back(marked->Plot0, marked->Line0);
    if (auto* ion = qobject_cast<TfmV047*>(w)) plots.emplace_back(ion->Plot1, ion->Line1);
    for (auto [plot, line] : plots) {
        if (plot) plot->BottomAxis()->SetCaption(caption);
        ShowPointMarkers(line, markers);
    }
}

int ChannelTag(const QWidget* w) {
    auto* mdi = qobject_cast<const TfmMDI*>(w);
    return mdi ? mdi->Tag : 0;
}

// The marking modes keep only the stream windows (and the camera, which has no channel): any other
// sensor window is closed as if the user closed it. True when w was closed.
bool CloseOutsideMarking(QWidget* w) {
    if (qobject_cast<TfmDatMeasureMDI*>(w) || ChannelTag(w) < 0) return false;
    if (auto* mdi = qobject_cast<TfmMDI*>(w))
        mdi->Close();
    else
        w->close();
    return true;
}

// The series colours of the dependency window from its second ordinate on; the eighth and every later
// one keep the last.
QColor SeriesColour(int j) {
    static const QColor colours[] = {
        Qt::blue,           QColor(0, 255, 0), QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 0),
        QColor(128, 0, 128)};
    return colours[std::clamp(j, 2, 7) - 2];
}

void Colour(Tsp_XYLine* line, const QColor& colour) {
    TLineAttr l = line->LineAttr();
    l.Color = colour;
    line->SetLineAttr(l);
    TPointAttr p = line->PointAttr();
    p.Color = colour;
    p.BorderColor = colour;
    line->SetPointAttr(p);
}

// The measurement window that holds a plot.
const TfmMeasureMDI* WindowOf(const QObject* plot) {
    for (const QObject* o = plot; o; o = o->parent())
        if (const auto* w = qobject_cast<const TfmMeasureMDI*>(o)) return w;
    return nullptr;
}
TfmMeasureMDI* WindowOf(QObject* plot) {
    return const_cast<TfmMeasureMDI*>(WindowOf(static_cast<const QObject*>(plot)));
}

// The channel of its window a plot draws: 1 for the window's second channel's plot, else 0.
int ChannelOf(const TfmMeasureMDI* w, const Tsp_XYPlot* plot) {
    return plot == w->ChannelPlot(1) ? 1 : 0;
}

// The source a plot stands for in the curves' tags: its window's channel, with bit 8 set for the
// window's second channel; -1 for a plot gone, or of a window that is closing or holds no channel.
int SourceOf(Tsp_XYPlot* plot) {
    TfmMeasureMDI* w = plot ? WindowOf(plot) : nullptr;
    if (!w || w->Tag < 0 || IsClosingWindow(w)) return -1;
    return ChannelOf(w, plot) == 1 ? ((w->Tag & 0xFF) | 0x100) : w->Tag;
}

// The quantity a plot gives the dependency window, as its window names it (the plot's axis caption
// where the window gives no other name).
TfmMeasureMDI::tQuantityCaption QuantityOf(const Tsp_XYPlot* plot) {
    if (!plot) return {};
    if (const TfmMeasureMDI* w = WindowOf(plot)) return w->DependencyCaption(ChannelOf(w, plot));
    return TfmMeasureMDI::QuantityOfAxis(plot->LeftAxis());
}

// The scale a plot's quantity is drawn over in the dependency window, in the quantity's units, as its
// window gives it (the plot's left axis where the window gives no other).
std::pair<double, double> RangeOf(const Tsp_XYPlot* plot) {
    double min = 0, max = 0;
    if (const TfmMeasureMDI* w = WindowOf(plot); w && w->DependencyRange(ChannelOf(w, plot), &min, &max))
        return {min, max};
    return {plot->LeftAxis()->Min(), plot->LeftAxis()->Max()};
}

// A source whose sensor went with its device: channel 255, which no window has, and a number of its
// own in bits 8-15 so that each series keeps its range label.
constexpr int kGoneChannel = 0xFF;

bool IsGone(int source) {
    return source >= 0 && (source & 0xFF) == kGoneChannel;
}

// The quantity a range label names (its text before " ( "), as RangeLabelText writes it.
QString LabelQuantity(const QString& text) {
    const qsizetype at = text.indexOf(QStringLiteral(" ( "));
    return at < 0 ? text : text.left(at);
}

// A window's plot as the set-up dialog offers it: the window's caption ("4 : F727"), the two-channel
// ion window's with the channel after its row ("4.1 : V047").
QString OfferedCaption(const TfmMeasureMDI* w, int channel) {
    QString caption = w->windowTitle();
    if (w->GetModelCode() == QLatin1String("V047")) {
        const int at = std::max<int>(0, caption.indexOf(u':') - 1);
        caption.insert(at, u'.' + QString::number(channel));
    }
    return caption;
}

// The window a plot stands for as the set-up dialog offers it; empty for a plot gone.
QString OfferedCaptionOf(Tsp_XYPlot* plot) {
    TfmMeasureMDI* w = plot ? WindowOf(plot) : nullptr;
    return w ? OfferedCaption(w, ChannelOf(w, plot)) : QString();
}

// The plots offered as the abscissa, in window and component order, with their items: those of the
// open windows that give a value at a time (a closing window's plot goes with it; an oscilloscope's
// sweep is never offered). The syringe window's plot is always the abscissa: preset and fixed.
std::vector<QPointer<Tsp_XYPlot>> OfferedPlots(const std::vector<TfmMeasureMDI*>& windows,
                                               QStringList* items = nullptr, int* preset = nullptr,
                                               bool* fixed = nullptr) {
    std::vector<QPointer<Tsp_XYPlot>> plots;
    for (TfmMeasureMDI* w : windows) {
        if (w->Tag < 0 || IsClosingWindow(w) || !w->GivesValueAtATime()) continue;
        const QString code = w->GetModelCode();
        // The two-channel ion window offers the plots of both its channels, the others their first.
        const bool bothChannels = code == QLatin1String("V047");
        for (int channel = 0; channel < (bothChannels ? 2 : 1); ++channel) {
            Tsp_XYPlot* plot = w->ChannelPlot(channel);
            if (!plot) continue;
            const QString axis = QStringLiteral(" (") + QuantityOf(plot).Shown + u')';
            if (items) items->append(OfferedCaption(w, channel) + axis);
            plots.emplace_back(plot);
            if (code == QLatin1String("G647")) {
                if (preset) *preset = static_cast<int>(plots.size()) - 1;
                if (fixed) *fixed = true;
            }
        }
    }
    return plots;
}

}  // namespace

QString TfmMain::RangeLabelText(const Tsp_XYPlot* plot) {
    // The dependency window reads the name and range back with "%s (%s .. %s)": the name holds no blank.
    QString name = QuantityOf(plot).Text;
    name.replace(u' ', QChar(0xA0));
    const auto [min, max] = RangeOf(plot);
    return name + QStringLiteral(" ( ") + FormatFloat(QStringLiteral("0.###"), min) + QStringLiteral(" .. ") +
           FormatFloat(QStringLiteral("0.###"), max) + QStringLiteral(" )");
}

void TfmMain::CreateModeActions() {
    QAction* save = acMeasureSavePoint;
    QAction* drop = acMeasureDropPoint;
    save->setData(0u);
    alMain->SetExecute(save, [this](QAction* a) { acMeasureSavePointExecute(a); });
    alMain->SetExecute(drop, [this](QAction* a) { acMeasureDropPointExecute(a); });
    alMain->SetUpdate(save, [this](QAction* a) { acMeasureSavePointUpdate(a); });
    alMain->SetUpdate(drop, [this](QAction* a) { acMeasureSavePointUpdate(a); });
    // The change handler runs on the user's choice only; the program re-applies a mode by calling it.
    connect(cbMode, &QComboBox::activated, this, [this] { cbModeChange(cbMode); });
}

int TfmMain::DataEntryMode() const {
    return cbMode ? std::max(0, cbMode->currentIndex()) : 0;
}

bool TfmMain::ModeBoxShown() const {
    return cbModeItem && cbModeItem->isVisible();
}

uint32_t TfmMain::PendingPoints() const {
    return acMeasureSavePoint->data().toUInt();
}

void TfmMain::SetPendingPoints(uint32_t mask) {
    acMeasureSavePoint->setData(mask);
}

bool TfmMain::TakeSavePoint(double* x, uint8_t channel, int subChannel) {
    const uint32_t bit = 1u << (channel & 31);
    const bool pending = (PendingPoints() & bit) != 0;
    if (pending) {
        // Both channels of the two-channel ion window take the same press; its channel 1 clears it.
        TfmMeasureMDI* w = FindMeasureWindow(channel);
        if (!(w && w->GetModelCode() == QLatin1String("V047") && subChannel != 1))
            SetPendingPoints(PendingPoints() & ~bit);
    }
    if (x) *x = SavePointX;
    return pending;
}

void TfmMain::cbModeChange(QObject* /*sender*/) {
    ApplyDataEntryMode(false);
}

void TfmMain::ReapplyDataEntryMode() {
    ApplyDataEntryMode(true);
}

void TfmMain::ApplyModeToOpenedWindow(TfmMeasureMDI* w) {
    const int m = DataEntryMode();
    if (!w || IsClosingWindow(w)) return;
    // A window the marking mode closed at its choice closes again when its row is ticked meanwhile.
    if (m != 0 && m != 4 && CloseOutsideMarking(w)) return;
    if (m != 0 && m != 4 && FollowsMode(w)) ApplyModeLook(w, QString::fromUtf8(kBottomCaptions[m]), m != 5);
    if ((m != 4 && m != 5) || XYWindowA >= 0 || ClosedAbscissa < 0 || w->Tag != (ClosedAbscissa & 0xFF))
        return;
    auto* parts = dynamic_cast<tDependencyWindow*>(PreProcessWindow.data());
    Tsp_XYLine* line0 = parts ? parts->FirstLine() : nullptr;
    Tsp_XYPlot* target = line0 ? line0->Plot() : parts ? parts->MainPlot() : nullptr;
    Tsp_XYPlot* plot = w->ChannelPlot((ClosedAbscissa >> 8) & 0xFF);
    if (target && plot && !target->BottomAxis()->Caption().isEmpty() &&
        QuantityOf(plot).Text == target->BottomAxis()->Caption())
        XYWindowA = std::exchange(ClosedAbscissa, -100);
}

void TfmMain::ApplyDataEntryMode(bool kept) {
    const int m = DataEntryMode();
    const int before = std::exchange(AppliedMode, m);
    // A mode chosen or applied again sets its abscissa anew.
    const int closedBefore = std::exchange(ClosedAbscissa, -100);
    const bool marked = m != 0 && m != 4;
    for (QAction* a : {acMeasureSavePoint, acMeasureDropPoint}) {
        a->setVisible(marked);
        a->setEnabled(marked);
    }

    // The marking modes keep only the stream windows (and the camera); the windows that plot marked
    // points take the mode's caption and point markers. A window that is closing is gone already.
    for (QWidget* w : MdiChildren()) {
        if (IsClosingWindow(w)) continue;
        if (marked && CloseOutsideMarking(w)) continue;
        if (FollowsMode(w))
            ApplyModeLook(w, QString::fromUtf8(kBottomCaptions[marked ? m : 0]), marked && m != 5);
    }

    PreProcessWindow = GetPreProcessWindow();
    if (m != 4 && m != 5) {
        delete PreProcessWindow.data();
        PreProcessWindow = nullptr;
        XYWindowA = XYWindowB = -100;
        return;
    }
    const QPointer<QWidget> dependency = PreProcessWindow;
    if (auto* parts = dynamic_cast<tDependencyWindow*>(dependency.data()))
        ShowPointMarkers(parts->FirstLine(), m == 5);

    QStringList items;
    int preset = 0;
    bool fixed = false;
    const std::vector<QPointer<Tsp_XYPlot>> plots = OfferedPlots(MeasureWindows(), &items, &preset, &fixed);

    // Applied again over the windows a hot-plug pass left: the set-up goes on while its abscissa's
    // sensor stands at its channel, the curves keeping their points.
    if (kept && dependency && FollowDependencySources(plots, false)) return;

    auto backToTime = [this] {
        cbMode->setCurrentIndex(0);
        cbModeChange(cbMode);
    };
    if (items.isEmpty()) {
        // The sensors went with their devices: the curves and the mode wait for them to come back.
        if (kept) return;
        MessageBox(LoadStr(6026), LoadStr(20001), MB_LAB_STYLE | MB_ICONWARNING);
        backToTime();
        return;
    }
    // Asked again, the abscissa's quantity is offered where its sensor stands now.
    if (kept && !fixed) {
        const QString abscissa = [&] {
            auto* parts = dynamic_cast<tDependencyWindow*>(dependency.data());
            Tsp_XYLine* line0 = parts ? parts->FirstLine() : nullptr;
            Tsp_XYPlot* target = line0 ? line0->Plot() : parts ? parts->MainPlot() : nullptr;
            return target ? target->BottomAxis()->Caption() : QString();
        }();
        for (size_t i = 0; i < plots.size() && !abscissa.isEmpty(); ++i)
            if (plots[i] && QuantityOf(plots[i]).Text == abscissa) {
                preset = static_cast<int>(i);
                break;
            }
    }
    // Without the set-up dialog or a dependency window there is nothing to plot into: as if cancelled.
    // The dialog waits for the user while the program runs on: a window that closes meanwhile takes
    // its plot with it, and is left out of what the answer sets up.
    const int chosen =
        (ShowDependencySetup && dependency) ? ShowDependencySetup(this, items, preset, fixed) : -1;
    if (chosen >= 0 && chosen < static_cast<int>(plots.size()) && dependency &&
        PreProcessWindow == dependency && SourceOf(plots[static_cast<size_t>(chosen)]) >= 0) {
        SetUpDependencyWindow(plots, chosen);
        return;
    }
    if (kept) {
        // Cancelled: the mode, the curves and their points stay. They go on where the abscissa's
        // sensor is found; without it no point comes until the mode is chosen again.
        if (PreProcessWindow && PreProcessWindow == dependency &&
            !FollowDependencySources(OfferedPlots(MeasureWindows()), true))
            XYWindowB = -100;
        return;
    }
    if (before == m && PreProcessWindow && PreProcessWindow == dependency) {
        // The one-against-another mode that stands, chosen again (as to bring back its window closed by
        // its close button) and its set-up cancelled: the mode, its curves and their points stay as they
        // were; an abscissa window that closed meanwhile is followed as it would have been.
        if (ClosedAbscissa == -100) ClosedAbscissa = closedBefore;
        return;
    }
    backToTime();
}

bool TfmMain::FollowDependencySources(const std::vector<QPointer<Tsp_XYPlot>>& plots, bool anywhere) {
    QWidget* dependency = PreProcessWindow.data();
    auto* parts = dynamic_cast<tDependencyWindow*>(dependency);
    if (!parts) return false;
    Tsp_XYLine* line0 = parts->FirstLine();
    Tsp_XYPlot* target = line0 ? line0->Plot() : parts->MainPlot();
    if (!target || target->BottomAxis()->Caption().isEmpty()) return false;

    std::vector<int> sources;
    std::vector<QString> captions;
    for (const QPointer<Tsp_XYPlot>& plot : plots) {
        const int source = SourceOf(plot);
        sources.push_back(source);
        captions.push_back(source >= 0 ? QuantityOf(plot).Text : QString());
    }
    std::vector<bool> used(plots.size(), false);
    // The plot of that quantity at the source, else (when asked to) the first free one of it anywhere.
    auto find = [&](auto same, int source, bool elsewhere) {
        for (size_t i = 0; i < plots.size(); ++i)
            if (!used[i] && sources[i] >= 0 && sources[i] == source && same(i)) return static_cast<int>(i);
        if (elsewhere)
            for (size_t i = 0; i < plots.size(); ++i)
                if (!used[i] && sources[i] >= 0 && same(i)) return static_cast<int>(i);
        return -1;
    };
    const QString abscissa = target->BottomAxis()->Caption();
    const int a = find([&](size_t i) { return captions[i] == abscissa; }, XYWindowA, anywhere);
    if (a < 0) return false;
    used[static_cast<size_t>(a)] = true;
    XYWindowA = sources[static_cast<size_t>(a)];

    // Each series follows its quantity: at its channel, else at another window of it; a series whose
    // sensor is nowhere keeps its points and waits, its source marked gone.
    const QList<TJvLabel*> labels = dependency->findChildren<TJvLabel*>();
    int goneNumber = 0;
    for (const TJvLabel* label : labels)
        if (IsGone(label->Tag())) goneNumber = std::max(goneNumber, label->Tag() >> 8);
    std::map<int, int> moved;
    for (TJvLabel* label : labels) {
        const QString quantity = LabelQuantity(label->KeptText());
        auto same = [&](size_t i) {
            QString name = captions[i];
            name.replace(u' ', QChar(0xA0));
            return name == quantity;
        };
        const int at = find(same, label->Tag(), true);
        if (at >= 0) {
            used[static_cast<size_t>(at)] = true;
            // The curve is named by the window it follows now.
            label->SetKept(label->KeptText(), label->ShownName(), label->Written(),
                           OfferedCaptionOf(plots[static_cast<size_t>(at)]));
            if (sources[static_cast<size_t>(at)] != label->Tag())
                moved[label->Tag()] = sources[static_cast<size_t>(at)];
        } else if (!IsGone(label->Tag())) {
            moved[label->Tag()] = kGoneChannel | (++goneNumber << 8);
        }
    }
    for (Tsp_XYLine* line : dependency->findChildren<Tsp_XYLine*>())
        if (const auto it = moved.find(line->Tag()); it != moved.end()) line->SetTag(it->second);
    for (TJvLabel* label : labels)
        if (const auto it = moved.find(label->Tag()); it != moved.end()) {
            label->SetTag(it->second);
            label->setObjectName(QStringLiteral("JvLabel%1").arg(it->second));
        }
    if (!labels.isEmpty()) XYWindowB = -10;
    parts->ShowRangeLabels(OfferedCaptionOf(plots[static_cast<size_t>(a)]));
    return true;
}

void TfmMain::DropDependencySources(int base, int count) {
    QWidget* dependency = PreProcessWindow.data();
    int goneNumber = 0;
    auto follow = [&](int source) {
        if (source < 0 || IsGone(source)) return source;
        const int channel = source & 0xFF;
        if (channel >= base + count) return source - count;
        if (channel >= base) return kGoneChannel | (++goneNumber << 8);
        return source;
    };
    if (dependency)
        for (const TJvLabel* label : dependency->findChildren<TJvLabel*>())
            if (IsGone(label->Tag())) goneNumber = std::max(goneNumber, label->Tag() >> 8);
    XYWindowA = follow(XYWindowA);
    ClosedAbscissa = follow(ClosedAbscissa);
    if (!dependency) return;
    std::map<int, int> moved;
    for (const TJvLabel* label : dependency->findChildren<TJvLabel*>())
        moved[label->Tag()] = follow(label->Tag());
    for (Tsp_XYLine* line : dependency->findChildren<Tsp_XYLine*>())
        if (const auto it = moved.find(line->Tag()); it != moved.end()) line->SetTag(it->second);
    // A curve whose window moved up the list is named by the window's new caption; one whose sensor
    // went keeps the name it had.
    auto captionOf = [this](int source) {
        TfmMeasureMDI* w =
            source >= 0 && !IsGone(source) ? FindMeasureWindow(static_cast<uint8_t>(source & 0xFF)) : nullptr;
        return w ? OfferedCaption(w, (source >> 8) & 1) : QString();
    };
    for (TJvLabel* label : dependency->findChildren<TJvLabel*>()) {
        const int source = moved[label->Tag()];
        label->SetTag(source);
        label->setObjectName(QStringLiteral("JvLabel%1").arg(source));
        if (const QString caption = captionOf(source); !caption.isEmpty())
            label->SetKept(label->KeptText(), label->ShownName(), label->Written(), caption);
    }
    if (auto* parts = dynamic_cast<tDependencyWindow*>(dependency))
        parts->ShowRangeLabels(captionOf(XYWindowA));
}

void TfmMain::SetUpDependencyWindow(const std::vector<QPointer<Tsp_XYPlot>>& plots, int abscissa) {
    QWidget* dependency = PreProcessWindow.data();
    if (!dependency) return;
    auto* parts = dynamic_cast<tDependencyWindow*>(dependency);
    Tsp_XYLine* line0 = parts ? parts->FirstLine() : nullptr;
    Tsp_XYPlot* target = line0 ? line0->Plot() : parts ? parts->MainPlot() : nullptr;
    for (TJvLabel* label : dependency->findChildren<TJvLabel*>()) delete label;
    // The series that hold points are kept for the sources they plotted while the abscissa is the
    // quantity of the source it was (or of a source gone with its device, come back): their points
    // pair each source's values with the abscissa's. Against another abscissa they would stand for
    // pairs never measured, and go; so do the series that hold none.
    const bool chosen = abscissa >= 0 && abscissa < static_cast<int>(plots.size());
    const bool sameAbscissa =
        target && chosen && !target->BottomAxis()->Caption().isEmpty() &&
        QuantityOf(plots[static_cast<size_t>(abscissa)]).Text == target->BottomAxis()->Caption() &&
        (XYWindowA < 0 || IsGone(XYWindowA) || XYWindowA == SourceOf(plots[static_cast<size_t>(abscissa)]));
    const int line0Source = line0 ? line0->Tag() : -1;
    std::vector<Tsp_XYLine*> held;
    for (Tsp_XYLine* line : dependency->findChildren<Tsp_XYLine*>()) {
        if (line == line0) continue;
        if (sameAbscissa && line0 && line->Plot() == line0->Plot() && line->Count() > 0)
            held.push_back(line);
        else
            delete line;
    }
    if (line0 && !sameAbscissa) line0->Clear();
    dependency->show();
    QHBoxLayout* labelRow = parts ? parts->RangeLabelRow() : nullptr;

    int j = 0;
    for (size_t i = 0; i < plots.size(); ++i) {
        Tsp_XYPlot* plot = plots[i];
        const int src = SourceOf(plot);
        if (src < 0) continue;
        TfmMeasureMDI* win = WindowOf(plot);
        const bool second = plot == win->ChannelPlot(1);
        if (static_cast<int>(i) == abscissa) {
            if (target) {
                // The abscissa's caption names the quantity its window gives, shown as that window
                // shows it.
                const TfmMeasureMDI::tQuantityCaption from = QuantityOf(plot);
                if (from.Written)
                    target->BottomAxis()->SetWrittenCaption(from.Text);
                else
                    target->BottomAxis()->SetCaption(from.Text);
                const auto [min, max] = RangeOf(plot);
                target->BottomAxis()->SetMinMax(min, max);
            }
            if (second || plot == win->ChannelPlot(0)) XYWindowA = src;
            continue;
        }
        XYWindowB = -10;
        auto* label = new TJvLabel(dependency);
        label->setObjectName(QStringLiteral("JvLabel%1").arg(src));
        label->SetTag(src);
        // The label keeps the quantity's name as stored and its range; the window shows the name as
        // a person reads it, told apart from another curve's of the same name by its window.
        const TfmMeasureMDI::tQuantityCaption quantity = QuantityOf(plot);
        const QString kept = RangeLabelText(plot);
        label->SetKept(kept, QString(quantity.Shown).replace(u' ', QChar(0xA0)), quantity.Written,
                       OfferedCaption(win, second ? 1 : 0));
        label->setText(kept);
        label->SetAngle(90);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        // Docked at the window's left edge.
        if (labelRow)
            labelRow->insertWidget(0, label);
        else
            label->setGeometry(0, 0, label->sizeHint().width(), dependency->height());
        label->show();
        if (target) {
            target->LeftAxis()->SetCaption(QString());
            target->LeftAxis()->SetMinMax(0, 100);
            target->LeftAxis()->SetNoTicksLabel(true);
        }
        ++j;
        QColor colour = Qt::red;
        if (j == 1) {
            // The first curve's points stay only for the source they are of.
            if (line0 && src != line0Source && !IsGone(line0Source)) line0->Clear();
            if (line0) line0->SetTag(src);
        } else if (line0) {
            Tsp_XYLine* line = nullptr;
            const auto same =
                std::find_if(held.begin(), held.end(), [src](Tsp_XYLine* l) { return l->Tag() == src; });
            if (same != held.end()) {
                line = *same;
                held.erase(same);
                ShowPointMarkers(line, line0->PointAttr().Visible);
            } else {
                line = new Tsp_XYLine(dependency);
                CloneComponent(line0, line);
            }
            line->setObjectName(QStringLiteral("Line%1").arg(j));
            line->SetTag(src);
            colour = SeriesColour(j);
            Colour(line, colour);
        }
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, colour);
        label->setPalette(pal);
    }
    for (Tsp_XYLine* line : held) delete line;
    if (parts) {
        parts->ShowRangeLabels(chosen ? OfferedCaptionOf(plots[static_cast<size_t>(abscissa)]) : QString());
        parts->CurvesSetUp();
    }
}

void TfmMain::acMeasureSavePointUpdate(QAction* sender) {
    const int m = DataEntryMode();
    sender->setEnabled(acMeasureStop->isEnabled() && m != 0 && m != 4);
}

void TfmMain::acMeasureSavePointExecute(QObject* /*sender*/) {
    const int m = DataEntryMode();
    if (m == 2 || m == 3) {
        // The question comes again, with the text entered, until it is a number or cancelled.
        QString text = m == 2 ? FormatFloat(QStringLiteral("0.0"), SavePointStep) : QString();
        const QString prompt = m == 2 ? LoadStr(6027) : LoadStr(6028);
        // A step or an abscissa on a plot's axis: any number an axis limit may be.
        static const tTypedNumber step{QStringLiteral("Шаг"), -1e9, 1e9, 6};
        static const tTypedNumber abscissa{QStringLiteral("Абсцисса"), -1e9, 1e9, 6};
        double v = 0;
        if (!(m == 2 ? step : abscissa).Ask(LoadStr(20005), prompt, text, &v)) return;
        if (m == 2) {
            // The confirmed step applies from the next press on.
            SavePointX += SavePointStep;
            SavePointStep = v;
        } else {
            SavePointX = v;
        }
    } else if (m == 1) {
        SavePointStep = 1.0;
        SavePointX += SavePointStep;
    }

    if (m >= 1 && m <= 3) {
        uint32_t mask = PendingPoints();
        for (QWidget* w : MdiChildren()) mask |= 1u << (ChannelTag(w) & 31);
        SetPendingPoints(mask);
        return;
    }
    if (m != 5) return;
    auto* w2 = dynamic_cast<tDependencyWindow*>(GetPreProcessWindow());
    if (!w2 || XYWindowA < 0 || XYWindowB != -10) return;
    if (TfmMeasureMDI* wA = FindMeasureWindow(static_cast<uint8_t>(XYWindowA & 0xFF)))
        AddDependencyPoints(w2, wA, false);
}

void TfmMain::acMeasureDropPointExecute(QObject* /*sender*/) {
    // A line's last point is the live one; a kept point before it is what a drop takes back.
    bool dropped = false;
    auto dropLast = [&dropped](Tsp_XYLine* line) {
        if (!line || line->Count() <= 1) return;
        line->DeletePoint(line->Count() - 1);
        dropped = true;
    };
    if (DataEntryMode() == 5) {
        if (auto* w2 = dynamic_cast<tDependencyWindow*>(GetPreProcessWindow()))
            for (Tsp_XYLine* line : w2->PlottedLines()) dropLast(line);
        return;
    }
    for (QWidget* w : MdiChildren())
        for (Tsp_XYLine* line : w->findChildren<Tsp_XYLine*>()) dropLast(line);
    // The next point's abscissa goes back only with a point taken back: with none kept the numbers
    // stay where they are.
    if (dropped) SavePointX -= SavePointStep;
}
