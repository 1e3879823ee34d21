/*
 * Runs a sensor with six sub-channels, each with its own plot, line, limits and averaging counters
 * in FSensors. Replies about limits, captions and units do not say which sub-channel they belong
 * to, so FSubChannel remembers the one last selected and the reply handlers file their values
 * under it; a selection must therefore precede its queries. During a run AddValues averages each
 * channel separately and PlacePoint adds the result to that channel's line. Rows that all six
 * lines have reached go to an optional text log, in the same form as the export.
 */
#include "TfmL547.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ActionList.h"
#include "BoxLanguage.h"
#include "Cp1251.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "LogFile.h"
#include "StringTable.h"
#include "TextFile.h"
#include "Timer.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tBarControls.h"
#include "tCommandRelay.h"
#include "tMarkedPoints.h"
#include "tPassReport.h"
#include "tPlotStyle.h"
#include "tStreamMarkers.h"

namespace {

// Values of tMarkedPoints::CurrentMode. PlacePoint treats a mode other than the last three as a
// plot against time.
enum { kAgainstTime = 0, kByPress = 1, kVariableStep = 2, kEnteredAbscissa = 3 };

// At least one decimal and at most three.
const QString kRowFormat = QStringLiteral("0.0##");

}  // namespace

TfmL547::TfmL547(QWidget* owner) : TfmDatCMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmL547"));
    CreateComponents();
    using W = TfmL547;
    AddRequestHandler(QStringLiteral("SUB_CHANNEL=?"), &W::OnGetSubChannel);
    AddCommandHandler(QStringLiteral("SUB_CHANNEL"), &W::OnSetSubChannel);
    // The log's name is taken once, at the start of a run, so the file button is locked until the
    // run ends.
    LockWhileMeasuring({sbFile});
    LockActionsWhileMeasuring();
}

TfmL547::~TfmL547() = default;

void TfmL547::CreateComponents() {
    // The cast is unchecked: the base must have given the window a vertical box layout.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    for (int i = 0; i < layout->count(); ++i)
        if (layout->itemAt(i)->spacerItem()) {
            // takeAt hands the item over to the caller, so it is deleted here. The loop ends at
            // once because the indexes after it have shifted. With the spacer gone, the plots take
            // up the free height.
            delete layout->takeAt(i);
            break;
        }
    // Two columns of three plots.
    auto* plots = new QWidget(this);
    plots->setObjectName(QStringLiteral("pnPlots"));
    auto* grid = new QGridLayout(plots);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    layout->insertWidget(1, plots, 1);
    for (int i = 0; i < kChannels; ++i) {
        SensorInfo& r = FSensors[i];
        auto* plot = new Tsp_XYPlot(plots);
        plot->setObjectName(QStringLiteral("Plot") + QString::number(i));
        plot->LeftAxis()->SetCaption(QStringLiteral("a, °"));
        plot->LeftAxis()->SetTicksCount(10);
        plot->BottomAxis()->SetCaption(QStringLiteral("t, с"));
        plot->BottomAxis()->SetTicksCount(11);
        // Fills downwards first: channel 4 goes to row 1, column 1.
        grid->addWidget(plot, i % 3, i / 3);
        r.Plot = plot;
        LockZoomWhileMeasuring({plot});
        r.Line = tPlotStyle::CreateLine(this, plot, QStringLiteral("Line") + QString::number(i), Qt::red);
        r.LineMarker = tStreamMarkers::Create(this, plot, QStringLiteral("LineMarker") + QString::number(i),
                                              QColor(255, 255, 0));
        r.StaticMarker =
            tStreamMarkers::CreateStatic(this, plot, QStringLiteral("StaticMarker") + QString::number(i));
        Plots[i] = plot;
    }

    // The interpolation list of this sensor has no mode converted in the program, and shows no mode
    // until the sensor tells it.
    cbInterpol->removeItem(kTableMode);
    cbInterpol->setCurrentIndex(-1);
    // Cuts the base's connection of this signal to the window; otherwise a choice would run the
    // base's handler as well as the one connected next.
    disconnect(cbInterpol, &QComboBox::activated, this, nullptr);
    connect(cbInterpol, &QComboBox::activated, this, [this] { cbInterpolChange(); });
    alCalibrate->SetExecute(acCalibrateTable, [this](QAction*) { acCalibrateTableExecute(); });

    cbChannel = new QComboBox(cbMDI);
    cbChannel->setObjectName(QStringLiteral("cbChannel"));
    // The index is sent as the sub-channel number by acCalibrateTableExecute, so the items must
    // stay in the order 0 to 5.
    cbChannel->addItems(
        {LoadStr(5341), LoadStr(5342), LoadStr(5343), LoadStr(5344), LoadStr(5345), LoadStr(5346)});
    cbChannel->setCurrentIndex(0);

    pnFile = new QWidget(cbMDI);
    pnFile->setObjectName(QStringLiteral("pnFile"));
    auto* fileRow = new QHBoxLayout(pnFile);
    fileRow->setContentsMargins(0, 0, 0, 0);
    auto* fileLabel = new QLabel(QStringLiteral("&Файл: "), pnFile);
    fileLabel->setObjectName(QStringLiteral("lbFile"));
    lbeFile = new QLineEdit(pnFile);
    lbeFile->setObjectName(QStringLiteral("lbeFile"));
    lbeFile->setReadOnly(true);
    fileLabel->setBuddy(lbeFile);
    sbFile = new QToolButton(pnFile);
    sbFile->setObjectName(QStringLiteral("sbFile"));
    sbFile->setText(QStringLiteral("..."));
    connect(sbFile, &QToolButton::clicked, this, [this] { sbFileClick(); });
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(lbeFile);
    fileRow->addWidget(sbFile);

    tBarControls::Place(this, cbChannel);
    tBarControls::Place(this, pnFile);
}

