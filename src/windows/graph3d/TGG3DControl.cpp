/*
 * Builds the property dialog of the 3D plot and keeps dialog and plot in step in both directions.
 * ControlUpdate copies the plot's fields into the controls; Refresh checks the input, copies the
 * controls back and asks the plot to refresh, and the plot then calls ControlUpdate again while
 * the dialog is visible. The shared Updating flag breaks that loop, because a control set from
 * code emits the same signals as one changed by the user. Graph has to be set before the dialog
 * can act on a plot. Rotation, shift and keypad input bypass the copy and call the plot directly.
 */
#include "TGG3DControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "Exceptions.h"
#include "NumberFormat.h"
#include "TGG3DHelp.h"
#include "TGGraph3D.h"
#include "Utils.h"
#include "WholeCaptions.h"
#include "tTypedNumber.h"

namespace {

// An index typed into the dialog, kept within a grid of count points (0 without points).
int IndexWithin(const QLineEdit* edit, int count) {
    // The text is converted before count is looked at, so a conversion error comes out even for an
    // axis without points.
    const int value = StrToInt(edit->text());
    if (count <= 0) return 0;
    // With count 5 the result lies in 0 to 4: 7 becomes 4 and -2 becomes 0. The test above must
    // come first, because std::clamp is undefined when the upper bound (-1 for count 0) lies below
    // the lower one.
    return std::clamp(value, 0, count - 1);
}

// A limit in fixed-point notation with two decimals; values of more than eight integer digits go
// into exponent notation with eight significant digits.
QString LimitText(double value) {
    // 123456789 has nine integer digits and becomes 1.2345679e+08, while 12.5 takes the line below
    // and becomes 12.50.
    if (std::fabs(value) >= 1e8) return Format(QStringLiteral("%.8g"), {value});
    return Format(QStringLiteral("%.2f"), {value});
}

// Works on a copy of the label's palette and replaces one role in it, so the label's other colours
// stay as they were.
void SetTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The parent owns the new widget, here and in the helpers below, so the returned pointers are
// never deleted by this class.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise; one with the focus would
    // then take Enter away from the Refresh button.
    button->setAutoDefault(false);
    button->setGeometry(place);
    return button;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(place);
    return box;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, parent);
    // The fixed captions pass a null name and stay without an object name.
    if (name) label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(place);
    return edit;
}

// The type matters to eventFilter, which tells the arrows from the axis labels by casting the
// watched object to QToolButton.
QToolButton* MakeArrow(QWidget* parent, const char* name, Qt::ArrowType arrow, const QRect& place) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(arrow);
    button->setGeometry(place);
    return button;
}

QSpinBox* MakeSpin(QWidget* parent, const char* name, int maximum, int step, int value, const QRect& place) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    // The range has to precede the value, because QSpinBox clamps a value to the range in force:
    // under the default maximum of 99 the zoom's starting 100 would become 99.
    spin->setRange(0, maximum);
    spin->setSingleStep(step);
    spin->setValue(value);
    spin->setGeometry(place);
    return spin;
}

}  // namespace

TGG3DControl::TGG3DControl(QWidget* owner) : QDialog(owner, Qt::Tool) {
    setObjectName(QStringLiteral("GG3DControl"));
    setWindowTitle(QStringLiteral("3D Graph properties"));
    setModal(false);
    // The form's font, for which its fixed places are measured.
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    // Comes after setFont, because the axis labels copy the font they have inherited in order to
    // make it bold.
    BuildLayout();
    // Created hidden, once, as a child of the dialog, so it is shown again on each request and is
    // deleted together with the dialog.
    Help = new TGG3DHelp(this);
    KeepTitleWhole(this);
}

TGG3DControl::~TGG3DControl() = default;

