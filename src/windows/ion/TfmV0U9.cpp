/*
 * Runs the window of a one-channel ion meter: the sensor's samples are converted to the chosen
 * quantity, averaged and drawn as one line. The index of the quantity box steers the conversion,
 * axis, captions and number formats, and the last two quantities are computed here from the
 * sensor's activity index. Replies on range, caption and units come through registered handlers,
 * where the maximum relies on the minimum and the units on the caption. A side panel takes three
 * potentials from the line during a run and finds a concentration by standard addition.
 */
#include "TfmV0U9.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ActionList.h"
#include "Application.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "StringTable.h"
#include "TfmCalibrate.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tAdditionSolver.h"
#include "tContinueCurve.h"
#include "tEntryModePlacer.h"
#include "tIonPlot.h"
#include "tMarkedPoints.h"
#include "tNearestSample.h"
#include "tPlotStyle.h"
#include "tPointAddedNotice.h"
#include "tQuantityChoice.h"
#include "tStreamExport.h"
#include "tStreamMarkers.h"
#include "tTypedNumber.h"

namespace {

const QString kResultFormat = QStringLiteral("0.0#####");
// A concentration in milligrams per litre, with the decimals of the axis's labels.
const QString kConcentrationFormat = QStringLiteral("0.00");

double Number(const QLineEdit* edit) {
    return StrToFloatAnySep(edit->text().trimmed());
}

// The inputs of the addition method as their labels name them: the standard's concentration and the
// volumes, each above zero; the potentials, any number the data-entry modes take.
const tTypedNumber kCoField{QStringLiteral("Co"), 0.001, 1e9, 3};
const tTypedNumber kVoField{QStringLiteral("Vo"), 0.001, 1e9, 3};
const tTypedNumber kVxField{QStringLiteral("Vx"), 0.001, 1e9, 3};
tTypedNumber PotentialField(const char* name) {
    return {QString::fromLatin1(name), -1e9, 1e9, 6};
}

}  // namespace

TfmV0U9::TfmV0U9(QWidget* owner) : TfmIonMeter(owner) {
    setObjectName(QStringLiteral("fmV0U9"));
    CreateComponents();
    RegisterHandlers();
    // The limits come after the controls, because SetYLimits writes to the axis of Plot0, which
    // CreateComponents makes.
    SetXLimits(FMinX, FMaxX);
    SetYLimits(FMinY, FMaxY);
}

TfmV0U9::~TfmV0U9() = default;