// ---- sub-channels and their replies ----

void TfmL547::OnSetSubChannel(const QString& request, const QString&, bool& handled) {
    // The number is read from the command itself, not from the reply: SUB_CHANNEL=3 makes 3
    // current. A query such as SUB_CHANNEL=? yields −1 and is left unhandled. There is no upper
    // bound here, so code that indexes FSensors with FSubChannel has to check the range first.
    const qsizetype eq = request.indexOf(u'=');
    const int v = eq < 0 ? -1 : StrToIntDef(TrimReply(request.mid(eq + 1)), -1);
    if (v == -1) return;
    FSubChannel = v;
    handled = true;
}

void TfmL547::OnGetSubChannel(const QString&, const QString& reply, bool& handled) {
    const int v = StrToIntDef(TrimReply(reply), -1);
    // The records are those of sub-channels 0 to 5; any other number is left to the other handlers.
    if (v < 0 || v >= kChannels) return;
    FSubChannel = v;
    handled = true;
}

void TfmL547::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    if (FCalibrate) FCalibrate->lbeMin->setText(TrimReply(reply));
    // While tmCalibrate is enabled the reply goes no further than the calibration window, and the
    // limit used for plotting stays as it was.
    if (!tmCalibrate->Enabled() && FSubChannel >= 0 && FSubChannel < kChannels)
        FSensors[FSubChannel].MinY = StrToFloatAnySep(TrimReply(reply));
    handled = true;
}

void TfmL547::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    if (FCalibrate) FCalibrate->lbeMax->setText(TrimReply(reply));
    if (!tmCalibrate->Enabled() && FSubChannel >= 0 && FSubChannel < kChannels)
        FSensors[FSubChannel].MaxY = StrToFloatAnySep(TrimReply(reply));
    handled = true;
}