// Creates the controls at fixed pixel positions, row by row from top to bottom, and fills the
// member pointers. The signals are connected last, so the starting ticks and values set on the way
// reach no slot.
void TGG3DControl::BuildLayout() {
    setFixedSize(189, 436);

    TextColor = MakeButton(this, "TextColor", QStringLiteral("Text Color"), {4, 4, 88, 24});
    TextColor->setToolTip(QStringLiteral("Text Color"));
    BgColor = MakeButton(this, "BgColor", QStringLiteral("Bg Color"), {97, 4, 88, 24});
    BgColor->setToolTip(QStringLiteral("Background color"));

    ShowData = MakeCheck(this, "ShowData", QStringLiteral("Show Data"), {4, 32, 88, 20});
    ShowData->setChecked(true);
    ShowAxes = MakeCheck(this, "ShowAxes", QStringLiteral("Show Axes"), {97, 32, 88, 20});
    ShowAxes->setChecked(true);

    TickCorner = new QComboBox(this);
    TickCorner->setObjectName(QStringLiteral("TickCorner"));
    TickCorner->setToolTip(QStringLiteral("Ticks Location"));
    // The position in the list is the corner's number, which ControlUpdate and Refresh cast from
    // and to GGraphCorner, so the order must not change. DrawTicks reads the digits as the maximum
    // sides of data X, Y and Z with weights 4, 2 and 1: "Corner 101" is index 5, with X and Z at
    // the maximum and Y at the minimum. "No Ticks" follows at index 8.
    for (const char* digits : {"000", "001", "010", "011", "100", "101", "110", "111"})
        TickCorner->addItem(QStringLiteral("Corner ") + QLatin1String(digits));
    TickCorner->addItem(QStringLiteral("No Ticks"));
    TickCorner->setGeometry(4, 56, 110, 24);
    FillBox = MakeCheck(this, "FillBox", QStringLiteral("Fill"), {120, 58, 65, 20});
    FillBox->setChecked(true);

    ColorButton = MakeButton(this, "ColorButton", QStringLiteral("Color 1"), {4, 84, 50, 24});
    Color2Button = MakeButton(this, "Color2Button", QStringLiteral("Color 2"), {56, 84, 50, 24});
    ColorAxis = new QComboBox(this);
    ColorAxis->setObjectName(QStringLiteral("ColorAxis"));
    ColorAxis->setToolTip(QStringLiteral("Color Axis"));
    // Here too the index is cast straight to and from the plot's value, so the order of the items
    // carries meaning.
    ColorAxis->addItems({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
    ColorAxis->setGeometry(108, 84, 38, 24);
    ColorRepeats = MakeSpin(this, "ColorRepeats", 1000, 1, 1, {148, 84, 37, 24});
    ColorRepeats->setToolTip(QStringLiteral("Color Repeats"));

    MakeLabel(this, nullptr, QStringLiteral("Rotate"), {24, 112, 50, 16});
    MakeLabel(this, nullptr, QStringLiteral("Invert:"), {76, 112, 40, 16});
    MakeLabel(this, nullptr, QStringLiteral("Shift:"), {124, 112, 50, 16});

    const auto axisLabel = [this](const char* name, const QString& text, const QColor& colour, int top) {
        QLabel* label = MakeLabel(this, name, text, {4, top + 3, 18, 16});
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        SetTextColour(label, colour);
        label->setToolTip(QStringLiteral("Click to change color"));
        // A QLabel has no clicked signal; eventFilter makes one out of the press and the release.
        label->installEventFilter(this);
        return label;
    };
    XLabel = axisLabel("XLabel", QStringLiteral("X:"), QColor(255, 0, 0), 130);
    YLabel = axisLabel("YLabel", QStringLiteral("Y:"), QColor(0, 255, 0), 156);
    ZLabel = axisLabel("ZLabel", QStringLiteral("Z:"), QColor(0, 0, 255), 182);

    // The arrows are numbered by column: 1 to 3 turn up and 4 to 6 down for X, Y and Z, then 7 to
    // 9 shift left and 10 to 12 right.
    BitBtn1 = MakeArrow(this, "BitBtn1", Qt::UpArrow, {24, 130, 22, 22});
    BitBtn4 = MakeArrow(this, "BitBtn4", Qt::DownArrow, {48, 130, 22, 22});
    BitBtn2 = MakeArrow(this, "BitBtn2", Qt::UpArrow, {24, 156, 22, 22});
    BitBtn5 = MakeArrow(this, "BitBtn5", Qt::DownArrow, {48, 156, 22, 22});
    BitBtn3 = MakeArrow(this, "BitBtn3", Qt::UpArrow, {24, 182, 22, 22});
    BitBtn6 = MakeArrow(this, "BitBtn6", Qt::DownArrow, {48, 182, 22, 22});
    // Only the rotation arrows are watched, since a right press means something for them alone;
    // clicked covers just the left button.
    for (QToolButton* button : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6})
        button->installEventFilter(this);

    InvXBox = MakeCheck(this, "InvXBox", QStringLiteral(" "), {84, 131, 24, 20});
    InvYBox = MakeCheck(this, "InvYBox", QStringLiteral(" "), {84, 157, 24, 20});
    InvZBox = MakeCheck(this, "InvZBox", QStringLiteral(" "), {84, 183, 24, 20});

    BitBtn7 = MakeArrow(this, "BitBtn7", Qt::LeftArrow, {124, 130, 22, 22});
    BitBtn10 = MakeArrow(this, "BitBtn10", Qt::RightArrow, {148, 130, 22, 22});
    BitBtn8 = MakeArrow(this, "BitBtn8", Qt::LeftArrow, {124, 156, 22, 22});
    BitBtn11 = MakeArrow(this, "BitBtn11", Qt::RightArrow, {148, 156, 22, 22});
    BitBtn9 = MakeArrow(this, "BitBtn9", Qt::LeftArrow, {124, 182, 22, 22});
    BitBtn12 = MakeArrow(this, "BitBtn12", Qt::RightArrow, {148, 182, 22, 22});

    MakeLabel(this, nullptr, QStringLiteral("From:"), {24, 210, 50, 16});
    MakeLabel(this, nullptr, QStringLiteral("Step:"), {78, 210, 50, 16});
    MakeLabel(this, nullptr, QStringLiteral("To:"), {132, 210, 50, 16});
    MakeLabel(this, nullptr, QStringLiteral("X:"), {4, 230, 18, 16});
    MakeLabel(this, nullptr, QStringLiteral("Y:"), {4, 256, 18, 16});
    XF = MakeEdit(this, "XF", QStringLiteral("0"), {24, 227, 50, 22});
    XS = MakeEdit(this, "XS", QStringLiteral("1"), {78, 227, 50, 22});
    XT = MakeEdit(this, "XT", QStringLiteral("0"), {132, 227, 53, 22});
    YF = MakeEdit(this, "YF", QStringLiteral("0"), {24, 253, 50, 22});
    YS = MakeEdit(this, "YS", QStringLiteral("1"), {78, 253, 50, 22});
    YT = MakeEdit(this, "YT", QStringLiteral("0"), {132, 253, 53, 22});

    // The pointers come in by reference and are filled here, so one call makes a whole row: for
    // 'X' the boxes XMinC and XMaxC and the edits XMin and XMax. The caption of a box is also the
    // field name that LimitsAccepted passes on when it checks the limit.
    const auto limitRow = [this](QCheckBox*& minBox, QLineEdit*& minEdit, QCheckBox*& maxBox,
                                 QLineEdit*& maxEdit, char axis, int top) {
        const QString minName = QString(QChar::fromLatin1(axis)) + QStringLiteral("Min");
        const QString maxName = QString(QChar::fromLatin1(axis)) + QStringLiteral("Max");
        // The characters behind qPrintable live only to the end of this statement, which is enough
        // because the helper turns them into a QString at once.
        minBox = MakeCheck(this, qPrintable(minName + u'C'), minName, {4, top + 1, 54, 20});
        minBox->setToolTip(QStringLiteral("Fix %1 value").arg(minName));
        minEdit = MakeEdit(this, qPrintable(minName), QStringLiteral("0"), {58, top, 36, 22});
        maxBox = MakeCheck(this, qPrintable(maxName + u'C'), maxName, {96, top + 1, 54, 20});
        maxBox->setToolTip(QStringLiteral("Fix %1 value").arg(maxName));
        maxEdit = MakeEdit(this, qPrintable(maxName), QStringLiteral("0"), {150, top, 35, 22});
    };
    limitRow(XMinC, XMin, XMaxC, XMax, 'X', 283);
    limitRow(YMinC, YMin, YMaxC, YMax, 'Y', 309);
    limitRow(ZMinC, ZMin, ZMaxC, ZMax, 'Z', 335);

    MakeLabel(this, nullptr, QStringLiteral("Zoom:"), {4, 357, 40, 24});
    // Zoom is edited in percent: 100 here is a Zoom of 1.0 in the plot.
    SizeEdit1 = MakeSpin(this, "SizeEdit1", 1000, 10, 100, {44, 359, 60, 22});
    CutPeriphery = MakeCheck(this, "CutPeriphery", QStringLiteral("Cut Periphery"), {4, 386, 181, 20});
    CutPeriphery->setToolTip(QStringLiteral("Don't show points out of limits"));

    RefreshButton = MakeButton(this, "RefreshButton", QStringLiteral("Refresh"), {4, 410, 58, 24});
    // As the default button it answers Enter pressed in an edit while that edit keeps the focus.
    // Refresh depends on this to recognise a limit that has just been confirmed.
    RefreshButton->setDefault(true);
    Reset = MakeButton(this, "Reset", QStringLiteral("Reset"), {65, 410, 58, 24});
    HideButton = MakeButton(this, "HideButton", QStringLiteral("Help"), {126, 410, 59, 24});

    // These signals also fire when code changes a control, which is why Refresh tests Updating.
    // The line edits have no connection: their text waits until Enter or another control starts a
    // Refresh.
    for (QCheckBox* box : {ShowData, ShowAxes, FillBox, InvXBox, InvYBox, InvZBox, XMinC, XMaxC, YMinC, YMaxC,
                           ZMinC, ZMaxC, CutPeriphery})
        connect(box, &QCheckBox::toggled, this, &TGG3DControl::Refresh);
    for (QComboBox* list : {TickCorner, ColorAxis})
        connect(list, &QComboBox::currentIndexChanged, this, &TGG3DControl::Refresh);
    for (QSpinBox* spin : {ColorRepeats, SizeEdit1})
        connect(spin, &QSpinBox::valueChanged, this, &TGG3DControl::Refresh);
    connect(RefreshButton, &QPushButton::clicked, this, &TGG3DControl::Refresh);

    connect(TextColor, &QPushButton::clicked, this, &TGG3DControl::TextColorClick);
    connect(BgColor, &QPushButton::clicked, this, &TGG3DControl::BgColorClick);
    connect(ColorButton, &QPushButton::clicked, this, &TGG3DControl::ColorButtonClick);
    connect(Color2Button, &QPushButton::clicked, this, &TGG3DControl::Color2ButtonClick);
    connect(BitBtn1, &QToolButton::clicked, this, &TGG3DControl::BitBtn1Click);
    connect(BitBtn2, &QToolButton::clicked, this, &TGG3DControl::BitBtn2Click);
    connect(BitBtn3, &QToolButton::clicked, this, &TGG3DControl::BitBtn3Click);
    connect(BitBtn4, &QToolButton::clicked, this, &TGG3DControl::BitBtn4Click);
    connect(BitBtn5, &QToolButton::clicked, this, &TGG3DControl::BitBtn5Click);
    connect(BitBtn6, &QToolButton::clicked, this, &TGG3DControl::BitBtn6Click);
    connect(BitBtn7, &QToolButton::clicked, this, &TGG3DControl::BitBtn7Click);
    connect(BitBtn8, &QToolButton::clicked, this, &TGG3DControl::BitBtn8Click);
    connect(BitBtn9, &QToolButton::clicked, this, &TGG3DControl::BitBtn9Click);
    connect(BitBtn10, &QToolButton::clicked, this, &TGG3DControl::BitBtn10Click);
    connect(BitBtn11, &QToolButton::clicked, this, &TGG3DControl::BitBtn11Click);
    connect(BitBtn12, &QToolButton::clicked, this, &TGG3DControl::BitBtn12Click);
    connect(Reset, &QPushButton::clicked, this, &TGG3DControl::ResetClick);
    connect(HideButton, &QPushButton::clicked, this, &TGG3DControl::HideButtonClick);
}

// The plot reloads the dialog only while it is visible, so whatever changed in the meantime is
// fetched at each show.
void TGG3DControl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ControlUpdate();
}

