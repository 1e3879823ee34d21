// Measured-data tables, hot-plug and the Bluetooth presence poll: the joining of the windows' export
// lists, devices plugged in and pulled out while the program idles (simulated devices behind
// pseudo-terminals), and a Bluetooth sensor that walks away and comes back.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

#include "ActionList.h"
#include "ComponentUSB.h"
#include "EnglishMode.h"
#include "HubTestSupport.h"
#include "TJvLabel.h"
#include "TableDialog.h"
#include "TfmMeasureMDI.h"
#include "TfmPreProcessTpl.h"
#include "Timer.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "tDependencyWindow.h"

namespace {

// --- Joining the export lists ---------------------------------------------------------------------

QStringList Lines(std::initializer_list<const char*> lines) {
    QStringList l;
    for (const char* s : lines) l << QString::fromUtf8(s);
    return l;
}

// A window's list with a header and rows at the given period, values v0, v0 + 1, ...
QStringList Timed(const char* header, double period, int rows, int v0) {
    QStringList l{QString::fromUtf8(header)};
    for (int i = 0; i < rows; ++i) l << QStringLiteral("%1\t%2").arg(i * period).arg(v0 + i);
    return l;
}

TEST(MergeExportLists, Table) {
    struct Case {
        const char* name;
        std::vector<QStringList> lists;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"one window: its own list", {Lines({"t\ta", "0\t1", "0.1\t2"})}, Lines({"t\ta", "0\t1", "0.1\t2"})},
        {"equal counts join row by row whatever the abscissas",
         {Lines({"t\ta", "0\t1", "0.1\t2"}), Lines({"x\tb\tc", "5\t7\t8", "6\t9\t10"})},
         Lines({"t\ta\tb\tc", "0\t1\t7\t8", "0.1\t2\t9\t10"})},
        {"10 Hz before 5 Hz: the common times, with the first window's time",
         {Timed("t\ta", 0.1, 7, 0), Timed("t\tb", 0.2, 4, 100)},
         Lines({"t\ta\tb", "0\t0\t100", "0.2\t2\t101", "0.4\t4\t102", "0.6\t6\t103"})},
        {"5 Hz before 10 Hz: the same rows",
         {Timed("t\tb", 0.2, 4, 100), Timed("t\ta", 0.1, 7, 0)},
         Lines({"t\tb\ta", "0\t100\t0", "0.2\t101\t2", "0.4\t102\t4", "0.6\t103\t6"})},
        {"a header-only list leaves the header",
         {Lines({"t\ta", "0\t1", "1\t2"}), Lines({"t\tb"})},
         Lines({"t\ta\tb"})},
        {"a list without lines leaves nothing", {Lines({"t\ta", "0\t1"}), QStringList()}, QStringList()},
        {"a first field that is no number never matches",
         {Lines({"t\ta", "0\t1", "x\t2", "1\t3"}), Lines({"t\tb", "0\t5", "1\t6"})},
         Lines({"t\ta\tb", "0\t1\t5"})},
        {"either decimal separator",
         {Lines({"t\ta", "0,5\t1", "1\t2", "2\t3"}), Lines({"t\tb", "0.5\t9", "1\t8"})},
         Lines({"t\ta\tb", "0,5\t1\t9", "1\t2\t8", "2\t3\t"})},
        // A device stopped while the others measured on: its list ends first, and theirs go on past
        // its last time with its cells empty, wherever its columns stand.
        {"the first list ends: the others go on, its cells empty",
         {Timed("t\ta", 0.1, 3, 0), Timed("t\tb", 0.1, 5, 10), Timed("t\tc", 0.1, 5, 20)},
         Lines({"t\ta\tb\tc", "0\t0\t10\t20", "0.1\t1\t11\t21", "0.2\t2\t12\t22", "0.3\t\t13\t23",
                "0.4\t\t14\t24"})},
        {"a middle list of two columns ends",
         {Timed("t\ta", 0.1, 4, 0), Lines({"t\tb\tc", "0\t7\t8"}), Timed("t\td", 0.1, 4, 30)},
         Lines({"t\ta\tb\tc\td", "0\t0\t7\t8\t30", "0.1\t1\t\t\t31", "0.2\t2\t\t\t32", "0.3\t3\t\t\t33"})},
        {"lists that end one after the other",
         {Timed("t\ta", 0.1, 2, 0), Timed("t\tb", 0.1, 3, 10), Timed("t\tc", 0.1, 4, 20)},
         Lines({"t\ta\tb\tc", "0\t0\t10\t20", "0.1\t1\t11\t21", "0.2\t\t12\t22", "0.3\t\t\t23"})},
        {"a slower list going on keeps the common times, then its own",
         {Timed("t\ta", 0.1, 4, 0), Timed("t\tb", 0.2, 5, 100)},
         Lines({"t\ta\tb", "0\t0\t100", "0.2\t2\t101", "0.4\t\t102", "0.6\t\t103", "0.8\t\t104"})},
        // Two hubs' sensors at one pace, one window stamping each sample at its interval's middle: each
        // row holds the samples of one interval, whatever the lists' lengths.
        {"one pace at other instants: the samples of one interval share a row",
         {Lines({"t\ta", "0.005\t1", "0.015\t2", "0.025\t3"}),
          Lines({"t\tb", "0\t10", "0.01\t11", "0.02\t12", "0.03\t13"})},
         Lines({"t\ta\tb", "0.005\t1\t10", "0.015\t2\t11", "0.025\t3\t12", "0.03\t\t13"})},
        {"the later list goes on past the other's end with no row twice",
         {Lines({"t\ta", "0.005\t1", "0.015\t2", "0.025\t3", "0.035\t4"}),
          Lines({"t\tb", "0\t10", "0.01\t11", "0.02\t12"})},
         Lines({"t\ta\tb", "0.005\t1\t10", "0.015\t2\t11", "0.025\t3\t12", "0.035\t4\t"})},
        {"a search reads on past a fall in the abscissas",
         {Lines({"t\ta", "0\t1", "1\t2", "2\t3"}), Lines({"t\tb", "0\t5", "5\t6", "1\t7", "2\t8"})},
         Lines({"t\ta\tb", "0\t1\t5", "1\t2\t8"})},
        {"a list that ends on a line that is no number holds the others back",
         {Lines({"t\ta", "0\t1", "x\t2"}), Timed("t\tb", 1, 4, 5)},
         Lines({"t\ta\tb", "0\t1\t5"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QStringList> copies = c.lists;
        std::vector<QStringList*> lists;
        for (QStringList& l : copies) lists.push_back(&l);
        QStringList result{QStringLiteral("stale")};
        TfmMain::MergeRows(&result, lists);
        EXPECT_EQ(result, c.expected);
        // The window lists stay as they were.
        EXPECT_EQ(copies, c.lists);
    }
}

// The dependency window of the one-against-another modes, with captions and values of its own.
class Dependency : public QWidget, public tDependencyWindow {
public:
    Dependency() {
        plot = new Tsp_XYPlot(this);
        plot->setObjectName(QStringLiteral("Plot0"));
        plot->BottomAxis()->SetCaption(QStringLiteral("U, В"));
        for (int s = 0; s < 2; ++s) {
            auto* line = new Tsp_XYLine(this);
            line->SetPlot(plot);
            line->SetLegend(QStringLiteral("s%1").arg(s));
            lines.push_back(line);
        }
    }
    void SetTag(int) override {}
    void OnMeasureStart() override {}
    void OnMeasureStop() override {}
    bool TakesPairs() const override { return true; }
    std::vector<Tsp_XYLine*> PlottedLines() override { return lines; }
    bool GetSeriesRange(int, double*, double*) override { return false; }
    void ShowLastValues() override {}
    QString GetSeriesCaption(const Tsp_XYDataSeries* s) const override {
        return s->Legend() + QStringLiteral(", A");
    }
    // The ordinates are shown normalised: the table gives them in their own units.
    double GetSeriesValue(const Tsp_XYDataSeries* s, int point) const override { return s->Y(point) * 10; }
    Tsp_XYPlot* MainPlot() const override { return plot; }
    Tsp_XYPlot* plot;
    std::vector<Tsp_XYLine*> lines;
};

struct ExportFixture : HubFixture {};

TEST_F(ExportFixture, ModesFourAndFiveTakeTheDependencyWindowsSeries) {
    Dependency dependency;
    dependency.lines[0]->AddXY(1, 0.1);
    dependency.lines[0]->AddXY(2, 0.2);
    dependency.lines[0]->AddXY(3, 0.3);
    dependency.lines[1]->AddXY(9, 0.5);
    dependency.lines[1]->AddXY(9, 0.25);
    main->PreProcessWindow = &dependency;
    QStringList window = Lines({"t\ta", "0\t1", "1\t2"});
    const std::vector<QStringList*> lists{&window};
    for (int mode : {0, 4, 5}) {
        SCOPED_TRACE(mode);
        main->cbMode->setCurrentIndex(mode);
        QStringList result;
        main->MergeExportLists(&result, lists);
        if (mode == 0) {
            EXPECT_EQ(result, window);
        } else {
            // A row per point of the longest curve, the shorter one's cells past its last point empty.
            EXPECT_EQ(result, Lines({"U, В\ts0, A\ts1, A", "1.000\t1.000\t5.000", "2.000\t2.000\t2.500",
                                     "3.000\t3.000\t"}));
        }
    }
    main->PreProcessWindow = nullptr;
}

// A measurement window whose data lines are given by the test.
class LinesWindow : public TfmMeasureMDI {
public:
    using TfmMeasureMDI::TfmMeasureMDI;
    void ExportToList(QStringList* lines) override { *lines += Lines; }
    QStringList Lines;
};

// In English mode the joined table shows each column's title as the window it comes from shows it in
// its own table: the program's captions in English, a caption a person wrote on a window's axis as
// written; the joined lines the export writes keep every title as the windows write them.
TEST_F(ExportFixture, TheJoinedTableShowsEachTitleAsItsWindowDoes) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    auto* own = new LinesWindow(main.get());
    own->Lines = Lines({"t, с\tU, В", "0\t1", "1\t2"});
    auto* written = new LinesWindow(main.get());
    (new Tsp_XYPlot(written))->LeftAxis()->SetWrittenCaption(QStringLiteral("P, кПа"));
    written->Lines = Lines({"t, с\tP, кПа", "0\t5", "1\t6"});
    ASSERT_EQ(main->MeasureWindows().size(), 2u);
    const QStringList titles = TableDialogTitles([&] { main->acMeasureTableExecute(); });
    EXPECT_EQ(titles.join(u'|').toStdString(), "t, s|U, V|P, кПа");
    EXPECT_EQ(main->MergedTable().value(0).toStdString(), "t, с\tU, В\tP, кПа");
    for (LinesWindow* w : {own, written}) {
        w->FNotifyClose = false;
        delete w->SubWindow();
    }
}

// Two hubs' sensors of one model: their windows' columns share a title, so each names its window by
// the window's caption ("U, В (0 : V747)"), in the export and in the table, in either language.
TEST_F(ExportFixture, ColumnsOfOneTitleNameTheirWindows) {
    ASSERT_NO_FATAL_FAILURE(Connect({bench.Open(SimHub("HUB4")), bench.Open(SimHub("HUB5"))}, {0, 5}));
    std::vector<LinesWindow*> windows;
    for (int tag : {0, 5}) {
        auto* w = new LinesWindow(main.get());
        w->Tag = tag;
        w->ShowRowCaption(tag, QStringLiteral("V747"));
        w->Lines = Lines({"t, с\tU, В\tI, А", "0\t1\t2", "1\t3\t4"});
        windows.push_back(w);
    }
    auto* other = new LinesWindow(main.get());
    other->Tag = 1;
    other->ShowRowCaption(1, QStringLiteral("P747"));
    other->Lines = Lines({"t, с\tP, кПа", "0\t5", "1\t6"});
    windows.push_back(other);
    const QString header =
        QStringLiteral("t, с\tU, В (0 : V747)\tI, А (0 : V747)\tU, В (5 : V747)\tI, А (5 : V747)\tP, кПа");
    EXPECT_EQ(main->MergedTable().value(0), header);
    {
        EnglishMode english;
        ASSERT_TRUE(english.Active());
        const QStringList titles = TableDialogTitles([&] { main->acMeasureTableExecute(); });
        EXPECT_EQ(titles.join(u'|'), QStringLiteral("t, s|U, V (0 : V747)|I, A (0 : V747)|U, V (5 : V747)|"
                                                    "I, A (5 : V747)|P, kPa"));
        // The export keeps the titles as the windows write them.
        EXPECT_EQ(main->MergedTable().value(0), header);
    }
    for (LinesWindow* w : windows) {
        w->FNotifyClose = false;
        delete w->SubWindow();
    }
}

// In English mode the "Таблица" dialog of the one-against-another modes shows the dependency window's
// column titles as its labels show them: the program's captions in English, two of one name told apart
// by their windows; the joined lines the export writes keep the titles as the program writes them.
TEST_F(ExportFixture, TheDependencyColumnsShowTheirTitlesAsTheWindowDoes) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    auto* window = new LinesWindow(main.get());
    window->Lines = Lines({"t, с\tF, Н", "0\t1"});
    TfmPreProcessTpl dependency(nullptr);
    dependency.Plot0->BottomAxis()->SetCaption(QStringLiteral("F, Н"));
    dependency.Plot0->LeftAxis()->SetNoTicksLabel(true);
    for (int source : {1, 2}) {
        auto* label = new TJvLabel(&dependency);
        label->SetTag(source);
        label->SetKept(QStringLiteral("F,\u00A0Н ( 0 .. 100 )"), QStringLiteral("F,\u00A0N"), false,
                       QStringLiteral("%1 : N747").arg(source));
        auto* line = dependency.findChild<Tsp_XYLine*>(QStringLiteral("Line%1").arg(source - 1));
        ASSERT_NE(line, nullptr);
        line->SetTag(source);
        line->AddXY(1, 50);
    }
    dependency.ShowRangeLabels(QStringLiteral("0 : N747"));
    main->PreProcessWindow = &dependency;
    main->cbMode->setCurrentIndex(4);
    const QStringList titles = TableDialogTitles([&] { main->acMeasureTableExecute(); });
    EXPECT_EQ(titles.join(u'|').toStdString(),
              "F, N (0 : N747)|F,\u00A0N\u00A0(1\u00A0:\u00A0N747)|F,\u00A0N\u00A0(2\u00A0:\u00A0N747)");
    EXPECT_EQ(main->MergedTable().value(0).toStdString(),
              "F, Н (0 : N747)\tF,\u00A0Н\u00A0(1\u00A0:\u00A0N747)\tF,\u00A0Н\u00A0(2\u00A0:\u00A0N747)");
    main->PreProcessWindow = nullptr;
    main->cbMode->setCurrentIndex(0);
    window->FNotifyClose = false;
    delete window->SubWindow();
}

TEST_F(ExportFixture, NothingToExportIsSaid) {
    main->alMain->Find(QStringLiteral("acMeasureTableExport"))->setEnabled(true);
    main->acMeasureTableExportExecute();
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Нет данных для экспорта."));
    EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Информация"));
}

TEST_F(ExportFixture, OtherActions) {
    // Without a chosen experiment there is no external program to start.
    QAction* runExt = main->Action(QStringLiteral("acServiceRunExt"));
    runExt->setEnabled(true);
    main->acServiceRunExtUpdate(runExt);
    EXPECT_FALSE(runExt->isEnabled());

    // The continue switch flips on each run, also after a click has toggled its check mark itself.
    QAction* next = main->Action(QStringLiteral("acServiceContinue"));
    main->acServiceContinueExecute(next);
    EXPECT_TRUE(next->isChecked());
    next->setChecked(false);  // a click toggles before the action runs
    main->acServiceContinueExecute(next);
    EXPECT_FALSE(next->isChecked());

    // Two clicks on the panel button restore the panel.
    const bool collapsed = main->RollOutCollapsed;
    main->Button1Click();
    main->Button1Click();
    EXPECT_EQ(main->RollOutCollapsed, collapsed);
    EXPECT_EQ(main->Button1->text(), collapsed ? QStringLiteral("»") : QStringLiteral("«"));

    // A periodic reading without a checked sensor says so.
    main->tmOnceTimer();
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].text,
              QStringLiteral(
                  "Запуск измерений невозможен.\r\nДля запуска измерений выберите хотя бы один датчик."));
}