void TfmL547::OnGetCaption(const QString&, const QString& reply, bool& handled) {
    FCaption = TrimReply(reply);
    // The axis is not touched yet: OnGetUnits builds its caption from this text and the units
    // together.
    if (FSubChannel >= 0 && FSubChannel < kChannels) FSensors[FSubChannel].Caption = FCaption;
    handled = true;
}

void TfmL547::OnGetUnits(const QString&, const QString& reply, bool& handled) {
    FUnits = TrimReply(reply);
    if (FSubChannel >= 0 && FSubChannel < kChannels) {
        SensorInfo& r = FSensors[FSubChannel];
        r.Units = FUnits;
        // The last of the four replies for a sub-channel, so the caption and both limits are
        // already stored and can be put on the axis here.
        SetSensorAxisCaption(r.Plot->LeftAxis(), FCaption, FUnits);
        r.Plot->LeftAxis()->SetMinMax(r.MinY, r.MaxY);
    }
    handled = true;
}

void TfmL547::SetYLimits(double min, double max) {
    TfmDatMeasureMDI::SetYLimits(min, max);
    if (FSubChannel < 0 || FSubChannel >= kChannels) return;
    // The record is updated along with the axis because OnMeasureStart sets the axis again from
    // the record.
    SensorInfo& r = FSensors[FSubChannel];
    r.MinY = min;
    r.MaxY = max;
    if (r.Plot) r.Plot->LeftAxis()->SetMinMax(FMinY, FMaxY);
}

// ---- start-up and modes ----

void TfmL547::AskSubChannels() {
    QPointer<TfmL547> self(this);
    // Five commands for each sub-channel, 30 in all. The guard is tested before each one, as the
    // window may be gone once SendCommand returns.
    for (int i = 0; i < kChannels; ++i) {
        if (!self) return;
        SendCommand(QStringLiteral("SUB_CHANNEL=") + QString::number(i), CMD_REPLY_NONE);
        // UNITS has to stay last: its handler draws the axis from what the other three replies
        // have stored.
        for (const char* query : {"MIN_VALUE=?", "MAX_VALUE=?", "CAPTION=?", "UNITS=?"}) {
            if (!self) return;
            SendCommand(QString::fromLatin1(query), CMD_REPLY_TEXT);
        }
    }
}

void TfmL547::Init() {
    LogLine(QStringLiteral("TfmL547::Init Start"));
    TfmDatCMeasureMDI::Init();
    QPointer<TfmL547> self(this);
    AskSubChannels();
    // AskSubChannels ends on sub-channel 5; this goes back to 0, the one cbChannel shows at first.
    if (self) SendCommand(QStringLiteral("SUB_CHANNEL=0"), CMD_REPLY_NONE);
    LogLine(QStringLiteral("TfmL547::Init Stop"));
}

void TfmL547::cbInterpolChange() {
    // In the order of the list's items once the table mode has been removed. With nothing selected
    // the index is −1 and no mode is sent.
    static const char* const modes[] = {"MODE=L", "MODE=S", "MODE=A"};
    const int index = cbInterpol->currentIndex();
    if (index >= 0 && index < 3) SendCommand(QString::fromLatin1(modes[index]), CMD_REPLY_NONE);
    // Every sub-channel reads differently in the new mode; the device stays on the last one.
    AskSubChannels();
}

void TfmL547::InitExperiment(const tMySensor& sensor) {
    // The base selects the experiment's mode and sends it; the sub-channels are then read anew.
    TfmDatCMeasureMDI::InitExperiment(sensor);
    AskSubChannels();
}

void TfmL547::acCalibrateTableExecute() {
    // Selected first, so that the calibration started by the base works on the sub-channel chosen
    // in the list.
    SendCommand(QStringLiteral("SUB_CHANNEL=") + QString::number(cbChannel->currentIndex()), CMD_REPLY_NONE);
    TfmDatCMeasureMDI::acCalibrateTableExecute();
}

