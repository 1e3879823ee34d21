// Every field a person types a number into, on a scripted relay: a text out of the field's range (a
// zero, a negative, a number too large for any use, an empty text, a word) is refused at once with one
// box that names the field and its range, and nothing reaches the sensor, the plot or the window's
// setting; the question is asked again with the refused text, and a text within the range is taken.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "Dialogs.h"
#include "FrameworkTestSupport.h"
#include "SeparatorScope.h"
#include "TfmBX.h"
#include "TfmDatAMeasureMDI.h"
#include "TfmF547.h"
#include "TfmF647.h"
#include "TfmG577.h"
#include "TfmG647.h"
#include "TfmJ449.h"
#include "TfmL747.h"
#include "TfmLimits.h"
#include "TfmMultiSensor.h"
#include "TfmR273.h"
#include "TfmU079.h"
#include "TfmU747.h"
#include "TfmV647.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "tAxis.h"
#include "tFigureEditor.h"
#include "tTypedNumber.h"

namespace {

// The texts no field of a count, a size or a time takes.
const QStringList kBadTexts = {"0", "-1", "1e300", "2147483647", "", "abc"};
// The texts no field of a signed number takes, within a thousand (a correction, a shift of the times)
// or within what an axis holds (an abscissa, a limit).
const QStringList kBadSignedTexts = {"1e300", "2147483647", "-1001", "", "abc"};
const QStringList kBadAxisTexts = {"1e300", "2147483647", "-1000000000,5", "", "abc"};
// The same of a field that takes zero.
const QStringList kBadFromZeroTexts = {"-1", "1e300", "2147483647", "", "abc"};

QString Refusal(const QString& field, const QString& typed, const QString& range) {
    if (typed.isEmpty()) return QStringLiteral("Поле \"%1\" не заполнено.\r\nВведите %2.").arg(field, range);
    return QStringLiteral("Поле \"%1\": значение \"%2\" не принято.\r\nВведите %3.").arg(field, typed, range);
}

struct Fields : ::testing::Test {
    Fields() {
        relay.Replies = {{"MIN_FREQ=?", "100"},
                         {"MAX_FREQ=?", "100000"},
                         {"FREQ=?", "500"},
                         {"MIN_VALUE=?", "0"},
                         {"MAX_VALUE=?", "100"}};
        owner.resize(900, 700);
    }
    template <class W>
    W* Open(const char* model) {
        owner.SetRow(0, QString::fromLatin1(model));
        auto* w = new W(&owner);
        w->Tag = 0;
        w->FModelCode = QString::fromLatin1(model);
        w->ShowRowCaption(0, QLatin1String(model));
        w->FNotifyClose = false;
        w->Init();
        windows.emplace_back(w);
        return w;
    }
    // A question answered with the text, then cancelled once it asks again: the boxes it showed, and
    // the commands it sent.
    std::vector<DialogCall> AskAndCancel(const QString& typed, const std::function<void()>& ask) {
        answers.Clear();
        relay.Sent.clear();
        answers.AnswerText(typed);
        answers.Cancel();
        ask();
        return answers.Calls();
    }

    SeparatorScope comma{u','};
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    TestOwner owner;
    std::vector<std::unique_ptr<TfmMeasureMDI>> windows;
};

}  // namespace

