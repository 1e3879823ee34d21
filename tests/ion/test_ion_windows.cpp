// The ion windows on a scripted relay: the replies they read, the calibration runs' commands, the
// conversions of the ion-selective window, the standard-addition panel, the export and the placement
// of each channel's averages.
#include <gtest/gtest.h>

#include <QTest>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <memory>

#include "ActionList.h"
#include "Dialogs.h"
#include "FrameworkTestSupport.h"
#include "SeparatorScope.h"
#include "TfmCalibrate.h"
#include "TfmV007.h"
#include "TfmV047.h"
#include "TfmV047_Choose.h"
#include "TfmV0U9.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "WhenModal.h"
#include "tMarkedPoints.h"

namespace {

// Leaves the table dialog by Cancel once it has read its rows.
void CancelTableWhenRead() {
    // Polls every 5 ms and cancels when Reading() turns false, so a run's commands hold the
    // complete read of the table before its CLOSE.
    WhenModal<TfmCalibrate>([](TfmCalibrate* d) {
        auto* wait = new QTimer;
        wait->setInterval(5);
        QObject::connect(wait, &QTimer::timeout, [wait, d] {
            if (d->Reading()) return;
            wait->stop();
            wait->deleteLater();
            d->reject();
        });
        wait->start();
    });
}

// The main window's site of the data-entry mode: a press is pending for the window until a channel
// takes it; a V047 window keeps it for its second channel, as the main window does.
class ModeSite : public tMarkedPoints {
public:
    // The object registers itself as the one instance and takes itself out again on destruction.
    // Tests declare it before the window, so it outlives the window that asks it.
    ModeSite() { SetInstance(this); }
    ~ModeSite() override { SetInstance(nullptr); }
    int DataEntryMode() const override { return Mode; }
    // Returns whether a press was waiting, and writes X even when none was. With KeepForSecond the
    // press survives a call from subchannel 0 and is used up by subchannel 1; without it the first
    // call from either uses it up.
    bool TakeSavePoint(double* x, uint8_t, int subChannel) override {
        const bool pending = Pending;
        if (pending && !(KeepForSecond && subChannel != 1)) Pending = false;
        if (x) *x = X;
        return pending;
    }
    int Mode = 0;
    bool Pending = false;
    bool KeepForSecond = false;
    double X = 0;
};

// Holds one ion window with its owner, the relay recording its requests and the answerer for its
// boxes. The window is created after these members and deleted in the destructor body before them,
// so they are there for its whole life.
template <class W>
struct Window {
    explicit Window(const QString& model) {
        owner.SetRow(0, model);
        w = new W(&owner);
        w->ShowRowCaption(0, model);
        w->Tag = 0;
        w->FModelCode = model;
    }
    ~Window() {
        w->FNotifyClose = false;
        delete w;
    }
    // Passing a size of relay.Sent taken before an action gives just the requests that action
    // sent; an n at or past the end gives an empty list.
    std::vector<QString> SentFrom(size_t n) const {
        std::vector<QString> list;
        for (size_t i = n; i < relay.Sent.size(); ++i) list.push_back(relay.Sent[i].first);
        return list;
    }
    TestOwner owner;
    ScriptedRelay relay;
    ScriptedAnswerer answers;
    W* w;
};

void Reply(TfmMeasureMDI* w, const char* request, const QString& reply) {
    w->OnReply(QString::fromLatin1(request), reply, true);
}

}  // namespace