void TfmL547::sbFileClick() {
    const QString filter = QStringLiteral("Текстовые файлы (*.txt);;CSV-файлы (*.csv);;Все файлы (*.*)");
    QString name = lbeFile->text();
    // With an answerer present the name comes through SaveFileDialog, and the file box below is
    // not opened.
    if (CurrentAnswerer()) {
        if (SaveFileDialog(name, QString(), filter, QStringLiteral("txt"))) lbeFile->setText(name);
        return;
    }
    // The log is written anew by every run, so choosing an existing file asks nothing.
    QFileDialog dialog(this, QString(), OfferedSavePath(name), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    SpeakFileBoxLanguage(&dialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        lbeFile->setText(dialog.selectedFiles().first());
        RememberSaveFolder(lbeFile->text());
    }
}

// ---- samples ----

void TfmL547::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (!values || channel >= kChannels) return;
    SensorInfo& r = FSensors[channel];
    const double period = FFreq * 0.001 * 0.001;
    for (double v : *values) {
        // Each channel has its own sum and countdown, so blocks of different lengths do not
        // disturb one another and a partial average waits for the channel's next block.
        r.AverageSum += v;
        if (--r.AverageLeft != 0) continue;
        const int n = AverageCount();
        r.AverageLeft = n;
        // The base's fields take over the state of whichever channel completed an average last.
        FAverageSum = r.AverageSum;
        FAverageLeft = n;
        // The start refuses a count below 1; no average completes with one.
        if (n >= 1) PlacePoint(channel, r.AverageSum / n, n, period);
        r.AverageSum = 0;
    }
    // An empty line has no newest point to mark or to scroll to.
    if (const int n = r.Line->Count(); n > 0) {
        r.LineMarker->SetTag(n - 1);
        AdjustXAxis(r.Line, r.Line->X(n - 1));
        AdjustYAxis(r.Line, r.Line->Y(n - 1));
    }
    // The list exists only during a run that was given a file name.
    if (FFileLines) UpdateLog();
}

void TfmL547::PlacePoint(int channel, double y, int count, double period) {
    Tsp_XYLine* line = FSensors[channel].Line;
    const int mode = tMarkedPoints::CurrentMode();
    if (mode != kByPress && mode != kVariableStep && mode != kEnteredAbscissa) {
        // The middle of the averaged span: with 10 samples and a period of 0.01 the first point
        // falls at 0.05 and the second at 0.15.
        line->AddXY(line->Count() * count * period + count * period / 2, y);
        return;
    }
    double x = 0;
    tMarkedPoints* site = tMarkedPoints::Instance();
    // One press has to reach all six lines, whose averages are completed one after another. The
    // channel that takes it raises every channel's flag and stores the abscissa; each channel then
    // lowers its own flag with its next average, so the six points share one x.
    if (site && site->TakeSavePoint(&x, static_cast<uint8_t>(Tag), 0)) {
        pressed_.fill(true);
        pressedAt_.fill(x);
    }
    const bool saved = pressed_[channel];
    if (saved) {
        x = pressedAt_[channel];
        pressed_[channel] = false;
    }
    const int n = line->Count();
    if (mode == kEnteredAbscissa) {
        if (saved) line->AddXY(x, y);
    } else if (n == 0 || saved) {
        line->AddXY(x, y);
    } else {
        // The newest point follows the live value until the user keeps it.
        line->ReplaceXY(n - 1, x, y);
    }
}

// ---- log file and export ----

QString TfmL547::LogHeader() const {
    QString header = QStringLiteral("t, с");
    // The columns follow the order of FSensors, as they do in LogRow.
    for (const SensorInfo& r : FSensors) header += u'\t' + r.Plot->LeftAxis()->Caption();
    return header;
}

int TfmL547::CompleteRows() const {
    int m = FSensors[0].Line->Count();
    // Channels complete their averages at different moments: with counts 5, 5, 4, 5, 5, 5 four
    // rows are complete.
    for (const SensorInfo& r : FSensors) m = std::min(m, r.Line->Count());
    return m;
}

