// The weather station window: the six sub-channels read at start-up and after a mode change, the
// averaging per channel, one "Запомнить" reaching all six lines, the log file after each block (and
// one message when it cannot be written, shown once the pass over the data is over), and the export.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "Cp1251.h"
#include "Dialogs.h"
#include "HubInputsTestSupport.h"
#include "SmallDevice.h"
#include "TfmL547.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tCommandRelay.h"

namespace {

// A station that keeps its current sub-channel and answers each one's caption, units and range.
class StationRelay : public tCommandRelay {
public:
    StationRelay() { tCommandRelay::SetInstance(this); }
    ~StationRelay() override { tCommandRelay::SetInstance(nullptr); }
    int RelayCommand(TfmMeasureMDI* sender, const QString& command, int replyLen) override {
        Sent.push_back({command, replyLen});
        static const char* const captions[] = {"Температура",    "Влажность",         "Давление",
                                               "Скорость ветра", "Направление ветра", "Уровень осадков"};
        static const char* const units[] = {"°C", "%", "кПа", "м/с", "°", ""};
        QString reply;
        if (command.startsWith(QLatin1String("SUB_CHANNEL=")) && command != QLatin1String("SUB_CHANNEL=?"))
            sub = command.mid(12).toInt();
        else if (command == QLatin1String("CAPTION=?"))
            reply = QString::fromUtf8(captions[sub]);
        else if (command == QLatin1String("UNITS=?"))
            reply = QString::fromUtf8(units[sub]);
        else if (command == QLatin1String("MIN_VALUE=?"))
            reply = QString::number(-10 * sub);
        else if (command == QLatin1String("MAX_VALUE=?"))
            reply = QString::number(100 + sub);
        else if (command == QLatin1String("MODE=?"))
            reply = QStringLiteral("L");
        else if (command == QLatin1String("FREQ=?") || command == QLatin1String("MAX_FREQ=?"))
            reply = QStringLiteral("1000000");
        else if (command == QLatin1String("MIN_FREQ=?"))
            reply = QStringLiteral("1000");
        else if (command == QLatin1String("ADC_REF"))
            reply = QStringLiteral("3.3");
        else if (command == QLatin1String("ADC_DROP"))
            reply = QStringLiteral("4096");
        else if (command == QLatin1String("TABLE=?"))
            reply = QStringLiteral("B");
        sender->OnReply(command, reply, true);
        return 1;
    }
    QStringList SentFrom(const QString& first) const {
        QStringList s;
        for (const auto& [c, length] : Sent)
            if (!s.isEmpty() || c == first) s << c;
        return s;
    }
    int sub = 0;
    std::vector<std::pair<QString, int>> Sent;
};

QStringList SubChannelQueries() {
    QStringList s;
    for (int i = 0; i < 6; ++i)
        s << QStringLiteral("SUB_CHANNEL=") + QString::number(i) << QStringLiteral("MIN_VALUE=?")
          << QStringLiteral("MAX_VALUE=?") << QStringLiteral("CAPTION=?") << QStringLiteral("UNITS=?");
    return s;
}

struct Station {
    Station() {
        owner.SetRow(0, QStringLiteral("L547"));
        w = new TfmL547(&owner);
        w->ShowRowCaption(0, QStringLiteral("L547"));
        w->FNotifyClose = false;
        w->Init();
        w->FFreq = 1000000;
        EXPECT_EQ(answers.Texts(), QStringList());
        answers.Clear();
    }
    ~Station() { delete w; }
    // One block: the values of each channel in turn.
    void Block(const std::vector<double>& perChannel) {
        for (size_t c = 0; c < perChannel.size(); ++c) {
            std::vector<double> v{perChannel[c]};
            w->AddValues(&v, static_cast<unsigned char>(c), 0);
        }
    }

    NoSleep noSleep;
    ScriptedAnswerer answers;
    StationRelay relay;
    TestOwner owner;
    TfmL547* w = nullptr;
};

QString ReadLog(const QString& name) {
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<none>");
    return cp1251::Decode(f.readAll());
}

const QString kHeader = QStringLiteral(
    "t, с\tТемпература, °C\tВлажность, %\tДавление, кПа\tСкорость ветра, м/с\tНаправление ветра, °\tУровень "
    "осадков");

}  // namespace

