// The sensor window base: reply dispatch, number replies, error boxes, tool actions, multi-sensor
// devices, settings section, period, time axis and closing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include "ActionList.h"
#include "AppParams.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FrameworkTestSupport.h"
#include "IniFile.h"
#include "LabMessages.h"
#include "TestFolder.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"

namespace {

// Records which of its reply handlers a reply reached, then runs the base.
class ProbeWindow : public TfmMeasureMDI {
public:
    explicit ProbeWindow(QWidget* owner) : TfmMeasureMDI(owner) {
        AddRequestHandler(QStringLiteral("MIN_VALUE=?"),
                          [this](const QString&, const QString&, bool&) { Reached << "MinValue2"; });
        AddRequestHandler(QStringLiteral("TABLE=?"), [this](const QString&, const QString& reply, bool& h) {
            Reached << "Table:" + reply;
            h = true;
        });
    }
#define PROBE(op)                                                     \
    void op(const QString& rq, const QString& rp, bool& h) override { \
        Reached << #op;                                               \
        TfmMeasureMDI::op(rq, rp, h);                                 \
    }
    PROBE(OnGetFreq)
    PROBE(OnSetFreq)
    PROBE(OnGetMinFreq)
    PROBE(OnGetMinValue)
    PROBE(OnGetCaption)
    PROBE(OnGetUnits)
    PROBE(OnGetActiveHardwareSensor)
    PROBE(OnGetParam)
#undef PROBE
    QStringList Reached;
};

// A window with a number reply of its own and two tool actions, one with a named button.
class ToolWindow : public TfmMeasureMDI {
public:
    explicit ToolWindow(QWidget* owner) : TfmMeasureMDI(owner) {
        AddRequestHandler(QStringLiteral("ADC_REF"), [this](const QString& rq, const QString& rp, bool& h) {
            StoreNumber(QStringLiteral("ToolWindow::OnGetAdcRef"), rq, rp, Ref);
            h = true;
        });
        Calibrate = AddToolAction("acToolsCalibrate", QStringLiteral("&Калибровка"),
                                  QStringLiteral("Перекалибровать"), "tbCalibrate", [this] { ++Runs; });
        Other = AddToolAction("acToolsOther", QStringLiteral("Другое"), QString(), nullptr,
                              [this] { Runs += 10; });
    }
    double Ref = 3.3;
    int Runs = 0;
    QAction* Calibrate = nullptr;
    QAction* Other = nullptr;
};

struct FrameworkTest : ::testing::Test {
    void SetUp() override { TfmMeasureMDI::ShowReplyErrors = true; }
    TestFolder folder;
    ScriptedAnswerer answers;
    TestOwner owner;
    ScriptedRelay relay;
};

}  // namespace