// The questions of the windows: each refused text is told once, asked again, and changes nothing.
TEST_F(Fields, EachQuestionRefusesATextOutOfItsRangeAndNamesTheFieldAndTheRange) {
    auto* g577 = Open<TfmG577>("G577");
    auto* g647 = Open<TfmG647>("G647");
    auto* l747 = Open<TfmL747>("L747");
    auto* s647 = Open<TfmDatAMeasureMDI>("S647");
    auto* r273 = Open<TfmR273>("R273");
    auto* f647 = Open<TfmF647>("F647");
    auto* j449 = Open<TfmJ449>("J449");
    auto* u079 = Open<TfmU079>("U079");
    auto* f547 = Open<TfmF547>("F547");
    auto* u747 = Open<TfmU747>("U747");
    // The hub window, with no channel read, in its mode of an abscissa typed at each point, measuring.
    auto* hub = new TfmMultiSensor(&owner);
    windows.emplace_back(hub);
    hub->FNotifyClose = false;
    hub->cbMode->setCurrentIndex(2);
    hub->OnMeasureStart();
    // The induction window, whose start asks for the sensor's Z.
    TfmBX bx(nullptr);
    QWidget host;
    tFigureEditor editor(&host, &host, QStringLiteral("pbObjects"), &host);
    editor.Layer->setGeometry(0, 0, 400, 300);
    editor.AddFrameIfNone(50, 50);

    // What each question leaves as it was: the settings, the plot's span, the scale.
    auto g577State = [&] {
        return QStringList{g577->lbePeriod->text(), g577->lbeCount->text(), g577->lbeInterval->text(),
                           QString::number(g577->Plot0->BottomAxis()->Max()),
                           QString::number(g577->Plot1->BottomAxis()->Max())};
    };
    auto g647State = [&] {
        return QStringList{QString::number(g647->FSyringeLength), QString::number(g647->FSyringeVolume),
                           g647->btnL->text(), g647->btnV->text()};
    };
    const struct {
        const char* field;
        const char* range;
        QStringList bad;
        std::function<void()> ask;
        std::function<QStringList()> state;
    } cases[] = {
        {"Период, с", "целое число от 1 до 3600", kBadTexts, [&] { g577->sbEditPeriod->click(); }, g577State},
        {"Кол-во измерений", "целое число от 1 до 10000", kBadTexts, [&] { g577->sbCount->click(); },
         g577State},
        {"Множитель", "целое число от 1 до 10000", kBadTexts, [&] { g577->sbInterval->click(); }, g577State},
        {"L, мм", "целое число от 1 до 1000", kBadTexts, [&] { g647->btnL->click(); }, g647State},
        {"V, мл", "число от 0,1 до 1000", kBadTexts, [&] { g647->btnV->click(); }, g647State},
        {"Диаметр шприца, мм", "число от 1 до 100", kBadTexts, [&] { l747->ToolButton4->click(); },
         [] { return QStringList(); }},
        {"Коррекция объема, мл", "число от -1000 до 1000", kBadSignedTexts,
         [&] { s647->acCalibrateCorrection->trigger(); },
         [&] { return QStringList{QString::number(s647->FCorrection)}; }},
        {"Масштабный отрезок", "число от 0,01 до 100000", kBadTexts, [&] { editor.Ruler(); },
         [&] { return QStringList{QString::number(editor.Frame()->ScaleLength)}; }},
        {"Смещение времени, мс", "число от -1000 до 1000", kBadSignedTexts, [&] { r273->sbOffset->click(); },
         [&] {
             return QStringList{QString::number(r273->FTimeOffset), r273->sbOffset->text()};
         }},
        {"Интервал, с", "число от 1 до 120", kBadTexts, [&] { f647->sbAVG->click(); },
         [&] {
             return QStringList{QString::number(f647->FRateInterval), f647->sbAVG->text()};
         }},
        {"Мощность", "целое число от 1 до 100", kBadTexts, [&] { j449->btnPower->click(); },
         [&] { return QStringList{j449->btnPower->text()}; }},
        {"Время эксперимента, с", "целое число от 1 до 30", kBadTexts, [&] { j449->btnTime->click(); },
         [&] { return QStringList{j449->btnTime->text()}; }},
        {"Концентрация CO2, ppm", "целое число от 0 до 10000", kBadFromZeroTexts,
         [&] { u079->sbCalibrate->click(); },
         [&] { return QStringList{QString::number(u079->FConcentration)}; }},
        {"Комнатная температура, °C", "число от 10 до 40", kBadTexts, [&] { f547->sbTemp->click(); },
         [&] { return QStringList{f547->sbTemp->text()}; }},
        {"Температура раствора, °C", "число от 0 до 100", kBadFromZeroTexts, [&] { u747->sbTemp->click(); },
         [&] { return QStringList{u747->sbTemp->text()}; }},
        {"Z-координата датчика", "число от -1000000000 до 1000000000", kBadAxisTexts,
         [&] { bx.OnMeasureStart(); },
         [&] {
             return QStringList{QString::number(bx.FZ), QString::number(bx.Plot0->SeriesCount())};
         }},
        {"Абсцисса", "число от -1000000000 до 1000000000", kBadAxisTexts,
         [&] { hub->acPointsSetPoint->trigger(); },
         [&] {
             return QStringList{QString::number(hub->FAbscissa), QString::number(hub->FPointRequested)};
         }},
    };
    for (const auto& c : cases) {
        for (const QString& typed : c.bad) {
            SCOPED_TRACE(std::string(c.field) + ": \"" + typed.toStdString() + '"');
            const QStringList before = c.state();
            const std::vector<DialogCall> calls = AskAndCancel(typed, c.ask);
            ASSERT_EQ(calls.size(), 3u);
            EXPECT_EQ(calls[0].kind, DialogCall::Input);
            EXPECT_EQ(calls[1].kind, DialogCall::Message);
            EXPECT_EQ(calls[1].caption, QStringLiteral("Внимание"));
            EXPECT_EQ(calls[1].text.toStdString(),
                      Refusal(QString::fromUtf8(c.field), typed, QString::fromUtf8(c.range)).toStdString());
            // Asked again with the refused text, to be mended.
            EXPECT_EQ(calls[2].kind, DialogCall::Input);
            EXPECT_EQ(calls[2].value, typed);
            EXPECT_EQ(c.state(), before);
            EXPECT_TRUE(relay.Sent.empty()) << SentCommands(relay).join(u'|').toStdString();
        }
    }

    // Texts within the range are taken, with either decimal separator where the field has decimals.
    answers.Clear();
    answers.AnswerText("3600");
    g577->sbEditPeriod->click();
    EXPECT_EQ(g577->lbePeriod->text(), "3600");
    EXPECT_EQ(g577->Plot1->BottomAxis()->Max(), 6 * 3600);
    answers.AnswerText("12.5");
    l747->ToolButton4->click();
    EXPECT_EQ(SentCommands(relay).filter("DIAMETER"), QStringList{"DIAMETER=12.5 0"});
    answers.AnswerText("-2,5");
    s647->acCalibrateCorrection->trigger();
    EXPECT_EQ(s647->FCorrection, -2.5);
    answers.AnswerText("0,01");
    editor.Ruler();
    EXPECT_EQ(editor.Frame()->ScaleLength, 0.01);
    answers.AnswerText("-1000");
    r273->sbOffset->click();
    EXPECT_EQ(r273->FTimeOffset, -1000);
    answers.AnswerText("120");
    f647->sbAVG->click();
    EXPECT_EQ(f647->FRateInterval, 120);
    answers.AnswerText("1000000000");
    bx.OnMeasureStart();
    EXPECT_EQ(bx.FZ, 1e9);
    answers.AnswerText("-2,5");
    hub->acPointsSetPoint->trigger();
    EXPECT_EQ(hub->FAbscissa, -2.5);
    EXPECT_TRUE(hub->FPointRequested);
}

