// The calibration table protocol against a simulated sensor, through the main window's relay: reading,
// editing and writing a table and reading it back, a table that a bad row leaves untouched, a sensor
// without tables, and loading the active table into the program.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <algorithm>

#include "ActionList.h"
#include "CalibratedTestSupport.h"
#include "Exceptions.h"
#include "FrameworkTestSupport.h"
#include "LabMessages.h"
#include "TValueListEditor.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tCalibrationFile.h"

namespace {

const std::string kTableSensor =
    "min_value = 10\nmax_value = 60\nbase_table = 0.5:10, 1.65:35, 3:60\nraw = 1.2\n"
    "adc_ref = 3.3\nadc_drop = 4096\n";

// The commands from the first one that starts with `from` on.
std::vector<std::string> From(const std::vector<std::string>& all, const std::string& from) {
    auto it =
        std::find_if(all.begin(), all.end(), [&](const std::string& c) { return c.rfind(from, 0) == 0; });
    return {it, all.end()};
}

// The box that refuses a text of an end of the range ("от", "до").
QString Refused(const char* end, const QString& typed) {
    const QString field = QStringLiteral("Диапазон значений ") + QString::fromUtf8(end);
    const QString range = QStringLiteral("число от -1000000000 до 1000000000");
    if (typed.trimmed().isEmpty())
        return QStringLiteral("Поле \"%1\" не заполнено.\r\nВведите %2.").arg(field, range);
    return QStringLiteral("Поле \"%1\": значение \"%2\" не принято.\r\nВведите %3.").arg(field, typed, range);
}

// Opens the table dialog (base table: the question answered No), hands it to act once its rows are
// read, and returns the rows it showed then.
QStringList OpenTable(SimSensorWindow& s, std::function<void(TfmCalibrate*)> act, int answer = IDNO) {
    QStringList rows;
    s.answers.Answer(answer);
    WhenTableRead(s.window, [&](TfmCalibrate* d) {
        rows = d->Rows();
        act(d);
    });
    EXPECT_TRUE(s.window->alCalibrate->Trigger(s.window->acCalibrateTable));
    return rows;
}

}  // namespace

TEST(CalibrationTables, ReadEditWriteAndReadBack) {
    SimSensorWindow s(kTableSensor);
    s.window->Init();
    EXPECT_FALSE(s.window->tlbCalibrate->isHidden());
    EXPECT_EQ(s.window->cbInterpol->count(), 4);

    QString min, max, count;
    const QStringList read = OpenTable(s, [&](TfmCalibrate* d) {
        min = d->lbeMin->text();
        max = d->lbeMax->text();
        count = d->lbeCount->text();
        d->AddRow(QStringLiteral("3.2"), QStringLiteral("65"));
        d->lbeMax->setText(QStringLiteral("65"));
        d->bbOk->click();
    });
    EXPECT_EQ(read, QStringList({"0.5=10", "1.65=35", "3=60"}));
    EXPECT_EQ(min, "10");
    EXPECT_EQ(max, "60");
    EXPECT_EQ(count, "3");
    EXPECT_EQ(s.window->FCalibrate, nullptr);
    EXPECT_TRUE(s.answers.Calls().size() == 1) << s.answers.Texts().join("|").toStdString();

    const std::vector<std::string> sent = From(s.Commands(), "OPEN");
    const std::vector<std::string> expected = {"OPEN B", "LENGTH", "MIN_VALUE=?", "MAX_VALUE=?",
                                               "GET 1",  "GET 2",  "GET 3"};
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + expected.size()), expected);
    const std::vector<std::string> upload = From(sent, "CLEAR");
    EXPECT_EQ(upload, std::vector<std::string>({"CLEAR", "MIN_VALUE=10", "MAX_VALUE=65", "POINT=0.5,10",
                                                "POINT=1.65,35", "POINT=3,60", "POINT=3.2,65", "CLOSE"}));
    // Outside the raw-output mode the written range is the plot's.
    EXPECT_EQ(s.window->Plot0->LeftAxis()->Min(), 10);
    EXPECT_EQ(s.window->Plot0->LeftAxis()->Max(), 65);

    QString maxBack;
    const QStringList back = OpenTable(s, [&](TfmCalibrate* d) {
        maxBack = d->lbeMax->text();
        d->bbCancel->click();
    });
    EXPECT_EQ(back, QStringList({"0.5=10", "1.65=35", "3=60", "3.2=65"}));
    EXPECT_EQ(maxBack, "65");
}