void TfmV0U9::CreateComponents() {
    // Relies on the base window having a QVBoxLayout. This cast and the two on the layouts of
    // cbMDI below must be kept in step with how those layouts are built.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    RemoveFormSpacer();
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("pnPlotArea"));
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    layout->insertWidget(1, area, 1);
    Plot0 = tIonPlot::Create(this, area, QStringLiteral("Plot0"));
    LockActionsWhileMeasuring();
    LockZoomWhileMeasuring({Plot0});
    row->addWidget(Plot0, 1);
    Line0 = tPlotStyle::CreateLine(this, Plot0, QStringLiteral("Line0"), Qt::red);
    channelPlots_ = {Plot0};
    channelLines_ = {Line0};
    LineMarker0 = tStreamMarkers::CreateMoving(this, Plot0, QStringLiteral("LineMarker0"));
    StaticMarker0 = tStreamMarkers::CreateStatic(this, Plot0, QStringLiteral("StaticMarker0"));
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton b, TShiftState, int x, int y) {
        Plot0MouseUp(b, x, y);
    };
    CreateAdditionPanel(area);
    row->addWidget(pnAddition);

    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
    tlbChannel0 = new QToolBar(cbMDI);
    tlbChannel0->setObjectName(QStringLiteral("tlbChannel0"));
    cbCh0 = new QComboBox(tlbChannel0);
    cbCh0->setObjectName(QStringLiteral("cbCh0"));
    // The order of the items is the quantity code used throughout: 0 potential, 1 activity index,
    // 2 activity, 3 concentration. The box starts without a choice, and ToDisplayValue gives 0 for
    // as long as that lasts.
    cbCh0->addItems({LoadStr(5360), LoadStr(5361), LoadStr(5362), LoadStr(5363)});
    cbCh0->setCurrentIndex(-1);
    cbCh0->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    tlbChannel0->addWidget(cbCh0);
    AddTableButtons(tlbChannel0, 0, tbCh0Base, tbCh0User);
    chAddition = new QCheckBox(QStringLiteral("Метод добавок"), tlbChannel0);
    chAddition->setObjectName(QStringLiteral("chAddition"));
    tlbChannel0->addWidget(chAddition);
    // Inserted before the last item of the row, which keeps its place at the end.
    firstRow->insertWidget(firstRow->count() - 1, tlbChannel0);
    // The new quantity is never shown over the values measured in the old one.
    quantitychoice::Connect(this, cbCh0, [this] { cbCh0Change(); });
    connect(tbCh0Base, &QToolButton::clicked, this, [this] { tbCh0BaseClick(); });
    connect(tbCh0User, &QToolButton::clicked, this, [this] { tbCh0UserClick(); });
    connect(chAddition, &QCheckBox::clicked, this, [this] { chAdditionClick(); });
    // Samples are converted by the box's current index as they arrive, so a change during a run
    // would put two quantities on one line.
    LockWhileMeasuring({cbCh0, tbCh0Base, tbCh0User});

    CreateCalibrateAndReadout([this] { acToolsCalibrateExecute(); });
    Markers = std::make_unique<tStreamMarkers>(this, Plot0, Line0, LineMarker0, StaticMarker0, lbData,
                                               tStreamMarkers::tStyle::ThreeLine);
    // A callback and not a fixed string, since the format depends on the quantity chosen at the
    // time.
    Markers->YFormat = [this] { return ReadoutFormat(0); };
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(); });
}