// Runs with Updating set, so the signals raised by the setters end at the top of Refresh. Without
// that the first changed box would copy a half-loaded dialog back into the plot.
void TGG3DControl::ControlUpdate() {
    if (!Graph) return;
    Updating = true;
    // The destructor clears the flag on every way out, an exception included; a flag left set
    // would block Refresh for good.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{Updating};

    XT->setText(QString::number(Graph->XTo));
    YT->setText(QString::number(Graph->YTo));
    XF->setText(QString::number(Graph->XFrom));
    YF->setText(QString::number(Graph->YFrom));
    XS->setText(QString::number(Graph->XStep));
    YS->setText(QString::number(Graph->YStep));

    FillBox->setChecked(Graph->Fill);
    ShowAxes->setChecked(Graph->ShowAxes);
    ShowData->setChecked(Graph->ShowData);

    // The limits are loaded whether or not they are fixed, so an unticked edit shows the plot's
    // current value too.
    XMin->setText(LimitText(Graph->LimXMin));
    XMax->setText(LimitText(Graph->LimXMax));
    YMin->setText(LimitText(Graph->LimYMin));
    YMax->setText(LimitText(Graph->LimYMax));
    ZMin->setText(LimitText(Graph->LimZMin));
    ZMax->setText(LimitText(Graph->LimZMax));

    InvXBox->setChecked(Graph->InvertX);
    InvYBox->setChecked(Graph->InvertY);
    InvZBox->setChecked(Graph->InvertZ);
    XMinC->setChecked(Graph->FixXMin);
    XMaxC->setChecked(Graph->FixXMax);
    YMinC->setChecked(Graph->FixYMin);
    YMaxC->setChecked(Graph->FixYMax);
    ZMinC->setChecked(Graph->FixZMin);
    ZMaxC->setChecked(Graph->FixZMax);
    CutPeriphery->setChecked(Graph->CutPeriphery);

    // The cast cuts off the fraction, so adding 0.5 first rounds to the nearest percent: a Zoom of
    // 1.237 gives 124.2 and is shown as 124.
    SizeEdit1->setValue(static_cast<int>(Graph->Zoom * 100 + 0.5));

    SetTextColour(XLabel, Graph->XAxisColor);
    SetTextColour(YLabel, Graph->YAxisColor);
    SetTextColour(ZLabel, Graph->ZAxisColor);

    ColorRepeats->setValue(Graph->ColorRepeats);
    ColorAxis->setCurrentIndex(static_cast<int>(Graph->ColorAxis));
    TickCorner->setCurrentIndex(static_cast<int>(Graph->TickCorner));
}