// A reply counts when it is a single digit after trimming: "10" leaves Pb chosen and " 2 " selects
// item 2. V007 offers three quantities, 0 to 2, so a 3 leaves nothing chosen.
TEST(IonWindows, SensorRepliesChooseTheQuantityByOneDigit) {
    Window<TfmV047> v047(QStringLiteral("V047"));
    Reply(v047.w, "SENSOR0=?", QStringLiteral("7"));
    EXPECT_EQ(v047.w->cbCh0->currentText(), QStringLiteral("Активность Pb"));
    Reply(v047.w, "SENSOR0=?", QStringLiteral("10"));
    EXPECT_EQ(v047.w->cbCh0->currentText(), QStringLiteral("Активность Pb"));
    Reply(v047.w, "SENSOR1=?", QStringLiteral(" 2 "));
    EXPECT_EQ(v047.w->cbCh1->currentIndex(), 2);

    Window<TfmV007> v007(QStringLiteral("V007"));
    EXPECT_EQ(v007.w->cbCh0->count(), 3);
    Reply(v007.w, "SENSOR0=?", QStringLiteral("3"));
    EXPECT_EQ(v007.w->cbCh0->currentIndex(), -1);
    EXPECT_EQ(v007.w->cbCh0->currentText(), QString());
}

// Length is checked before meaning. An empty reply or "BU" is dropped without a box, while "X" has
// the right length but names no table, so it warns and the User button stays down.
TEST(IonWindows, TableRepliesOfOneCharacterOnly) {
    Window<TfmV047> v(QStringLiteral("V047"));
    for (const QString& ignored : {QString(), QStringLiteral("BU")}) Reply(v.w, "TABLE1=?", ignored);
    EXPECT_TRUE(v.w->tbCh1Base->isChecked());
    EXPECT_TRUE(v.answers.Calls().empty());
    Reply(v.w, "TABLE1=?", QStringLiteral("U"));
    EXPECT_TRUE(v.w->tbCh1User->isChecked());
    Reply(v.w, "TABLE1=?", QStringLiteral("X"));
    EXPECT_TRUE(v.w->tbCh1User->isChecked());
    ASSERT_EQ(v.answers.Calls().size(), 1u);
    EXPECT_EQ(v.answers.Calls()[0].text, QStringLiteral("Неизвестный ответ на Table1."));
    EXPECT_EQ(v.answers.Calls()[0].caption, QStringLiteral("Внимание"));
}

// Setting the index in code sends nothing, so the handler is called by hand, as a pick would do.
// The new quantity goes out first because the table, limits, caption and units asked after it are
// those of that quantity. The axis title joins the last two replies with a comma.
TEST(IonWindows, QuantityChangeSendsTheCodeAndAsksTheChannelAgain) {
    Window<TfmV007> v(QStringLiteral("V007"));
    v.relay.Replies[QStringLiteral("CAPTION1=?")] = QStringLiteral("C(Cl)");
    v.relay.Replies[QStringLiteral("UNITS1=?")] = QStringLiteral("мг/л");
    v.w->cbCh1->setCurrentIndex(2);
    v.w->cbCh1Change();
    const std::vector<QString> expected{QStringLiteral("SENSOR1=2"),    QStringLiteral("TABLE1=?"),
                                        QStringLiteral("MIN_VALUE1=?"), QStringLiteral("MAX_VALUE1=?"),
                                        QStringLiteral("CAPTION1=?"),   QStringLiteral("UNITS1=?")};
    EXPECT_EQ(v.SentFrom(0), expected);
    EXPECT_EQ(v.w->Plot1->LeftAxis()->Caption(), QStringLiteral("C(Cl), мг/л"));
}