TEST_F(FrameworkTest, RepliesReachTheirHandlersAndErrorsTheBox) {
    struct Case {
        const char* request;
        const char* reply;
        QStringList reached;
        const char* box;  // caption of the box shown, "" for none
        int freq;         // FFreq afterwards
    };
    const Case cases[] = {
        {"FREQ=?", " 200 \r\n", {"OnGetFreq"}, "", 200},
        {"FREQ=500", "", {"OnSetFreq"}, "", 500},
        {"FREQ=600", "CONNECT: Ok.    ", {"OnSetFreq"}, "", 600},
        {"FREQ=700", "BUSY", {"OnSetFreq"}, "Тарвел", 600},
        {"FREQ=?", "abc", {"OnGetFreq"}, "Тарвел", 600},
        {"FREQ=?", "-1", {"OnGetFreq"}, "Тарвел", 600},
        {"MIN_FREQ=?", "CONNECT: Error.", {}, "Ошибка", 600},
        {"UNITS=?", "CONNECT: Error.", {}, "", 600},
        {"RAW", "CONNECT: Error.", {}, "", 600},
        {"TABLE=?", "CONNECT: Error.", {"Table:CONNECT: Error."}, "", 600},
        {"RAW", "x", {}, "", 600},
        {"ZERO", "x", {}, "", 600},
        {"ZERO=?", "5", {"OnGetParam"}, "", 600},  // no parameter dialog: nobody takes it
        {"MIN_VALUE=?", "5", {"OnGetMinValue", "MinValue2"}, "", 600},
        {"CAPTION=?", " Сила ", {"OnGetCaption"}, "", 600},
        {"ACTIVE_HARDWARE_SENSOR=?", "1", {"OnGetActiveHardwareSensor"}, "", 600},
    };
    auto* w = new ProbeWindow(&owner);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " <- " + c.reply);
        w->Reached.clear();
        answers.Clear();
        relay.Replies[c.request] = QString::fromUtf8(c.reply);
        answers.Answer(IDCANCEL);
        w->SendCommand(QString::fromLatin1(c.request), CMD_REPLY_TEXT);
        EXPECT_EQ(w->Reached, c.reached);
        ASSERT_EQ(answers.Calls().size(), *c.box ? 1u : 0u);
        if (*c.box) {
            EXPECT_EQ(answers.Calls()[0].caption, QString::fromUtf8(c.box));
        }
        EXPECT_EQ(w->FFreq, c.freq);
    }
    EXPECT_EQ(w->FCaption, "Сила");
    answers.Clear();
    relay.Replies["FREQ=?"] = "abc";
    w->SendCommand("FREQ=?", CMD_REPLY_TEXT);
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].text, "TfmMeasureMDI::OnGetFreq:\r\n -> \"FREQ=?\"\r\n <- \"abc\"");
}

// A number reply is stored whatever blanks and decimal separator it comes with; any other reply shows
// the handler's error with the request and the reply, and the field keeps its value.
TEST_F(FrameworkTest, NumberRepliesAreStoredOrReportedUnderTheHandler) {
    struct Case {
        const char* reply;
        double ref;         // the field afterwards
        const char* error;  // the box's text, "" for none
    };
    const Case cases[] = {
        {" 2,5 \r\n", 2.5, ""},
        {"5.0", 5.0, ""},
        {"-1e1", -10.0, ""},
        {"x", -10.0, "ToolWindow::OnGetAdcRef:\r\n -> \"ADC_REF\"\r\n <- \"x\""},
        {"4.5 V", -10.0, "ToolWindow::OnGetAdcRef:\r\n -> \"ADC_REF\"\r\n <- \"4.5 V\""},
    };
    auto* w = new ToolWindow(&owner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        answers.Clear();
        answers.Answer(IDCANCEL);
        relay.Replies["ADC_REF"] = QString::fromUtf8(c.reply);
        w->SendCommand("ADC_REF", CMD_REPLY_TEXT);
        EXPECT_EQ(w->Ref, c.ref);
        ASSERT_EQ(answers.Calls().size(), *c.error ? 1u : 0u);
        if (*c.error) {
            EXPECT_EQ(answers.Calls()[0].text, QString::fromUtf8(c.error));
        }
    }
}

// A tool action joins the window's tool list with its hint, gets a button on the window's tool bar
// (named when a name is given) and runs its own code only.
TEST_F(FrameworkTest, ToolActionsGetTheirButtonAndRunTheirCode) {
    auto* w = new ToolWindow(&owner);
    auto* button = w->tbMDI->findChild<QToolButton*>(QStringLiteral("tbCalibrate"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), w->Calibrate);
    EXPECT_EQ(w->Calibrate->objectName(), "acToolsCalibrate");
    EXPECT_EQ(w->Calibrate->toolTip(), "Перекалибровать");
    EXPECT_NE(w->tbMDI->widgetForAction(w->Other), nullptr);
    EXPECT_TRUE(w->tbMDI->widgetForAction(w->Other)->objectName().isEmpty());
    w->alTools->Execute(w->Calibrate);
    EXPECT_EQ(w->Runs, 1);
    w->alTools->Execute(w->Other);
    EXPECT_EQ(w->Runs, 11);
}