// Makes the whole check before Refresh writes anything, the six index fields first and then the
// limits, and stops at the first refusal. It uses Graph without testing it, so the caller must
// have done so, as Refresh does.
bool TGG3DControl::LimitsAccepted() {
    // The index window of each axis: nothing of it is copied unless all of it is within the grid.
    const auto last = [](int count) { return double(std::max(0, count - 1)); };
    // With 5 points in X, From and To may be 0 to 4 and Step 1 to 4. With one point or none, last
    // gives 0, and the max lifts the upper bound of Step to 1 so that its range is not empty.
    const std::pair<QLineEdit*, tTypedNumber> indexes[] = {
        {XF, {QStringLiteral("X From"), 0, last(Graph->XCount), 0}},
        {XS, {QStringLiteral("X Step"), 1, std::max(1.0, last(Graph->XCount)), 0}},
        {XT, {QStringLiteral("X To"), 0, last(Graph->XCount), 0}},
        {YF, {QStringLiteral("Y From"), 0, last(Graph->YCount), 0}},
        {YS, {QStringLiteral("Y Step"), 1, std::max(1.0, last(Graph->YCount)), 0}},
        {YT, {QStringLiteral("Y To"), 0, last(Graph->YCount), 0}}};
    for (const auto& [edit, field] : indexes)
        if (!field.Confirm(edit)) return false;
    // A limit the plot is to be fixed at: any number the data-entry modes take.
    constexpr double kLargestLimit = 1e9;
    // The plot's own flags are only read here; they tell a tick the plot already knows from one
    // that has just been set.
    const std::tuple<QLineEdit*, QCheckBox*, bool*> limits[] = {
        {XMin, XMinC, &Graph->FixXMin}, {XMax, XMaxC, &Graph->FixXMax}, {YMin, YMinC, &Graph->FixYMin},
        {YMax, YMaxC, &Graph->FixYMax}, {ZMin, ZMinC, &Graph->FixZMin}, {ZMax, ZMaxC, &Graph->FixZMax}};
    for (const auto& [edit, box, fixed] : limits) {
        // The text of an unticked limit is not used by Refresh and may hold anything. The edit
        // with the focus is the exception, because Refresh is about to tick its box.
        if (!box->isChecked() && !edit->hasFocus()) continue;
        const tTypedNumber field{box->text(), -kLargestLimit, kLargestLimit, 2};
        if (field.Read(edit->text())) continue;
        // A tick just given to a refused limit is taken back: the plot keeps the limit it had.
        if (!*fixed) {
            // Updating is still false at this point, so without the blocker the toggled signal
            // would start a second Refresh in the middle of this one.
            const QSignalBlocker quiet(box);
            box->setChecked(false);
        }
        // Read has already refused the text, so the result is not needed; the call is made for the
        // message box and the focus.
        field.Confirm(edit);
        return false;
    }
    return true;
}