// The first case reads: channel 1, table 1, electrode 2 gives OPEN=1,U,3, as the electrode index
// goes out plus one and table 0 or 1 becomes B or U. After CLOSE the limits are asked again with
// the channel's digit, here MIN_VALUE1=? and MAX_VALUE1=?.
TEST(IonWindows, CalibrationRunOpensTheChosenTableAndRereadsItsChannel) {
    const struct {
        bool v007;
        int channel, table, electrode;
        const char* open;
        const char* channelDigit;
    } cases[] = {{false, 1, 1, 2, "OPEN=1,U,3", "1"},
                 {false, 0, 0, 0, "OPEN=0,B,1", "0"},
                 {true, 0, 0, 1, "OPEN=0,B,2", "0"},
                 {true, 1, 1, 0, "OPEN=1,U,1", "1"}};
    for (const auto& c : cases) {
        std::unique_ptr<Window<TfmV047>> v047;
        std::unique_ptr<Window<TfmV007>> v007;
        if (c.v007)
            v007 = std::make_unique<Window<TfmV007>>(QStringLiteral("V007"));
        else
            v047 = std::make_unique<Window<TfmV047>>(QStringLiteral("V047"));
        TfmV047* w = c.v007 ? static_cast<TfmV047*>(v007->w) : v047->w;
        const auto& relay = c.v007 ? v007->relay : v047->relay;
        WhenModal<TfmV047_Choose>([&c](TfmV047_Choose* d) {
            if (c.electrode == 1) {
                EXPECT_EQ(d->rgbSensor->Items().size(), c.v007 ? 2 : 5);
            }
            d->rgbChannel->SetItemIndex(c.channel);
            d->rgbTable->SetItemIndex(c.table);
            d->rgbSensor->SetItemIndex(c.electrode);
            // The table dialog opens once this choice is accepted, so its handler is set up here,
            // before accept.
            CancelTableWhenRead();
            d->accept();
        });
        const size_t before = relay.Sent.size();
        EXPECT_TRUE(w->alTools->Trigger(w->acToolsCalibrate));
        std::vector<QString> sent;
        for (size_t i = before; i < relay.Sent.size(); ++i)
            if (relay.Sent[i].first != QLatin1String("RAW")) sent.push_back(relay.Sent[i].first);
        const QString n = QString::fromLatin1(c.channelDigit);
        // No reply to LENGTH is scripted, so no row is asked for with GET. While the table is open
        // its limits are asked without a digit; with one they are the channel's.
        const std::vector<QString> expected{QString::fromLatin1(c.open),
                                            QStringLiteral("LENGTH"),
                                            QStringLiteral("MIN_VALUE=?"),
                                            QStringLiteral("MAX_VALUE=?"),
                                            QStringLiteral("CLOSE"),
                                            QStringLiteral("MIN_VALUE") + n + "=?",
                                            QStringLiteral("MAX_VALUE") + n + "=?"};
        EXPECT_EQ(sent, expected) << c.open;
        EXPECT_EQ(w->Calibrating(), nullptr);
    }
}

// LENGTH answers with one character whose code is the row count, so QChar(2) means two rows, asked
// as GET 1 and GET 2. "512,0.35" splits at the comma into 512=0.35; "512" has no comma and gives
// no row.
TEST(IonWindows, TableRowsComeFromGetAnswersWithAComma) {
    Window<TfmV047> v(QStringLiteral("V047"));
    v.relay.Replies[QStringLiteral("LENGTH")] = QString(QChar(2));
    v.relay.Replies[QStringLiteral("GET 1")] = QStringLiteral("512,0.35");
    v.relay.Replies[QStringLiteral("GET 2")] = QStringLiteral("512");
    QStringList rows;
    WhenModal<TfmV047_Choose>([&rows](TfmV047_Choose* d) {
        WhenModal<TfmCalibrate>([&rows](TfmCalibrate* t) {
            auto* wait = new QTimer;
            wait->setInterval(5);
            QObject::connect(wait, &QTimer::timeout, [wait, t, &rows] {
                if (t->Reading()) return;
                wait->stop();
                wait->deleteLater();
                rows = t->Rows();
                t->reject();
            });
            wait->start();
        });
        d->accept();
    });
    EXPECT_TRUE(v.w->alTools->Trigger(v.w->acToolsCalibrate));
    EXPECT_EQ(rows, QStringList{QStringLiteral("512=0.35")});
}

