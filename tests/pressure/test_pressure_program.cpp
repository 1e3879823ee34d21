// The pressure, flow and rate windows in the real program, end to end against simulated sensors on
// three hubs: every model opens its own window from the sensor list and plots what its sensor sends;
// the pulse window, its interval set to 2 s from its button, shows a rate near 60 per minute from a
// pulse of 1 s, and the blood pressure window draws its deviation curve.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>

#include "SimProgram.h"

namespace {

const QByteArray kDevices =
    "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = L647\nserial = 00000091\nwave = sine\noffset = 0.5\namplitude = 0.4\n"
    "wave_period_ms = 1000\nfreq = 20000\nmin_freq = 20000\nmin_value = 0\nmax_value = 1\n"
    "[sensor]\nport = 1\nmodel = F647\nserial = 00000092\nwave = sine\noffset = 20\namplitude = 1\n"
    "wave_period_ms = 5000\nfreq = 20000\nmin_freq = 20000\n"
    "[sensor]\nport = 2\nmodel = D047\nserial = 00000093\nwave = sine\noffset = 100\namplitude = 20\n"
    "wave_period_ms = 20000\nfreq = 20000\nmin_freq = 1000\ncaption = P\nunits = мм рт. ст.\n"
    "[sensor]\nport = 3\nmodel = D747\nserial = 00000094\nwave = const\noffset = 12\namplitude = 0\n"
    "freq = 20000\nmin_freq = 20000\ncaption = P\nunits = кПа\n"
    "[device]\ntransport = ftdi\nid = 4098\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = D947\nserial = 00000095\nwave = const\noffset = 101\namplitude = 0\n"
    "freq = 20000\nmin_freq = 20000\n"
    "[sensor]\nport = 1\nmodel = D647\nserial = 00000096\nwave = const\noffset = 102\namplitude = 0\n"
    "freq = 20000\nmin_freq = 20000\n"
    "[sensor]\nport = 2\nmodel = D147\nserial = 00000097\nwave = const\noffset = 2\namplitude = 0\n"
    "freq = 20000\nmin_freq = 20000\n"
    "[sensor]\nport = 3\nmodel = D177\nserial = 00000098\nwave = const\noffset = 3\namplitude = 0\n"
    "freq = 20000\nmin_freq = 20000\n"
    "[device]\ntransport = ftdi\nid = 4099\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = D197\nserial = 00000099\nwave = const\noffset = 4\namplitude = 0\n"
    "freq = 20000\nmin_freq = 20000\n"
    "[sensor]\nport = 1\nmodel = D149\nserial = 00000100\nwave = const\noffset = 5\namplitude = 0\n"
    "freq = 20000\nmin_freq = 20000\n"
    "[sensor]\nport = 2\nmodel = D174\nserial = 00000101\nwave = const\noffset = 6\namplitude = 0\n"
    "freq = 20000\nmin_freq = 20000\n"
    "[sensor]\nport = 3\nmodel = D941\nserial = 00000102\nwave = const\noffset = 7\namplitude = 0\n"
    "freq = 20000\nmin_freq = 20000\n";

struct Series {
    int count = 0;
    double lastY = 0;
};
struct Window {
    QString windowClass;
    std::map<QString, Series> series;
};

// The windows by their model code (the title's text after " : ").
std::map<QString, Window> Windows(const QJsonObject& state) {
    std::map<QString, Window> windows;
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray()) {
        const QString title = w[QStringLiteral("caption")].toString();
        Window& out = windows[title.mid(title.indexOf(QStringLiteral(" : ")) + 3).trimmed()];
        out.windowClass = w[QStringLiteral("class")].toString();
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            for (const QJsonValue s : plot[QStringLiteral("series")].toArray()) {
                Series& line = out.series[s[QStringLiteral("name")].toString()];
                line.count = s[QStringLiteral("count")].toInt();
                if (line.count > 0) line.lastY = s[QStringLiteral("last")][1].toDouble();
            }
    }
    return windows;
}

}  // namespace

