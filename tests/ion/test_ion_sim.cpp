// The ion meters against their simulated sensors: the sensor's quantities and tables per channel,
// and the calibration run through the main window's relay reading, writing and reading back a table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <functional>

#include "ActionList.h"
#include "SimIonMeters.h"
#include "SimSensor.h"
#include "TfmCalibrate.h"
#include "TfmV047.h"
#include "TfmV047_Choose.h"
#include "TfmV0U9.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "TwoQuantityTestSupport.h"
#include "WhenModal.h"

namespace {

// Runs act on the table dialog once it has read its rows.
void WhenTableRead(std::function<void(TfmCalibrate*)> act) {
    // A timer checks Reading() every 5 ms because the rows arrive while the dialog's own event
    // loop runs. The lambda copies act, so it outlives this call.
    WhenModal<TfmCalibrate>([act](TfmCalibrate* d) {
        auto* wait = new QTimer;
        wait->setInterval(5);
        QObject::connect(wait, &QTimer::timeout, [wait, d, act] {
            if (d->Reading()) return;
            // Stopping comes before act, since act may open a box with its own event loop, where a
            // live timer would run act a second time. The timer has no parent, so deleteLater
            // frees it.
            wait->stop();
            wait->deleteLater();
            act(d);
        });
        wait->start();
    });
}

// Has to be called before the action that opens the dialog, because Trigger returns after the
// dialogs have closed. The arguments are indexes from 0, while the sensor counts electrodes from
// 1: channel 1, table 1, electrode 2 becomes OPEN=1,U,3.
void Choose(int channel, int table, int electrode) {
    WhenModal<TfmV047_Choose>([=](TfmV047_Choose* d) {
        d->rgbChannel->SetItemIndex(channel);
        d->rgbTable->SetItemIndex(table);
        d->rgbSensor->SetItemIndex(electrode);
        d->accept();
    });
}

struct Snapshot {
    QStringList rows;
    QString min, max;
};

bool Sent(const std::vector<std::string>& commands, const std::string& c) {
    return std::find(commands.begin(), commands.end(), c) != commands.end();
}

}  // namespace