// OK in an error box silences the boxes of every window until a good reply arrives in any of them.
TEST_F(FrameworkTest, ErrorBoxOkSilencesAllWindowsUntilAGoodReply) {
    auto* a = new ProbeWindow(&owner);
    auto* b = new ProbeWindow(&owner);
    relay.Replies["MIN_FREQ=?"] = "CONNECT: Error.";
    relay.Replies["MAX_FREQ=?"] = "5000";
    a->FMinFreq = 7;
    a->ShowRowCaption(3, QStringLiteral("F727"));
    answers.Answer(IDOK);
    a->SendCommand("MIN_FREQ=?", CMD_REPLY_TEXT);
    ASSERT_EQ(answers.Calls().size(), 1u);
    // The person reads which window's sensor failed and what to do; the exchange is for the log.
    EXPECT_EQ(answers.Calls()[0].text,
              QStringLiteral("Датчик «3 : F727» не отвечает: он не подключен или связь с ним прервана.\r\n"
                             "Проверьте кабель датчика и подключите датчик снова (\"Подключение...\").\r\n"
                             "OK: не показывать это сообщение, пока датчик снова не ответит."));
    EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_OKCANCEL | MB_ICONERROR | MB_LAB_STYLE));
    EXPECT_EQ(a->FMinFreq, 7);
    b->SendCommand("MIN_FREQ=?", CMD_REPLY_TEXT);
    EXPECT_EQ(answers.Calls().size(), 1u);
    a->SendCommand("MAX_FREQ=?", CMD_REPLY_TEXT);
    b->SendCommand("MIN_FREQ=?", CMD_REPLY_TEXT);
    EXPECT_EQ(answers.Calls().size(), 2u);
}

// A multi-sensor device lists its hardware sensors; switching to another one reopens the window.
TEST_F(FrameworkTest, MultiSensorDeviceListsAndSwitchesItsSensors) {
    owner.SetRow(0, "UU01");
    relay.Replies = {{"HARDWARE_SENSORS_COUNT=?", "3"},
                     {"HARDWARE_SENSOR=0", "T045 "},
                     {"HARDWARE_SENSOR=2", "G747"},
                     {"ACTIVE_HARDWARE_SENSOR=?", "2"},
                     {"FREQ=?", "100"},
                     {"MIN_FREQ=?", "100"},
                     {"MAX_FREQ=?", "100000"},
                     {"ACTIVE_HARDWARE_SENSOR=0", "CONNECT: Ok.      "}};
    QPointer<TfmMeasureMDI> w = new TfmMeasureMDI(&owner);
    w->Init();
    ASSERT_FALSE(w->cbMultiSensor->isHidden());
    ASSERT_EQ(w->cbMultiSensor->count(), 3);
    EXPECT_EQ(w->cbMultiSensor->itemText(0), "T045");
    EXPECT_EQ(w->cbMultiSensor->itemText(1), "HARDWARE_SENSOR=1");  // empty answer: the placeholder stays
    EXPECT_EQ(w->cbMultiSensor->currentIndex(), 2);

    LabMessages messages;
    // An acknowledgement with text is no switch.
    w->cbMultiSensor->setCurrentIndex(0);
    w->cbMultiSensorChange();
    EXPECT_EQ(relay.Sent.back().first, "ACTIVE_HARDWARE_SENSOR=0");
    EXPECT_EQ(relay.Sent.back().second, CMD_REPLY_NONE);
    EXPECT_FALSE(w->NeedsReopen());
    // The empty reply of a direct sensor confirms it: the window closes itself from its handler.
    w->cbMultiSensor->setCurrentIndex(1);
    w->cbMultiSensorChange();
    ASSERT_FALSE(w.isNull());  // still alive inside the handler's caller
    EXPECT_TRUE(w->NeedsReopen());
    auto got = messages.Take();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_LAB_WINDOW_CLOSED);
    EXPECT_EQ(got[0].wParam, 0);
}