TEST(PressureProgram, EachModelOpensItsWindowThePulseRateAndTheDeviationCurve) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", kDevices));
    QByteArray script = RowsTicked(12);
    // The run goes on until the pulse window holds 12 s of its sensor (601 points, 6 rates and 6
    // averages) and the blood pressure window has passed the 10 s (500 points) its deviation curve
    // waits for; each other window needs 3 points. Windows of one class share their name, and a wait
    // on it asks every one of them.
    script +=
        "+0 wait idle\n"
        "+0 answer 2\n"
        "+0 click 0 sbAVG\n"
        "+0 wait idle\n"
        "+0 action acMeasureStart\n"
        "+0 wait points fmL647 613\n"
        "+0 wait points fmD047 501\n"
        "+0 wait points fmF647 3\n"
        "+0 wait points fmD947 3\n"
        "+0 wait points fmD147 3\n"
        "+0 wait points fmD149 3\n"
        "+0 wait points fmD941 3\n"
        "+0 action acMeasureStop\n"
        "+0 state stopped.json\n"
        "+0 quit\n";
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 click 0 sbAVG: clicked")) << log.toStdString();
    // The interval's input box and nothing else.
    const QByteArray boxes = program.Read("boxes.txt");
    EXPECT_EQ(boxes.count('\n'), 1) << boxes.toStdString();
    EXPECT_TRUE(boxes.contains("Введите интервал усреднения, с:")) << boxes.toStdString();

    const std::map<QString, Window> windows = Windows(program.State("stopped.json"));
    const std::map<QString, QString> classes = {{QStringLiteral("L647"), QStringLiteral("TfmL647")},
                                                {QStringLiteral("F647"), QStringLiteral("TfmF647")},
                                                {QStringLiteral("D047"), QStringLiteral("TfmD047")},
                                                {QStringLiteral("D747"), QStringLiteral("TfmD947")},
                                                {QStringLiteral("D947"), QStringLiteral("TfmD947")},
                                                {QStringLiteral("D647"), QStringLiteral("TfmD947")},
                                                {QStringLiteral("D147"), QStringLiteral("TfmD147")},
                                                {QStringLiteral("D177"), QStringLiteral("TfmD147")},
                                                {QStringLiteral("D197"), QStringLiteral("TfmD147")},
                                                {QStringLiteral("D149"), QStringLiteral("TfmD149")},
                                                {QStringLiteral("D174"), QStringLiteral("TfmD149")},
                                                {QStringLiteral("D941"), QStringLiteral("TfmD941")}};
    for (const auto& [model, windowClass] : classes) {
        ASSERT_EQ(windows.count(model), 1u) << model.toStdString();
        const Window& w = windows.at(model);
        EXPECT_EQ(w.windowClass, windowClass) << model.toStdString();
        ASSERT_EQ(w.series.count(QStringLiteral("Line0")), 1u) << model.toStdString();
        EXPECT_GT(w.series.at(QStringLiteral("Line0")).count, 2) << model.toStdString();
    }
    // Pressure as sent; flow relative to its first sample.
    EXPECT_NEAR(windows.at(QStringLiteral("D947")).series.at(QStringLiteral("Line0")).lastY, 101, 1e-9);
    EXPECT_NEAR(windows.at(QStringLiteral("D147")).series.at(QStringLiteral("Line0")).lastY, 0, 1e-9);

    const Window& pulse = windows.at(QStringLiteral("L647"));
    ASSERT_GT(pulse.series.at(QStringLiteral("Line1")).count, 2);
    EXPECT_NEAR(pulse.series.at(QStringLiteral("Line1")).lastY, 60, 3);
    ASSERT_GT(pulse.series.at(QStringLiteral("Line2")).count, 0);
    EXPECT_NEAR(pulse.series.at(QStringLiteral("Line2")).lastY, 60, 3);

    EXPECT_GT(windows.at(QStringLiteral("D047")).series.at(QStringLiteral("Line1")).count, 0);
}

// The time between the markers is a duration: the moving marker put before the static one (a left
// click near the start, a right click past the end) reads the same positive time as the other way
// round, in the pressure and the flow window.
TEST(PressureProgram, TheTimeBetweenTheMarkersIsPositive) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(
        "Timeout=300\r\nUseFTDI=1\r\n",
        "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n"
        "[sensor]\nport = 0\nmodel = D747\nserial = 00000094\nwave = const\noffset = 12\namplitude = 0\n"
        "freq = 20000\nmin_freq = 20000\ncaption = P\nunits = кПа\n"
        "[sensor]\nport = 1\nmodel = D147\nserial = 00000097\nwave = const\noffset = 2\namplitude = 0\n"
        "freq = 20000\nmin_freq = 20000\n"));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n+0 check 1\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points fmD947 20\n"
                    "+0 wait points fmD147 20\n"
                    "+0 action acMeasureStop\n"
                    "+0 click 0 Plot0 5,100\n"
                    "+0 click 0 Plot0 250,100 right\n"
                    "+0 click 1 Plot0 5,100\n"
                    "+0 click 1 Plot0 250,100 right\n"
                    "+0 state marked.json\n"
                    "+0 click 0 Plot0 5,100\n"
                    "+0 click 1 Plot0 5,100\n"
                    "+0 state moved.json\n"
                    "+0 quit\n"));
    for (const char* file : {"marked.json", "moved.json"})
        for (const QJsonValue w : program.State(file)[QStringLiteral("windows")].toArray()) {
            const QString caption = w[QStringLiteral("caption")].toString();
            SCOPED_TRACE(file + (": " + caption.toStdString()));
            // " dt, с = <time>" after the right click and last after the left one.
            ExpectMarkerReadoutIsTheirInterval(w.toObject());
        }
}