TEST(IonWindows, IonSelectiveCalibrationAsksWhichTable) {
    const struct {
        int answer;
        const char* open;  // empty: nothing sent
    } cases[] = {{IDYES, "OPEN U"}, {IDNO, "OPEN B"}, {IDCANCEL, ""}};
    for (const auto& c : cases) {
        Window<TfmV0U9> v(QStringLiteral("V079"));
        v.answers.Answer(c.answer);
        // On Cancel no table dialog opens, so a handler set up then would have nothing to close.
        if (*c.open) CancelTableWhenRead();
        EXPECT_TRUE(v.w->alTools->Trigger(v.w->acToolsCalibrate));
        if (!*c.open) {
            EXPECT_TRUE(v.relay.Sent.empty());
            continue;
        }
        ASSERT_FALSE(v.relay.Sent.empty());
        EXPECT_EQ(v.relay.Sent.front().first, QString::fromLatin1(c.open));
        EXPECT_EQ(v.relay.Sent.back().first, QStringLiteral("MAX_VALUE0=?"));
        EXPECT_EQ(v.answers.Calls().at(0).text, QStringLiteral("Изменить пользовательскую таблицу?"));
    }
}

// For quantities 1 to 3 the sensor value is an index N. Quantity 3 gives 10^-N times 35500 for
// V079 and 62000 for V099, so N = 2 shows 355 or 620; quantity 2 is 10^-N alone, 0.01. Quantities
// 0 and 1 pass through, and with none chosen (-1) the result is 0.
TEST(IonWindows, IonSelectiveWindowConvertsByQuantityAndModel) {
    const struct {
        const char* model;
        int quantity;
        double value, shown;
    } cases[] = {{"V079", 3, 2.0, 355.0}, {"V099", 3, 2.0, 620.0}, {"V079", 2, 2.0, 0.01},
                 {"V079", 1, 2.0, 2.0},   {"V099", 0, 2.0, 2.0},   {"V079", -1, 2.0, 0.0}};
    for (const auto& c : cases) {
        Window<TfmV0U9> v(QString::fromLatin1(c.model));
        v.w->cbCh0->setCurrentIndex(c.quantity);
        EXPECT_NEAR(v.w->ToDisplayValue(c.value), c.shown, 1e-9) << c.model << ' ' << c.quantity;
    }
    Window<TfmV0U9> v(QStringLiteral("V079"));
    v.w->cbCh0->setCurrentIndex(2);
    Reply(v.w, "MIN_VALUE0=?", QStringLiteral("0.5"));
    Reply(v.w, "MAX_VALUE0=?", QStringLiteral("1.0"));
    // The activity falls as the index rises: the axis's top is what the index's lower end gives.
    EXPECT_DOUBLE_EQ(v.w->FMinY, 0.0);
    EXPECT_NEAR(v.w->FMaxY, std::pow(10.0, -0.5), 1e-12);
    // For quantity 2 the window writes its own моль/л and ignores the sensor's мВ, since the
    // activity is computed here. For quantity 1 an empty unit leaves out the comma as well:
    // p(NO3).
    Reply(v.w, "CAPTION0=?", QStringLiteral("NO3"));
    Reply(v.w, "UNITS0=?", QStringLiteral("мВ"));
    EXPECT_EQ(v.w->Plot0->LeftAxis()->Caption(), QStringLiteral("С(NO3), моль/л"));
    v.w->cbCh0->setCurrentIndex(1);
    Reply(v.w, "CAPTION0=?", QStringLiteral("NO3"));
    Reply(v.w, "UNITS0=?", QString());
    EXPECT_EQ(v.w->Plot0->LeftAxis()->Caption(), QStringLiteral("p(NO3)"));
}

TEST(IonWindows, PickingActivityHidesTheAdditionAndAsksForTheIndex) {
    Window<TfmV0U9> v(QStringLiteral("V079"));
    v.w->cbCh0->setCurrentIndex(0);
    v.w->chAddition->setChecked(true);
    v.w->chAdditionClick();
    v.w->cbCh0->setCurrentIndex(2);
    v.w->cbCh0Change();
    EXPECT_FALSE(v.w->chAddition->isEnabled());
    EXPECT_FALSE(v.w->chAddition->isChecked());
    // isHidden is asked since the window is not shown here: isVisible would be false whatever the
    // panel's state.
    EXPECT_TRUE(v.w->pnAddition->isHidden());
    // Item 2 is sent as SENSOR0=1: the sensor supplies the index and the window turns it into
    // activity itself.
    EXPECT_EQ(v.relay.Sent.at(0).first, QStringLiteral("SENSOR0=1"));
    EXPECT_EQ(v.w->Plot0->LeftAxis()->LabelFormat(), QStringLiteral("0.00E+00"));
}

