// The data-entry modes of the main window: the pending-point mask the marking windows take their
// presses from, the presses of "Запомнить" and "Удалить" in each mode, their availability, what a
// change of mode does to the open windows, the set-up of the dependency window, and the scripted
// run's mode verb.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <map>

#include "ActionList.h"
#include "FormatFloat.h"
#include "HubTestSupport.h"
#include "TJvLabel.h"
#include "TfmBinMeasureMDI.h"
#include "TfmCalibratedSensor.h"
#include "TfmDatMeasureMDI.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tDependencyWindow.h"
#include "tMarkedPoints.h"
#include "tScriptRunner.h"

namespace {

// A measurement window with a plot and a line, answering its last values.
class PlotWindow : public TfmDatMeasureMDI {
public:
    PlotWindow(QWidget* owner, int tag, const char* model = "T045", const char* axis = "T, C")
        : TfmDatMeasureMDI(owner) {
        Tag = tag;
        FModelCode = QString::fromLatin1(model);
        setWindowTitle(QStringLiteral("%1: %2").arg(QString::fromLatin1(model)).arg(tag));
        for (int i = 0; i < (FModelCode == QLatin1String("V047") ? 2 : 1); ++i) {
            auto* plot = new Tsp_XYPlot(this);
            plot->setObjectName(QStringLiteral("Plot%1").arg(i));
            plot->LeftAxis()->SetCaption(QString::fromUtf8(axis));
            plot->LeftAxis()->SetMinMax(-10 * (i + 1), 40.5);
            auto* line = new Tsp_XYLine(this);
            line->setObjectName(QStringLiteral("Line%1").arg(i));
            line->SetPlot(plot);
        }
    }
    bool GetLastValue(int channel, double* value) override {
        auto it = Last.find(channel);
        if (it == Last.end()) return false;
        *value = it->second;
        return true;
    }
    std::map<int, double> Last;
};

// What the dependency window gives the main window: its plot "Plot0" with the line "Line0" and
// whatever lines the set-up adds, and the range its labels show.
class DependencyWindow : public QWidget, public tDependencyWindow {
public:
    DependencyWindow() {
        auto* row = new QHBoxLayout(this);
        plot = new Tsp_XYPlot(this);
        plot->setObjectName(QStringLiteral("Plot0"));
        row->addWidget(plot);
        line0 = new Tsp_XYLine(this);
        line0->setObjectName(QStringLiteral("Line0"));
        line0->SetPlot(plot);
        auto* line1 = new Tsp_XYLine(this);
        line1->setObjectName(QStringLiteral("Line1"));
        line1->SetPlot(plot);
        new TJvLabel(QStringLiteral("old"), this);
    }
    void SetTag(int) override {}
    void OnMeasureStart() override {}
    void OnMeasureStop() override {}
    bool TakesPairs() const override { return true; }
    std::vector<Tsp_XYLine*> PlottedLines() override {
        std::vector<Tsp_XYLine*> lines;
        for (Tsp_XYLine* l : findChildren<Tsp_XYLine*>()) lines.push_back(l);
        return lines;
    }
    bool GetSeriesRange(int tag, double* min, double* max) override {
        auto it = Ranges.find(tag);
        if (it == Ranges.end()) return false;
        *min = it->second.first;
        *max = it->second.second;
        return true;
    }
    void ShowLastValues() override {}
    Tsp_XYPlot* MainPlot() const override { return plot; }
    Tsp_XYLine* FirstLine() const override { return line0; }
    Tsp_XYPlot* plot;
    Tsp_XYLine* line0;
    std::map<int, std::pair<double, double>> Ranges;
};

struct ModesFixture : HubFixture {
    void SelectMode(int m) {
        main->cbMode->setCurrentIndex(m);
        main->cbModeChange(main->cbMode);
        // The closed windows report themselves, then go.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The measurement runs as far as the actions' availability goes.
    void SetMeasuring(bool on) { main->Action(QStringLiteral("acMeasureStop"))->setEnabled(on); }
    bool Execute(const char* name) {
        QAction* a = main->Action(QString::fromLatin1(name));
        a->setEnabled(true);
        return main->alMain->Execute(a);
    }
    std::vector<QString> Classes() const {
        std::vector<QString> c;
        for (QWidget* w : main->MdiChildren())
            if (!w->parentWidget() || !w->parentWidget()->isHidden())
                c.push_back(QString::fromLatin1(w->metaObject()->className()));
        return c;
    }
};

}  // namespace

TEST_F(ModesFixture, TheMainWindowIsTheMarkedPointsSiteWhileItLives) {
    EXPECT_EQ(tMarkedPoints::Instance(), main.get());
    SelectMode(3);
    EXPECT_EQ(tMarkedPoints::CurrentMode(), 3);
    main.reset();
    EXPECT_EQ(tMarkedPoints::Instance(), nullptr);
    EXPECT_EQ(tMarkedPoints::CurrentMode(), 0);
}

// The pending-point mask: presses set a bit per window (by the low five bits of its channel), a take
// clears it, except the first channel of a two-channel ion window, which leaves it to its channel 1.
TEST_F(ModesFixture, PendingPointMask) {
    struct Take {
        int channel, subChannel;
        bool pending;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<int, const char*>> windows;  // channel and model of each open window
        int presses;
        std::vector<Take> takes;
    };
    const Case cases[] = {
        {"one press, one take", {{2, "T045"}}, 1, {{2, 0, true}, {2, 0, false}}},
        {"two presses before a reading leave one", {{2, "T045"}}, 2, {{2, 0, true}, {2, 0, false}}},
        {"a window never pressed", {{2, "T045"}}, 1, {{3, 0, false}}},
        {"channels 32 apart share a bit", {{1, "T045"}}, 1, {{33, 0, true}, {1, 0, false}}},
        {"ion window: both channels take it",
         {{4, "V047"}},
         1,
         {{4, 0, true}, {4, 0, true}, {4, 1, true}, {4, 0, false}}},
        {"other models clear on any channel", {{4, "T045"}}, 1, {{4, 0, true}, {4, 1, false}}},
        {"no press", {{2, "T045"}}, 0, {{2, 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main = std::make_unique<TfmMain>(nullptr, 1);
        main->Sleep = [](int) {};
        for (const auto& [channel, model] : c.windows) new PlotWindow(main.get(), channel, model);
        SelectMode(1);
        SetMeasuring(true);
        main->SavePointX = 0;
        for (int i = 0; i < c.presses; ++i) ASSERT_TRUE(Execute("acMeasureSavePoint"));
        for (const Take& t : c.takes) {
            double x = -1;
            EXPECT_EQ(main->TakeSavePoint(&x, static_cast<uint8_t>(t.channel), t.subChannel), t.pending)
                << "channel " << t.channel << "." << t.subChannel;
            EXPECT_EQ(x, main->SavePointX);  // pending or not
        }
    }
}

// Every open window sets its bit, whatever its class; the camera window (-1) sets bit 31.
TEST_F(ModesFixture, APressMarksEveryOpenWindow) {
    new PlotWindow(main.get(), 0);
    new PlotWindow(main.get(), 5);
    auto* camera = new TfmMDI(main.get());
    camera->Tag = -1;
    SelectMode(3);
    SetMeasuring(true);
    answers.AnswerText(QStringLiteral("1"));
    ASSERT_TRUE(Execute("acMeasureSavePoint"));
    EXPECT_EQ(main->PendingPoints(), (1u << 0) | (1u << 5) | (1u << 31));
}

// The abscissa and step after each press, with the questions and their answers.
TEST_F(ModesFixture, PressesMoveTheAbscissa) {
    struct Press {
        std::vector<const char*> answers;  // nullptr cancels
        double x, step;
        uint32_t mask;
    };
    struct Case {
        int mode;
        double step0;
        std::vector<Press> presses;
    };
    const Case cases[] = {
        // Mode 1: every press is one step of 1.
        {1, 0, {{{}, 1, 1, 1u << 2}, {{}, 2, 1, 1u << 2}}},
        // Mode 2: the first confirmed press advances by the step in force (0 before any press in mode 1)
        // and only then takes the new step; a text that is not a number is refused in a box ("!") and
        // asked again.
        {2,
         0,
         {{{"abc", "!", "2,5"}, 0, 2.5, 1u << 2}, {{"1"}, 2.5, 1, 1u << 2}, {{"1.0"}, 3.5, 1, 1u << 2}}},
        // Mode 2 cancelled: nothing changes, no bit is set.
        {2, 3, {{{nullptr}, 0, 3, 0}, {{"x", "!", nullptr}, 0, 3, 0}}},
        // Mode 3: the abscissa entered, either separator.
        {3, 0, {{{"7.5"}, 7.5, 0, 1u << 2}, {{"-1,25"}, -1.25, 0, 1u << 2}, {{nullptr}, -1.25, 0, 1u << 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        main = std::make_unique<TfmMain>(nullptr, 1);
        main->Sleep = [](int) {};
        new PlotWindow(main.get(), 2);
        SelectMode(c.mode);
        SetMeasuring(true);
        main->SavePointStep = c.step0;
        for (const Press& p : c.presses) {
            answers.Clear();
            for (const char* a : p.answers) {
                if (!a)
                    answers.Cancel();
                else if (QByteArray(a) == "!")
                    answers.Answer(IDOK);
                else
                    answers.AnswerText(QString::fromUtf8(a));
            }
            ASSERT_TRUE(Execute("acMeasureSavePoint"));
            EXPECT_DOUBLE_EQ(main->SavePointX, p.x);
            EXPECT_DOUBLE_EQ(main->SavePointStep, p.step);
            EXPECT_EQ(main->PendingPoints(), p.mask);
            ASSERT_EQ(answers.Calls().size(), c.mode == 1 ? 0 : p.answers.size());
            for (size_t i = 0; i < answers.Calls().size(); ++i) {
                const DialogCall& call = answers.Calls()[i];
                if (call.kind == DialogCall::Message) {
                    EXPECT_TRUE(call.text.startsWith(QStringLiteral("Поле \"Шаг\": значение \"")))
                        << call.text.toStdString();
                    continue;
                }
                EXPECT_EQ(call.kind, DialogCall::Input);
                EXPECT_EQ(call.caption, QStringLiteral("Ввод данных"));
                EXPECT_EQ(call.text, c.mode == 2 ? QStringLiteral("Подтвердите значение шага:")
                                                 : QStringLiteral("Введите значение абциссы:"));
                // A repeated question shows the text entered; the abscissa question proposes nothing.
                if (i > 1) {
                    EXPECT_EQ(call.value, QString::fromUtf8(p.answers[i - 2]));
                } else if (c.mode == 3) {
                    EXPECT_EQ(call.value, QString());
                }
            }
        }
    }
}

// The step is proposed as "0.0".
TEST_F(ModesFixture, TheStepQuestionProposesTheStepInForce) {
    new PlotWindow(main.get(), 2);
    SelectMode(2);
    SetMeasuring(true);
    main->SavePointStep = 1.5;
    answers.Cancel();
    ASSERT_TRUE(Execute("acMeasureSavePoint"));
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].value, FormatFloat(QStringLiteral("0.0"), 1.5));
}

// "Удалить" drops the last point of every line that has more than one and steps the abscissa back
// when it dropped one; in mode 5 it drops the last point of every dependency series instead.
TEST_F(ModesFixture, DropTakesTheLastPointOfLinesWithMore) {
    auto* w = new PlotWindow(main.get(), 0);
    auto* other = new PlotWindow(main.get(), 1);
    auto* line = w->findChild<Tsp_XYLine*>(QStringLiteral("Line0"));
    auto* single = other->findChild<Tsp_XYLine*>(QStringLiteral("Line0"));
    for (int i = 0; i < 3; ++i) line->AddXY(i, 10 + i);
    single->AddXY(0, 5);
    SelectMode(1);
    SetMeasuring(true);
    ASSERT_TRUE(Execute("acMeasureSavePoint"));
    ASSERT_TRUE(Execute("acMeasureSavePoint"));
    ASSERT_EQ(main->SavePointX, 2);
    ASSERT_TRUE(Execute("acMeasureDropPoint"));
    EXPECT_EQ(line->Count(), 2);
    EXPECT_EQ(line->Y(1), 11);
    EXPECT_EQ(single->Count(), 1);
    EXPECT_EQ(main->SavePointX, 1);
    ASSERT_TRUE(Execute("acMeasureDropPoint"));
    ASSERT_TRUE(Execute("acMeasureDropPoint"));
    EXPECT_EQ(line->Count(), 1);  // never the only point
    // The drop that found no point to take back left the abscissa.
    EXPECT_EQ(main->SavePointX, 0);

    DependencyWindow dependency;
    main->NewPreProcessWindow = [&](TfmMain*) { return &dependency; };
    main->ShowDependencySetup = [](TfmMain*, const QStringList&, int preset, bool) { return preset; };
    main->cbMode->setCurrentIndex(5);
    main->cbModeChange(main->cbMode);
    ASSERT_EQ(main->DataEntryMode(), 5);
    for (int i = 0; i < 3; ++i) dependency.line0->AddXY(i, i);
    line->AddXY(9, 9);
    ASSERT_TRUE(Execute("acMeasureDropPoint"));
    EXPECT_EQ(dependency.line0->Count(), 2);
    EXPECT_EQ(line->Count(), 2);  // the sensor windows keep theirs
    EXPECT_EQ(main->SavePointX, 0);
    main->NewPreProcessWindow = nullptr;
    main->PreProcessWindow = nullptr;
}

TEST_F(ModesFixture, MarkedPointActionsAreAvailableWhileMeasuringInTheMarkingModes) {
    // Shown as in the marking modes: a hidden action is never enabled.
    for (const char* n : {"acMeasureSavePoint", "acMeasureDropPoint"})
        main->Action(QString::fromLatin1(n))->setVisible(true);
    for (int m = 0; m < 6; ++m) {
        for (bool measuring : {false, true}) {
            SCOPED_TRACE(QStringLiteral("mode %1, measuring %2").arg(m).arg(measuring).toStdString());
            main->cbMode->setCurrentIndex(m);
            SetMeasuring(measuring);
            for (const char* n : {"acMeasureSavePoint", "acMeasureDropPoint"}) {
                QAction* a = main->Action(QString::fromLatin1(n));
                main->acMeasureSavePointUpdate(a);
                EXPECT_EQ(a->isEnabled(), measuring && m != 0 && m != 4) << n;
            }
        }
    }
}

// A marking mode closes every window that is not a stream window (the camera stays); the actions are
// shown in the marking modes only; going back reopens nothing.
TEST_F(ModesFixture, AMarkingModeClosesTheNonStreamWindows) {
    for (int c = 0; c < 4; ++c) {
        auto* row = new QTreeWidgetItem(main->lvSensors, {QString::number(c)});
        const QSignalBlocker quiet(main->lvSensors);
        row->setCheckState(0, Qt::Checked);
    }
    new PlotWindow(main.get(), 0);
    (new TfmBinMeasureMDI(main.get()))->Tag = 1;
    (new TfmMeasureMDI(main.get()))->Tag = 2;
    (new TfmMDI(main.get()))->Tag = -1;
    struct Case {
        int mode;
        bool actions;
        std::vector<QString> windows;
    };
    const std::vector<QString> all = {"TfmDatMeasureMDI", "TfmBinMeasureMDI", "TfmMeasureMDI", "TfmMDI"};
    const std::vector<QString> streams = {"TfmDatMeasureMDI", "TfmMDI"};
    for (const Case& c : {Case{0, false, all}, Case{4, false, all}, Case{2, true, streams},
                          Case{0, false, streams}, Case{5, true, streams}}) {
        SCOPED_TRACE(c.mode);
        if (c.mode == 4) main->NewPreProcessWindow = nullptr;
        SelectMode(c.mode);
        EXPECT_EQ(main->DataEntryMode(), c.mode == 4 || c.mode == 5 ? 0 : c.mode)
            << "without a dependency window the one-against-another modes fall back to time";
        if (c.mode == 4 || c.mode == 5) continue;
        for (const char* n : {"acMeasureSavePoint", "acMeasureDropPoint"}) {
            EXPECT_EQ(main->Action(QString::fromLatin1(n))->isVisible(), c.actions) << n;
            EXPECT_EQ(main->Action(QString::fromLatin1(n))->isEnabled(), c.actions) << n;
        }
        EXPECT_EQ(Classes(), c.windows);
    }
    // The closed windows' rows were unchecked as a close by the user does.
    EXPECT_EQ(main->lvSensors->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(main->lvSensors->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(main->lvSensors->topLevelItem(2)->checkState(0), Qt::Unchecked);
}

// Modes 4 and 5: the plots offered, the abscissa chosen, one coloured series and one range label per
// ordinate, drawn on 0 .. 100; the dependency window's old labels and extra series go.
TEST_F(ModesFixture, OneAgainstAnotherSetUp) {
    auto* dependency = new DependencyWindow;
    const QPointer<DependencyWindow> alive(dependency);
    main->NewPreProcessWindow = [&](TfmMain*) { return dependency; };
    new PlotWindow(main.get(), 0, "T045", "T, C");
    new PlotWindow(main.get(), 1, "V047", "pH value");
    (new TfmBinMeasureMDI(main.get()))->Tag = 2;  // no plot: not offered
    QStringList offered;
    int offeredPreset = -1;
    bool offeredFixed = true;
    main->ShowDependencySetup = [&](TfmMain* owner, const QStringList& items, int preset, bool fixed) {
        EXPECT_EQ(owner, main.get());
        offered = items;
        offeredPreset = preset;
        offeredFixed = fixed;
        return 0;
    };
    SelectMode(5);
    ASSERT_EQ(main->DataEntryMode(), 5);
    // The ion window offers both its plots, named in front of the character before its caption's ":".
    EXPECT_EQ(offered, QStringList({"T045: 0 (T, C)", "V04.07: 1 (pH value)", "V04.17: 1 (pH value)"}));
    EXPECT_EQ(offeredPreset, 0);
    EXPECT_FALSE(offeredFixed);
    EXPECT_EQ(main->PreProcessWindow.data(), dependency);
    EXPECT_TRUE(dependency->isVisible());
    EXPECT_EQ(main->XYWindowA, 0);
    EXPECT_EQ(main->XYWindowB, -10);

    EXPECT_EQ(dependency->plot->BottomAxis()->Caption(), QStringLiteral("T, C"));
    EXPECT_EQ(dependency->plot->BottomAxis()->Min(), -10);
    EXPECT_EQ(dependency->plot->BottomAxis()->Max(), 40.5);
    EXPECT_EQ(dependency->plot->LeftAxis()->Caption(), QString());
    EXPECT_EQ(dependency->plot->LeftAxis()->Min(), 0);
    EXPECT_EQ(dependency->plot->LeftAxis()->Max(), 100);
    EXPECT_TRUE(dependency->plot->LeftAxis()->NoTicksLabel());
    EXPECT_TRUE(dependency->line0->PointAttr().Visible);  // mode 5 shows the points

    const std::vector<Tsp_XYLine*> lines = dependency->PlottedLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], dependency->line0);
    EXPECT_EQ(lines[0]->Tag(), 1);
    EXPECT_EQ(lines[1]->objectName(), QStringLiteral("Line2"));
    EXPECT_EQ(lines[1]->Tag(), 0x101);
    EXPECT_EQ(lines[1]->Plot(), dependency->plot);
    EXPECT_EQ(lines[1]->LineAttr().Color, QColor(Qt::blue));
    EXPECT_EQ(lines[1]->PointAttr().BorderColor, QColor(Qt::blue));

    const QList<TJvLabel*> labels = dependency->findChildren<TJvLabel*>();
    ASSERT_EQ(labels.size(), 2);
    const QString range = QStringLiteral("pH\u00A0value ( %1 .. %2 )");
    EXPECT_EQ(labels[0]->objectName(), QStringLiteral("JvLabel1"));
    EXPECT_EQ(labels[0]->Tag(), 1);
    EXPECT_EQ(labels[0]->text(),
              range.arg(QStringLiteral("-10"), FormatFloat(QStringLiteral("0.###"), 40.5)));
    EXPECT_EQ(labels[0]->Angle(), 90);
    EXPECT_TRUE(labels[0]->font().bold());
    EXPECT_EQ(labels[0]->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(labels[1]->objectName(), QStringLiteral("JvLabel257"));
    EXPECT_EQ(labels[1]->text(),
              range.arg(QStringLiteral("-20"), FormatFloat(QStringLiteral("0.###"), 40.5)));
    EXPECT_EQ(labels[1]->palette().color(QPalette::WindowText), QColor(Qt::blue));

    // A press in mode 5 fixes a point on every series, normalised by its range.
    auto* a = dynamic_cast<PlotWindow*>(main->FindMeasureWindow(0));
    auto* b = dynamic_cast<PlotWindow*>(main->FindMeasureWindow(1));
    ASSERT_TRUE(a && b);
    a->Last[0] = 3;
    b->Last = {{0, 15}, {1, 5}};
    dependency->Ranges[1] = {10, 20};
    dependency->Ranges[0x101] = {5, 5};  // no span: placed as on 0 .. 100
    SetMeasuring(true);
    ASSERT_TRUE(Execute("acMeasureSavePoint"));
    ASSERT_EQ(lines[0]->Count(), 1);
    EXPECT_EQ(lines[0]->X(0), 3);
    EXPECT_EQ(lines[0]->Y(0), 50);
    ASSERT_EQ(lines[1]->Count(), 1);
    EXPECT_EQ(lines[1]->Y(0), 5);
    EXPECT_EQ(main->PendingPoints(), 0u);

    // Mode 4 reuses the window, hides the points and sets it up anew; mode 0 frees it.
    SelectMode(4);
    EXPECT_FALSE(dependency->line0->PointAttr().Visible);
    EXPECT_EQ(dependency->PlottedLines().size(), 2u);
    EXPECT_EQ(dependency->findChildren<TJvLabel*>().size(), 2);
    SelectMode(0);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(main->XYWindowA, -100);
    EXPECT_EQ(main->XYWindowB, -100);
}

// A hot-plug pass applies the mode again over the windows it leaves: the dependency set-up follows its
// sources as the channels close up, asks nothing while the abscissa's sensor stands at its channel,
// and, asked again once that sensor has gone, a cancel keeps the mode, the curves and their points.
TEST_F(ModesFixture, AHotPlugPassKeepsTheDependencySetUp) {
    auto* dependency = new DependencyWindow;
    const QPointer<DependencyWindow> alive(dependency);
    main->NewPreProcessWindow = [&](TfmMain*) { return dependency; };
    auto* temperature = new PlotWindow(main.get(), 0, "T045", "T, C");
    auto* voltage = new PlotWindow(main.get(), 1, "U045", "U, V");
    auto* current = new PlotWindow(main.get(), 2, "I045", "I, A");
    int asked = 0;
    int answer = 1;
    main->ShowDependencySetup = [&](TfmMain*, const QStringList&, int, bool) {
        ++asked;
        return answer;
    };
    SelectMode(4);
    ASSERT_EQ(main->XYWindowA, 1);
    const std::vector<Tsp_XYLine*> lines = dependency->PlottedLines();
    ASSERT_EQ(lines.size(), 2u);
    for (Tsp_XYLine* line : lines) line->AddXY(1, 2);
    // A channel's device goes (its window closing as the pass closes it), the channels behind it
    // closing up.
    auto drop = [&](PlotWindow* w, std::initializer_list<PlotWindow*> behind) {
        w->Tag = -3;
        w->Close();
        for (PlotWindow* b : behind) --b->Tag;
        main->DropDependencySources(0, 1);
        main->ReapplyDataEntryMode();
    };
    drop(temperature, {voltage, current});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(main->DataEntryMode(), 4);
    EXPECT_EQ(main->XYWindowA, 0);
    EXPECT_EQ(main->XYWindowB, -10);
    EXPECT_EQ(lines[0]->Tag() & 0xFF, 0xFF);  // its sensor is gone: it takes no other's values
    EXPECT_EQ(lines[1]->Tag(), 1);
    for (Tsp_XYLine* line : dependency->PlottedLines()) EXPECT_EQ(line->Count(), 1);

    answer = -1;
    drop(voltage, {current});
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(alive);
    EXPECT_EQ(main->DataEntryMode(), 4);
    EXPECT_EQ(main->XYWindowB, -100);  // no abscissa: no point comes
    EXPECT_EQ(dependency->PlottedLines().size(), 2u);
    for (Tsp_XYLine* line : dependency->PlottedLines()) EXPECT_EQ(line->Count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main->NewPreProcessWindow = nullptr;
}

// From the second ordinate on the series take blue, lime, fuchsia, aqua, yellow and then purple.
TEST_F(ModesFixture, OrdinateColours) {
    auto* dependency = new DependencyWindow;
    main->NewPreProcessWindow = [&](TfmMain*) { return dependency; };
    main->ShowDependencySetup = [](TfmMain*, const QStringList&, int, bool) { return 0; };
    for (int c = 0; c < 10; ++c) new PlotWindow(main.get(), c);
    SelectMode(4);
    const QColor expected[] = {Qt::red,
                               Qt::blue,
                               QColor(0, 255, 0),
                               QColor(255, 0, 255),
                               QColor(0, 255, 255),
                               QColor(255, 255, 0),
                               QColor(128, 0, 128),
                               QColor(128, 0, 128),
                               QColor(128, 0, 128)};
    const QList<TJvLabel*> labels = dependency->findChildren<TJvLabel*>();
    ASSERT_EQ(labels.size(), 9);
    for (int j = 0; j < 9; ++j) {
        SCOPED_TRACE(j + 1);
        EXPECT_EQ(labels[j]->palette().color(QPalette::WindowText), expected[j]);
        EXPECT_EQ(labels[j]->Tag(), j + 1);
        Tsp_XYLine* line = j == 0 ? dependency->line0
                                  : dependency->findChild<Tsp_XYLine*>(QStringLiteral("Line%1").arg(j + 1));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Tag(), j + 1);
        if (j > 0) {
            EXPECT_EQ(line->LineAttr().Color, expected[j]);
        }
    }
}

// The offered list, the preset and what ends the set-up without a dependency.
TEST_F(ModesFixture, OneAgainstAnotherFallsBackToTime) {
    struct Case {
        const char* name;
        std::vector<const char*> models;
        int answer;  // of the set-up dialog
        bool message;
        int preset;
        bool fixed;
        int mode;
    };
    const Case cases[] = {
        {"no plot to offer", {}, 0, true, -1, false, 0},
        {"cancelled", {"T045", "T045"}, -1, false, 0, false, 0},
        {"one plot: its own abscissa, no series", {"T045"}, 0, false, 0, false, 4},
        {"the syringe is the abscissa", {"T045", "G647", "T045"}, 1, false, 1, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main = std::make_unique<TfmMain>(nullptr, 1);
        main->Sleep = [](int) {};
        answers.Clear();
        auto* dependency = new DependencyWindow;
        const QPointer<DependencyWindow> alive(dependency);
        main->NewPreProcessWindow = [&](TfmMain*) { return dependency; };
        int preset = -1;
        bool fixed = false;
        main->ShowDependencySetup = [&](TfmMain*, const QStringList&, int p, bool f) {
            preset = p;
            fixed = f;
            return c.answer;
        };
        for (size_t i = 0; i < c.models.size(); ++i)
            new PlotWindow(main.get(), static_cast<int>(i), c.models[i]);
        SelectMode(4);
        EXPECT_EQ(main->DataEntryMode(), c.mode);
        EXPECT_EQ(preset, c.preset);
        EXPECT_EQ(fixed, c.fixed);
        ASSERT_EQ(answers.Calls().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(answers.Calls()[0].text,
                      QStringLiteral("Недостаточно датчиков для вывода данной зависимости."));
            EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Внимание"));
            EXPECT_EQ(answers.Calls()[0].flags, MB_LAB_STYLE | MB_ICONWARNING);
        }
        if (c.mode == 0) {
            EXPECT_TRUE(alive.isNull());
            EXPECT_EQ(main->XYWindowA, -100);
            continue;
        }
        EXPECT_EQ(main->XYWindowA, c.preset);
        EXPECT_EQ(main->XYWindowB, c.models.size() > 1 ? -10 : -100);
        EXPECT_EQ(dependency->findChildren<TJvLabel*>().size(), static_cast<int>(c.models.size()) - 1);
    }
}

// The scripted run chooses a mode as the user does, from the box while it is in the tool bar and
// enabled; the state tells the mode.
TEST_F(ModesFixture, ScriptedModeVerb) {
    auto* runner = new tScriptRunner(main.get(), folder.Path(QStringLiteral("none.txt")));
    auto run = [&](const char* argument) {
        tScriptRunner::Step s;
        s.verb = QStringLiteral("mode");
        s.argument = QString::fromLatin1(argument);
        return runner->Run(s);
    };
    QStringList errors;
    EXPECT_EQ(tScriptRunner::Parse(QStringLiteral("10 mode 1\n20 mode\n"), &errors).size(), 1u);
    EXPECT_EQ(errors.size(), 1);
    (new TfmBinMeasureMDI(main.get()))->Tag = 0;
    EXPECT_EQ(run("3"), QStringLiteral("mode 3"));
    EXPECT_EQ(main->cbMode->currentIndex(), 3);
    EXPECT_TRUE(main->Action(QStringLiteral("acMeasureSavePoint"))->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->MdiChildren().empty()) << "the change ran as the user's choice does";
    EXPECT_EQ(tScriptRunner::State(*main).value(QStringLiteral("mode")).toInt(), 3);
    for (const char* bad : {"6", "-1", "x", "1.5"})
        EXPECT_EQ(run(bad), QStringLiteral("no such mode")) << bad;
    EXPECT_EQ(main->cbMode->currentIndex(), 3);
    main->cbMode->setEnabled(false);  // as while measuring
    EXPECT_EQ(run("0"), QStringLiteral("disabled, not run"));
    EXPECT_EQ(main->cbMode->currentIndex(), 3);

    main = std::make_unique<TfmMain>(nullptr, 0);
    runner = new tScriptRunner(main.get(), folder.Path(QStringLiteral("none.txt")));
    EXPECT_EQ(run("1"), QStringLiteral("disabled, not run"));
    EXPECT_EQ(main->DataEntryMode(), 0);
}

// The windows that plot marked points take each mode's bottom-axis caption and point markers; every
// time caption writes the second with the same letter.
TEST_F(ModesFixture, MarkingWindowsTakeTheModesCaptionAndMarkers) {
    // A change to modes 0 to 3 frees the dependency window; the next one-against-another mode makes one.
    main->NewPreProcessWindow = [](TfmMain*) { return new DependencyWindow; };
    main->ShowDependencySetup = [](TfmMain*, const QStringList&, int, bool) { return 0; };
    auto* w = new TfmCalibratedSensor(main.get());
    w->Tag = 0;
    auto* plot = w->findChild<Tsp_XYPlot*>(QStringLiteral("Plot0"));
    auto* line = w->findChild<Tsp_XYLine*>(QStringLiteral("Line0"));
    ASSERT_TRUE(plot && line);
    struct Case {
        int mode;
        const char* caption;
        bool markers;
    };
    for (const Case& c :
         {Case{1, "Номер", true}, Case{2, "Значение", true}, Case{3, "Значение", true},
          Case{5, "t, с", false}, Case{1, "Номер", true}, Case{4, "t, с", false}, Case{0, "t, с", false}}) {
        SCOPED_TRACE(c.mode);
        SelectMode(c.mode);
        ASSERT_EQ(main->DataEntryMode(), c.mode);
        EXPECT_EQ(plot->BottomAxis()->Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(line->PointAttr().Visible, c.markers);
    }
}
