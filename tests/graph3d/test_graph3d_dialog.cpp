// The 3D plot's property and help dialogs on the offscreen platform, driven in-process through the
// plot that owns them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <vector>

#include "Dialogs.h"
#include "Exceptions.h"
#include "NumberFormat.h"
#include "TGG3DControl.h"
#include "TGG3DHelp.h"
#include "TGGraph3D.h"

namespace {

// Without OpenGL the plot does not turn; this one keeps the turns and shifts it is asked for.
class RecordingGraph : public TGGraph3D {
public:
    using TGGraph3D::TGGraph3D;
    void Rotate(double Angle, double X, double Y, double Z) override {
        Moves.push_back({'R', Angle, X, Y, Z});
    }
    void Shift(double X, double Y, double Z) override { Moves.push_back({'S', 0, X, Y, Z}); }

    struct Move {
        char kind;
        double angle, x, y, z;
        bool operator==(const Move&) const = default;
    };
    std::vector<Move> Moves;
};

// A 20 × 20 paraboloid on [-1, 1]², shown in its dialog beside an owner form.
class GraphDialog : public ::testing::Test {
protected:
    void SetUp() override {
        SetDecimalSeparator(u'.');
        for (int i = 0; i < 20; ++i) {
            xs[i] = -1 + i * 2.0f / 19;
            ys[i] = xs[i];
        }
        for (int i = 0; i < 20; ++i) {
            for (int j = 0; j < 20; ++j) z[i][j] = xs[i] * xs[i] + ys[j] * ys[j];
            rows[i] = z[i];
        }
        graph = new RecordingGraph(&form);
        graph->Caption = QStringLiteral("Surface");
        ASSERT_TRUE(graph->SetData(rows, xs, 20, ys, 20));
        graph->Refresh();
        ASSERT_TRUE(graph->ShowControlPage());
        dialog = graph->ControlPage;
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
    }

    // Gives the dialog the keyboard focus with the given control focused.
    void Focus(QWidget* control) {
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        control->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(control->hasFocus());
    }

    ScriptedAnswerer answers;  // the plot's OpenGL message, when the platform has no OpenGL
    float xs[20], ys[20], z[20][20];
    const float* rows[20];
    QWidget form;
    RecordingGraph* graph = nullptr;
    TGG3DControl* dialog = nullptr;
};

}  // namespace

TEST_F(GraphDialog, ShowsThePlotAndTakesItsTextsAndDefaults) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Surface properties"));
    EXPECT_EQ(dialog->XT->text(), QStringLiteral("19"));
    EXPECT_EQ(dialog->XS->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->ZMax->text(), QStringLiteral("2.00"));
    EXPECT_EQ(dialog->SizeEdit1->value(), 100);
    EXPECT_EQ(dialog->TickCorner->currentText(), QStringLiteral("Corner 110"));
    EXPECT_EQ(dialog->TickCorner->itemText(8), QStringLiteral("No Ticks"));
    EXPECT_EQ(dialog->ColorAxis->currentText(), QStringLiteral("Z"));
    EXPECT_EQ(dialog->XLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(dialog->ZMaxC->toolTip(), QStringLiteral("Fix ZMax value"));
}

// Limits are shown with two decimals in the user's number format and read back the same way.
TEST_F(GraphDialog, LimitsShowTwoDecimalsInTheUsersFormat) {
    struct Case {
        QChar separator;
        float limit;
        const char* shown;
    };
    for (const Case& c :
         {Case{u'.', -0.125f, "-0.13"}, Case{u',', 2.5f, "2,50"}, Case{u'.', 123456789.0f, "1.2345679E8"}}) {
        SCOPED_TRACE(c.shown);
        SetDecimalSeparator(c.separator);
        graph->FixXMax = true;
        graph->LimXMax = c.limit;
        dialog->ControlUpdate();
        EXPECT_EQ(dialog->XMax->text(), QString::fromLatin1(c.shown));
        dialog->Refresh();
        EXPECT_NEAR(graph->LimXMax, c.limit, std::fabs(c.limit) * 1e-7 + 0.005);
    }
    SetDecimalSeparator(u'.');
}

