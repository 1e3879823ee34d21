// The combined-sensor windows W747 and W749 on a scripted sensor that answers for the channel
// "SRC_CHANNEL=<n>" selected: the fixed table and the percent scale, the channel dialogue at start-up
// and on an interpolation change, the readouts after the last channel, the plot clicks and the point
// written into the processing table.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <cmath>
#include <algorithm>
#include <map>
#include <memory>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "EnglishMode.h"
#include "Exceptions.h"
#include "FrameworkTestSupport.h"
#include "MemoryProcessTable.h"
#include "TValueListEditor.h"
#include "TfmTable.h"
#include "TfmW747.h"
#include "TfmW749.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "WhenModal.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tDecimalPoint.h"

namespace {

struct Channel {
    QString caption, units, min = "0", max = "100";
    bool table = true;
};

// A combined sensor answering for its selected channel; a channel without tables rejects "TABLE=?".
class CombinedRelay : public tCommandRelay {
public:
    CombinedRelay() { tCommandRelay::SetInstance(this); }
    ~CombinedRelay() override { tCommandRelay::SetInstance(nullptr); }
    int RelayCommand(TfmMeasureMDI* sender, const QString& command, int replyLen) override {
        Sent.push_back({command, current});
        QString reply;
        if (command.startsWith(u"SRC_CHANNEL=") && command != u"SRC_CHANNEL=?") {
            current = command.mid(12).toInt();
        } else if (command == u"SRC_CHANNEL=?") {
            reply = srcChannelAnswer.leftJustified(39);
        } else if (current < static_cast<int>(channels.size())) {
            const Channel& c = channels[static_cast<size_t>(current)];
            const std::map<QString, QString> answers = {{"MIN_VALUE=?", c.min},   {"MAX_VALUE=?", c.max},
                                                        {"CAPTION=?", c.caption}, {"UNITS=?", c.units},
                                                        {"ADC_REF", "3.3"},       {"ADC_DROP", "4096"},
                                                        {"MIN_FREQ=?", "1000"},   {"MAX_FREQ=?", "1000000"},
                                                        {"FREQ=?", "100000"},     {"MODE=?", "L"}};
            if (command == u"TABLE=?")
                reply = c.table ? QStringLiteral("B")
                                : QStringLiteral("CONNECT: Error #18(005)").leftJustified(39);
            else if (auto it = answers.find(command); it != answers.end() && replyLen != 0)
                reply = replyLen == 39 ? it->second.leftJustified(39) : it->second;
        }
        sender->OnReply(command, reply, true);
        return 1;
    }
    // The commands sent from the n-th on, each with the channel selected when it went.
    std::vector<std::pair<QString, int>> From(size_t n) const {
        return {Sent.begin() + static_cast<std::ptrdiff_t>(n), Sent.end()};
    }
    std::vector<Channel> channels;
    QString srcChannelAnswer;
    int current = 0;
    std::vector<std::pair<QString, int>> Sent;
};

std::vector<Channel> W747Sensor() {
    return {{"t", "°С", "-20", "110"},
            {"P", "кПа", "0", "200"},
            {"pH", "", "0", "12"},
            {"E", "лк", "0", "200000"},
            {"φ", "%", "0", "100"}};
}

std::vector<Channel> W749Sensor() {
    return {
        {"t", "°С", "-20", "110"}, {"pH", "", "0", "12"}, {"E", "лк", "0", "200000"}, {"φ", "%", "0", "100"}};
}

template <class W>
struct Window {
    explicit Window(std::vector<Channel> channels) {
        relay.channels = std::move(channels);
        w = new W(&owner);
        w->Tag = 0;
        w->resize(800, 500);
    }
    ~Window() {
        w->FNotifyClose = false;
        delete w;
    }
    void Feed(int channel, std::vector<double> values) {
        w->AddValues(&values, static_cast<unsigned char>(channel), 0);
    }
    // One sample of every channel, channel by channel.
    void Cycle(const std::vector<double>& values) {
        for (size_t c = 0; c < values.size(); ++c) Feed(static_cast<int>(c), {values[c]});
    }
    QStringList Rows() const {
        QStringList rows;
        for (int r = 0; r < w->vleData->rowCount(); ++r)
            rows << w->vleData->item(r, 0)->text() + u'=' +
                        (w->vleData->item(r, 1) ? w->vleData->item(r, 1)->text() : QString());
        return rows;
    }
    // A left or right click on the plot at the pixel of an X value.
    void Click(double x, Qt::MouseButton button) {
        w->Plot0MouseUp(button, w->Plot0->BottomAxis()->PixelFromValue(x), 10);
    }
    TestOwner owner;
    CombinedRelay relay;
    ScriptedAnswerer answers;
    W* w;
};

}  // namespace