// Works in three stages: the check, the copy under Updating, and the plot's own Refresh. The last
// one leads back into ControlUpdate, which rewrites the texts in their standard form, so a ticked
// limit typed as 2 is shown as 2.00.
void TGG3DControl::Refresh() {
    // Signals caused by ControlUpdate, or by the ticks set further down, come in here and end
    // here.
    if (!Graph || Updating) return;
    if (!LimitsAccepted()) return;
    // Set only after the check, so a refusal leaves the flag clear and the next attempt is not
    // blocked.
    Updating = true;
    {
        // A conversion error stops the copy where it happens; the dialog must keep working after it.
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{Updating};

        // A limit confirmed with Enter while its edit has the focus becomes a fixed limit.
        const std::pair<QLineEdit*, QCheckBox*> limits[] = {{XMin, XMinC}, {XMax, XMaxC}, {YMin, YMinC},
                                                            {YMax, YMaxC}, {ZMin, ZMinC}, {ZMax, ZMaxC}};
        // The tick emits toggled, and only the Updating flag keeps that from entering Refresh
        // again. It must be set before fixLimit reads the boxes below.
        for (const auto& [edit, box] : limits)
            if (edit->hasFocus()) box->setChecked(true);

        // The check has already refused indexes outside the grid; for an axis without points this
        // yields 0.
        Graph->XFrom = IndexWithin(XF, Graph->XCount);
        Graph->YFrom = IndexWithin(YF, Graph->YCount);
        Graph->XTo = IndexWithin(XT, Graph->XCount);
        Graph->YTo = IndexWithin(YT, Graph->YCount);
        // The plot itself treats steps of 0 or less as 1.
        Graph->XStep = StrToInt(XS->text());
        Graph->YStep = StrToInt(YS->text());

        Graph->InvertX = InvXBox->isChecked();
        Graph->InvertY = InvYBox->isChecked();
        Graph->InvertZ = InvZBox->isChecked();
        Graph->CutPeriphery = CutPeriphery->isChecked();
        Graph->Fill = FillBox->isChecked();
        Graph->ShowAxes = ShowAxes->isChecked();
        Graph->ShowData = ShowData->isChecked();

        // The flag always follows the box, but the limit is overwritten only when the box is
        // ticked. An unticked limit keeps the plot's value, and its text is not even converted.
        const auto fixLimit = [](QCheckBox* box, QLineEdit* edit, bool& fixed, float& limit) {
            fixed = box->isChecked();
            if (fixed) limit = static_cast<float>(StrToFloatAnySep(edit->text()));
        };
        fixLimit(XMinC, XMin, Graph->FixXMin, Graph->LimXMin);
        fixLimit(XMaxC, XMax, Graph->FixXMax, Graph->LimXMax);
        fixLimit(YMinC, YMin, Graph->FixYMin, Graph->LimYMin);
        fixLimit(YMaxC, YMax, Graph->FixYMax, Graph->LimYMax);
        fixLimit(ZMinC, ZMin, Graph->FixZMin, Graph->LimZMin);
        fixLimit(ZMaxC, ZMax, Graph->FixZMax, Graph->LimZMax);

        // The spin edits' texts are ignored silently when they are not integers.
        bool ok = false;
        // An empty field leaves ok false, and the plot keeps the number of repeats it had.
        const int repeats = ColorRepeats->cleanText().trimmed().toInt(&ok);
        if (ok) Graph->ColorRepeats = repeats;

        Graph->ColorAxis = static_cast<GGraphAxis>(ColorAxis->currentIndex());
        Graph->TickCorner = static_cast<GGraphCorner>(TickCorner->currentIndex());

        // Percent back to a factor, so 150 becomes 1.5. The call sets ok anew, so the result for
        // the repeats does not carry over.
        const int zoom = SizeEdit1->cleanText().trimmed().toInt(&ok);
        if (ok) Graph->Zoom = static_cast<float>(zoom * 0.01);
    }
    // Stands outside the block above so that Done has already cleared Updating: the plot's Refresh
    // may call ControlUpdate, which sets and clears the same flag itself.
    Graph->Refresh();
}