// An index within the grid and a step of at least one point are taken as typed; without data every
// index is 0 and a step 1.
TEST_F(GraphDialog, IndexFieldsTakeTheGridsIndices) {
    struct Case {
        QLineEdit* TGG3DControl::*edit;
        const char* text;
        int TGGraph3D::*field;
        int stored;
    };
    for (const Case& c : {Case{&TGG3DControl::XT, "12", &TGGraph3D::XTo, 12},
                          Case{&TGG3DControl::YF, " 7", &TGGraph3D::YFrom, 7},
                          Case{&TGG3DControl::YS, "3", &TGGraph3D::YStep, 3}}) {
        SCOPED_TRACE(c.text);
        (dialog->*c.edit)->setText(QString::fromLatin1(c.text));
        answers.Clear();
        dialog->RefreshButton->click();
        EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join('|').toStdString();
        EXPECT_EQ(graph->*c.field, c.stored);
    }

    // Without data an index beyond 0 is refused and the plot keeps its 0.
    TGGraph3D empty(&form);
    TGG3DControl page(&empty);
    page.Graph = &empty;
    page.XT->setText(QStringLiteral("5"));
    answers.Clear();
    page.Refresh();
    EXPECT_EQ(answers.Texts(),
              QStringList{QStringLiteral(
                  "Поле \"X To\": значение \"5\" не принято.\r\nВведите целое число от 0 до 0.")});
    EXPECT_EQ(empty.XTo, 0);
    page.XT->setText(QStringLiteral("0"));
    page.YS->setText(QStringLiteral("1"));
    answers.Clear();
    page.Refresh();
    EXPECT_TRUE(answers.Calls().empty());
}

// An index field's text typed as a person does and Enter pressed: an index outside the grid of 20 ×
// 20 points, a step below one point or beyond the grid, or a text that is no whole number is refused
// with the field's box and range before anything is copied, the field keeps the focus and the plot
// its index window; the ends are taken.
TEST_F(GraphDialog, AnIndexOutOfTheGridIsRefusedAndReachesNoPlot) {
    struct Field {
        QLineEdit* TGG3DControl::*edit;
        const char* name;
        int TGGraph3D::*field;
        int low;
    };
    const Field fields[] = {{&TGG3DControl::XF, "X From", &TGGraph3D::XFrom, 0},
                            {&TGG3DControl::XS, "X Step", &TGGraph3D::XStep, 1},
                            {&TGG3DControl::XT, "X To", &TGGraph3D::XTo, 0},
                            {&TGG3DControl::YF, "Y From", &TGGraph3D::YFrom, 0},
                            {&TGG3DControl::YS, "Y Step", &TGGraph3D::YStep, 1},
                            {&TGG3DControl::YT, "Y To", &TGGraph3D::YTo, 0}};
    for (const Field& f : fields) {
        QLineEdit* edit = dialog->*f.edit;
        const QString good = edit->text();
        const QString range = QStringLiteral("целое число от %1 до 19").arg(f.low);
        QStringList bad = {"-1", "20", "1e300", "2147483647", "", "abc", "1.5", "1\t2"};
        if (f.low == 1) bad << QStringLiteral("0");
        for (const QString& typed : bad) {
            SCOPED_TRACE(std::string(f.name) + ": " + typed.toStdString());
            const int before = graph->*f.field;
            Focus(edit);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            if (typed.contains(u'\t')) {
                QApplication::clipboard()->setText(typed);
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(edit, typed);
            }
            answers.Clear();
            QTest::keyClick(edit, Qt::Key_Return);
            const QString expected =
                typed.isEmpty()
                    ? QStringLiteral("Поле \"%1\" не заполнено.\r\nВведите %2.").arg(f.name, range)
                    : QStringLiteral("Поле \"%1\": значение \"%2\" не принято.\r\nВведите %3.")
                          .arg(f.name, QString(typed).replace(u'\t', u'?'), range);
            EXPECT_EQ(answers.Texts(), QStringList{expected});
            EXPECT_EQ(graph->*f.field, before);
            EXPECT_TRUE(edit->hasFocus());
            edit->setText(good);
        }
        for (const int end : {f.low, 19}) {
            SCOPED_TRACE(std::string(f.name) + ": " + std::to_string(end));
            Focus(edit);
            edit->selectAll();
            QTest::keyClicks(edit, QString::number(end));
            answers.Clear();
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join('|').toStdString();
            EXPECT_EQ(graph->*f.field, end);
            edit->setText(good);
            dialog->RefreshButton->click();
        }
    }
}