// Each window's fixed table on its built-in scales, the illuminance by its place on the logarithmic one.
TEST(CombinedScale, BuiltInScales) {
    Window<TfmW747> w747({});
    Window<TfmW749> w749({});
    const struct {
        TfmMultiChannel* w;
        int channel;
        double value, percent;
    } cases[] = {
        {w747.w, 0, -20, 0},        {w747.w, 0, 45, 50},        {w747.w, 0, 110, 100},
        {w747.w, 1, 101.3, 50.65},  {w747.w, 2, 7, 58.3333333}, {w747.w, 3, 1, 0},
        {w747.w, 3, 447.2136, 50},  {w747.w, 3, 1000, 56.593},  {w747.w, 3, 200000, 100},
        {w749.w, 1, 7, 58.3333333}, {w749.w, 2, 1000, 56.593},  {w749.w, 3, 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w->objectName().toStdString() + " " + std::to_string(c.channel) + " " +
                     std::to_string(c.value));
        EXPECT_NEAR(c.w->ValueToPercent(c.value, c.channel), c.percent, 5e-4);
    }
    // At or below 1e-6 lx the logarithm is not taken: the value itself stands in for it.
    EXPECT_NEAR(w747.w->ValueToPercent(0, 3), 1e-4 / std::log(200000.0), 1e-12);
    EXPECT_NEAR(w749.w->ValueToPercent(-5, 2), 1e-4 / std::log(200000.0), 1e-12);
    EXPECT_NEAR(w747.w->PercentToValue(50, 3), 447.2136, 1e-4);
    EXPECT_NEAR(w749.w->PercentToValue(50, 2), 447.2136, 1e-4);
    EXPECT_NEAR(w749.w->PercentToValue(50, 0), 45, 1e-9);
}

// The fixed tables: names, units, lines and colours, labels on the status bar 90 pixels apart, and the
// value list (W747 keeps its own rows, W749 builds them from the channels).
TEST(CombinedWindow, FixedTablesAndTheirPlaces) {
    Window<TfmW747> w747({});
    Window<TfmW749> w749({});
    struct Expect {
        TfmMultiChannel* w;
        QStringList names, lines;
        QStringList rows;
    };
    const Expect cases[] = {
        {w747.w,
         {"Температура", "Давление", "Кислотность (pH)", "Освещенность", "Отн. влажность"},
         {"Line0", "Line1", "Line2", "Line3", "Line4"},
         {"Температура, °С=", "Давление, кПа=", "Кислотность (pH)=", "Освещенность, лк=",
          "Отн. влажность, %="}},
        {w749.w,
         {"Температура", "Кислотность (pH)", "Освещенность", "Отн. влажность"},
         {"Line0", "Line2", "Line3", "Line4"},
         {"Температура, °С=", "Кислотность (pH)=", "Освещенность, лк=", "Отн. влажность, %="}},
    };
    const QColor colours[] = {Qt::red, Qt::blue, QColor(0, 128, 0), QColor(255, 0, 255), QColor(128, 128, 0)};
    for (const Expect& e : cases) {
        SCOPED_TRACE(e.w->objectName().toStdString());
        ASSERT_EQ(e.w->FChannels.size(), static_cast<size_t>(e.names.size()));
        for (int i = 0; i < e.names.size(); ++i) {
            const tMultiSensorInfo& c = e.w->FChannels[static_cast<size_t>(i)];
            EXPECT_EQ(c.Name, e.names[i]);
            EXPECT_EQ(c.Line->objectName(), e.lines[i]);
            EXPECT_EQ(c.Label->objectName(),
                      QString(e.lines[i]).replace(QStringLiteral("Line"), QStringLiteral("lb")));
            const int lineNumber = e.lines[i].mid(4).toInt();
            EXPECT_EQ(c.Line->LineAttr().Color, colours[lineNumber]);
            EXPECT_EQ(c.Label->palette().color(QPalette::WindowText), colours[lineNumber]);
            EXPECT_EQ(c.Label->parentWidget(), e.w->stbData);
            EXPECT_EQ(c.Label->x(), 4 + 90 * i);
            EXPECT_TRUE(c.Calibratable);
            EXPECT_EQ(e.w->chList->item(i)->checkState(), Qt::Checked);
            EXPECT_EQ(e.w->cbChannel->itemText(i), e.names[i]);
        }
        QStringList rows;
        for (int r = 0; r < e.w->vleData->rowCount(); ++r) rows << e.w->vleData->item(r, 0)->text() + u'=';
        EXPECT_EQ(rows, e.rows);
        // The stream parser holds the repaints of windows with at most four lines.
        EXPECT_EQ(e.w->findChildren<Tsp_XYLine*>().size(), e.names.size());
        EXPECT_EQ(e.w->cbChannel->currentIndex(), 0);
        EXPECT_TRUE(e.w->sbMarker->isHidden());
    }
    EXPECT_EQ(w749.w->FChannels[2].Units, QStringLiteral("лк"));
    EXPECT_TRUE(w747.w->FChannels[0].Units.isEmpty());
    EXPECT_EQ(w749.w->lb1->parentWidget(), w749.w->Panel1);
}