// A row or range that is no number stops the upload before anything is sent: the sensor keeps its
// table, the dialog its rows, and the box says which text is wrong.
TEST(CalibrationTables, ABadRowLeavesTheSensorsTableIntact) {
    struct Case {
        const char* what;
        QString raw, quantity, min, max;
        QString message;
        QString caption = QStringLiteral("Ошибка");
    };
    const QString refused = QStringLiteral("Таблица не записана в датчик: ");
    const QString kWarning = QStringLiteral("Внимание");
    const Case cases[] = {
        {"quantity text", "2", "abc", "10", "60", refused + "в строке 4 \"abc\" не является числом."},
        {"raw with a control character", "2\n", "45", "10", "60",
         refused + "в строке 4 \"2\n\" не является числом."},
        {"empty quantity", "2", "", "10", "60", refused + "в строке 4 \"\" не является числом."},
        {"raw past the sensor's reference", "99999999999", "1", "10", "60",
         refused + "в строке 4 значение \"99999999999\" вне диапазона датчика (от 0 до 3.3)."},
        {"negative raw", "-2147483649", "2", "10", "60",
         refused + "в строке 4 значение \"-2147483649\" вне диапазона датчика (от 0 до 3.3)."},
        {"raw of 1e308", "1e308", "1e308", "10", "60",
         refused + "в строке 4 значение \"1e308\" вне диапазона датчика (от 0 до 3.3)."},
        {"limits out of order", "2", "45", "60", "60",
         refused + "нижняя граница диапазона \"60\" должна быть меньше верхней \"60\"."},
        // The range becomes the plot's axis: an end that is no number, or one beyond what an axis
        // holds (or a double), is refused by OK with the field's box and range (the row is a good point).
        {"range", "2", "45", "1O", "60", Refused("от", "1O"), kWarning},
        {"limits as wide as doubles go", "2", "45", "-1e308", "1e308", Refused("от", "-1e308"), kWarning},
        {"upper limit of 1e300", "3.2", "45", "10", "1e300", Refused("до", "1e300"), kWarning},
        {"upper limit of 1e999", "3.2", "45", "10", "1e999", Refused("до", "1e999"), kWarning},
        {"lower limit of -1e999", "3.2", "45", "-1e999", "60", Refused("от", "-1e999"), kWarning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimSensorWindow s(kTableSensor);
        s.window->Init();
        bool stayed = false;
        QStringList kept;
        OpenTable(s, [&](TfmCalibrate* d) {
            d->AddRow(c.raw, c.quantity);
            d->lbeMin->setText(c.min);
            d->lbeMax->setText(c.max);
            d->bbOk->click();
            stayed = d->isVisible() && !d->Reading() && !d->pnButtons->isHidden();
            kept = d->Rows();
            d->bbCancel->click();
        });
        EXPECT_TRUE(stayed);
        EXPECT_EQ(kept.size(), 4);
        ASSERT_EQ(s.answers.Calls().size(), 2u);
        EXPECT_EQ(s.answers.Calls()[1].text, c.message);
        EXPECT_EQ(s.answers.Calls()[1].caption, c.caption);
        for (const std::string& command : s.Commands()) {
            EXPECT_NE(command, "CLEAR");
            EXPECT_NE(command.rfind("POINT", 0), 0u) << command;
        }
        EXPECT_EQ(OpenTable(s, [](TfmCalibrate* d) { d->bbCancel->click(); }),
                  QStringList({"0.5=10", "1.65=35", "3=60"}));
    }
}

// An end of the range typed as a person does and Enter pressed (OK, the default button): a text out
// of what an axis holds, an empty one or a word is refused with the field's box and range, the dialog
// stays on that field with the text to mend, and nothing goes to the sensor; the ends of that span
// are written as typed.
TEST(CalibrationTables, ARangeEndTypedOutOfItsBoundsIsRefusedByOk) {
    struct Case {
        const char* end;
        QString typed;
        bool taken;
    };
    std::vector<Case> cases;
    for (const char* end : {"lbeMin", "lbeMax"}) {
        for (const char* bad : {"1e300", "2147483647", "-1000000000,5", "", "abc"})
            cases.push_back({end, QString::fromUtf8(bad), false});
    }
    cases.push_back({"lbeMin", "-1000000000", true});
    cases.push_back({"lbeMax", "1000000000", true});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.end) + ": \"" + c.typed.toStdString() + '"');
        SimSensorWindow s(kTableSensor);
        s.window->Init();
        bool stayed = false, focused = false;
        QString left;
        OpenTable(s, [&](TfmCalibrate* d) {
            auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(c.end));
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, c.typed);
            QTest::keyClick(edit, Qt::Key_Return);
            stayed = d->isVisible() && !d->Reading();
            focused = edit->hasFocus() || d->focusWidget() == edit;
            left = edit->text();
            if (stayed) d->bbCancel->click();
        });
        const std::vector<std::string> upload = From(s.Commands(), "CLEAR");
        if (c.taken) {
            EXPECT_FALSE(stayed);
            EXPECT_EQ(s.answers.Calls().size(), 1u) << s.answers.Texts().join("|").toStdString();
            const std::string end = c.end == std::string("lbeMin") ? "MIN_VALUE=" : "MAX_VALUE=";
            EXPECT_NE(std::find(upload.begin(), upload.end(), end + c.typed.toStdString()), upload.end());
            continue;
        }
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(focused);
        EXPECT_EQ(left, c.typed);
        ASSERT_EQ(s.answers.Calls().size(), 2u);
        EXPECT_EQ(s.answers.Calls()[1].caption, QStringLiteral("Внимание"));
        EXPECT_EQ(s.answers.Calls()[1].text.toStdString(),
                  Refused(c.end == std::string("lbeMin") ? "от" : "до", c.typed).toStdString());
        EXPECT_TRUE(upload.empty());
    }
}