namespace {

// The ion-selective window measuring the potential, the addition's inputs set.
struct Addition : Window<TfmV0U9> {
    // The inputs are set before the run starts, because a run locks them and the Set button. The
    // increment is Co*Vo/(Vx+Vo) = 0.1*1/(99+1) = 0.001. The queued OK answers the box that Set
    // shows.
    Addition() : Window<TfmV0U9>(QStringLiteral("V079")) {
        w->cbCh0->setCurrentIndex(0);
        w->lbeCo->setText(QStringLiteral("0,1"));
        w->lbeVo->setText(QStringLiteral("1"));
        w->lbeVx->setText(QStringLiteral("99"));
        answers.Answer(IDOK);
        w->bbSetClick();
        w->OnMeasureStart();
    }
    // A store press takes the latest measured value, so the sample is added first. In test mode
    // the potential passed here is ignored in favour of the typed ones.
    void Press(double potential) {
        std::vector<double> v{potential};
        w->AddValues(&v, 0, 0);
        w->bbSaveClick();
    }
};

}  // namespace

// Z is (E2-Ex)/(E1-Ex) = 15/10 = 1.5. With x = increment/Cx, two equal additions require
// ln(1+2x)/ln(1+x) = Z. For 1.5 that gives x = 1.618, and Cx = 0.001/1.618 = 0.000618.
TEST(IonWindows, ThreePressesComputeTheSampleConcentration) {
    Addition a;
    EXPECT_EQ(a.w->lbeDeltaC->text(), QStringLiteral("0.001"));
    a.Press(100);
    a.Press(110);
    a.Press(115);
    EXPECT_EQ(a.w->lbeEx->text(), QStringLiteral("100"));
    EXPECT_EQ(a.w->lbeE2->text(), QStringLiteral("115"));
    EXPECT_EQ(a.w->lbeZ->text(), QStringLiteral("1.5"));
    EXPECT_EQ(a.w->lbeCx->text(), QStringLiteral("0.000618"));
    a.Press(120);  // the fourth press starts over
    EXPECT_EQ(a.w->lbeEx->text(), QStringLiteral("120"));
    for (QLineEdit* e : {a.w->lbeE1, a.w->lbeE2, a.w->lbeZ, a.w->lbeCx}) EXPECT_TRUE(e->text().isEmpty());
}

// ln(1+2x)/ln(1+x) lies between 1 and 2 for positive x. Potentials 100, 110, 125 give Z = 2.5,
// shown but without a root; 1.3 lies inside and yields a concentration. When E1 equals Ex the
// divisor is 0, so Z stays empty too.
TEST(IonWindows, RatiosWithoutARootShowNoConcentration) {
    const struct {
        double e1, e2;
        const char* z;
        bool cx;
    } cases[] = {{110, 125, "2.5", false}, {100, 115, "", false}, {110, 113, "1.3", true}};
    for (const auto& c : cases) {
        Addition a;
        a.Press(100);
        a.Press(c.e1);
        a.Press(c.e2);
        EXPECT_EQ(a.w->lbeZ->text(), QString::fromLatin1(c.z)) << c.e1 << ' ' << c.e2;
        EXPECT_EQ(a.w->lbeCx->text().isEmpty(), !c.cx) << c.e1 << ' ' << c.e2;
    }
}