// A text that is not a number is refused with its field's box before anything is copied, and the
// dialog goes on working.
TEST_F(GraphDialog, ANonNumberStopsTheCopyAtItsField) {
    dialog->XF->setText(QStringLiteral("3"));
    dialog->YF->setText(QStringLiteral("abc"));
    dialog->XT->setText(QStringLiteral("10"));
    answers.Clear();
    EXPECT_NO_THROW(dialog->Refresh());
    EXPECT_EQ(answers.Texts(), QStringList{QStringLiteral("Поле \"Y From\": значение \"abc\" не принято.\r\n"
                                                          "Введите целое число от 0 до 19.")});
    EXPECT_EQ(graph->XFrom, 0) << "nothing is copied";
    EXPECT_EQ(graph->XTo, 19);
    EXPECT_FALSE(dialog->Updating);

    // A ticked limit that is no number is refused with its box before anything is copied; the tick
    // the plot has not taken is taken back.
    dialog->YF->setText(QStringLiteral("2"));
    const float dataMin = graph->LimZMin;
    dialog->ZMin->setText(QStringLiteral("low"));
    {
        const QSignalBlocker quiet(dialog->ZMinC);
        dialog->ZMinC->setChecked(true);
    }
    answers.Clear();
    EXPECT_NO_THROW(dialog->Refresh());
    EXPECT_EQ(answers.Texts(), QStringList{QStringLiteral("Поле \"ZMin\": значение \"low\" не принято.\r\n"
                                                          "Введите число от -1000000000 до 1000000000.")});
    EXPECT_EQ(graph->XTo, 19);
    EXPECT_FALSE(graph->FixZMin);
    EXPECT_FALSE(dialog->ZMinC->isChecked());
    EXPECT_FLOAT_EQ(graph->LimZMin, dataMin);

    dialog->ZMin->setText(QStringLiteral("0.5"));
    {
        const QSignalBlocker quiet(dialog->ZMinC);
        dialog->ZMinC->setChecked(true);
    }
    dialog->Refresh();
    EXPECT_EQ(graph->XTo, 10);
    EXPECT_TRUE(graph->FixZMin);
    EXPECT_FLOAT_EQ(graph->LimZMin, 0.5f);
    // either decimal separator, whatever the locale's
    dialog->ZMin->setText(QStringLiteral("0,25"));
    dialog->Refresh();
    EXPECT_FLOAT_EQ(graph->LimZMin, 0.25f);
}

// A value typed into a limit and confirmed with Enter fixes that limit; the mouse on the Refresh
// button does not, because the edit has lost the focus by then.
TEST_F(GraphDialog, ALimitConfirmedWithEnterIsFixed) {
    Focus(dialog->ZMax);
    dialog->ZMax->selectAll();
    QTest::keyClicks(dialog->ZMax, QStringLiteral("5"));
    QTest::keyClick(dialog->ZMax, Qt::Key_Return);
    EXPECT_TRUE(dialog->ZMaxC->isChecked());
    EXPECT_TRUE(graph->FixZMax);
    EXPECT_FLOAT_EQ(graph->LimZMax, 5.0f);
    EXPECT_EQ(dialog->ZMax->text(), QStringLiteral("5.00"));

    Focus(dialog->YMax);
    dialog->YMax->selectAll();
    QTest::keyClicks(dialog->YMax, QStringLiteral("0.5"));
    QTest::mouseClick(dialog->RefreshButton, Qt::LeftButton);
    EXPECT_FALSE(dialog->YMaxC->isChecked());
    EXPECT_FALSE(graph->FixYMax);
    EXPECT_EQ(dialog->YMax->text(), QStringLiteral("1.00")) << "the data's own maximum is shown again";
}