// Start-up asks every channel in turn; a channel whose table query is refused gets the converter's
// reference and range asked and is not calibratable; every entry stays checked in the linear mode.
// "АЦП" then hides that channel, and the channel shown in the combo is selected again.
TEST(CombinedWindow, InitAndInterpolationChange) {
    std::vector<Channel> sensor = W747Sensor();
    sensor[2].table = false;
    Window<TfmW747> h(sensor);
    h.w->Init();
    std::vector<std::pair<QString, int>> perChannel;
    bool afterStartup = false;
    for (const auto& s : h.relay.Sent) {
        afterStartup |= s.first == u"SRC_CHANNEL=0";
        if (afterStartup) perChannel.push_back(s);
    }
    std::vector<std::pair<QString, int>> expected;
    for (int c = 0; c < 5; ++c) {
        expected.push_back({QStringLiteral("SRC_CHANNEL=%1").arg(c), c == 0 ? 0 : c - 1});
        for (const char* q : {"MIN_VALUE=?", "MAX_VALUE=?", "CAPTION=?", "UNITS=?", "TABLE=?"})
            expected.push_back({QString::fromLatin1(q), c});
        if (c == 2)
            for (const char* q : {"ADC_REF", "ADC_DROP"}) expected.push_back({QString::fromLatin1(q), c});
    }
    EXPECT_EQ(perChannel, expected);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(h.w->FChannels[static_cast<size_t>(c)].Calibratable, c != 2) << c;
        EXPECT_EQ(h.w->chList->item(c)->checkState(), Qt::Checked) << c;
    }
    EXPECT_EQ(h.w->FChannels[3].Caption, QStringLiteral("E"));
    EXPECT_DOUBLE_EQ(h.w->FChannels[3].Max, 200000);
    EXPECT_EQ(h.w->FChannels[1].Line->Legend(), QStringLiteral(" Давление [0 .. 200]"));
    EXPECT_EQ(h.w->FCurrentChannel, 4);
    EXPECT_EQ(h.w->cbChannel->currentIndex(), 4);

    // The user looks at the temperature channel, then picks "АЦП".
    h.w->cbChannel->setCurrentIndex(0);
    h.w->cbChannelChange();
    EXPECT_EQ(h.w->FCurrentChannel, 0);
    const size_t before = h.relay.Sent.size();
    h.w->cbInterpol->setCurrentIndex(2);
    h.w->cbInterpolChange();
    const auto sent = h.relay.From(before);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), (std::pair<QString, int>{"MODE=A", 0}));
    EXPECT_FALSE(h.w->FChannels[2].Line->Active());
    EXPECT_EQ(h.w->chList->item(2)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(h.w->chList->item(2)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(h.w->FChannels[3].Line->Active());
    EXPECT_EQ(h.w->vleData->rowCount(), 4);
    EXPECT_FALSE(h.w->cbMode->isEnabled());
    // The calibration actions follow the channel shown, not the last one asked.
    EXPECT_EQ(h.w->cbChannel->currentIndex(), 0);
    EXPECT_EQ(h.w->FCurrentChannel, 0);
    EXPECT_EQ(h.relay.current, 0);
    EXPECT_TRUE(h.w->acCalibrateTable->isEnabled());

    // Back to "Линейная": every channel is shown again.
    h.w->cbInterpol->setCurrentIndex(0);
    h.w->cbInterpolChange();
    EXPECT_TRUE(h.w->FChannels[2].Line->Active());
    EXPECT_EQ(h.w->chList->item(2)->checkState(), Qt::Checked);
    EXPECT_TRUE(h.w->cbMode->isEnabled());
}

// The channel the sensor reports as selected is read afresh; no number or one outside the table
// changes nothing.
TEST(CombinedWindow, ReportedChannel) {
    Window<TfmW749> h(W749Sensor());
    h.w->Init();
    h.relay.current = 2;
    h.relay.srcChannelAnswer = QStringLiteral(" 2 ");
    size_t before = h.relay.Sent.size();
    h.w->SendCommand(QStringLiteral("SRC_CHANNEL=?"), CMD_REPLY_TEXT);
    std::vector<QString> queries;
    for (const auto& s : h.relay.From(before + 1)) queries.push_back(s.first);
    const std::vector<QString> expected = {"MIN_VALUE=?", "MAX_VALUE=?", "CAPTION=?", "ADC_REF",
                                           "ADC_DROP",    "UNITS=?",     "MODE=?"};
    ASSERT_GE(queries.size(), expected.size());
    EXPECT_EQ(std::vector<QString>(queries.begin(), queries.begin() + 7), expected);
    EXPECT_EQ(queries.back(), QStringLiteral("TABLE=?"));
    EXPECT_EQ(h.w->FCurrentChannel, 2);
    EXPECT_EQ(h.w->cbChannel->currentIndex(), 2);

    for (const char* answer : {"x", "9"}) {
        SCOPED_TRACE(answer);
        h.answers.Clear();
        h.relay.srcChannelAnswer = QString::fromLatin1(answer);
        before = h.relay.Sent.size();
        h.w->SendCommand(QStringLiteral("SRC_CHANNEL=?"), CMD_REPLY_TEXT);
        EXPECT_EQ(h.relay.Sent.size(), before + 1);
        EXPECT_EQ(h.w->FCurrentChannel, 2);
    }
    bool handled = false;
    EXPECT_THROW(h.w->OnGetSrcChannel(QStringLiteral("SRC_CHANNEL=?"), QStringLiteral("9"), handled),
                 Exception);
    EXPECT_THROW(h.w->OnSetSrcChannel(QStringLiteral("SRC_CHANNEL=4"), QString(), handled), Exception);
    EXPECT_FALSE(handled);
    EXPECT_EQ(h.w->FCurrentChannel, 2);
}

// Values of a channel the table lacks change nothing; equal scale ends draw very large percents.
TEST(CombinedWindow, StrangeChannelsAndEqualScaleEnds) {
    std::vector<Channel> sensor = W747Sensor();
    sensor[0].min = sensor[0].max = QStringLiteral("25");
    Window<TfmW747> h(sensor);
    h.w->Init();
    h.w->OnMeasureStart();
    h.Feed(5, {10, 20});
    for (const tMultiSensorInfo& c : h.w->FChannels) EXPECT_EQ(c.Line->Count(), 0);
    EXPECT_NO_THROW(h.Feed(0, {25.001}));
    ASSERT_EQ(h.w->Line0->Count(), 1);
    EXPECT_NEAR(h.w->Line0->Y(0), 100000, 1e-3);

    Window<TfmW749> w749(W749Sensor());
    w749.w->Init();
    w749.w->OnMeasureStart();
    w749.Feed(4, {10});
    for (const tMultiSensorInfo& c : w749.w->FChannels) EXPECT_EQ(c.Line->Count(), 0);
}

// The readouts follow the last channel of the table, without a name in place of an empty caption;
// a sensor that never streams it never refreshes them. Rows follow the shown channels.
TEST(CombinedWindow, ReadoutsAfterTheLastChannel) {
    const tDecimalPoint point;
    std::vector<Channel> sensor = W747Sensor();
    sensor[2].caption.clear();
    Window<TfmW747> h(sensor);
    h.w->Init();
    h.w->OnMeasureStart();
    for (int i = 0; i < 3; ++i) h.Cycle({20, 101.3, 7, 1000});
    for (int c = 0; c < 4; ++c) EXPECT_EQ(h.w->FChannels[static_cast<size_t>(c)].Line->Count(), 3) << c;
    for (const tMultiSensorInfo& c : h.w->FChannels)
        EXPECT_TRUE(c.Label->text().isEmpty()) << c.Name.toStdString();
    EXPECT_TRUE(h.w->vleData->item(0, 1)->text().isEmpty());

    const int x0 = h.w->FChannels[0].Label->x();
    h.Cycle({20, 101.3, 7, 1000, 55.5});
    EXPECT_EQ(h.w->FChannels[0].Label->text(), QStringLiteral("t, °С=20   "));
    EXPECT_EQ(h.w->FChannels[2].Label->text(), QStringLiteral("=7   "));
    EXPECT_EQ(h.w->FChannels[4].Label->text(), QStringLiteral("φ, %=55.5   "));
    EXPECT_EQ(h.w->FChannels[0].Label->x(), x0);
    // Each label at least 80 pixels wide and as wide as its reading, 10 pixels before the next.
    int right = -6;
    for (const tMultiSensorInfo& c : h.w->FChannels) {
        const QLabel* l = c.Label;
        EXPECT_GE(l->width(), std::max(80, l->fontMetrics().horizontalAdvance(l->text()))) << c.Name.toStdString();
        EXPECT_EQ(l->x(), right + 10) << c.Name.toStdString();
        right = l->x() + l->width();
    }

    // With channel 0 hidden, row 0 holds the first shown channel.
    h.w->chList->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(h.w->Line0->Active());
    h.Cycle({20, 101.3, 7, 1000, 55.5});
    EXPECT_TRUE(h.w->FChannels[0].Label->isHidden());
    const QStringList rows = h.Rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], QStringLiteral("Давление, кПа=101.3"));
}