void TfmV0U9::CreateAdditionPanel(QWidget* area) {
    pnAddition = new QFrame(area);
    pnAddition->setObjectName(QStringLiteral("pnAddition"));
    pnAddition->setFrameShape(QFrame::StyledPanel);
    pnAddition->setFixedWidth(185);
    pnAddition->hide();
    // Lets this window see the double clicks on the frame, which eventFilter turns into a switch
    // between measured and typed potentials.
    pnAddition->installEventFilter(this);
    auto* column = new QVBoxLayout(pnAddition);
    auto* title = new QLabel(QStringLiteral("Метод добавок"), pnAddition);
    title->setObjectName(QStringLiteral("lbAddition"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* form = new QFormLayout;
    column->addLayout(form);
    // Read-only edits hold computed results. Ex, E1 and E2 stay editable, so that potentials can
    // also be typed.
    auto edit = [this, form](const char* name, const QString& label, const QString& hint, bool readOnly) {
        auto* e = new QLineEdit(pnAddition);
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(hint);
        e->setReadOnly(readOnly);
        form->addRow(label, e);
        return e;
    };
    auto button = [this, form](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, pnAddition);
        b->setObjectName(QString::fromLatin1(name));
        form->addRow(b);
        return b;
    };
    lbeCo =
        edit("lbeCo", QStringLiteral("Co ="), QStringLiteral("Концентрация стандартного раствора"), false);
    lbeVo =
        edit("lbeVo", QStringLiteral("Vo ="), QStringLiteral("Объём порции стандартного раствора"), false);
    lbeVx = edit("lbeVx", QStringLiteral("Vx ="), QStringLiteral("Объём пробы"), false);
    bbSet = button("bbSet", QStringLiteral("Установить"));
    lbeDeltaC = edit("lbeDeltaC", QStringLiteral("dC ="), QString(), true);
    lbeEx = edit("lbeEx", QStringLiteral("Ex ="), QString(), false);
    lbeE1 = edit("lbeE1", QStringLiteral("E1 ="), QString(), false);
    lbeE2 = edit("lbeE2", QStringLiteral("E2 ="), QString(), false);
    lbeZ = edit("lbeZ", QStringLiteral("Z ="), QString(), true);
    bbSave = button("bbSave", QStringLiteral("Запомнить"));
    lbeCx = edit("lbeCx", QStringLiteral("Cx ="), QString(), true);
    column->addStretch(1);
    connect(bbSet, &QPushButton::clicked, this, [this] { bbSetClick(); });
    // The standard-addition inputs are taken between runs only.
    LockWhileMeasuring({bbSet, lbeCo, lbeVo, lbeVx});
    // bbSave is left out of the lock above, because it takes its values while a run is going.
    connect(bbSave, &QPushButton::clicked, this, [this] { bbSaveClick(); });
}

void TfmV0U9::RegisterHandlers() {
    using W = TfmV0U9;
    // Ties the text of a request to the method that takes its reply. acToolsCalibrateExecute
    // passes the same two range requests to the calibration, so a change of their text concerns
    // both places.
    AddRequestHandler(QStringLiteral("MIN_VALUE0=?"), &W::OnGetMinValue0);
    AddRequestHandler(QStringLiteral("MAX_VALUE0=?"), &W::OnGetMaxValue0);
    AddRequestHandler(QStringLiteral("TABLE0=?"), &W::OnGetTable0);
    AddRequestHandler(QStringLiteral("SENSOR0=?"), &W::OnGetSensor0);
    AddRequestHandler(QStringLiteral("CAPTION0=?"), &W::OnGetCaption0);
    AddRequestHandler(QStringLiteral("UNITS0=?"), &W::OnGetUnits0);
    RegisterCalibrationHandlers();
}

// ---- quantities ----

double TfmV0U9::ToDisplayValue(double v) const {
    switch (cbCh0->currentIndex()) {
        case 0:
        case 1:
            return v;
        case 2:
            // The activity index is the negative decimal logarithm of the activity: an index of 3
            // gives 0.001 mol/l.
            return std::pow(10.0, -v);
        case 3: {
            const QString code = GetModelCode();
            const double k = code == QLatin1String("V079")   ? 35.5
                             : code == QLatin1String("V099") ? 62.0
                                                             : 1.0;
            // Goes from mol/l to mg/l, with k in grams per mole: for k = 62 an index of 3 gives
            // 0.001 · 1000 · 62 = 62.
            return std::pow(10.0, -v) * 1000 * k;
        }
        default:
            return 0;
    }
}

QString TfmV0U9::ReadoutFormat(int) const {
    switch (cbCh0->currentIndex()) {
        case 2:
            return PowerOfTenFormat();
        case 3:
            return kConcentrationFormat;
        default:
            return SensorValueFormat();
    }
}

// ---- reply handlers ----

void TfmV0U9::OnGetMinValue0(const QString&, const QString& reply, bool& handled) {
    const double v = StrToFloatAnySep(TrimReply(reply));
    // The sensor's own lower end is kept unconverted, because OnGetMaxValue0 needs it for the top
    // of a computed axis. The minimum therefore has to be answered before the maximum.
    FSensorMin = v;
    // A power of ten is never negative, so the axis of a computed quantity starts at zero.
    FMinY = cbCh0->currentIndex() >= 2 ? 0.0 : v;
    ShowSensorRange();
    handled = true;
}

void TfmV0U9::OnGetMaxValue0(const QString&, const QString& reply, bool& handled) {
    const double v = StrToFloatAnySep(TrimReply(reply));
    if (cbCh0->currentIndex() >= 2) {
        // Activity and concentration fall as the activity index rises: the top of their axis is what
        // the lower end of the sensor's index range gives, its upper end giving the least value.
        const double top = std::max(ToDisplayValue(FSensorMin), ToDisplayValue(v));
        // For an index range of 1 to 7 shown as activity, the top is the larger of 0.1 and
        // 0.0000001, that is 0.1. A lower end of -400 would overflow a double to infinity, and the
        // value of the upper end is used then.
        FMaxY = std::isfinite(top) ? top : ToDisplayValue(v);
    } else {
        FMaxY = v;
    }
    ShowSensorRange();
    handled = true;
}

void TfmV0U9::ShowSensorRange() {
    FYFitsValues = cbCh0->currentIndex() >= 2;
    // The whole range is set first, so that it remains in view when the fit finds no values to
    // use. For the potential and the activity index the fit changes nothing.
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    FitYAxisToValues();
}

void TfmV0U9::OnGetCaption0(const QString&, const QString& reply, bool& handled) {
    FCaption = TrimReply(reply);
    // An empty caption stays empty, so that the axis keeps the quantity's name.
    if (FCaption.isEmpty()) {
        handled = true;
        return;
    }
    // A reply of Ca becomes p(Ca) for the activity index and С(Ca) for activity and concentration;
    // the potential keeps it as it came.
    switch (cbCh0->currentIndex()) {
        case 1:
            FCaption = QStringLiteral("p(") + FCaption + u')';
            break;
        case 2:
        case 3:
            FCaption = QStringLiteral("С(") + FCaption + u')';
            break;
        default:
            break;
    }
    handled = true;
}

void TfmV0U9::OnGetUnits0(const QString&, const QString& reply, bool& handled) {
    FUnits = TrimReply(reply);
    // The sensor is set to the activity index for these two quantities, so the unit it reports is
    // replaced by that of the computed value.
    if (cbCh0->currentIndex() == 2) FUnits = QStringLiteral("моль/л");
    if (cbCh0->currentIndex() == 3) FUnits = QStringLiteral("мг/л");
    // Uses the caption stored by OnGetCaption0, so that reply has to be handled before this one.
    SetSensorAxisCaption(Plot0->LeftAxis(), FCaption, FUnits);
    handled = true;
}

// ---- start-up, choices, calibration ----

void TfmV0U9::Init() {
    TfmIonMeter::Init();
    QPointer<TfmV0U9> self(this);
    if (self) AskChannelState(0, true);
}

void TfmV0U9::cbCh0Change() {
    const int index = cbCh0->currentIndex();
    // Checked before anything is changed or sent; an empty box, with index -1, is refused too.
    if (index < 0 || index > 3) throw Exception(LoadStr(6343));
    chAddition->setEnabled(index == 0);
    // The addition method is offered for the potential alone. setChecked does not emit clicked, so
    // the handler is called directly to hide the panel.
    chAddition->setChecked(false);
    chAdditionClick();
    QPointer<TfmV0U9> self(this);
    // The sensor gives the potential or the activity index; activity and concentration are made here.
    SendCommand(QStringLiteral("SENSOR0=%1").arg(index <= 1 ? index : 1), CMD_REPLY_NONE);
    // The indexes 0, 1, 2 and 3 send 0, 1, 1 and 1. A null self means that the window was
    // destroyed during SendCommand, and no member may be touched after that.
    if (!self) return;
    Plot0->LeftAxis()->SetCaption(cbCh0->currentText());
    Plot0->LeftAxis()->SetLabelFormat(index == 2 ? QStringLiteral("0.00E+00") : QStringLiteral("###0.##"));
    // Comes after the SENSOR0 command, so that the state asked for is that of the new quantity.
    AskChannelState(0, false);
}

void TfmV0U9::tbCh0BaseClick() {
    // 'B' stands for the base table and 'U' for the user's; the calibration puts the same letter
    // in its OPEN command.
    FTable = 'B';
    SendTableChoice(0, FTable);
}

void TfmV0U9::tbCh0UserClick() {
    FTable = 'U';
    SendTableChoice(0, FTable);
}

void TfmV0U9::acToolsCalibrateExecute() {
    const int answer = MessageBox(LoadStr(6344), LoadStr(20001),
                                  MB_YESNOCANCEL | MB_ICONQUESTION | MB_LAB_STYLE);
    // Yes takes the user table and No the base one. Any other answer leaves FTable as it was and
    // sends nothing.
    if (answer != IDYES && answer != IDNO) return;
    FTable = answer == IDYES ? 'U' : 'B';
    // For the user table the command is "OPEN U". The limits handed to the callback go through
    // SetYLimits, which also stops the axis from being fitted to the values.
    Calibration->Execute(FTable, QStringLiteral("OPEN ") + QChar(FTable),
                         [this](double min, double max) { SetYLimits(min, max); },
                         {QStringLiteral("MIN_VALUE0=?"), QStringLiteral("MAX_VALUE0=?")});
}

// ---- standard addition ----

void TfmV0U9::chAdditionClick() {
    pnAddition->setVisible(chAddition->isChecked());
    // The panel shares a row with the plot, so showing or hiding it changes the plot's width, and
    // the button placed by the plot's geometry has to follow.
    FormResize();
}

double TfmV0U9::AdditionIncrement() const {
    const double co = Number(lbeCo), vo = Number(lbeVo), vx = Number(lbeVx);
    if (vx + vo == 0)
        throw EConvertError(LoadStr(6345));
    // The standard is diluted by the total volume: Co = 100, Vo = 1 and Vx = 99 give 100 · 1 / 100
    // = 1.
    return co * vo / (vx + vo);
}

bool TfmV0U9::InputsAccepted() {
    // Stops at the first field that is refused, so the later ones are not asked about in the same
    // press. Once all pass, both volumes are at least 0.001 and their sum cannot be zero.
    return kCoField.Confirm(lbeCo) && kVoField.Confirm(lbeVo) && kVxField.Confirm(lbeVx);
}

void TfmV0U9::bbSetClick() {
    if (!InputsAccepted()) return;
    // The text is for the eye and a sign that the inputs were accepted: bbSaveClick tests only
    // whether it is empty, and ComputeAddition works the increment out again from the inputs.
    lbeDeltaC->setText(FormatFloat(kResultFormat, AdditionIncrement()));
    MessageBox(LoadStr(6346),
               LoadStr(20002), MB_OK | MB_ICONINFORMATION | MB_LAB_STYLE);
}

void TfmV0U9::ComputeAddition() {
    const double ex = Number(lbeEx), e1 = Number(lbeE1), e2 = Number(lbeE2);
    // The old results go first, so that an early return leaves the fields empty instead of showing
    // figures for other potentials.
    lbeZ->clear();
    lbeCx->clear();
    // Without a change after the first addition there is no ratio.
    if (e1 == ex) return;
    // Both changes are counted from Ex: 100, 110 and 115 give z = 15 / 10 = 1.5.
    const double z = (e2 - ex) / (e1 - ex);
    lbeZ->setText(FormatFloat(kResultFormat, z));
    const double dc = AdditionIncrement();
    // x is the increment divided by the concentration sought, so dividing dc by it gives Cx: dc =
    // 1 and x = 0.5 give 2.
    const double x = tAdditionSolver::SolveAdditionRatio(z);
    // A ratio without a root between the bracket's ends gives no concentration.
    if (tAdditionSolver::IsRoot(x, z)) lbeCx->setText(FormatFloat(kResultFormat, dc / x));
}

void TfmV0U9::bbSaveClick() {
    // bbSet is locked while measuring, so its being enabled serves as the sign that no run is
    // going, and the press is refused.
    if (bbSet->isEnabled()) {
        MessageBox(LoadStr(6347), LoadStr(20001),
                   MB_ICONWARNING | MB_LAB_STYLE);
        return;
    }
    if (lbeDeltaC->text().isEmpty()) {
        MessageBox(LoadStr(6348),
                   LoadStr(20001), MB_ICONWARNING | MB_LAB_STYLE);
        return;
    }
    if (!pnAdditionTag) {
        if (Line0->Count() == 0) return;
        // Fifteen significant digits keep the differences of close potentials from suffering by
        // the rounding of the readout.
        const QString value = QString::number(Line0->Y(Line0->Count() - 1), 'g', 15);
        switch (bbSaveTag) {
            case 0:
                lbeEx->setText(value);
                // A new Ex begins a new series, so the potentials and results of the last one are
                // cleared.
                for (QLineEdit* e : {lbeE1, lbeE2, lbeZ, lbeCx}) e->clear();
                break;
            case 1:
                lbeE1->setText(value);
                break;
            default:
                lbeE2->setText(value);
                break;
        }
    }
    if (bbSaveTag == 2) {
        // The potentials may have been typed over: a refused one is told, and the step waits for it.
        if (!PotentialField("Ex").Confirm(lbeEx) || !PotentialField("E1").Confirm(lbeE1) ||
            !PotentialField("E2").Confirm(lbeE2) || !InputsAccepted())
            return;
        ComputeAddition();
    }
    // The steps go 0, 1, 2 and back to 0: Ex, E1, then E2 together with the computation. A refused
    // value returns above, before the step moves on. With typed potentials the step stays where it
    // is.
    if (!pnAdditionTag) bbSaveTag = (bbSaveTag + 1) % 3;
}

void TfmV0U9::pnAdditionDblClick() {
    pnAdditionTag = !pnAdditionTag;
    MessageBox(pnAdditionTag ? LoadStr(6349) : LoadStr(6350),
               TarvelApplication::Title(), MB_OK | MB_LAB_STYLE);
    // Step 2 is the one that computes, and typed potentials need no step that reads the line.
    if (pnAdditionTag) bbSaveTag = 2;
}

bool TfmV0U9::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnAddition && event->type() == QEvent::MouseButtonDblClick) {
        pnAdditionDblClick();
        // The double click ends here; other events go on to the base class.
        return true;
    }
    return TfmIonMeter::eventFilter(watched, event);
}