// A limit typed and confirmed with Enter, or ticked, that is out of the data-entry range, empty or a
// word is refused with the field's box and range: the plot keeps its limits and its fix flags. The
// range's ends are fixed as typed.
TEST_F(GraphDialog, ALimitOutOfItsRangeIsRefusedAndReachesNoPlot) {
    const QString box = QStringLiteral(
        "Поле \"%1\": значение \"%2\" не принято.\r\n"
        "Введите число от -1000000000 до 1000000000.");
    const QString empty =
        QStringLiteral("Поле \"%1\" не заполнено.\r\nВведите число от -1000000000 до 1000000000.");
    for (QLineEdit* edit : {dialog->XMin, dialog->ZMax}) {
        QCheckBox* tick = edit == dialog->XMin ? dialog->XMinC : dialog->ZMaxC;
        const QString name = tick->text();
        for (const char* bad : {"1e300", "2147483647", "-1000000000.5", "", "abc"}) {
            SCOPED_TRACE(name.toStdString() + ": " + bad);
            const float limits[] = {graph->LimXMin, graph->LimZMax};
            for (bool byTick : {false, true}) {
                answers.Clear();
                if (byTick) {
                    edit->setText(QString::fromLatin1(bad));
                    tick->click();
                } else {
                    Focus(edit);
                    edit->selectAll();
                    QTest::keyClick(edit, Qt::Key_Delete);
                    QTest::keyClicks(edit, QString::fromLatin1(bad));
                    QTest::keyClick(edit, Qt::Key_Return);
                }
                const QString expected = *bad ? box.arg(name, QString::fromLatin1(bad)) : empty.arg(name);
                EXPECT_EQ(answers.Texts(), QStringList{expected});
                EXPECT_FALSE(tick->isChecked());
                EXPECT_FALSE(graph->FixXMin || graph->FixZMax);
                EXPECT_FLOAT_EQ(graph->LimXMin, limits[0]);
                EXPECT_FLOAT_EQ(graph->LimZMax, limits[1]);
            }
        }
    }
    for (const char* end : {"-1000000000", "1000000000"}) {
        answers.Clear();
        Focus(dialog->YMax);
        dialog->YMax->selectAll();
        QTest::keyClicks(dialog->YMax, QString::fromLatin1(end));
        QTest::keyClick(dialog->YMax, Qt::Key_Return);
        EXPECT_TRUE(answers.Calls().empty());
        EXPECT_TRUE(graph->FixYMax);
        EXPECT_FLOAT_EQ(graph->LimYMax, QString::fromLatin1(end).toFloat());
    }
}