// A measurement start empties every line, also when the main window continues curves.
TEST(CombinedWindow, StartAlwaysClearsTheLines) {
    Window<TfmW749> h(W749Sensor());
    h.owner.ContinuesCurve = true;
    h.w->Init();
    h.w->OnMeasureStart();
    h.Cycle({20, 7, 1000, 50});
    h.w->OnMeasureStop();
    h.w->OnMeasureStart();
    for (const tMultiSensorInfo& c : h.w->FChannels) EXPECT_EQ(c.Line->Count(), 0) << c.Name.toStdString();
}

// Clicks after a stop: the left button reads every shown channel at the first shown line's nearest
// sample, a line that stopped short gives no reading; the right button places the static marker.
TEST(CombinedWindow, PlotClicks) {
    const tDecimalPoint point;
    Window<TfmW749> h(W749Sensor());
    h.w->show();
    h.w->Init();
    h.w->FFreq = 100000;  // 0.1 s a sample
    h.w->OnMeasureStart();
    h.w->Plot0->BottomAxis()->SetMinMax(0, 0.5);
    h.Cycle({20, 7, 1000, 50});
    h.Cycle({45, 6, 447.2136, 40});
    h.Feed(0, {110});
    h.Feed(1, {3});
    // Clicks while measuring are ignored.
    h.Click(0.15, Qt::LeftButton);
    EXPECT_FALSE(h.w->LineMarker0->Visible());
    h.w->OnMeasureStop();
    h.w->Plot0->BottomAxis()->SetMinMax(0, 0.5);

    h.Click(0.16, Qt::LeftButton);
    EXPECT_TRUE(h.w->LineMarker0->Visible());
    EXPECT_EQ(h.w->LineMarker0->Tag(), 1);
    EXPECT_NEAR(h.w->LineMarker0->Position(), 0.15, 1e-9);
    EXPECT_EQ(h.w->FChannels[2].Label->text(), QStringLiteral("E, лк=447.214   "));
    EXPECT_EQ(h.w->lbData->text(),
              QStringLiteral("t, °С=45   \r\npH=6   \r\nE, лк=447.214   \r\nφ, %=40   \r\n"
                             "t, с = 0.15"));

    // Past the end of the lines that stopped short.
    h.Click(0.3, Qt::LeftButton);
    EXPECT_EQ(h.w->LineMarker0->Tag(), 2);
    EXPECT_EQ(h.w->FChannels[1].Label->text(), QStringLiteral("pH=3   "));
    EXPECT_EQ(h.w->FChannels[2].Label->text(), QStringLiteral("E, лк=   "));

    h.Click(0.04, Qt::RightButton);
    EXPECT_TRUE(h.w->StaticMarker0->Visible());
    EXPECT_EQ(h.w->StaticMarker0->Tag(), 0);
    EXPECT_EQ(h.w->lbData->text(), QStringLiteral(" dt, с = 0.2"));

    // Another window's marker moves this one's without a word to the others.
    Tsp_LineMarker other(nullptr);
    other.SetPosition(0.06);
    h.w->SyncLineMarker(&other);
    EXPECT_EQ(h.w->LineMarker0->Tag(), 0);
    EXPECT_EQ(h.w->FChannels[0].Label->text(), QStringLiteral("t, °С=20   "));

    // With no line shown a click marks nothing.
    for (const tMultiSensorInfo& c : h.w->FChannels) c.Line->SetActive(false);
    h.Click(0.15, Qt::LeftButton);
    EXPECT_EQ(h.w->LineMarker0->Tag(), 0);
}