// In this and the other colour handlers the new colour is stored first, so that the repaint shows
// it. Refresh runs even when Execute returns false, so a click also sends pending edits to the
// plot.
void TGG3DControl::ColorButtonClick() {
    if (Graph && ColorDialog1.Execute(this)) Graph->SetDataColor1(ColorDialog1.Color);
    Refresh();
}

void TGG3DControl::Color2ButtonClick() {
    if (Graph && ColorDialog2.Execute(this)) Graph->SetDataColor2(ColorDialog2.Color);
    Refresh();
}

// Called by eventFilter, not by a signal. The label itself is not recoloured here: it takes the
// new colour in ControlUpdate, once the plot's Refresh reloads the dialog.
void TGG3DControl::XLabelClick() {
    if (Graph && ColorDialogX.Execute(this)) Graph->XAxisColor = ColorDialogX.Color;
    Refresh();
}

void TGG3DControl::YLabelClick() {
    if (Graph && ColorDialogY.Execute(this)) Graph->YAxisColor = ColorDialogY.Color;
    Refresh();
}

void TGG3DControl::ZLabelClick() {
    if (Graph && ColorDialogZ.Execute(this)) Graph->ZAxisColor = ColorDialogZ.Color;
    Refresh();
}

void TGG3DControl::TextColorClick() {
    if (Graph && ColorDialogFont.Execute(this)) Graph->TextColor = ColorDialogFont.Color;
    Refresh();
}