// Double-clicking the panel switches between typed and measured potentials. In test mode a single
// press computes at once and leaves bbSaveTag at 2, the third step, so it can be repeated. Back on
// real data the next press is still that step: it stores 130 as E2, gives Z = 30/10 = 3.0 and
// returns the tag to 0.
TEST(IonWindows, TestModeComputesFromTheTypedPotentials) {
    Addition a;
    a.answers.Answer(IDOK);
    a.w->pnAdditionDblClick();
    EXPECT_EQ(a.answers.Calls().back().text, QStringLiteral("Тест"));
    a.w->lbeEx->setText(QStringLiteral("100"));
    a.w->lbeE1->setText(QStringLiteral("110"));
    a.w->lbeE2->setText(QStringLiteral("115"));
    a.Press(50);
    EXPECT_EQ(a.w->lbeCx->text(), QStringLiteral("0.000618"));
    EXPECT_EQ(a.w->bbSaveTag, 2);
    EXPECT_EQ(a.w->lbeE2->text(), QStringLiteral("115"));
    a.answers.Answer(IDOK);
    a.w->pnAdditionDblClick();
    EXPECT_EQ(a.answers.Calls().back().text, QStringLiteral("Реальные данные"));
    a.Press(130);  // takes E2 from the measurement
    EXPECT_EQ(a.w->lbeE2->text(), QStringLiteral("130"));
    EXPECT_EQ(a.w->lbeZ->text(), QStringLiteral("3.0"));
    EXPECT_EQ(a.w->bbSaveTag, 0);
}

// The addition's inputs typed as a person does and "Установить" pressed, and a potential typed over
// before the third "Запомнить": a text out of the field's range, an empty one or a word is refused with
// the field's box and range, the cursor in that field, and nothing is computed; the range's ends are
// taken.
TEST(IonWindows, AdditionInputsOutOfTheirRangeAreRefusedWithTheFieldsBox) {
    auto refusal = [](const QString& field, const QString& typed, const QString& range) {
        if (typed.isEmpty())
            return QStringLiteral("Поле \"%1\" не заполнено.\r\nВведите %2.").arg(field, range);
        return QStringLiteral("Поле \"%1\": значение \"%2\" не принято.\r\nВведите %3.")
            .arg(field, typed, range);
    };
    // Types through key events, so whatever the field does on input takes part. Delete after
    // selecting all makes the empty case work: with no keys to follow, the old text would
    // otherwise stay.
    auto type = [](QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    };
    SeparatorScope comma{u','};
    const QString positive = QStringLiteral("число от 0,001 до 1000000000");
    for (const char* name : {"lbeCo", "lbeVo", "lbeVx"}) {
        for (const char* bad : {"0", "-1", "1e300", "2147483647", "", "abc", "0,0009"}) {
            SCOPED_TRACE(std::string(name) + ": " + bad);
            Window<TfmV0U9> v(QStringLiteral("V079"));
            // Focus and visibility are checked below, so owner and window are really shown and the
            // window is made active.
            v.owner.resize(900, 700);
            v.owner.show();
            v.w->show();
            QApplication::setActiveWindow(v.w);
            v.w->cbCh0->setCurrentIndex(0);
            v.w->chAddition->click();
            ASSERT_TRUE(v.w->chAddition->isChecked());
            v.relay.Sent.clear();
            // All three fields get a valid 1 first, so the one then spoiled is the only field that
            // can raise a box. 0,0009 lies just under the lower limit and 2147483647 above the
            // upper one.
            for (QLineEdit* e : {v.w->lbeCo, v.w->lbeVo, v.w->lbeVx}) type(e, QStringLiteral("1"));
            QLineEdit* edit = v.w->findChild<QLineEdit*>(QString::fromLatin1(name));
            type(edit, QString::fromUtf8(bad));
            ASSERT_TRUE(v.w->bbSet->isVisible() && v.w->bbSet->isEnabled());
            QTest::mouseClick(v.w->bbSet, Qt::LeftButton);
            EXPECT_EQ(v.answers.Texts(), QStringList{refusal(QString::fromLatin1(name).mid(3),
                                                             QString::fromUtf8(bad), positive)});
            EXPECT_TRUE(v.w->lbeDeltaC->text().isEmpty());
            // hasFocus needs an active window, which a platform may not grant; focusWidget then
            // still tells which field would have the cursor.
            EXPECT_TRUE(edit->hasFocus() || v.w->focusWidget() == edit);
            EXPECT_TRUE(v.relay.Sent.empty());
        }
    }
    {
        Window<TfmV0U9> v(QStringLiteral("V079"));
        v.w->lbeCo->setText(QStringLiteral("0,001"));
        v.w->lbeVo->setText(QStringLiteral("1000000000"));
        v.w->lbeVx->setText(QStringLiteral("0,001"));
        v.answers.Answer(IDOK);
        v.w->bbSet->click();
        EXPECT_EQ(v.answers.Calls().size(), 1u);
        EXPECT_FALSE(v.w->lbeDeltaC->text().isEmpty());
    }
    // A potential typed over in the test mode: the third press computes nothing and stays on its step.
    const QString potentials = QStringLiteral("число от -1000000000 до 1000000000");
    for (const char* bad : {"1e300", "2147483647", "", "abc"}) {
        SCOPED_TRACE(std::string("E1: ") + bad);
        Addition a;
        a.answers.Answer(IDOK);
        QTest::mouseDClick(a.w->pnAddition, Qt::LeftButton);
        a.w->lbeEx->setText(QStringLiteral("100"));
        a.w->lbeE1->setText(QString::fromUtf8(bad));
        a.w->lbeE2->setText(QStringLiteral("115"));
        // Clears the boxes of the setup and the mode switch, so Texts() holds the refusal alone.
        a.answers.Clear();
        a.Press(50);
        EXPECT_EQ(a.answers.Texts(),
                  QStringList{refusal(QStringLiteral("E1"), QString::fromUtf8(bad), potentials)});
        EXPECT_TRUE(a.w->lbeZ->text().isEmpty());
        EXPECT_TRUE(a.w->lbeCx->text().isEmpty());
        EXPECT_EQ(a.w->bbSaveTag, 2);
    }
}