// ---- measuring ----

void TfmV0U9::OnMeasureStart() {
    TfmIonMeter::OnMeasureStart();
    // The potentials and what follows from them belong to one run. Co, Vo, Vx and dC are kept for
    // the next.
    for (QLineEdit* e : {lbeEx, lbeE1, lbeE2, lbeZ, lbeCx}) e->clear();
    bbSaveTag = 0;
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    tContinueCurve::Apply(Line0, Line0->Plot()->BottomAxis(), FMinX, FMaxX);
    // Follows Apply, because the fit reads the points the line holds at this moment.
    FitYAxisToValues();
    LineMarker0->SetVisible(false);
    StaticMarker0->SetVisible(false);
    // Hiding the button also blocks the markers, as Plot0MouseUp ignores clicks while it is
    // hidden.
    bb0->hide();
}

void TfmV0U9::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (!values || channel != 0) return;
    const double period = FFreq * 0.001 * 0.001;
    const int mode = tMarkedPoints::CurrentMode();
    for (double v : *values) {
        // Converted before averaging, so the mean is that of the quantity shown: indexes 2 and 4
        // as activity average to (0.01 + 0.0001) / 2 = 0.00505, whereas their mean index 3 would
        // give 0.001.
        FAverageSum += ToDisplayValue(v);
        // FAverageLeft counts down to the end of a group. The sum and the count are members, so a
        // group cut off by the end of one batch goes on in the next.
        if (--FAverageLeft != 0) continue;
        const int n = AverageCount();
        FAverageLeft = n;
        const double m = FAverageSum / n;
        // A point stands at the middle of its group's time, counted from the points already on the
        // line. With n = 10 and a period of 0.01, the first falls on 0.05 and the second on 0.15.
        const double timeX = Line0->Count() * n * period + n * period * 0.5;
        tEntryModePlacer::Place(mode, Line0, m, timeX, Tag, 0);
        if (Line0->Count() > 0) {
            const int i = Line0->Count() - 1;
            const QString value = ValueReadout(Plot0->LeftAxis()->ShownCaption(), 0, Line0, Line0->Y(i));
            stbData->showMessage(value + u'\t' + Plot0->BottomAxis()->ShownCaption() + QStringLiteral(" = ") +
                                 tStreamMarkers::ColumnText(Line0, true, FFormatX, Line0->X(i)));
        }
        FAverageSum = 0;
    }
    // The axes are adjusted once for the whole batch, by its last point, and not for each point
    // added.
    if (Line0->Count() > 0) {
        AdjustXAxis(Line0, Line0->X(Line0->Count() - 1));
        FitYAxisToValues();
        AdjustYAxis(Line0, Line0->Y(Line0->Count() - 1));
    }
}