// The add button writes channel 0's marked point in its own units; the last value stays a percent.
TEST(CombinedWindow, TableGetsChannelZerosUnits) {
    MemoryProcessTable site({QStringLiteral("_T_W747"), QStringLiteral("_W747")}, 1);
    Window<TfmW747> h(W747Sensor());
    h.w->Init();
    h.w->FExperimentSensor = QStringLiteral("W747");
    h.w->FFreq = 100000;
    h.w->OnMeasureStart();
    h.Cycle({20, 100, 7, 1000, 50});
    h.Cycle({45, 100, 7, 1000, 50});
    h.w->OnMeasureStop();
    h.w->show();
    h.w->Plot0->BottomAxis()->SetMinMax(0, 0.5);
    h.Click(0.15, Qt::LeftButton);
    h.w->bb0->click();
    TJvMemoryData* table = site.Table();
    ASSERT_EQ(table->RecordCount(), 1);
    EXPECT_NEAR(table->StoredValue(0, 0).toDouble(), 0.15, 1e-9);
    EXPECT_NEAR(table->StoredValue(0, 1).toDouble(), 45, 1e-9);
    double last = 0;
    ASSERT_TRUE(h.w->GetLastValue(0, &last));
    EXPECT_NEAR(last, 50, 1e-9);
}