// A table is checked whole before anything goes out, on a sensor whose raw values are its 12-bit ADC
// codes: a code repeated, fractional, out of the codes' range or below the one before it, or a
// quantity outside the table's range, is refused with a box naming the line and the rule, and the
// sensor receives nothing; a good table is written. With the sensor gone, OK says so in words, sends
// no further command and keeps the dialog open with the table.
TEST(CalibrationTables, ATableIsCheckedWholeAndAGoneSensorKeepsTheDialog) {
    const std::string codes =
        "min_value = 10\nmax_value = 60\nbase_table = 100:10, 2000:35, 4000:60\nraw = 1200\n"
        "adc_ref = 3.3\nadc_drop = 4096\n";
    const QString refused = QStringLiteral("Таблица не записана в датчик: ");
    const QString rising = QStringLiteral(": значения таблицы должны возрастать.");
    struct Case {
        const char* what;
        QStringList rows;
        QString message;  // empty: written
    };
    const Case cases[] = {
        {"duplicate",
         {"100=10", "100=12", "4000=60"},
         refused + "в строке 2 значение \"100\" не больше значения в строке 1" + rising},
        {"fractional",
         {"100=10", "2000.5=35", "4000=60"},
         refused + "в строке 2 значение \"2000.5\" не целое: датчик принимает коды от 0 до 4095."},
        {"huge",
         {"100=10", "2000=1e300", "4000=60"},
         refused + "в строке 2 величина \"1e300\" вне диапазона от \"10\" до \"60\"."},
        {"decreasing",
         {"100=10", "4000=60", "2000=35"},
         refused + "в строке 3 значение \"2000\" не больше значения в строке 2" + rising},
        {"out of range",
         {"100=10", "2000=35", "4096=60"},
         refused + "в строке 3 значение \"4096\" вне диапазона датчика (от 0 до 4095)."},
        {"good", {"0=10", "2000=35", "4095=60"}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimSensorWindow s(codes);
        s.window->Init();
        s.window->FDateHasDots = true;
        bool stayed = false;
        OpenTable(s, [&](TfmCalibrate* d) {
            d->SetRows(c.rows);
            d->bbOk->click();
            stayed = d->isVisible() && !d->pnButtons->isHidden() && d->Rows() == c.rows;
            if (stayed) d->bbCancel->click();
        });
        const std::vector<std::string> sent = From(s.Commands(), "OPEN");
        if (c.message.isEmpty()) {
            EXPECT_FALSE(stayed);
            EXPECT_EQ(s.answers.Calls().size(), 1u) << s.answers.Texts().join("|").toStdString();
            EXPECT_EQ(From(sent, "CLEAR"),
                      std::vector<std::string>({"CLEAR", "MIN_VALUE=10", "MAX_VALUE=60", "POINT=0,10",
                                                "POINT=2000,35", "POINT=4095,60", "CLOSE"}));
            continue;
        }
        EXPECT_TRUE(stayed);
        ASSERT_EQ(s.answers.Calls().size(), 2u) << s.answers.Texts().join("|").toStdString();
        EXPECT_EQ(s.answers.Calls()[1].text, c.message);
        for (const std::string& command : sent) {
            EXPECT_NE(command, "CLEAR");
            EXPECT_FALSE(command.rfind("MIN_VALUE=", 0) == 0 && command != "MIN_VALUE=?") << command;
            EXPECT_NE(command.rfind("POINT", 0), 0u) << command;
        }
    }

    SimSensorWindow s(codes);
    s.window->Init();
    s.window->FDateHasDots = true;
    bool stayed = false;
    size_t before = 0;
    OpenTable(s, [&](TfmCalibrate* d) {
        d->SetRows(cases[5].rows);
        before = s.host->Requests().size();
        s.host->Vanish();
        d->bbOk->click();
        stayed = d->isVisible() && !d->Reading() && !d->pnButtons->isHidden() && d->Rows() == cases[5].rows;
        d->bbCancel->click();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(s.host->Requests().size(), before);
    const QStringList texts = s.answers.Texts();
    ASSERT_EQ(texts.size(), 2) << texts.join("|").toStdString();
    EXPECT_EQ(texts[1], refused + "датчик не подключен.\r\nПодключите датчик и нажмите OK ещё раз.");
}

// A file of numbers that no sensor's table can hold, loaded with the dialog's button: OK refuses it
// with a box naming what is wrong, before the erasing "CLEAR"; the sensor keeps its table.
TEST(CalibrationTables, AGarbageFileNeverReachesTheSensor) {
    TestFolder folder;
    folder.Write(QStringLiteral("garbage.txt"),
                 "Min=-1e308\r\nMax=1e308\r\n0.5=10\r\n99999999999=1\r\n-2147483649=2\r\n1e308=1e308\r\n");
    SimSensorWindow s(kTableSensor);
    s.window->Init();
    QStringList kept;
    OpenTable(
        s,
        [&](TfmCalibrate* d) {
            s.answers.AnswerText(folder.Path(QStringLiteral("garbage.txt")));
            d->sbLoad->click();
            d->bbOk->click();
            kept = d->Rows();
            d->bbCancel->click();
        },
        IDYES);
    EXPECT_EQ(kept.size(), 4);
    ASSERT_EQ(s.answers.Calls().size(), 3u) << s.answers.Texts().join("|").toStdString();
    // OK takes the range's ends first: the file's lower end is beyond what an axis holds.
    EXPECT_EQ(s.answers.Calls()[2].text, Refused("от", "-1e308"));
    for (const std::string& command : s.Commands()) {
        EXPECT_NE(command, "CLEAR");
        EXPECT_NE(command.rfind("POINT", 0), 0u) << command;
    }
}

// A table file no sensor can take is refused as it is loaded, naming the file: one of more points than
// a sensor holds, and one with a line longer than a point or a range can be (a megabyte of one point's
// digits at worst), naming the line; the dialog keeps its rows. One at the bound loads whole.
TEST(CalibrationTables, AFileNoSensorCanTakeIsRefusedAsItIsLoaded) {
    QByteArray most;
    for (int i = 0; i < TfmCalibrate::MaxTablePoints; ++i) most += QByteArray::number(i) + "=1\r\n";
    const QByteArray longest = "1=" + QByteArray(tCalibrationFile::kMaxLineChars - 2, '5');
    const struct {
        QByteArray refused, bound;
        QString reason;
        int rows;
    } cases[] = {
        {most + "\r\n200=2\r\n", most,
         QStringLiteral("в файле больше 127 точек, а датчик хранит не более 127."),
         TfmCalibrate::MaxTablePoints},
        {"Min=0\r\n" + longest + "5\r\n", "Min=0\r\n" + longest + "\r\n",
         QStringLiteral("строка 2 длиннее 256 знаков, а строка таблицы — это значение и величина."), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        TestFolder folder;
        folder.Write(QStringLiteral("refused.txt"), c.refused);
        folder.Write(QStringLiteral("bound.txt"), c.bound);
        ScriptedAnswerer answers;
        TfmCalibrate d(nullptr, 'U');
        answers.AnswerText(folder.Path(QStringLiteral("refused.txt")));
        QString message;
        try {
            d.sbLoad->click();
        } catch (const Exception& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, QStringLiteral("Невозможно загрузить таблицу из '%1'.\r\nПричина: ")
                                   .arg(folder.Path(QStringLiteral("refused.txt"))) +
                               c.reason);
        EXPECT_EQ(d.RowCount(), 0);
        answers.AnswerText(folder.Path(QStringLiteral("bound.txt")));
        d.sbLoad->click();
        EXPECT_EQ(d.RowCount(), c.rows);
        EXPECT_EQ(d.lbeCount->text(), QString::number(c.rows));
    }
}

// Texts go out as typed, except that a decimal comma in a raw value, which would end the raw value on
// the wire, goes as a point.
TEST(CalibrationTables, UserTableWithDecimalCommas) {
    SimSensorWindow s(kTableSensor);
    s.window->Init();
    OpenTable(
        s,
        [](TfmCalibrate* d) {
            EXPECT_TRUE(d->bbOk->isEnabled());  // the user table may be written empty
            d->AddRow(QStringLiteral("0,75"), QStringLiteral("12,5"));
            d->AddRow(QStringLiteral("3"), QStringLiteral("60"));
            d->lbeMin->setText(QStringLiteral("0,5"));
            d->bbOk->click();
        },
        IDYES);
    EXPECT_EQ(
        From(s.Commands(), "OPEN"),
        std::vector<std::string>({"OPEN U", "LENGTH", "MIN_VALUE=?", "MAX_VALUE=?", "CLEAR", "MIN_VALUE=0,5",
                                  "MAX_VALUE=60", "POINT=0.75,12,5", "POINT=3,60", "CLOSE"}));
    EXPECT_EQ(OpenTable(
                  s, [](TfmCalibrate* d) { d->bbCancel->click(); }, IDYES),
              QStringList({"0.75=12,5", "3=60"}));
}

TEST(CalibrationTables, ASensorWithoutTables) {
    struct Case {
        const char* model;
        bool listShown;
    };
    for (const Case& c : {Case{"F747", true}, Case{"Q940", false}}) {
        SCOPED_TRACE(c.model);
        SimSensorWindow s("tables = none\n", QString::fromLatin1(c.model));
        s.window->cbInterpol->setCurrentIndex(3);
        s.window->Init();
        EXPECT_TRUE(s.window->tlbCalibrate->isHidden());
        EXPECT_FALSE(s.window->tlbCalibrate->isEnabled());
        EXPECT_EQ(s.window->cbInterpol->isHidden(), !c.listShown);
        if (c.listShown) {
            EXPECT_EQ(s.window->cbInterpol->count(), 3);
            EXPECT_EQ(s.window->cbInterpol->itemText(2), QStringLiteral("АЦП"));
        }
        EXPECT_TRUE(s.answers.Calls().empty()) << s.answers.Texts().join("|").toStdString();
    }
}

// "АЦП (с калибровкой)": the sensor goes to raw output and the active table comes into the program,
// raw volts as ADC codes, inside the bracket that holds back the main window's actions.
TEST(CalibrationTables, LoadingTheActiveTableIntoTheProgram) {
    SimSensorWindow s(
        "min_value = 10\nmax_value = 60\nbase_table = 0.825:10, 1.65:35, 1.6501:99, 3.3:60\n"
        "adc_ref = 3.3\nadc_drop = 4096\nmode = L\n");
    s.window->FDateHasDots = false;
    s.window->Init();
    EXPECT_EQ(s.window->cbInterpol->currentIndex(), 0);
    LabMessages messages;
    const int waitedBefore = s.noWaits.waited;
    s.window->cbInterpol->setCurrentIndex(3);
    s.window->cbInterpolChange();

    EXPECT_EQ(s.window->FCalibration, (std::map<int, double>{{1024, 10}, {2048, 35}, {4096, 60}}));
    EXPECT_EQ(s.window->FCalMin, 10);
    EXPECT_EQ(s.window->FCalMax, 60);
    EXPECT_DOUBLE_EQ(s.window->FDeflection, 5);
    EXPECT_EQ(s.window->FCalibrate, nullptr);
    EXPECT_EQ(s.window->Plot0->LeftAxis()->Min(), 10);
    EXPECT_EQ(s.window->Plot0->LeftAxis()->Max(), 60);
    EXPECT_EQ(s.window->cbInterpol->currentIndex(), 3);
    EXPECT_EQ(s.noWaits.waited - waitedBefore, 1000);
    EXPECT_TRUE(s.answers.Calls().empty()) << s.answers.Texts().join("|").toStdString();

    std::vector<std::string> sent = From(s.Commands(), "MODE=A");
    sent.erase(std::remove_if(sent.begin(), sent.end(),
                              [](const std::string& c) {
                                  return c == "CAPTION=?" || c == "UNITS=?" ||
                                         c.find("FREQ") != std::string::npos;
                              }),
               sent.end());
    EXPECT_EQ(sent, std::vector<std::string>({"MODE=A", "MIN_VALUE=?", "MAX_VALUE=?", "ADC_REF", "ADC_DROP",
                                              "OPEN B", "MIN_VALUE=?", "MAX_VALUE=?", "LENGTH", "GET 1",
                                              "GET 2", "GET 3", "GET 4", "CLOSE"}));
    std::vector<qintptr> suspend;
    for (const auto& m : messages.Take())
        if (m.message == WM_LAB_SUSPEND_ACTIONS) suspend.push_back(m.lParam);
    EXPECT_EQ(suspend, std::vector<qintptr>({1, 0}));

    // The codes the sensor now streams become the table's quantities.
    std::vector<double> codes = {3072, 1024};
    s.window->FFreq = 20000;
    s.window->OnMeasureStart();
    s.window->AddValues(&codes, 0, 0);
    ASSERT_EQ(s.window->Line0->Count(), 2);
    EXPECT_DOUBLE_EQ(s.window->Line0->Y(0), 47.5);
    EXPECT_DOUBLE_EQ(s.window->Line0->Y(1), 10);
    s.window->OnMeasureStop();
}