QString TfmL547::LogRow(int j) const {
    // The abscissa is that of channel 0 and stands for the whole row. j must be below
    // CompleteRows, or some line has no such point.
    QString row = FormatFloat(FFormatX, FSensors[0].Line->X(j));
    for (const SensorInfo& r : FSensors) row += u'\t' + FormatFloat(kRowFormat, r.Line->Y(j));
    return row;
}

void TfmL547::UpdateLog() {
    const int m = CompleteRows();
    const bool first = FFileLines->isEmpty();
    if (first) FFileLines->append(LogHeader());
    // The header takes one entry of the list, so a list of four holds rows 0 to 2 and the next row
    // is 3.
    const int from = static_cast<int>(FFileLines->size()) - 1;
    // The first call goes on even without a complete row, so that the header is written.
    if (!first && from >= m) return;
    QByteArray bytes;
    if (first) bytes = cp1251::Encode(FFileLines->front()) + "\r\n";
    for (int j = from; j < m; ++j) {
        FFileLines->append(LogRow(j));
        bytes += cp1251::Encode(FFileLines->back()) + "\r\n";
    }
    // Empty after a failed write: rows are still collected in the list, but none goes to the file.
    if (logName_.isEmpty()) return;
    // The run's first block goes into a new file beside an older log, which it replaces once that block
    // is on the device; later blocks are added to its end. A failure leaves the file as it was before
    // the failing block.
    try {
        if (first) log_ = std::make_unique<textfile::tReplacingFile>(logName_);
        if (log_->write(bytes) != bytes.size()) {
            log_->Drop();
            throw EStreamError(log_->Failure());
        }
        if (first) log_->Commit();
    } catch (const Exception& e) {
        // The log stops here; the samples go on into the window. The box waits until the pass over the
        // devices' data is over, so that no device waits for the person.
        log_.reset();
        // Later calls are no longer the first and would not open the log again, so without this
        // they would write through the null log_.
        logName_.clear();
        ReportAfterPass(this, e.Message() + QStringLiteral("\r\n") + LoadStr(6389));
    }
}

void TfmL547::ExportToList(QStringList* lines) {
    if (!lines) return;
    const int m = CompleteRows();
    // Without a complete row nothing is added, not even the header.
    if (m <= 0) return;
    lines->append(LogHeader());
    for (int j = 0; j < m; ++j) lines->append(LogRow(j));
}

// ---- measuring ----

void TfmL547::OnMeasureStart() {
    TfmDatCMeasureMDI::OnMeasureStart();
    const int n = AverageCount();
    for (SensorInfo& r : FSensors) {
        for (Tsp_LineMarker* m : {r.LineMarker, r.StaticMarker}) {
            m->SetVisible(false);
            m->SetTag(0);
        }
        r.AverageSum = 0;
        // The countdown starts at the full count, so the first average of a run covers as many
        // samples as those after it.
        r.AverageLeft = n;
        r.Line->Clear();
        r.Plot->BottomAxis()->SetMinMax(FMinX, FMaxX);
        r.Plot->LeftAxis()->SetMinMax(r.MinY, r.MaxY);
    }
    // A press that some channel had not yet used must not place a point in the new run.
    pressed_.fill(false);
    log_.reset();
    FFileLines.reset();
    logName_ = lbeFile->text();
    // A fresh, empty list is what makes UpdateLog write the header and open the file on its first
    // call.
    if (!logName_.isEmpty()) FFileLines = std::make_unique<QStringList>();
}

void TfmL547::OnMeasureStop() {
    // With the list gone AddValues stops logging. Rows were written as they were completed, so
    // there is nothing left to save here.
    FFileLines.reset();
    log_.reset();
    logName_.clear();
    for (SensorInfo& r : FSensors) {
        r.StaticMarker->SetPosition(0);
        r.StaticMarker->SetTag(0);
    }
    TfmDatCMeasureMDI::OnMeasureStop();
}