// The checks have an order: first that a run is on, then that the increment has been set.
// bbSaveTag stays 0, so a refused press does not use up a step.
TEST(IonWindows, PressesOutsideAMeasurementOrBeforeTheIncrementOnlyWarn) {
    Window<TfmV0U9> v(QStringLiteral("V079"));
    v.answers.Answer(IDOK);
    v.w->bbSaveClick();
    EXPECT_EQ(v.answers.Calls().back().text,
              QStringLiteral("Запустите измерения для работы с методом добавок."));
    v.w->OnMeasureStart();
    v.answers.Answer(IDOK);
    v.w->bbSaveClick();
    EXPECT_EQ(v.answers.Calls().back().text,
              QStringLiteral("Установите характеристики проб и раствора для работы с методом добавок."));
    EXPECT_EQ(v.w->bbSaveTag, 0);
}

// Line0 has ten points and Line1 eight, so eight rows follow the header and the last is i = 7: 14
// and 21. The two extra points of the first channel are left out.
TEST(IonWindows, ExportWritesTheRowsBothChannelsHave) {
    Window<TfmV047> v(QStringLiteral("V047"));
    for (int i = 0; i < 10; ++i) v.w->Line0->AddXY(i, i * 2);
    for (int i = 0; i < 8; ++i) v.w->Line1->AddXY(i, i * 3);
    QStringList lines;
    v.w->ExportToList(&lines);
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral("t, с\t1: Напряжение\t2: Напряжение"));
    // Each channel in its readout's decimals.
    EXPECT_EQ(lines[8], QStringLiteral("7.0\t14.00\t21.00"));
}