TEST(WeatherStation, InitReadsEverySubChannel) {
    Station s;
    EXPECT_EQ(s.relay.SentFrom(QStringLiteral("SUB_CHANNEL=0")), SubChannelQueries() << "SUB_CHANNEL=0");
    EXPECT_EQ(s.w->FSubChannel, 0);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const TfmL547::SensorInfo& r = s.w->FSensors[i];
        EXPECT_EQ(r.MinY, -10 * i);
        EXPECT_EQ(r.MaxY, 100 + i);
        EXPECT_EQ(r.Plot->LeftAxis()->Min(), -10 * i);
        EXPECT_EQ(r.Plot->LeftAxis()->Max(), 100 + i);
    }
    EXPECT_EQ(s.w->FSensors[1].Caption, QStringLiteral("Влажность"));
    EXPECT_EQ(s.w->FSensors[1].Plot->LeftAxis()->Caption(), QStringLiteral("Влажность, %"));
    // No units: the caption alone.
    EXPECT_EQ(s.w->FSensors[5].Plot->LeftAxis()->Caption(), QStringLiteral("Уровень осадков"));
    EXPECT_EQ(s.w->cbInterpol->count(), 3);
}

TEST(WeatherStation, ModeChangeAsksAllSixAndStaysOnTheLast) {
    Station s;
    s.relay.Sent.clear();
    s.w->cbInterpol->setCurrentIndex(1);
    s.w->cbInterpolChange();
    // The inherited mode handler first reads the current sub-channel anew, then all six are read.
    const QStringList sent = s.relay.SentFrom(QStringLiteral("MODE=S"));
    ASSERT_GT(sent.size(), 30);
    EXPECT_EQ(sent.mid(sent.size() - 30), SubChannelQueries());
    EXPECT_FALSE(sent.mid(1, sent.size() - 31).contains(QStringLiteral("SUB_CHANNEL=0")));
    EXPECT_EQ(s.w->FSubChannel, 5);
    EXPECT_EQ(s.relay.sub, 5);
}

TEST(WeatherStation, SubChannelReplies) {
    Station s;
    bool handled = false;
    s.w->OnGetSubChannel(QStringLiteral("SUB_CHANNEL=?"), QStringLiteral(" 3 "), handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(s.w->FSubChannel, 3);
    // Outside the six records, or no number: left unhandled, the sub-channel unchanged.
    for (const char* reply : {"6", "-2", "x"}) {
        handled = false;
        s.w->OnGetSubChannel(QStringLiteral("SUB_CHANNEL=?"), QString::fromLatin1(reply), handled);
        EXPECT_FALSE(handled) << reply;
        EXPECT_EQ(s.w->FSubChannel, 3) << reply;
    }
}

TEST(WeatherStation, AveragesEachChannelAgainstTime) {
    Station s;
    s.w->edAVG->setText(QStringLiteral("10"));
    s.w->OnMeasureStart();
    for (int c = 0; c < 7; ++c) {
        std::vector<double> v(25, c + 1.0);
        s.w->AddValues(&v, static_cast<unsigned char>(c), 0);
    }
    for (int c = 0; c < 6; ++c) ExpectPoints(PointsOf(s.w->FSensors[c].Line), {{5, c + 1.0}, {15, c + 1.0}});
}

// In the modes by press one "Запомнить" reaches every channel, whichever completes its average first.
TEST(WeatherStation, OnePressReachesAllSixLines) {
    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        MarkingSite site(mode);
        Station s;
        s.w->OnMeasureStart();
        s.Block({1, 1, 1, 1, 1, 1});
        site.Answers.push_back({true, 1});
        s.Block({2, 2, 2, 2, 2, 2});
        site.Abscissa = 2;
        s.Block({3, 3, 3, 3, 3, 3});
        for (int c = 0; c < 6; ++c) {
            SCOPED_TRACE(c);
            if (mode == 1)
                ExpectPoints(PointsOf(s.w->FSensors[c].Line), {{0, 1}, {2, 3}});
            else
                ExpectPoints(PointsOf(s.w->FSensors[c].Line), {{1, 2}});
        }
    }
}