// The limits of an axis, typed into the dialog and OK pressed: a text out of the range an axis holds
// is refused with the field's box, the dialog stays open on that field, and the axis keeps its limits.
TEST_F(Fields, TheLimitsDialogRefusesALimitOutOfItsRangeAndKeepsTheAxis) {
    auto* w = Open<TfmV647>("V647");
    w->show();
    w->SetYLimits(0, 100);
    const QString range = QStringLiteral("число от -1000000000 до 1000000000");
    for (const char* field : {"lbeLow", "lbeHigh"}) {
        const QString name = QString::fromLatin1(field) == "lbeLow" ? QStringLiteral("Нижний предел")
                                                                    : QStringLiteral("Верхний предел");
        for (const QString& typed : kBadAxisTexts) {
            SCOPED_TRACE(std::string(field) + ": \"" + typed.toStdString() + '"');
            answers.Clear();
            QStringList boxes;
            bool open = false, focused = false;
            QTimer::singleShot(0, [&] {
                auto* d = qobject_cast<TfmLimits*>(QApplication::activeModalWidget());
                ASSERT_NE(d, nullptr);
                auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(field));
                edit->setFocus();
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Delete);
                QTest::keyClicks(edit, typed);
                QTest::mouseClick(d->bbOK, Qt::LeftButton);
                boxes = answers.Texts();
                open = d->isVisible();
                focused = edit->hasFocus() || d->focusWidget() == edit;
                QTest::mouseClick(d->bbCancel, Qt::LeftButton);
            });
            w->acChangeYLimits->trigger();
            EXPECT_EQ(boxes, QStringList{Refusal(name, typed, range)});
            EXPECT_TRUE(open);
            EXPECT_TRUE(focused);
            EXPECT_EQ(w->FMinY, 0);
            EXPECT_EQ(w->FMaxY, 100);
            EXPECT_EQ(w->Plot0->LeftAxis()->Min(), 0);
            EXPECT_EQ(w->Plot0->LeftAxis()->Max(), 100);
        }
    }
}