TEST(IonWindows, EachChannelAveragesItsOwnSamplesAgainstTime) {
    ModeSite site;
    Window<TfmV047> v(QStringLiteral("V047"));
    // With averaging over 2, each pair of samples makes one point: (1+3)/2 = 2 and (10+20)/2 = 15.
    // Each channel needs its own sum and count, as the samples arrive alternately.
    v.w->edAVG->setText(QStringLiteral("2"));
    v.w->FFreq = 100000;  // 0.1 s
    v.w->OnMeasureStart();
    std::vector<double> a{1}, b{10}, c{3}, d{20};
    v.w->AddValues(&a, 0, 0);
    v.w->AddValues(&b, 1, 0);
    v.w->AddValues(&c, 0, 0);
    v.w->AddValues(&d, 1, 0);
    ASSERT_EQ(v.w->Line0->Count(), 1);
    ASSERT_EQ(v.w->Line1->Count(), 1);
    EXPECT_DOUBLE_EQ(v.w->Line0->Y(0), 2);
    EXPECT_DOUBLE_EQ(v.w->Line1->Y(0), 15);
    // The point stands one period of 0.1 s after the start, at the second sample's time, not at
    // the pair's mean of 0.05.
    EXPECT_NEAR(v.w->Line0->X(0), 0.1, 1e-12);
    std::vector<double> other{5};
    v.w->AddValues(&other, 2, 0);
    EXPECT_EQ(v.w->Line0->Count(), 1);
}

// With mode 3 samples alone add nothing; a press adds one point per channel at the entered X = 4.
// V047 asks for the press once for each channel, so the site keeps it until subchannel 1 has
// asked. V007 has to serve both lines from one take, as its first question uses the press up.
TEST(IonWindows, EnteredAbscissaAddsToBothChannelsOnAPress) {
    for (const char* model : {"V047", "V007"}) {
        ModeSite site;
        site.Mode = 3;
        site.KeepForSecond = QString::fromLatin1(model) == QLatin1String("V047");
        site.X = 4;
        std::unique_ptr<Window<TfmV047>> v047;
        std::unique_ptr<Window<TfmV007>> v007;
        if (site.KeepForSecond)
            v047 = std::make_unique<Window<TfmV047>>(QStringLiteral("V047"));
        else
            v007 = std::make_unique<Window<TfmV007>>(QStringLiteral("V007"));
        TfmV047* w = site.KeepForSecond ? v047->w : static_cast<TfmV047*>(v007->w);
        w->OnMeasureStart();
        std::vector<double> a{1}, b{2};
        w->AddValues(&a, 0, 0);
        w->AddValues(&b, 1, 0);
        EXPECT_EQ(w->Line0->Count() + w->Line1->Count(), 0) << model;
        site.Pending = true;
        w->AddValues(&a, 0, 0);
        w->AddValues(&b, 1, 0);
        ASSERT_EQ(w->Line0->Count(), 1) << model;
        ASSERT_EQ(w->Line1->Count(), 1) << model;
        EXPECT_DOUBLE_EQ(w->Line1->X(0), 4) << model;
        EXPECT_FALSE(site.Pending) << model;
        // The press is spent by now, so the same samples again must leave the count at 1.
        w->AddValues(&a, 0, 0);
        w->AddValues(&b, 1, 0);
        EXPECT_EQ(w->Line1->Count(), 1) << model;
    }
}

// A run greys what sets the sensor or the addition inputs and gives it back at the stop.
TEST(IonWindows, ARunLocksTheChannelChoicesAndTheAdditionInputs) {
    Window<TfmV0U9> one(QStringLiteral("V079"));
    Window<TfmV047> two(QStringLiteral("V047"));
    // Set and the addition inputs are on the one-channel window alone, hence two different lists.
    // Looking again after the stop catches a control that was greyed and not given back.
    const struct {
        TfmMeasureMDI* window;
        std::vector<QWidget*> locked;
    } cases[] = {
        {one.w,
         {one.w->cbCh0, one.w->tbCh0Base, one.w->tbCh0User, one.w->bbSet, one.w->lbeCo, one.w->lbeVo,
          one.w->lbeVx}},
        {two.w,
         {two.w->cbCh0, two.w->cbCh1, two.w->tbCh0Base, two.w->tbCh0User, two.w->tbCh1Base,
          two.w->tbCh1User}},
    };
    for (const auto& c : cases) {
        c.window->OnMeasureStart();
        for (QWidget* w : c.locked) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        c.window->OnMeasureStop();
        for (QWidget* w : c.locked) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    }
}