// --- Hot-plug -------------------------------------------------------------------------------------

struct HotPlugFixture : SerialPortFixture {
    void Start(const char* cfg = "UseFTDI=0\r\nUseCDC=1\r\nTimeout=5000\r\n") {
        SerialPortFixture::Start(cfg);
    }
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QStringList Windows() {
        Settle();
        QStringList list;
        for (TfmMeasureMDI* w : main->MeasureWindows())
            list << QStringLiteral("%1 [%2]").arg(w->windowTitle()).arg(w->Tag);
        return list;
    }
};

sim::DeviceConfig Direct(const char* model, const char* serial) {
    sim::DeviceConfig d = SimDirect(model);
    d.sensors[0].serial = serial;
    return d;
}

sim::DeviceConfig Hub(std::vector<const char*> models) {
    sim::DeviceConfig d = SimHub();
    d.ports = static_cast<int>(models.size());
    d.sensors.clear();
    for (size_t p = 0; p < models.size(); ++p) d.sensors.push_back(SimSensor(models[p], static_cast<int>(p)));
    return d;
}

// The notices reach the program as the USB component raises them, and are followed once they have
// settled (at once here: no settling time).
TEST_F(HotPlugFixture, ArrivalAttachesNewDevicesBehindTheOthers) {
    Start("UseFTDI=0\r\nUseCDC=1\r\nTimeout=0\r\n");
    Plug({Direct("V647", "1")});
    main->acMeasureConnectExecute(main->Action(QStringLiteral("acMeasureConnect")));
    EXPECT_EQ(Rows(), QStringList({"0 V647 +"}));
    const auto notice = [this] { main->USBNotify->OnUSBArrival(main->USBNotify); };
    // The pass a notice leads to, once it has run (a bound, not a measurement).
    const auto followed = [this](size_t devices) {
        for (int i = 0; i < 500 && main->Devices.size() != devices; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            Settle();
        }
        return main->Devices.size() == devices;
    };

    // The same port again is no new device; a hub plugged in follows as rows 1 to 3.
    Plug({Hub({"F727", "V647", "G747"})});
    notice();
    ASSERT_TRUE(followed(2u));
    EXPECT_EQ(Rows(), QStringList({"0 V647 +", "1 F727 +", "2 V647 +", "3 G747 +"}));
    EXPECT_EQ(Windows(), QStringList({"0 : V647 [0]", "1 : F727 [1]", "2 : V647 [2]", "3 : G747 [3]"}));
    EXPECT_TRUE(answers.Calls().empty());

    // During a measurement a notice only leaves its log line: it is not followed afterwards either.
    Plug({Direct("F727", "9")});
    main->Action(QStringLiteral("acMeasureStop"))->setEnabled(true);
    notice();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(main->Devices.size(), 2u);
    main->Action(QStringLiteral("acMeasureStop"))->setEnabled(false);
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(main->Devices.size(), 2u);
    // The next notice finds the sensor.
    notice();
    ASSERT_TRUE(followed(3u));
    EXPECT_EQ(Rows().last(), QStringLiteral("4 F727 +"));
}