// The averaging field beside the window's Y range: a refused text gives way to the field's last accepted
// text as its typing ends, with the field's box; a text set by the window (a file's value) is accepted.
TEST_F(Fields, TheAveragingFieldRefusesATextOutOfItsRangeWhenItsTypingEnds) {
    auto* w = Open<TfmV647>("V647");
    w->show();
    QApplication::setActiveWindow(w);
    w->edAVG->setText(QStringLiteral("25"));
    EXPECT_EQ(w->AverageCount(), 25);
    const QStringList bad = QStringList(kBadTexts) << "2000000000"
                                                   << "10001";
    for (const QString& typed : bad) {
        SCOPED_TRACE(typed.toStdString());
        answers.Clear();
        w->edAVG->selectAll();
        w->edAVG->del();
        QTest::keyClicks(w->edAVG, typed);
        QTest::keyClick(w->edAVG, Qt::Key_Return);
        ASSERT_EQ(answers.Calls().size(), 1u);
        EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Внимание"));
        EXPECT_EQ(answers.Calls()[0].text.toStdString(),
                  Refusal(QStringLiteral("Усреднение"), typed, QStringLiteral("целое число от 1 до 10000"))
                      .toStdString());
        EXPECT_EQ(w->edAVG->text(), QStringLiteral("25"));
        EXPECT_EQ(w->AverageCount(), 25);
    }
    // A text left without its typing ended is refused by the check a start makes, the same way.
    answers.Clear();
    w->edAVG->setText(QStringLiteral("1e300"));
    EXPECT_EQ(w->AverageCount(), 0);
    EXPECT_FALSE(w->IsReadyToStart());
    EXPECT_FALSE(tTypedNumber::FieldsAccepted(w));
    EXPECT_EQ(answers.Texts(), QStringList{Refusal(QStringLiteral("Усреднение"), QStringLiteral("1e300"),
                                                   QStringLiteral("целое число от 1 до 10000"))});
    EXPECT_EQ(w->edAVG->text(), QStringLiteral("25"));
    EXPECT_TRUE(tTypedNumber::FieldsAccepted(w));
    // Typed within the range, the count is taken.
    answers.Clear();
    w->edAVG->selectAll();
    w->edAVG->del();
    QTest::keyClicks(w->edAVG, QStringLiteral("10000"));
    QTest::keyClick(w->edAVG, Qt::Key_Return);
    EXPECT_TRUE(answers.Calls().empty());
    EXPECT_EQ(w->AverageCount(), 10000);
}