void TGG3DControl::BgColorClick() {
    if (Graph && ColorDialogBg.Execute(this)) Graph->BgColor = ColorDialogBg.Color;
    Refresh();
}

// The angle is in degrees and x, y, z give the axis. The plot repaints itself in Rotate, so edits
// not yet confirmed stay in the dialog.
void TGG3DControl::RotateBy(double angle, double x, double y, double z) {
    if (Graph) Graph->Rotate(angle, x, y, z);
}

// Up arrows turn by 10 degrees and down arrows by -10, about the unit vector of their row: (1, 0,
// 0) for X.
void TGG3DControl::BitBtn1Click() {
    RotateBy(10, 1, 0, 0);
}
void TGG3DControl::BitBtn4Click() {
    RotateBy(-10, 1, 0, 0);
}
void TGG3DControl::BitBtn2Click() {
    RotateBy(10, 0, 1, 0);
}
void TGG3DControl::BitBtn5Click() {
    RotateBy(-10, 0, 1, 0);
}
void TGG3DControl::BitBtn3Click() {
    RotateBy(10, 0, 0, 1);
}
void TGG3DControl::BitBtn6Click() {
    RotateBy(-10, 0, 0, 1);
}

// Uses the same axes and signs as the clicks with a tenth of the angle, and acts on the press,
// because a tool button emits no clicked for the right button.
void TGG3DControl::BitBtnMouseDown(QToolButton* button, Qt::MouseButton mouseButton) {
    // The left button acts through the click.
    if (mouseButton != Qt::RightButton) return;
    if (button == BitBtn1)
        RotateBy(1, 1, 0, 0);
    else if (button == BitBtn4)
        RotateBy(-1, 1, 0, 0);
    else if (button == BitBtn2)
        RotateBy(1, 0, 1, 0);
    else if (button == BitBtn5)
        RotateBy(-1, 0, 1, 0);
    else if (button == BitBtn3)
        RotateBy(1, 0, 0, 1);
    else if (button == BitBtn6)
        RotateBy(-1, 0, 0, 1);
}