// Every control writes its setting into the plot as it changes.
TEST_F(GraphDialog, EveryControlReachesThePlot) {
    struct Case {
        const char* name;
        std::function<void(TGG3DControl&)> change;
        std::function<bool(const TGGraph3D&)> holds;
    };
    const Case cases[] = {
        {"ShowData", [](TGG3DControl& d) { d.ShowData->click(); },
         [](const TGGraph3D& g) { return !g.ShowData; }},
        {"ShowAxes", [](TGG3DControl& d) { d.ShowAxes->click(); },
         [](const TGGraph3D& g) { return !g.ShowAxes; }},
        {"FillBox", [](TGG3DControl& d) { d.FillBox->click(); }, [](const TGGraph3D& g) { return !g.Fill; }},
        {"InvYBox", [](TGG3DControl& d) { d.InvYBox->click(); },
         [](const TGGraph3D& g) { return g.InvertY; }},
        {"CutPeriphery", [](TGG3DControl& d) { d.CutPeriphery->click(); },
         [](const TGGraph3D& g) { return g.CutPeriphery; }},
        {"XMinC", [](TGG3DControl& d) { d.XMinC->click(); },
         [](const TGGraph3D& g) { return g.FixXMin && g.LimXMin == -1.0f; }},
        {"TickCorner", [](TGG3DControl& d) { d.TickCorner->setCurrentIndex(8); },
         [](const TGGraph3D& g) { return g.TickCorner == GCornerNone; }},
        {"ColorAxis", [](TGG3DControl& d) { d.ColorAxis->setCurrentIndex(0); },
         [](const TGGraph3D& g) { return g.ColorAxis == GXAxis; }},
        {"ColorRepeats", [](TGG3DControl& d) { d.ColorRepeats->setValue(3); },
         [](const TGGraph3D& g) { return g.ColorRepeats == 3; }},
        {"SizeEdit1", [](TGG3DControl& d) { d.SizeEdit1->setValue(150); },
         [](const TGGraph3D& g) { return g.Zoom == 1.5f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*dialog);
        EXPECT_TRUE(c.holds(*graph));
    }
}

// The arrows turn by 10 degrees with a left click and by 1 degree with a right click, and shift by 0.1.
TEST_F(GraphDialog, ArrowsTurnAndShiftThePlot) {
    using M = RecordingGraph::Move;
    struct Case {
        QToolButton* TGG3DControl::*button;
        Qt::MouseButton mouse;
        std::vector<M> moves;
    };
    for (const Case& c : {
             Case{&TGG3DControl::BitBtn1, Qt::LeftButton, {{'R', 10, 1, 0, 0}}},
             Case{&TGG3DControl::BitBtn1, Qt::RightButton, {{'R', 1, 1, 0, 0}}},
             Case{&TGG3DControl::BitBtn4, Qt::RightButton, {{'R', -1, 1, 0, 0}}},
             Case{&TGG3DControl::BitBtn2, Qt::LeftButton, {{'R', 10, 0, 1, 0}}},
             Case{&TGG3DControl::BitBtn5, Qt::LeftButton, {{'R', -10, 0, 1, 0}}},
             Case{&TGG3DControl::BitBtn3, Qt::RightButton, {{'R', 1, 0, 0, 1}}},
             Case{&TGG3DControl::BitBtn6, Qt::LeftButton, {{'R', -10, 0, 0, 1}}},
             Case{&TGG3DControl::BitBtn6, Qt::MiddleButton, {}},
             Case{&TGG3DControl::BitBtn7, Qt::LeftButton, {{'S', 0, -0.1, 0, 0}}},
             Case{&TGG3DControl::BitBtn7, Qt::RightButton, {}},
             Case{&TGG3DControl::BitBtn11, Qt::LeftButton, {{'S', 0, 0, 0.1, 0}}},
             Case{&TGG3DControl::BitBtn12, Qt::LeftButton, {{'S', 0, 0, 0, 0.1}}},
         }) {
        SCOPED_TRACE(((dialog->*c.button)->objectName() + QString::number(int(c.mouse))).toStdString());
        graph->Moves.clear();
        QTest::mouseClick(dialog->*c.button, c.mouse);
        EXPECT_EQ(graph->Moves, c.moves);
    }
}

// Reloading the dialog does not write back into the plot through the change events it fires.
TEST_F(GraphDialog, ReloadingDoesNotWriteBack) {
    {
        const QSignalBlocker quiet(dialog->SizeEdit1);
        dialog->SizeEdit1->setValue(300);
    }
    graph->InvertX = true;
    graph->ShowData = false;
    dialog->ControlUpdate();
    EXPECT_TRUE(dialog->InvXBox->isChecked());
    EXPECT_FALSE(dialog->ShowData->isChecked());
    EXPECT_FLOAT_EQ(graph->Zoom, 1.0f);
    EXPECT_EQ(dialog->SizeEdit1->value(), 100);
    EXPECT_FALSE(dialog->Updating);
}

// Reset restores zoom 1 but leaves the zoom field alone; the next refresh takes the field again.
TEST_F(GraphDialog, ResetLeavesTheZoomField) {
    dialog->SizeEdit1->setValue(200);
    ASSERT_FLOAT_EQ(graph->Zoom, 2.0f);
    dialog->Reset->click();
    EXPECT_FLOAT_EQ(graph->Zoom, 1.0f);
    EXPECT_EQ(dialog->SizeEdit1->value(), 200);
    dialog->ShowAxes->click();
    EXPECT_FLOAT_EQ(graph->Zoom, 2.0f);
}

// Each colour dialog starts from its own last choice (black at first); a confirmed colour goes into
// the plot, a cancelled one changes nothing, and the dialog is refreshed either way.
TEST_F(GraphDialog, ColourDialogsSetTheirOwnColour) {
    struct Case {
        const char* dialogName;
        std::function<void(TGG3DControl&)> open;
        std::function<QColor(const TGGraph3D&)> colour;
    };
    const Case cases[] = {
        {"ColorDialog1", [](TGG3DControl& d) { d.ColorButton->click(); },
         [](const TGGraph3D& g) { return g.GetDataColor1(); }},
        {"ColorDialog2", [](TGG3DControl& d) { d.Color2Button->click(); },
         [](const TGGraph3D& g) { return g.GetDataColor2(); }},
        {"ColorDialogX", [](TGG3DControl& d) { QTest::mouseClick(d.XLabel, Qt::LeftButton); },
         [](const TGGraph3D& g) { return g.XAxisColor; }},
        {"ColorDialogY", [](TGG3DControl& d) { QTest::mouseClick(d.YLabel, Qt::LeftButton); },
         [](const TGGraph3D& g) { return g.YAxisColor; }},
        {"ColorDialogZ", [](TGG3DControl& d) { QTest::mouseClick(d.ZLabel, Qt::LeftButton); },
         [](const TGGraph3D& g) { return g.ZAxisColor; }},
        {"ColorDialogFont", [](TGG3DControl& d) { d.TextColor->click(); },
         [](const TGGraph3D& g) { return g.TextColor; }},
        {"ColorDialogBg", [](TGG3DControl& d) { d.BgColor->click(); },
         [](const TGGraph3D& g) { return g.BgColor; }},
    };
    const TColorDialog::ChooserFunction saved = TColorDialog::Chooser;
    std::vector<QString> opened;
    std::vector<QColor> startedFrom;
    QColor answer;
    TColorDialog::Chooser = [&](QWidget*, const QString& name, QColor& colour) {
        opened.push_back(name);
        startedFrom.push_back(colour);
        if (!answer.isValid()) return false;
        colour = answer;
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialogName);
        opened.clear();
        startedFrom.clear();
        const QColor before = c.colour(*graph);
        dialog->XF->setText(QStringLiteral("4"));  // shows that the dialog was refreshed

        answer = QColor();
        c.open(*dialog);
        EXPECT_EQ(c.colour(*graph), before) << "cancelled";
        EXPECT_EQ(graph->XFrom, 4);

        answer = QColor(10, 20, 30);
        c.open(*dialog);
        EXPECT_EQ(c.colour(*graph), answer);

        answer = QColor(40, 50, 60);
        c.open(*dialog);
        EXPECT_EQ(c.colour(*graph), answer);

        EXPECT_EQ(opened, std::vector<QString>(3, QString::fromLatin1(c.dialogName)));
        EXPECT_EQ(startedFrom, (std::vector<QColor>{Qt::black, Qt::black, QColor(10, 20, 30)}));
        graph->XFrom = 0;
        dialog->ControlUpdate();
    }
    TColorDialog::Chooser = saved;
    EXPECT_EQ(dialog->XLabel->palette().color(QPalette::WindowText), QColor(40, 50, 60));
}