void TfmV0U9::SetYLimits(double min, double max) {
    TfmIonMeter::SetYLimits(min, max);
    // Limits set from outside take precedence over the fit, until ShowSensorRange decides anew at
    // the next range reply.
    FYFitsValues = false;
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
}

void TfmV0U9::FitYAxisToValues() {
    // The sensor's index range spans several powers of ten as an activity or a concentration, so the
    // values of a run would fill a sliver of an axis over all of it: the axis spans the values shown,
    // a twentieth of their spread beyond each end, never below zero.
    double low = 0, high = 0;
    // Values that are not finite, which a strongly negative index can produce, leave the axis as
    // it is.
    if (!FYFitsValues || !Line0->GetYRange(low, high) || !std::isfinite(low) || !std::isfinite(high)) return;
    // Values from 2 to 4 give an axis from 1.9 to 4.1. From 0.01 to 1 the margin is 0.0495, and
    // the lower end of -0.0395 is raised to 0.
    const double margin = (high - low) * 0.05;
    Plot0->LeftAxis()->SetMinMax(std::max(0.0, low - margin), high + margin);
}

void TfmV0U9::ExportToList(QStringList* lines) {
    if (!lines) return;
    lines->append(Plot0->BottomAxis()->Caption() + u'\t' + Plot0->LeftAxis()->Caption());
    // The values in the readout's decimals; each column with one number of decimals.
    const qsizetype from = lines->size();
    const tFloatFormat x(FFormatX), y(ReadoutFormat(0));
    for (int i = 0; i < Line0->Count(); ++i) {
        QString line;
        x.AppendTo(line, Line0->X(i));
        line += u'\t';
        y.AppendTo(line, Line0->Y(i));
        lines->append(line);
    }
    // Starts at the first row of values, so the line of captions above them is not touched.
    tStreamExport::EvenDecimals(lines, from);
}