// Values follow a chain: the millivolts go through the channel's table to an index N, and an
// activity quantity gives 10^-N. With the starting table 174 mV is index 1, so 0.1; the voltage
// quantity passes 174 through unchanged.
TEST(IonSim, ChannelsFollowTheirQuantityAndTable) {
    std::vector<std::string> errors;
    const sim::Config config =
        sim::ParseConfig("[device]\nkind=hub\n[sensor]\nmodel=V047\nchannels=2\n", &errors);
    ASSERT_TRUE(errors.empty());
    sim::SimSensor s(config.devices.at(0).sensors.at(0));
    EXPECT_DOUBLE_EQ(sim::IonChannelValue(s, 1, 174), 174);
    s.Command("SENSOR1=7");
    EXPECT_EQ(s.Command("SENSOR1=?").data, "7");
    EXPECT_EQ(s.Command("CAPTION1=?").data, "aPb");
    EXPECT_EQ(s.Command("UNITS1=?").data, "\xEC\xEE\xEB\xFC/\xEB");  // моль/л in Windows-1251
    EXPECT_NEAR(sim::IonChannelValue(s, 1, 174), 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(sim::IonChannelValue(s, 0, 174), 174);
    // A user table of its own for channel 2's lead electrode, then in use.
    for (const char* c :
         {"OPEN=1,U,2", "CLEAR", "POINT=0,2", "POINT=100,4", "MAX_VALUE=9", "CLOSE", "TABLE1=U"})
        s.Command(c);
    EXPECT_EQ(s.Command("TABLE1=?").data, "U");
    // 50 mV lies halfway between the points 0,2 and 100,4, so the index is 3 and the activity
    // 10^-3.
    EXPECT_NEAR(sim::IonChannelValue(s, 1, 50), 0.001, 1e-12);
    // Quantity 2 reads the same electrode table as quantity 7, so the limit 9 written into that
    // table comes back.
    s.Command("SENSOR1=2");
    EXPECT_EQ(s.Command("MAX_VALUE1=?").data, "9");
    EXPECT_EQ(s.Command("OPEN=0,B,2").kind, sim::SimSensor::Reply::None);
    // The row count travels as one raw byte of value 2, not as the digit.
    EXPECT_EQ(s.Command("LENGTH").data, std::string(1, '\2'));
}

TEST(IonSim, CalibrationReadsWritesAndReadsBackAChannelsTable) {
    SimTwoQuantityWindow<TfmV047> v(QStringLiteral("V047"), "channels=2\n");
    v.window->Init();
    // Each call is a whole calibration run that ends in Cancel. Trigger blocks until the table
    // dialog is closed, so the handler may fill s by reference.
    auto read = [&v](int channel, int table, int electrode) {
        Snapshot s;
        Choose(channel, table, electrode);
        WhenTableRead([&s](TfmCalibrate* d) {
            s = {d->Rows(), d->lbeMin->text(), d->lbeMax->text()};
            d->reject();
        });
        EXPECT_TRUE(v.window->alTools->Trigger(v.window->acToolsCalibrate));
        return s;
    };
    const Snapshot before = read(1, 1, 2);
    EXPECT_EQ(before.rows, (QStringList{QStringLiteral("-50=5"), QStringLiteral("174=1")}));
    EXPECT_EQ(before.max, QStringLiteral("7"));

    // OK uploads the whole table again: CLEAR, then its points, the added one among them. The
    // later read expects 60=3 last, so rows keep the order they were added in and are not sorted
    // by millivolts.
    Choose(1, 1, 2);
    WhenTableRead([](TfmCalibrate* d) {
        d->AddRow(QStringLiteral("60"), QStringLiteral("3"));
        d->lbeMax->setText(QStringLiteral("8"));
        d->bbOkClick();
    });
    const size_t from = v.Commands().size();
    EXPECT_TRUE(v.window->alTools->Trigger(v.window->acToolsCalibrate));
    const std::vector<std::string> upload = v.CommandsFrom(from);
    EXPECT_TRUE(Sent(upload, "OPEN=1,U,3"));
    EXPECT_TRUE(Sent(upload, "CLEAR"));
    EXPECT_TRUE(Sent(upload, "POINT=60,3"));
    EXPECT_EQ(upload.back(), "MAX_VALUE1=?");
    // The written range is the second channel's; the first keeps its own.
    EXPECT_DOUBLE_EQ(v.window->FMaxY1, 1000);
    EXPECT_DOUBLE_EQ(v.window->FMaxY, 1000);

    const Snapshot after = read(1, 1, 2);
    EXPECT_EQ(after.rows,
              (QStringList{QStringLiteral("-50=5"), QStringLiteral("174=1"), QStringLiteral("60=3")}));
    EXPECT_EQ(after.max, QStringLiteral("8"));
    // Other tables are untouched.
    EXPECT_EQ(read(0, 1, 2).rows.size(), 2);
}

TEST(IonSim, ABadLimitSendsNothingAndLeavesTheTable) {
    SimTwoQuantityWindow<TfmV047> v(QStringLiteral("V047"), "channels=2\n");
    Choose(0, 0, 0);
    bool stillEditing = false;
    WhenTableRead([&stillEditing](TfmCalibrate* d) {
        // The text holds a carriage return, so it is no number and OK has to refuse it before any
        // write command goes out.
        d->lbeMin->setText(QStringLiteral("1\r2"));
        d->bbOkClick();
        stillEditing = d->isVisible() && !d->Reading();
        d->reject();
    });
    v.answers.Answer(IDOK);
    EXPECT_TRUE(v.window->alTools->Trigger(v.window->acToolsCalibrate));
    EXPECT_TRUE(stillEditing);
    const std::vector<std::string> sent = v.Commands();
    EXPECT_FALSE(Sent(sent, "CLEAR"));
    // CLOSE is expected even so: the table was opened for reading, and Cancel has to release it.
    EXPECT_TRUE(Sent(sent, "CLOSE"));
    ASSERT_FALSE(v.answers.Calls().empty());
    // OK refuses the range's end with the field's box, the control character shown as '?'.
    EXPECT_TRUE(v.answers.Calls().back().text.startsWith(
        QStringLiteral("Поле \"Диапазон значений от\": значение \"1?2\" не принято.")))
        << v.answers.Calls().back().text.toStdString();
    // A second run reads the sensor itself and shows that the two rows survived, which the list of
    // commands alone would not.
    Snapshot s;
    Choose(0, 0, 0);
    WhenTableRead([&s](TfmCalibrate* d) {
        s.rows = d->Rows();
        d->reject();
    });
    EXPECT_TRUE(v.window->alTools->Trigger(v.window->acToolsCalibrate));
    EXPECT_EQ(s.rows.size(), 2);
}

TEST(IonSim, AnEmptyUserTableReadsNoRowAndUploadsNoPoint) {
    SimTwoQuantityWindow<TfmV0U9> v(QStringLiteral("V079"), "base_table=-50:5,174:1\nuser_table=\n");
    v.window->Init();
    // Yes picks the user table, here empty, while the base table has two points: rows read from
    // the wrong one would show up as GET commands.
    v.answers.Answer(IDYES);
    bool buttons = false;
    WhenTableRead([&buttons](TfmCalibrate* d) {
        buttons = !d->pnButtons->isHidden();
        d->lbeMin->setText(QStringLiteral("0"));
        d->lbeMax->setText(QStringLiteral("7"));
        d->bbOkClick();
    });
    const size_t from = v.Commands().size();
    EXPECT_TRUE(v.window->alTools->Trigger(v.window->acToolsCalibrate));
    const std::vector<std::string> sent = v.CommandsFrom(from);
    EXPECT_TRUE(buttons);
    EXPECT_EQ(sent.front(), "OPEN U");
    EXPECT_FALSE(
        std::any_of(sent.begin(), sent.end(), [](const std::string& c) { return c.rfind("GET", 0) == 0; }));
    EXPECT_TRUE(Sent(sent, "CLEAR"));
    EXPECT_FALSE(
        std::any_of(sent.begin(), sent.end(), [](const std::string& c) { return c.rfind("POINT", 0) == 0; }));
    EXPECT_EQ(sent.back(), "MAX_VALUE0=?");
}