TEST(WeatherStation, LogFileAfterEachBlock) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("weather.txt"));
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("what an earlier run left\r\n");
    }
    Station s;
    s.answers.AnswerText(name);
    s.w->sbFileClick();
    EXPECT_EQ(s.w->lbeFile->text(), name);
    s.w->OnMeasureStart();
    // Five channels have the point: only the header.
    s.Block({1.5, 2, 3, 4, 5});
    EXPECT_EQ(ReadLog(name), kHeader + QStringLiteral("\r\n"));
    s.Block({0, 0, 0, 0, 0, 6.12345});
    EXPECT_EQ(ReadLog(name), kHeader + QStringLiteral("\r\n0.5\t1.5\t2.0\t3.0\t4.0\t5.0\t6.123\r\n"));
    s.Block({7, 7, 7, 7, 7, 7});
    s.Block({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(ReadLog(name), kHeader + QStringLiteral("\r\n0.5\t1.5\t2.0\t3.0\t4.0\t5.0\t6.123\r\n"
                                                      "1.5\t0.0\t0.0\t0.0\t0.0\t0.0\t7.0\r\n"
                                                      "2.5\t7.0\t7.0\t7.0\t7.0\t7.0\t0.0\r\n"));
    s.w->OnMeasureStop();
    EXPECT_FALSE(s.w->FFileLines);
    // The next run starts the file again from the header.
    s.w->OnMeasureStart();
    s.Block({1, 1, 1, 1, 1});
    EXPECT_EQ(ReadLog(name), kHeader + QStringLiteral("\r\n"));
    s.w->OnMeasureStop();
    EXPECT_TRUE(s.answers.Calls().size() == 1u);  // the file box only
}

TEST(WeatherStation, UnwritableLogIsReportedOnceAndTheRunGoesOn) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("missing-folder/weather.txt"));
    Station s;
    s.w->lbeFile->setText(name);
    s.w->OnMeasureStart();
    for (int b = 0; b < 4; ++b) s.Block({1, 2, 3, 4, 5, 6});
    ASSERT_EQ(s.answers.Calls().size(), 1u);
    EXPECT_TRUE(s.answers.Calls()[0].text.contains(name));
    for (int c = 0; c < 6; ++c) EXPECT_EQ(s.w->FSensors[c].Line->Count(), 4) << c;
    QStringList lines;
    s.w->ExportToList(&lines);
    EXPECT_EQ(lines.size(), 5);
}

// Inside the program's event loop the log's failure box waits until the pass over the data is over:
// the blocks are handled with no box, and the box follows from the event loop, once, saying that the
// log has stopped and the measurement goes on.
TEST(WeatherStation, ALogFailureIsToldOnceThePassIsOver) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("missing-folder/weather.txt"));
    Station s;
    s.w->lbeFile->setText(name);
    s.w->OnMeasureStart();
    size_t inPass = 99;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        for (int b = 0; b < 3; ++b) s.Block({1, 2, 3, 4, 5, 6});
        inPass = s.answers.Calls().size();
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    loop.exec();
    EXPECT_EQ(inPass, 0u);
    ASSERT_EQ(s.answers.Calls().size(), 1u);
    EXPECT_TRUE(s.answers.Calls()[0].text.contains(name)) << s.answers.Calls()[0].text.toStdString();
    EXPECT_TRUE(s.answers.Calls()[0].text.endsWith(
        QStringLiteral("\r\nЗапись журнала в файл остановлена, измерения продолжаются.")));
    for (int c = 0; c < 6; ++c) EXPECT_EQ(s.w->FSensors[c].Line->Count(), 3) << c;
}

// A run's log over an older one on a full device: the first block cannot be written, one box names
// the file and the reason, the older log stays as it was and nothing is left beside it; the run goes on.
TEST(WeatherStation, ALogThatCannotBeWrittenLeavesTheOlderOneWhole) {
    SmallDevice device;
    const QString name = device.Path(QStringLiteral("weather.txt"));
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("what an earlier run left\r\n");
    }
    device.Fill();
    const QStringList files = device.Files();
    Station s;
    s.w->lbeFile->setText(name);
    s.w->OnMeasureStart();
    for (int b = 0; b < 3; ++b) s.Block({1, 2, 3, 4, 5, 6});
    s.w->OnMeasureStop();
    EXPECT_EQ(
        s.answers.Texts(),
        QStringList({QStringLiteral("Ошибка записи в файл \"%1\". Нет свободного места на устройстве.\r\n"
                                    "Запись журнала в файл остановлена, измерения продолжаются.")
                         .arg(name)}));
    EXPECT_EQ(ReadLog(name), QStringLiteral("what an earlier run left\r\n"));
    EXPECT_EQ(device.Files(), files);
    EXPECT_EQ(s.w->FSensors[0].Line->Count(), 3);
}

TEST(WeatherStation, ExportNeedsEveryChannel) {
    Station s;
    s.w->OnMeasureStart();
    s.Block({1, 2, 3, 4, 5});
    QStringList lines;
    s.w->ExportToList(&lines);
    EXPECT_TRUE(lines.isEmpty());
    s.Block({0, 0, 0, 0, 0, 6});
    s.w->ExportToList(&lines);
    EXPECT_EQ(lines, QStringList({kHeader, QStringLiteral("0.5\t1.0\t2.0\t3.0\t4.0\t5.0\t6.0")}));
}