TEST_F(FrameworkTest, ClosingWithoutNotificationPostsNothing) {
    LabMessages messages;
    QPointer<TfmMeasureMDI> w = new TfmMeasureMDI(&owner);
    w->Tag = 4;
    w->FNotifyClose = false;
    w->Close();
    EXPECT_TRUE(messages.Take().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(owner.mdiArea->subWindowList().isEmpty());
}

// Rows 0-9 name the section by the model code, later rows keep a blank before it; the file's period
// and axis replace the device's, and the period goes out to the device or through the main window.
TEST_F(FrameworkTest, SettingsSectionPeriodAndAxis) {
    folder.Write("tarvel.ini",
                 "[T045_00001234]\r\nFreq=1000\r\nMinX=5\r\nDeltaX=30\r\n"
                 "[ T045_5]\r\nFreq=2000\r\nMinX=2.5\r\n"
                 "[G747_7]\r\nFreq=3000\r\n");
    struct Case {
        int row;
        const char* model;
        const char* serial;
        const char* section;
        int freq;
        double minX, maxX;
        bool viaMainWindow;
    };
    const Case cases[] = {
        {3, "T045", "00001234", "T045_00001234", 1000, 5, 35, false},
        {12, "T045", "00001234", " T045_00001234", 1000, 5, 35, false},  // the ini class trims section names
        {12, "T045", "5", " T045_5", 2000, 0, 20, false},
        {3, "G747", "7", "G747_7", 3000, 0, 20, true},
        {3, "T045", "no file section", "T045_no file section", 250, 0, 20, false},
    };
    relay.Replies["FREQ=?"] = "250";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        owner.SetRow(c.row, c.model);
        auto* w = new TfmMeasureMDI(&owner);
        w->ShowRowCaption(c.row, c.model);
        w->SetSerialNumber(c.serial);
        w->Tag = c.row;
        EXPECT_EQ(w->SettingsSection(), c.section);
        LabMessages messages;
        relay.Sent.clear();
        w->Init();
        EXPECT_EQ(w->FFreq, c.freq);
        EXPECT_EQ(w->FMinX, c.minX);
        EXPECT_EQ(w->FMaxX, c.maxX);
        auto got = messages.Take();
        if (c.viaMainWindow) {
            EXPECT_NE(relay.Sent.back().first.left(5), "FREQ=");
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].message, WM_LAB_SET_FREQ);
            EXPECT_EQ(got[0].lParam, c.freq);
            EXPECT_EQ(got[0].wParam, c.row);
        } else {
            EXPECT_EQ(relay.Sent.back().first, "FREQ=" + QString::number(c.freq));
            EXPECT_TRUE(got.empty());
        }
        w->FNotifyClose = false;
        delete w->SubWindow();
    }
}