// ---- markers ----

void TfmV0U9::Plot0MouseUp(TMouseButton button, int pixelX, int) {
    // Markers are placed between runs only.
    if (bb0->isHidden()) return;
    Markers->MouseUp(button, pixelX);
}

void TfmV0U9::bb0Click() {
    QPointer<TfmV0U9> self(this);
    AddPointToTable(bb0, LineMarker0, StaticMarker0, Line0, true, nullptr, nullptr);
    // The window may be destroyed while the point is being added, and Tag is a member that needs
    // it alive.
    if (!self) return;
    tPointAddedNotice::Post(Tag);
}

void TfmV0U9::FormResize() {
    // The plot's geometry is relative to the panel that holds it, so it is shifted by that panel's
    // position: a plot at (0, 0) in a panel at (0, 40) is passed as starting at (0, 40).
    PlaceAddButton(Plot0->geometry().translated(Plot0->parentWidget()->pos()));
}

QJsonObject TfmV0U9::State() {
    QJsonArray ticks;
    // Takes the labels as text, which shows the number format in use, while "y" gives the ends of
    // the axis as numbers.
    for (const Tsp_XYPlot::TTickLabel& label : Plot0->TickLabels(Plot0->LeftAxis())) ticks.append(label.Text);
    return QJsonObject{{QStringLiteral("quantity"), cbCh0->currentText()},
                       {QStringLiteral("user"), tbCh0User->isChecked()},
                       {QStringLiteral("left"), Plot0->LeftAxis()->Caption()},
                       {QStringLiteral("y"), QJsonArray{Plot0->LeftAxis()->Min(), Plot0->LeftAxis()->Max()}},
                       {QStringLiteral("ticks"), ticks},
                       {QStringLiteral("line0"), LinePoints(Line0)},
                       {QStringLiteral("status"), stbData->currentMessage()},
                       {QStringLiteral("dC"), lbeDeltaC->text()},
                       {QStringLiteral("Z"), lbeZ->text()},
                       {QStringLiteral("Cx"), lbeCx->text()}};
}