// The readings of the quantities the sensor names (its symbols and units as it sends them) show in the
// language in use, in the labels, the marker readout and the table's column titles, switched while the
// window is open; the export keeps them as the sensor sent them.
TEST(CombinedWindow, TheSensorsReadingsInTheLanguageInUse) {
    const tDecimalPoint point;
    Window<TfmW747> h(W747Sensor());
    h.w->show();
    h.w->Init();
    h.w->FFreq = 100000;  // 0.1 s a sample
    h.w->OnMeasureStart();
    h.Cycle({20, 101.3, 7, 1000, 55.5});
    h.Cycle({21, 101.4, 6, 1100, 56});
    h.w->OnMeasureStop();
    h.w->Plot0->BottomAxis()->SetMinMax(0, 0.5);
    struct Seen {
        std::string labels, readout, table, header;
    };
    const auto read = [&h] {
        Seen s;
        h.Click(0.05, Qt::LeftButton);
        QStringList labels;
        for (const tMultiSensorInfo& c : h.w->FChannels) labels << c.Label->text();
        s.labels = labels.join(u'|').toStdString();
        s.readout = h.w->lbData->text().toStdString();
        QStringList titles;
        WhenModal<TfmTable>([&titles](TfmTable* table) {
            const QAbstractItemModel* grid = table->findChild<QAbstractItemView*>()->model();
            for (int col = 0; col < grid->columnCount(); ++col)
                titles << grid->headerData(col, Qt::Horizontal).toString();
            table->reject();
        });
        EXPECT_TRUE(h.w->alTools->Trigger(h.w->acToolsTable));
        s.table = titles.join(u'\t').toStdString();
        QStringList lines;
        h.w->ExportToList(&lines);
        s.header = lines.value(0).toStdString();
        return s;
    };
    const std::string header = "t, с\tt, °С\tP, кПа\tpH\tE, лк\tφ, %";
    const Seen russian = read();
    EXPECT_EQ(russian.labels, "t, °С=20   |P, кПа=101.3   |pH=7   |E, лк=1000   |φ, %=55.5   ");
    EXPECT_EQ(russian.table, header);
    EXPECT_EQ(russian.header, header);
    {
        EnglishMode english;
        ASSERT_TRUE(english.Active());
        const Seen shown = read();
        EXPECT_EQ(shown.labels, "t, °C=20   |P, kPa=101.3   |pH=7   |E, lx=1000   |φ, %=55.5   ");
        EXPECT_EQ(shown.readout,
                  "t, °C=20   \r\nP, kPa=101.3   \r\npH=7   \r\nE, lx=1000   \r\nφ, %=55.5   \r\nt, s = 0.05");
        EXPECT_EQ(shown.table, "t, s\tt, °C\tP, kPa\tpH\tE, lx\tφ, %");
        EXPECT_EQ(shown.header, header);
    }
    const Seen again = read();
    EXPECT_EQ(again.labels, russian.labels);
    EXPECT_EQ(again.readout, russian.readout);
    EXPECT_EQ(again.table, header);
}