// A stored or scenario period the sensor cannot take gives way to the one it answered, with one box
// naming the file, section and key; one within the limits it answered goes out as it stands.
TEST_F(FrameworkTest, PeriodsAreHeldWithinTheLimitsTheSensorAnswered) {
    relay.Replies["MIN_FREQ=?"] = "1000";
    relay.Replies["MAX_FREQ=?"] = "100000";
    relay.Replies["FREQ=?"] = "5000";
    owner.SetRow(3, "T045");
    const struct {
        const char* stored;  // null: no Freq key
        int sent;
        const char* note;  // the value named in the box, null: no box
    } cases[] = {
        {nullptr, 5000, nullptr},
        {"1000", 1000, nullptr},
        {"100000", 100000, nullptr},
        {"  ", 5000, nullptr},
        {"999", 5000, "\"999\" вне допустимых пределов 1000..100000"},
        {"100001", 5000, "\"100001\" вне допустимых пределов 1000..100000"},
        {"0", 5000, "\"0\" вне допустимых пределов 1000..100000"},
        {"-1", 5000, "\"-1\" вне допустимых пределов 1000..100000"},
        {"fast", 5000, "\"fast\" не является числом"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        folder.Write("tarvel.ini", c.stored ? QByteArray("[T045_1]\r\nFreq=") + c.stored + "\r\n" : "");
        auto* w = new TfmMeasureMDI(&owner);
        w->ShowRowCaption(3, QStringLiteral("T045"));
        w->SetSerialNumber("1");
        w->Tag = 3;
        answers.Clear();
        relay.Sent.clear();
        w->Init();
        EXPECT_EQ(relay.Sent.back().first, "FREQ=" + QString::number(c.sent));
        if (c.note) {
            ASSERT_EQ(answers.Texts().size(), 1);
            EXPECT_EQ(answers.Calls()[0].caption, "Внимание");
            EXPECT_EQ(answers.Texts()[0],
                      QStringLiteral("Файл \"tarvel.ini\", раздел [T045_1], ключ Freq: значение ") +
                          QString::fromUtf8(c.note) +
                          QStringLiteral(", использовано 5000. Исправьте значение в файле."));
        } else {
            EXPECT_TRUE(answers.Calls().empty());
        }

        // A scenario's period is held the same way.
        tMySensor sensor;
        sensor.FileName = folder.Path("scenario/005scn.ini");
        sensor.Section = "Sensor0";
        sensor.Freq = c.stored ? StrToIntDef(c.stored, -7) : 2000;
        answers.Clear();
        relay.Sent.clear();
        w->InitExperiment(sensor);
        const bool within = sensor.Freq >= 1000 && sensor.Freq <= 100000;
        EXPECT_EQ(relay.Sent.back().first, "FREQ=" + QString::number(within ? sensor.Freq : c.sent));
        EXPECT_EQ(answers.Calls().size(), within ? 0u : 1u);
        if (!within) {
            EXPECT_TRUE(
                answers.Texts()[0].startsWith("Файл \"005scn.ini\", раздел [Sensor0], ключ Freq: значение"));
        }
        w->FNotifyClose = false;
        delete w->SubWindow();
    }
}

// The windows read their sections from one reading of the settings file: windows opened one after
// another parse it once; a write of the program, or a change on disk, is read again.
TEST_F(FrameworkTest, TheSettingsFileIsParsedOnceForAllWindows) {
    const auto age = [this](int minutes) {
        QFile file(folder.Path("tarvel.ini"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // A file written long ago: its times vouch for its content.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutes),
                                     QFileDevice::FileModificationTime));
    };
    const auto open = [this](int serial) {
        auto* w = new TfmMeasureMDI(&owner);
        w->ShowRowCaption(3, QStringLiteral("T045"));
        w->SetSerialNumber(QString::number(serial));
        w->Tag = 3;
        w->Init();
        const int freq = w->FFreq;
        w->FNotifyClose = false;
        w->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return freq;
    };
    owner.SetRow(3, "T045");
    relay.Replies["FREQ=?"] = "250";
    folder.Write("tarvel.ini", "[T045_1]\r\nFreq=1000\r\n[T045_2]\r\nFreq=2000\r\n[T045_3]\r\nFreq=3000\r\n");
    age(60);
    const long before = TIniFile::FilesParsed();
    EXPECT_EQ(open(1), 1000);
    EXPECT_EQ(open(2), 2000);
    EXPECT_EQ(open(3), 3000);
    EXPECT_EQ(TIniFile::FilesParsed() - before, 1);

    // The program writes a section: the next window reads the new value.
    TIniFile(folder.Path("tarvel.ini")).WriteString("T045_2", "Freq", "2500");
    age(59);
    EXPECT_EQ(open(2), 2500);
    // Changed on disk behind the program's back, with other times: read again as well.
    folder.Write("tarvel.ini", "[T045_1]\r\nFreq=1500\r\n");
    age(58);
    EXPECT_EQ(open(1), 1500);
    EXPECT_EQ(open(3), 250);  // the section is gone: the device's period stays
}

TEST_F(FrameworkTest, SettingsAreSavedOnlyWithTheSwitch) {
    folder.Write("tarvel.ini", "[T045_1]\r\nFreq=1000\r\nMinX=5\r\nDeltaX=30\r\n");
    owner.SetRow(3, "T045");
    for (bool withSwitch : {false, true}) {
        tAppParams::GetInstance().SetArguments(withSwitch ? QStringList{"-save_sensor_settings"}
                                                          : QStringList{});
        auto* w = new TfmMeasureMDI(&owner);
        w->ShowRowCaption(3, QStringLiteral("T045"));
        w->SetSerialNumber("1");
        w->Tag = 3;
        w->Init();
        w->FNotifyClose = false;
        w->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(folder.Read("tarvel.ini"), withSwitch ? "[T045_1]\r\nFreq=1000\r\nMinX=0\r\nDeltaX=30\r\n"
                                                        : "[T045_1]\r\nFreq=1000\r\nMinX=5\r\nDeltaX=30\r\n");
    }
    tAppParams::GetInstance().SetArguments({});
}

TEST_F(FrameworkTest, TimeAxisFollowsSamplesAndZoomsUndo) {
    auto* w = new TfmMeasureMDI(&owner);
    auto* plot = new Tsp_XYPlot(w);
    auto* line = new Tsp_XYLine(plot);
    line->SetPlot(plot);
    Tsp_Axis* x = w->GetXAxis(line);
    ASSERT_EQ(x, plot->BottomAxis());
    struct Case {
        bool autoMin, autoMax;
        double sample, min, max;
    };
    const Case cases[] = {
        {false, false, 21, 5, 25},  {false, true, 21, 0, 25},   {true, false, 21, 0, 25},
        {false, false, -1, -5, 15}, {true, false, -1, -5, 20},  {false, true, -1, -5, 20},
        {false, false, 10, 0, 20},  {false, false, 100, 5, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        x->SetMinMax(0, 20);
        w->FAutoMinX = c.autoMin;
        w->FAutoMaxX = c.autoMax;
        w->AdjustXAxis(line, c.sample);
        EXPECT_EQ(x->Min(), c.min);
        EXPECT_EQ(x->Max(), c.max);
    }
    x->SetMinMax(0, 20);
    w->PushAxisLimits(x);
    x->SetMinMax(2, 4);
    w->PushAxisLimits(x);
    x->SetMinMax(3, 3.5);
    w->PopAxisLimits(x);
    EXPECT_EQ(x->Max(), 4);
    w->PopAxisLimits(x);
    EXPECT_EQ(x->Min(), 0);
    EXPECT_EQ(x->Max(), 20);
    w->PopAxisLimits(x);  // empty: nothing
    EXPECT_EQ(x->Max(), 20);
    w->PopAxisLimits(plot->LeftAxis());
    EXPECT_EQ(w->GetXAxis(nullptr), nullptr);
}

TEST_F(FrameworkTest, DeviceDateReadsEitherOrder) {
    auto* w = new TfmMeasureMDI(&owner);
    w->FDateHasDots = true;
    w->SetDeviceDate("28.09.2018");
    const double day = QDate(1899, 12, 30).daysTo(QDate(2018, 9, 28));
    EXPECT_EQ(w->FDeviceDate, day);
    w->FDateHasDots = false;
    w->SetDeviceDate("2018/09/28");
    EXPECT_EQ(w->FDeviceDate, day);
    EXPECT_THROW(w->SetDeviceDate("2018"), Exception);  // month 30
    EXPECT_EQ(w->FDeviceDate, day);
    // The error names the sensor and the text it gave, in words.
    w->ShowRowCaption(2, QStringLiteral("F747"));
    w->SetSerialNumber(QStringLiteral("00000042"));
    QString message;
    try {
        w->SetDeviceDate("2018/13/40");
    } catch (const Exception& e) {
        message = e.Message();
    }
    EXPECT_EQ(message,
              QStringLiteral("Датчик \"2 : F747\" (серийный номер 00000042): дата прошивки \"2018/13/40\" "
                             "не является датой."));
    EXPECT_EQ(w->FDeviceDate, day);
}