// Two direct sensors and a hub; one device is pulled out and the user does not go on with the data.
TEST_F(HotPlugFixture, RemovalDropsTheSilentDeviceAndRenumbers) {
    struct Case {
        const char* name;
        size_t pulled;
        QStringList rows;
        QStringList windows;
    };
    const std::vector<Case> cases = {
        {"first direct sensor",
         0,
         {"0 F727 +", "1 T045 +", "2 V347 +", "3 D012 +", "4 H001 +"},
         {"0 : F727 [0]", "1 : T045 [1]", "2 : V347 [2]", "3 : D012 [3]", "4 : H001 [4]"}},
        {"second direct sensor",
         1,
         {"0 V647 +", "1 T045 +", "2 V347 +", "3 D012 +", "4 H001 +"},
         {"0 : V647 [0]", "1 : T045 [1]", "2 : V347 [2]", "3 : D012 [3]", "4 : H001 [4]"}},
        {"the hub", 2, {"0 V647 +", "1 F727 +"}, {"0 : V647 [0]", "1 : F727 [1]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Plug({Direct("V647", "1"), Direct("F727", "2"), SimHub()});
        main->acMeasureConnectExecute(main->Action(QStringLiteral("acMeasureConnect")));
        ASSERT_EQ(Rows().size(), 6);
        hosts[c.pulled]->SetFault(sim::Fault::Silent);

        // Going on with the data changes nothing.
        answers.Answer(IDYES);
        main->USBNotifyUSBRemove(main->USBNotify);
        ASSERT_EQ(answers.Calls().size(), 1u);
        EXPECT_EQ(answers.Calls()[0].text,
                  QStringLiteral(
                      "Одно или несколько USB-устройств было извлечено.\r\nПродолжить работу с данными?"));
        EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Внимание"));
        EXPECT_EQ(answers.Calls()[0].flags,
                  unsigned(MB_YESNO | MB_ICONWARNING | MB_LAB_STYLE | MB_CLOSE_IS_DEFAULT));
        EXPECT_EQ(Rows().size(), 6);

        answers.Answer(IDNO);
        main->USBNotifyUSBRemove(main->USBNotify);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(Windows(), c.windows);
        EXPECT_EQ(main->Devices.size(), 2u);
        // The relay finds each window's own device behind its new channel.
        for (TfmMeasureMDI* w : main->MeasureWindows()) EXPECT_NE(main->GetDeviceByChannel(w->Tag), nullptr);

        main.reset();
        for (auto& h : hosts) tSerialPort::SetTestModemStatus(QString::fromStdString(h->SlavePath()), -1);
        hosts.clear();
        paths.clear();
        answers.Clear();
    }
}

// --- Bluetooth presence poll ---------------------------------------------------------------------

TEST_F(HotPlugFixture, PresencePollClosesAndReopensWhereTheWindowStood) {
    Start("UseFTDI=0\r\nUseCDC=0\r\nTimeout=5000\r\n");
    // A hub, then a sensor on a Bluetooth serial link: its row and window are channel 4.
    Plug({SimHub(), Direct("V647", "1")});
    for (size_t i = 0; i < 2; ++i) {
        auto d = std::make_shared<tDevice>(QString::fromStdString(hosts[i]->DevID()), DEVICE_TYPE_COM,
                                           main->Settings, i == 1);
        QString error;
        ASSERT_TRUE(d->Init(error)) << error.toStdString();
        tDeviceInfo info;
        ASSERT_TRUE(d->GetInfo(info, false));
        const int base = main->lvSensors->topLevelItemCount();
        main->AddDevice(d);
        main->AppendDeviceRows(d.get(), info, base);
    }
    ASSERT_EQ(Windows().last(), QStringLiteral("4 : V647 [4]"));
    QMdiSubWindow* frame = main->MeasureWindows().back()->SubWindow();
    frame->setGeometry(30, 40, 300, 200);

    struct Step {
        const char* name;
        sim::Fault fault;
        const char* serial;
        int answer;  // to the removal's question, asked when a lost sensor's window is open; 0 none
        bool open;
        const char* row;
    };
    const Step steps[] = {
        {"present", sim::Fault::None, nullptr, 0, true, "4 V647 +"},
        {"lost", sim::Fault::Silent, nullptr, IDNO, false, "4 V647 -"},
        {"still lost", sim::Fault::Silent, nullptr, 0, false, "4 V647 -"},
        {"regained with a new serial", sim::Fault::None, "77", 0, true, "4 V647 +"},
        {"present again", sim::Fault::None, nullptr, 0, true, "4 V647 +"},
        {"lost, the window kept", sim::Fault::Silent, nullptr, IDYES, true, "4 V647 +"},
        {"still lost, not asked again", sim::Fault::Silent, nullptr, 0, true, "4 V647 +"},
        {"back with its own serial", sim::Fault::None, nullptr, 0, true, "4 V647 +"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        hosts[1]->SetFault(s.fault);
        if (s.serial) hosts[1]->SetSensorSerial(s.serial);
        answers.Clear();
        if (s.answer) answers.Answer(s.answer);
        main->tmBTTimer();
        EXPECT_EQ(answers.Texts().size(), s.answer ? 1 : 0);
        EXPECT_TRUE(main->tmBT->Enabled());
        Settle();
        EXPECT_EQ(Rows().at(4), QString::fromUtf8(s.row));
        TfmMeasureMDI* w = main->MeasureWindows().empty() ? nullptr : main->MeasureWindows().back();
        const bool open = w && w->Tag == 4;
        EXPECT_EQ(open, s.open);
        if (open) {
            EXPECT_EQ(w->SubWindow()->geometry(), QRect(30, 40, 300, 200));
        }
        // The hub is never asked: its windows stay.
        EXPECT_EQ(Rows().at(0), QStringLiteral("0 T045 +"));
    }
    EXPECT_EQ(main->lvSensors->topLevelItem(4)->text(4), QStringLiteral("77"));
    // The kept sensor answers again: a start may use it.
    EXPECT_TRUE(main->Devices[1]->IsLinkAlive());
}

}  // namespace