// The keypad acts on the plot while a button, a check box or the dialog has the focus; its
// NumLock-off twins and keys typed into an edit do not.
TEST_F(GraphDialog, KeypadKeysActOnThePlot) {
    dialog->SizeEdit1->setValue(150);
    Focus(dialog->FillBox);
    QTest::keyClick(dialog->FillBox, Qt::Key_Plus, Qt::KeypadModifier | Qt::AltModifier);
    EXPECT_FLOAT_EQ(graph->Zoom, 1.51f);
    EXPECT_EQ(dialog->SizeEdit1->value(), 151);

    QTest::keyClick(dialog->FillBox, Qt::Key_8, Qt::KeypadModifier);
    EXPECT_TRUE(graph->InvertX);
    EXPECT_TRUE(dialog->InvXBox->isChecked());
    QTest::keyClick(dialog->FillBox, Qt::Key_Up, Qt::KeypadModifier);
    QTest::keyClick(dialog->FillBox, Qt::Key_8);
    EXPECT_TRUE(graph->InvertX) << "only the keypad with NumLock on counts";

    Focus(dialog->FillBox);  // Qt's check box hands the focus on with the arrow keys
    graph->Moves.clear();
    QTest::keyClick(dialog->FillBox, Qt::Key_7, Qt::KeypadModifier | Qt::ControlModifier);
    QTest::keyClick(dialog->FillBox, Qt::Key_3, Qt::KeypadModifier | Qt::AltModifier);
    QTest::keyClick(dialog->FillBox, Qt::Key_Home, Qt::KeypadModifier);
    using M = RecordingGraph::Move;
    EXPECT_EQ(graph->Moves, (std::vector<M>{{'S', 0, -0.2, 0, 0}, {'R', -1, 0, 0, 1}}));

    dialog->TickCorner->setCurrentIndex(8);
    Focus(dialog->RefreshButton);
    QTest::keyClick(dialog->RefreshButton, Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(graph->TickCorner, GCorner000);
    EXPECT_EQ(dialog->TickCorner->currentIndex(), 0);

    Focus(dialog->XF);
    QTest::keyClick(dialog->XF, Qt::Key_8, Qt::KeypadModifier);
    EXPECT_TRUE(graph->InvertX) << "the edit keeps its keys";
}

TEST_F(GraphDialog, HelpShowsAndHides) {
    dialog->HideButton->click();
    TGG3DHelp* help = dialog->Help;
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("3D Graph Help"));
    const QStringList lines = help->Memo1->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[2], QStringLiteral("Invert:     X - <8>             Y - <5>             Z - <2>"));
    EXPECT_EQ(lines[6], QStringLiteral("Reset: <*>,  Fill: </>, TickCorner <.>"));
    help->OKButton->click();
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(dialog->isVisible());
}