// Left arrows pass -0.1 and right arrows 0.1 for the axis of their row; like a rotation, the shift
// repaints the plot without going through the dialog's Refresh.
void TGG3DControl::BitBtn7Click() {
    if (Graph) Graph->Shift(-0.1, 0, 0);
}
void TGG3DControl::BitBtn10Click() {
    if (Graph) Graph->Shift(0.1, 0, 0);
}
void TGG3DControl::BitBtn8Click() {
    if (Graph) Graph->Shift(0, -0.1, 0);
}
void TGG3DControl::BitBtn11Click() {
    if (Graph) Graph->Shift(0, 0.1, 0);
}
void TGG3DControl::BitBtn9Click() {
    if (Graph) Graph->Shift(0, 0, -0.1);
}
void TGG3DControl::BitBtn12Click() {
    if (Graph) Graph->Shift(0, 0, 0.1);
}

void TGG3DControl::ResetClick() {
    if (!Graph) return;
    // The zoom field keeps its value: the dialog is not reloaded here.
    Graph->Zoom = 1.0f;
    // Must follow the new zoom, because Reset ends with the repaint that uses it. Without a usable
    // GL context it returns early, and only the zoom has changed.
    Graph->Reset();
}

// The button is captioned "Help" and opens the help window; it hides nothing.
void TGG3DControl::HideButtonClick() {
    if (Help) Help->show();
}

bool TGG3DControl::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // The plot's own key table, numeric keypad only: with NumLock off the keypad's keys are navigation
    // keys and do nothing here, and Enter belongs to the default button.
    return Graph && Graph->DoKey(key, modifiers, true);
}

void TGG3DControl::keyPressEvent(QKeyEvent* event) {
    // The keypad works while the dialog itself or one of its buttons and check boxes has the focus;
    // the edits, spin edits and lists keep their keys.
    QWidget* focused = focusWidget();
    // The cast covers push buttons, arrows and check boxes alike, as they share the base class
    // QAbstractButton.
    if (!focused || focused == this || qobject_cast<QAbstractButton*>(focused)) {
        // Only a key that acted is taken; the rest go on to QDialog, which handles Enter and
        // Escape.
        if (FormKeyDown(event->key(), event->modifiers())) {
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TGG3DControl::mouseReleaseEvent(QMouseEvent* event) {
    // A click on the dialog's free space copies the dialog into the plot.
    const QPoint at = event->position().toPoint();
    // A press on a plain caption is ignored by the label and passed up to the dialog, so childAt
    // is needed to keep it out. The rect test drops a release after the mouse has been dragged off
    // the window.
    if (event->button() == Qt::LeftButton && rect().contains(at) && !childAt(at)) Refresh();
    QDialog::mouseReleaseEvent(event);
}

// Serves the six rotation arrows and the three axis labels on which BuildLayout installed it.
bool TGG3DControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        // The press is not consumed for an arrow, so the button still sees it and its ordinary
        // left click works.
        if (auto* button = qobject_cast<QToolButton*>(watched))
            BitBtnMouseDown(button, static_cast<QMouseEvent*>(event)->button());
        // The axis labels take their presses, so that the dialog does not count them as its own click.
        if (qobject_cast<QLabel*>(watched)) return true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = qobject_cast<QLabel*>(watched);
        // A release outside the label does not count, so the user can drag off it to cancel, as
        // with a button.
        if (label && mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint())) {
            if (label == XLabel)
                XLabelClick();
            else if (label == YLabel)
                YLabelClick();
            else if (label == ZLabel)
                ZLabelClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
