/*
 * Draws the channels of one device on a common plot from 0 to 100 percent, each channel scaled by
 * its own limits. AddValues receives the samples of one channel, averages them in groups, turns
 * the result into percents and lets PlacePoint put it on the curve as the chosen mode asks;
 * ReadoutsDue then decides when the labels and the value list follow. Markers, export and the
 * processing table go the other way through PercentToValue. An index into FChannels is also the
 * row in chList, whose check marks switch the lines. CreateComponents must run before the channels
 * are filled, because their lines and labels are cloned from Line0 and lb0.
 */
#include "TfmMultiChannel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetItem>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>

#include "ActionList.h"
#include "CloneComponent.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "StringTable.h"
#include "TValueListEditor.h"
#include "TfmPreProcessSetup.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tContinueCurve.h"
#include "tLegendBox.h"
#include "tNearestSample.h"
#include "tStreamMarkers.h"
#include "tTypedNumber.h"

namespace {

// The numbers are the entries' places in cbMode, offsets into the string table and, for the first
// three, indexes into the captions in ApplyMode, so the order cannot change on its own.
enum Mode {
    kTime = 0,
    kByPress = 1,
    kEnteredAbscissa = 2,
    kOneAgainstAnother = 3,
    kOneAgainstAnotherByPress = 4
};

// The modes in which the channels' readings are averaged.
bool AveragingMode(int mode) {
    return mode == kTime || mode == kOneAgainstAnother;
}

// The name of a mode (Mode), in the language in use.
QString ModeName(int mode) {
    // The five names take the consecutive string numbers 5404 to 5408.
    return LoadStr(5404 + mode);
}
constexpr int kModeCount = 5;

const QString kMotionBlock = QStringLiteral("R773");
// The smallest span ValueToPercent divides by, so that a channel with equal limits does not cause
// a division by zero.
constexpr double kSpanGuard = 1e-6;
constexpr double kLogFloor = 1e-6;
// The width a fixed table's status-bar labels start at; a reading wider than that widens its label.
constexpr int kFixedLabelWidth = 80;
// Where the status bar's labels start, the room between two of them and the room after the last.
constexpr int kLabelsLeft = 4;
constexpr int kLabelGap = 10;
constexpr int kLabelsRight = 2;

// The status bar's place in its row: as high as the rows its readings take at the width it is given,
// and never narrower than the widest reading.
class ReadingsItem : public QWidgetItem {
public:
    // Both functions are called again at every query of the layout, so the item follows the labels
    // without storing sizes. They reach into the window, which therefore has to outlive the item.
    ReadingsItem(QWidget* bar, std::function<int(int)> height, std::function<int()> leastWidth)
        : QWidgetItem(bar), height_(std::move(height)), leastWidth_(std::move(leastWidth)) {}
    bool hasHeightForWidth() const override { return !isEmpty(); }
    // The height function gives 0 while one row is enough, and then the widget's own hint decides.
    // With a hint of 20 and two rows of 15 pixels the function gives 34, and 34 wins.
    int heightForWidth(int width) const override {
        return std::max(QWidgetItem::sizeHint().height(), height_(width));
    }
    int minimumHeightForWidth(int width) const override { return heightForWidth(width); }
    QSize minimumSize() const override {
        QSize least = QWidgetItem::minimumSize();
        least.setWidth(std::max(least.width(), leastWidth_()));
        return least;
    }
    QSize sizeHint() const override { return QWidgetItem::sizeHint().expandedTo(minimumSize()); }
    // The height limit of the widget itself is lifted here; with it the layout could not grant the
    // room for further rows.
    QSize maximumSize() const override { return QSize(QWidgetItem::maximumSize().width(), QWIDGETSIZE_MAX); }

private:
    std::function<int(int)> height_;
    std::function<int()> leastWidth_;
};

}  // namespace

// The seven colours repeat, so channel 7 is red like channel 0. The index must not be negative,
// since the remainder would be negative too.
QColor TfmMultiChannel::ChannelColour(int channel) {
    static const QColor colours[] = {Qt::red,
                                     Qt::blue,
                                     QColor(0, 128, 0),
                                     QColor(255, 0, 255),
                                     QColor(128, 128, 0),
                                     QColor(0, 255, 255),
                                     QColor(128, 0, 128)};
    return colours[channel % 7];
}

QColor TfmMultiChannel::BlockColour(int index) {
    static const QColor colours[] = {Qt::red,           Qt::blue,          QColor(255, 0, 255),
                                     QColor(128, 0, 0), QColor(0, 0, 128), QColor(128, 0, 128)};
    return colours[index % 6];
}

// An empty fixedTable leaves the records to the caller of FillChannelControls and keeps the
// horizontal markers on offer. The order matters: fixedTable_ is set in the initialiser list
// because MakeFixedTable reaches methods that read it, and CreateComponents comes before anything
// that touches the boxes, the list or lb0.
TfmMultiChannel::TfmMultiChannel(QWidget* owner, const std::vector<tFixedChannel>& fixedTable, int logChannel)
    : TfmCalibratedSensor(owner), fixedTable_(!fixedTable.empty()), logChannel_(logChannel) {
    setObjectName(QStringLiteral("fmMultiChannel"));
    CreateComponents();
    SetYLimits(0, 100);
    LockWhileMeasuring({cbChannel});
    // The mode is chosen only without interpolation, the averaging only in the modes that average.
    LockWhileMeasuring(cbMode, [this] { return cbInterpol->currentIndex() == 0; });
    for (QWidget* averaging : {static_cast<QWidget*>(chAVG), static_cast<QWidget*>(edAVG)})
        LockWhileMeasuring(averaging, [this] { return AveragingMode(cbMode->currentIndex()); });
    RegisterChannelAnswers();
    if (fixedTable_) MakeFixedTable(fixedTable);
    connect(cbChannel, &QComboBox::activated, this, [this] { cbChannelChange(); });
    connect(cbInterpol, &QComboBox::activated, this, [this] { cbInterpolChange(); });
}

void TfmMultiChannel::MakeFixedTable(const std::vector<tFixedChannel>& table) {
    // A fixed table offers no horizontal markers.
    sbMarker->hide();
    lb0->resize(kFixedLabelWidth, lb0->sizeHint().height());
    FChannels.clear();
    for (const tFixedChannel& f : table) {
        tMultiSensorInfo record;
        record.Name = QString::fromUtf8(f.name);
        // The name is the program's own text and is therefore shown through
        // Tsp_Axis::ShownCaptionOf. Names without this flag are shown exactly as they were given.
        record.OwnName = true;
        record.Units = QString::fromUtf8(f.units);
        record.OwnCaption = true;
        record.Min = f.min;
        record.Max = f.max;
        if (f.line == 0) {
            record.Line = Line0;
            record.Label = lb0;
        } else {
            MakeChannelLine(record, f.line);
        }
        // The table's colour has to be set last, because MakeChannelLine has just given the line
        // the palette colour of its number.
        SetChannelColour(record, f.colour);
        FChannels.push_back(record);
    }

    Panel1->hide();
    cbChannel->clear();
    // The blocker lasts to the end of the method, so filling the list does not run
    // ApplyChannelChecks while some channels still lack their entries.
    const QSignalBlocker block(chList);
    chList->clear();
    for (const tMultiSensorInfo& c : FChannels) {
        cbChannel->addItem(c.Name);
        auto* item = new QListWidgetItem(c.Name, chList);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Checked);
        QLabel* label = c.Label;
        label->resize(kFixedLabelWidth, label->height());
        label->hide();
        // Panel1 stays hidden and hides its children with it; a label can be seen only after it
        // has moved to the status bar.
        label->setParent(stbData);
    }
    ShowChannelNames();
    // The entries must have their final texts by now, because the number of lines is worked out
    // from their widths.
    FitChannelList();
    LayoutChannelLabels();
    cbChannel->setCurrentIndex(FCurrentChannel);
    // Only a click on an entry's check box changes it.
    disconnect(chList, &QListWidget::itemClicked, this, nullptr);
}

TfmMultiChannel::~TfmMultiChannel() = default;

void TfmMultiChannel::CreateComponents() {
    tbYAxis->hide();
    Plot0->LeftAxis()->SetTicksCount(11);
    Plot0->LeftAxis()->SetCaption(QString());
    Plot0->OnDrawEnd = [this](Tsp_XYPlot* plot, TCanvas& canvas) { DrawLegend(plot, canvas); };

    // Line0 is styled before any channel is made because MakeChannelLine clones it, so the width
    // and the hidden round points pass to the other lines. The attributes are a copy and take
    // effect only when they are set back.
    TLineAttr line = Line0->LineAttr();
    line.Color = Qt::red;
    line.Width = 2;
    Line0->SetLineAttr(line);
    TPointAttr points = Line0->PointAttr();
    points.Kind = ptEllipse;
    points.Width = points.Height = 7;
    points.Visible = false;
    Line0->SetPointAttr(points);

    // The interpolation list offers the sensor's own conversions only.
    if (cbInterpol->count() > 3) cbInterpol->removeItem(kTableMode);
    // The constructor connects this class's cbInterpolChange, which calls the base version itself.
    // Left connected, the earlier slot would run as well.
    disconnect(cbInterpol, &QComboBox::activated, this, nullptr);

    chAVG->setChecked(false);
    chAVG->setMinimumWidth(90);  // at least 90 pixels, and never cutting its caption
    chAVG->show();
    // The Tag property keeps the averaging count while a mode without averaging shows "1" in the
    // edit; cbModeChange saves it and puts it back.
    edAVG->setProperty("Tag", 1);
    sbMarker->show();

    // Both casts are unchecked. They hold only while the control bar has a vertical layout whose
    // first item is a horizontal one.
    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
    cbChannel = new QComboBox(cbMDI);
    cbChannel->setObjectName(QStringLiteral("cbChannel"));
    cbMode = new QComboBox(cbMDI);
    cbMode->setObjectName(QStringLiteral("cbMode"));
    for (int m = 0; m < kModeCount; ++m) cbMode->addItem(ModeName(m));
    cbMode->setCurrentIndex(0);
    // The filter sees the mouse or key press before the box changes, which is when the old mode
    // has to be remembered.
    cbMode->installEventFilter(this);
    connect(cbMode, &QComboBox::activated, this, [this] { cbModeChange(); });

    alPoints = new TActionList(this);
    alPoints->setObjectName(QStringLiteral("alPoints"));
    // Space and Backspace are the main window's "Запомнить" and "Удалить", which work over every window
    // and may be enabled at the same time as these.
    acPointsSetPoint =
        alPoints->Add(QStringLiteral("acPointsSetPoint"), QStringLiteral("+"), Qt::SHIFT | Qt::Key_Space);
    acPointsSetPoint->setToolTip(QStringLiteral("Добавить точку на график"));
    acPointsDropPoint = alPoints->Add(QStringLiteral("acPointsDropPoint"), QStringLiteral("-"),
                                      Qt::SHIFT | Qt::Key_Backspace);
    acPointsDropPoint->setToolTip(QStringLiteral("Удалить последнюю точку"));
    for (QAction* a : {acPointsSetPoint, acPointsDropPoint})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    alPoints->SetExecute(acPointsSetPoint, [this](QAction*) { acPointsSetPointExecute(); });
    alPoints->SetExecute(acPointsDropPoint, [this](QAction*) { acPointsDropPointExecute(); });
    // Both actions stay off until a measurement starts in a mode that takes points on request.
    acPointsSetPoint->setEnabled(false);
    acPointsDropPoint->setEnabled(false);
    tlbPoints = new QToolBar(cbMDI);
    tlbPoints->setObjectName(QStringLiteral("tlbPoints"));
    tlbPoints->addAction(acPointsSetPoint);
    tlbPoints->addAction(acPointsDropPoint);
    // The shortcuts work only while the focus is in a widget that holds the action or in its
    // children. Adding the actions to the window itself makes that the whole window and not just
    // the small tool bar.
    addAction(acPointsSetPoint);
    addAction(acPointsDropPoint);
    // The new controls go in front of the row's last item. With five items cbChannel gets place 4,
    // cbMode 5 and tlbPoints 6, and the former last item moves to 7.
    const int at = firstRow->count() - 1;
    firstRow->insertWidget(at, cbChannel);
    // The plot's clicks and the add button read and write every channel, not Line0 alone.
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(button, x, y);
    };
    // Without this the earlier click handler would run beside bb0Click.
    disconnect(bb0, &QPushButton::clicked, this, nullptr);
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(); });
    firstRow->insertWidget(at + 1, cbMode);
    firstRow->insertWidget(at + 2, tlbPoints);

    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The place is read before the plot leaves the layout, so that the list row can take it and
    // the tabs can follow right below.
    const int plotAt = layout->indexOf(Plot0);
    layout->removeWidget(Plot0);
    chList = new QListWidget(this);
    chList->setObjectName(QStringLiteral("chList"));
    chList->setFlow(QListView::LeftToRight);
    chList->setWrapping(true);
    chList->setResizeMode(QListView::Adjust);
    chList->setFixedHeight(17);
    chList->setFrameShape(QFrame::NoFrame);
    chList->setBackgroundRole(QPalette::Button);
    chList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chList->installEventFilter(this);
    // A click on a check box changes the item first and is reported as a click afterwards.
    // chListClickCheck therefore clears chListTag before chListClick looks at it, and the entry is
    // not toggled twice.
    connect(chList, &QListWidget::itemChanged, this, [this] { chListClickCheck(); });
    connect(chList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { chListClick(item); });

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsChart = new QWidget(pcMain);
    tsChart->setObjectName(QStringLiteral("tsChart"));
    auto* chartLayout = new QVBoxLayout(tsChart);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(Plot0);
    tsData = new QWidget(pcMain);
    tsData->setObjectName(QStringLiteral("tsData"));
    tsData->installEventFilter(this);
    auto* dataLayout = new QVBoxLayout(tsData);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    vleData = new TValueListEditor(tsData);
    vleData->installEventFilter(this);
    vleData->setObjectName(QStringLiteral("vleData"));
    QFont big(QStringLiteral("Tahoma"));
    big.setPixelSize(32);
    vleData->setFont(big);
    vleData->verticalHeader()->setDefaultSectionSize(40);
    vleData->verticalHeader()->hide();
    // Each row is a channel's caption and its reading: the list shows no title row.
    vleData->horizontalHeader()->hide();
    vleData->setSelectionBehavior(QAbstractItemView::SelectRows);
    vleData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vleData->setBackgroundRole(QPalette::Button);
    vleData->setRowCount(0);
    dataLayout->addWidget(vleData);
    // The rows fit the page again whenever the channels change.
    connect(vleData->model(), &QAbstractItemModel::rowsInserted, this, [this] { tsDataResize(); });
    connect(vleData->model(), &QAbstractItemModel::rowsRemoved, this, [this] { tsDataResize(); });
    pcMain->addTab(tsChart, ModeName(kTime));
    pcMain->addTab(tsData, LoadStr(5409));
    // The add button stands at the height of the list's first line, over its right end: the list's
    // entries keep clear of it.
    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->setSpacing(0);
    listRow->addWidget(chList);
    listRow->addSpacing(bb0->width() + 10);
    layout->insertLayout(plotAt, listRow);
    layout->insertWidget(plotAt + 1, pcMain, 1);

    // The status bar grows a row for readings that do not fit beside each other.
    auto* status = static_cast<QBoxLayout*>(pnStatusBar->layout());
    const int barAt = status->indexOf(stbData);
    // Only the layout item is deleted here. A QWidgetItem does not own its widget, so stbData
    // lives on and is wrapped in the new item.
    delete status->takeAt(barAt);
    status->insertItem(barAt, new ReadingsItem(
                                  stbData, [this](int width) { return ReadingsHeight(width); },
                                  [this] { return ReadingsLeastWidth(); }));
    // A newly inserted item starts with no stretch, so the factor has to be given again.
    status->setStretch(barAt, 1);
    stbData->installEventFilter(this);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->hide();
    lb0 = new QLabel(Panel1);
    lb0->setObjectName(QStringLiteral("lb0"));
}

// ---- scale ----

bool TfmMultiChannel::IsLogChannel(int channel) const {
    // ValueToPercent and PercentToValue both ask here, so a point is read back on the same scale
    // it was drawn on. The first test goes by the channel's place, the second by its HwName.
    return channel == logChannel_ || FChannels[static_cast<size_t>(channel)].HwName == u"G079";
}

// On a linear channel from -50 to 150 a value of 0 gives (0 + 50) * 100 / 200 = 25 percent. A
// logarithmic channel runs from 1 at 0 percent to Max at 100 and does not use Min: with Max 1000 a
// value of 10 gives about 33.3. Nothing is clamped, so a value of 200 on the first channel lies at
// 125 percent.
double TfmMultiChannel::ValueToPercent(double value, int channel) const {
    const tMultiSensorInfo& c = FChannels[static_cast<size_t>(channel)];
    double min = c.Min, max = c.Max;
    if (IsLogChannel(channel)) {
        value = value > kLogFloor ? std::log(value) : kLogFloor;
        min = 0;
        max = std::log(max);
    }
    double span = max - min;
    if (std::abs(span) < kSpanGuard) span = kSpanGuard;
    return (value - min) * 100 / span;
}

double TfmMultiChannel::PercentToValue(double percent, int channel) const {
    const tMultiSensorInfo& c = FChannels[static_cast<size_t>(channel)];
    if (IsLogChannel(channel)) return std::exp(percent * std::log(c.Max) / 100);
    return c.Min + percent * (c.Max - c.Min) / 100;
}

// ---- channel lines and labels ----

void TfmMultiChannel::SetChannelColour(tMultiSensorInfo& record, const QColor& colour) {
    // Line and Label must be set in the record already. The curve, its points and the label text
    // share one colour, which is what ties a reading in the status bar to its curve.
    TLineAttr line = record.Line->LineAttr();
    line.Color = colour;
    record.Line->SetLineAttr(line);
    TPointAttr points = record.Line->PointAttr();
    points.Color = colour;
    points.BorderColor = colour;
    record.Line->SetPointAttr(points);
    QPalette p = record.Label->palette();
    p.setColor(QPalette::WindowText, colour);
    record.Label->setPalette(p);
}

// The number i sets the object names (Line3 and lb3 for 3) and the first colour. The window owns
// the line; the label starts in the hidden Panel1 and is moved to the status bar when the controls
// are filled.
void TfmMultiChannel::MakeChannelLine(tMultiSensorInfo& record, int i) {
    auto* line = new Tsp_XYLine(this);
    CloneComponent(Line0, line);
    line->setObjectName(QStringLiteral("Line") + QString::number(i));
    auto* label = new QLabel(Panel1);
    CloneComponent(lb0, label);
    label->setObjectName(QStringLiteral("lb") + QString::number(i));
    record.Line = line;
    record.Label = label;
    SetChannelColour(record, ChannelColour(i));
}

// FChannels must be complete before the call. The combo texts need not match the channels one to
// one, so they are kept as given, with the flags that mark the program's own ones;
// ShowChannelNames translates from these originals each time and not from the text on display.
void TfmMultiChannel::FillChannelControls(const QStringList& comboItems, const QList<bool>& ownItems) {
    Panel1->hide();
    comboItems_ = comboItems;
    ownComboItems_ = ownItems;
    cbChannel->clear();
    cbChannel->addItems(comboItems);
    {
        const QSignalBlocker block(chList);
        chList->clear();
        for (const tMultiSensorInfo& c : FChannels) {
            auto* item = new QListWidgetItem(c.Name, chList);
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            item->setCheckState(Qt::Checked);
        }
    }
    ShowChannelNames();
    FitChannelList();
    ShowValueRows(false);
    for (tMultiSensorInfo& c : FChannels) {
        c.Label->hide();
        // The label leaves Panel1 hidden and comes into view with the first reading, in
        // RefreshReadouts or when a marker is placed.
        c.Label->setParent(stbData);
        c.Line->SetLegend(c.LegendParts());
    }
    LayoutChannelLabels();
}

// Repeats the list's own wrapping to learn how many lines it needs. Three entries of 80 pixels in
// a width of 200 reach 160 after two, the third would end at 240, so it opens a second line and
// the list becomes two lines high. An empty list keeps one line of 17 pixels.
void TfmMultiChannel::FitChannelList() {
    const int width = chList->width() - 2 * chList->frameWidth();
    int x = 0, lines = 0, lineHeight = 17;
    for (int i = 0; i < chList->count(); ++i) {
        const QSize entry = chList->sizeHintForIndex(chList->model()->index(i, 0));
        lineHeight = entry.height();
        // The test x > 0 keeps an entry wider than the whole list on its current line; otherwise
        // an empty line would be counted before it.
        if (lines == 0 || (x > 0 && x + entry.width() > width)) {
            ++lines;
            x = 0;
        }
        x += entry.width();
    }
    chList->setFixedHeight(std::max(1, lines) * lineHeight + 2 * chList->frameWidth());
}

void TfmMultiChannel::LayoutChannelLabels() {
    for (const tMultiSensorInfo& c : FChannels) {
        QLabel* l = c.Label;
        // A label only ever grows. One that is 80 wide with a text of 94 becomes 95 and stays so
        // when the text shrinks to 70, so the labels beside it do not jump as the digits change.
        const int textWidth = l->fontMetrics().boundingRect(QRect(), Qt::AlignLeft, l->text()).width() + 1;
        // as high as its line of text, so that the rows stand close
        const QSize size(std::max(l->width(), textWidth), l->sizeHint().height());
        if (l->size() != size) l->resize(size);
    }
    // Before the bar is laid out its width is none of the window's: the labels stand on one row.
    const int rows = ReadingRows(stbData->isVisible() ? stbData->width() : INT_MAX, true);
    const int least = ReadingsLeastWidth();
    // updateGeometry can resize the bar, and the event filter then calls this method again. Asking
    // only when the row count or the least width has changed ends that circle.
    if (rows != readingRows_ || least != readingsWidth_) {
        readingRows_ = rows;
        readingsWidth_ = least;
        stbData->updateGeometry();
    }
}

// A ticked channel gets its place before its first reading, while its label is still hidden, so
// the row does not shift when the readings arrive. isHidden is asked and not isVisible, because
// the latter is also false while the window itself is not shown.
bool TfmMultiChannel::TakesRoom(size_t channel) const {
    if (!FChannels[channel].Label->isHidden()) return true;
    const QListWidgetItem* entry =
        channel < static_cast<size_t>(chList->count()) ? chList->item(static_cast<int>(channel)) : nullptr;
    return entry && entry->checkState() == Qt::Checked;
}

int TfmMultiChannel::ReadingRowHeight() const {
    int rowHeight = 0;
    for (size_t i = 0; i < FChannels.size(); ++i)
        if (TakesRoom(i)) rowHeight = std::max(rowHeight, FChannels[i].Label->height());
    return rowHeight;
}

// Walks the labels from left to right and breaks the row when one would pass the right end. In a
// width of 300 with labels of 80, three stand at 4, 94 and 184; the fourth would end at 354,
// beyond 298, and starts the second row. With place false nothing is moved and only the count is
// returned.
int TfmMultiChannel::ReadingRows(int width, bool place) const {
    const int rowHeight = ReadingRowHeight();
    // The first pass counts the rows, the second places the labels in them.
    int rows = 1;
    for (int pass = 0; pass < (place ? 2 : 1); ++pass) {
        // Several rows are centred as a block: two rows of 15 in a bar of 40 start at 5 and 20.
        // Rows higher than the bar start at its top edge and not above it.
        const int top = rows > 1 ? std::max(0, (stbData->height() - rows * rowHeight) / 2)
                                 : (stbData->height() - rowHeight) / 2;
        int x = kLabelsLeft, row = 0;
        for (size_t i = 0; i < FChannels.size(); ++i) {
            QLabel* l = FChannels[i].Label;
            const bool room = TakesRoom(i);
            // A label wider than the bar stays at the start of its row, where a break would only
            // leave an empty row behind. INT_MAX stands for an unknown width and switches the
            // breaks off.
            if (room && x > kLabelsLeft && width != INT_MAX && x + l->width() > width - kLabelsRight) {
                x = kLabelsLeft;
                ++row;
            }
            if (pass == 1) {
                const int y = rows > 1 ? top + row * rowHeight + (rowHeight - l->height()) / 2
                                       : (stbData->height() - l->height()) / 2;
                l->move(x, y);
            }
            // A channel that takes no room leaves x as it is, so the next label stands on the same
            // spot; its own label is hidden.
            if (room) x += l->width() + kLabelGap;
        }
        rows = row + 1;
    }
    return rows;
}

int TfmMultiChannel::ReadingsHeight(int width) const {
    // Only counted, not placed: the layout may ask about widths it will not use in the end.
    const int rows = ReadingRows(width, false);
    // The bar's own margins above and below its one row.
    return rows > 1 ? rows * ReadingRowHeight() + 4 : 0;
}

// The widest label must fit on a row of its own: 120 pixels give 4 + 120 + 2 = 126. With no label
// to show the result is 0 and sets no limit.
int TfmMultiChannel::ReadingsLeastWidth() const {
    int widest = 0;
    for (size_t i = 0; i < FChannels.size(); ++i)
        if (TakesRoom(i)) widest = std::max(widest, FChannels[i].Label->width());
    return widest > 0 ? kLabelsLeft + widest + kLabelsRight : 0;
}

void TfmMultiChannel::UpdateCalibrationActions() {
    // The range is tested first because FCurrentChannel is used as an index right after it.
    const bool on = FCurrentChannel >= 0 && FCurrentChannel < static_cast<int>(FChannels.size()) &&
                    FChannels[static_cast<size_t>(FCurrentChannel)].Calibratable;
    for (QAction* a : alCalibrate->Actions()) a->setEnabled(on);
}

void TfmMultiChannel::DrawLegend(Tsp_XYPlot* plot, TCanvas& canvas) {
    tLegendBox::Draw(plot, canvas);
}

// ---- values ----

bool TfmMultiChannel::Shown(const tMultiSensorInfo& c) const {
    // A line that serves as the X axis is switched off and not drawn, but its readings still count
    // as shown.
    return c.Line->Active() || c.Line == FXLine;
}

QString TfmMultiChannel::CaptionWithUnits(const tMultiSensorInfo& c) {
    return c.Units.isEmpty() ? c.Caption : c.Caption + QStringLiteral(", ") + c.Units;
}

// Line0 need not belong to channel 0, since a fixed table gives its lines by number. Callers have
// to expect -1.
int TfmMultiChannel::Line0Channel() const {
    for (size_t i = 0; i < FChannels.size(); ++i)
        if (FChannels[i].Line == Line0) return static_cast<int>(i);
    return -1;
}

// Falls back to the base caption for a channel other than 0, for a single channel and for an empty
// caption. The result holds the text as stored, the text as shown, and a flag that is true when
// the caption is not the program's own, the same case in which ShownCaptionWithUnits leaves it
// unchanged.
TfmMeasureMDI::tQuantityCaption TfmMultiChannel::DependencyCaption(int channel) const {
    // The channel Line0 plots names the quantity; a table of one channel keeps the plot's caption.
    if (const int i = Line0Channel(); channel == 0 && FChannels.size() > 1 && i >= 0)
        if (const tMultiSensorInfo& c = FChannels[static_cast<size_t>(i)]; !CaptionWithUnits(c).isEmpty())
            return {CaptionWithUnits(c), ShownCaptionWithUnits(c), !(c.OwnCaption || fixedTable_)};
    return TfmCalibratedSensor::DependencyCaption(channel);
}

bool TfmMultiChannel::DependencyRange(int channel, double* min, double* max) const {
    if (const int i = Line0Channel(); channel == 0 && i >= 0) {
        *min = FChannels[static_cast<size_t>(i)].Min;
        *max = FChannels[static_cast<size_t>(i)].Max;
        return true;
    }
    return TfmCalibratedSensor::DependencyRange(channel, min, max);
}

// The newest point of Line0 is turned back from percents into the units of its channel. The value
// pointer may be null when the caller only wants to know whether there is a point.
bool TfmMultiChannel::DependencyValue(int channel, double* value) {
    if (const int i = Line0Channel(); channel == 0 && i >= 0) {
        if (Line0->Count() == 0) return false;
        if (value) *value = PercentToValue(Line0->Y(Line0->Count() - 1), i);
        return true;
    }
    return TfmCalibratedSensor::DependencyValue(channel, value);
}

QString TfmMultiChannel::ShownCaptionWithUnits(const tMultiSensorInfo& c) const {
    const QString text = CaptionWithUnits(c);
    return c.OwnCaption || fixedTable_ ? Tsp_Axis::ShownCaptionOf(text) : text;
}

// A caption "U", units "V" and value "3.2" give "U, V=3.2" and three spaces. Where both caption
// and units are empty, the channel's name stands in, except in a fixed table, whose text then
// starts with the equals sign.
QString TfmMultiChannel::ReadingText(const tMultiSensorInfo& c, const QString& value) const {
    QString text = ShownCaptionWithUnits(c);
    if (text.isEmpty() && !fixedTable_) text = c.OwnName ? Tsp_Axis::ShownCaptionOf(c.Name) : c.Name;
    return text + QStringLiteral("=") + value + QStringLiteral("   ");
}

// Takes a block of samples of one channel and places one point for each full group. With a count
// of 4 the samples 1, 2, 3 and 6 add up to 12 and plot as 3. With averaging off the sum holds only
// the newest sample, so the same group plots its last value, 6. A channel number beyond the table
// is ignored.
void TfmMultiChannel::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (!values || channel >= FChannels.size()) return;
    // FFreq is the sampling period in microseconds in spite of its name: 10000 gives 0.01 seconds,
    // the unit of the time axis.
    const double period = FFreq * 0.001 * 0.001;
    tMultiSensorInfo& c = FChannels[channel];
    const bool averaging = chAVG->isChecked();
    for (double s : *values) {
        if (averaging)
            c.AverageSum += s;
        else
            c.AverageSum = s;
        // The readouts take the raw sample, not the group's average.
        c.LastValue = s;
        // The countdown lives in the record, so a group can begin in one block and end in a later
        // one.
        if (--c.AverageLeft != 0) continue;
        // The edit is locked while measuring and the start refuses a count below 1.
        const int k = std::max(1, StrToIntDef(edAVG->text(), 1));
        c.AverageLeft = k;
        // The division by k below serves both cases, so a single value is multiplied by k
        // beforehand.
        if (!averaging) c.AverageSum = k * c.AverageSum;
        PlacePoint(channel, ValueToPercent(c.AverageSum / k, channel), period, k);
        c.AverageSum = 0;
        if (FPointRequested) c.PointTaken = true;
        // A request stays open until the last channel has placed its point, which gives the
        // channels before it the chance to add theirs. The marks are then cleared for the next
        // request.
        if (channel + 1u == FChannels.size()) {
            FPointRequested = false;
            for (tMultiSensorInfo& r : FChannels) r.PointTaken = false;
        }
    }
    if (c.Line->Count() > 0) AdjustXAxis(c.Line, c.Line->X(c.Line->Count() - 1));
    if (ReadoutsDue(channel)) RefreshReadouts();
}

// Without a fixed table a round ends when the channel number drops. Blocks from channels 0, 1, 2,
// 0 give true at the second 0, when the values of the first round are in. A fixed table needs no
// memory, since its last channel closes the round.
bool TfmMultiChannel::ReadoutsDue(unsigned char channel) {
    if (fixedTable_) return channel + 1u == FChannels.size();
    const bool due = channel < previousChannel_;
    previousChannel_ = channel;
    return due;
}

// y is in percents and count is the number of samples behind the point. In the modes that take
// points on request the last point keeps following the new averages, and a further point is added
// only while a request is open that this channel has not served yet.
void TfmMultiChannel::PlacePoint(int channel, double y, double period, int count) {
    tMultiSensorInfo& c = FChannels[static_cast<size_t>(channel)];
    Tsp_XYLine* line = c.Line;
    const int n = line->Count();
    const bool live = !FPointRequested || c.PointTaken;  // the last point follows the average
    auto append = [&](double x, double v, bool quick) {
        if (quick && n > 0)
            line->QuickAddXY(x, v);
        else
            line->AddXY(x, v);
    };
    switch (cbMode->currentIndex()) {
        case kTime:
            // The point stands in the middle of its group. With 4 samples of 0.01 s the first lies
            // at 0.5 * 4 * 0.01 = 0.02 s and the second at 0.06 s.
            append((n + 0.5) * count * period, y, true);
            break;
        case kByPress:
            if (n == 0)
                line->AddXY(FAbscissa, y);
            else if (live)
                line->ReplaceXY(n - 1, line->X(n - 1), y);
            else
                line->AddXY(FAbscissa, y);
            break;
        case kEnteredAbscissa:
            if (n == 0) {
                line->AddXY(FAbscissa, y);
            } else if (live) {
                line->ReplaceXY(n - 1, line->X(n - 1), y);
            } else {
                // The typed number belongs to the point that was moving until now. After 5 is
                // entered that point is fixed at x = 5, and a new one starts at the same place and
                // moves on from there with the next averages.
                line->ReplaceXY(n - 1, FAbscissa, y);
                line->AddXY(FAbscissa, y);
            }
            break;
        case kOneAgainstAnother:
            if (line == FXLine) {
                // The X channel stores its own percent so that the other lines can read its newest
                // value from its last point.
                append(y, y, true);
            } else if (FXLine && FXLine->Count() > 0) {
                // X is in the units of the X channel, because the axis runs from that channel's
                // Min to its Max; the tag holds its number. A channel that comes before the X
                // channel in a round is paired with the X value of the round before, and while
                // there is no X value yet the reading is dropped.
                append(PercentToValue(FXLine->Y(FXLine->Count() - 1), FXLine->Tag()), y, true);
            }
            break;
        case kOneAgainstAnotherByPress: {
            double x = y;
            if (line != FXLine) {
                if (!FXLine || FXLine->Count() == 0) break;
                x = PercentToValue(FXLine->Y(FXLine->Count() - 1), FXLine->Tag());
            }
            // As long as no new point is wanted, both coordinates follow the readings, so the last
            // point moves freely over the plot.
            if (n > 0 && live)
                line->ReplaceXY(n - 1, x, y);
            else
                line->AddXY(x, y);
            break;
        }
        default:
            break;
    }
}

// The row number counts shown channels only: with channel 1 switched off, channel 2 fills row 1.
// ShowValueRows must have made the rows in this same order.
void TfmMultiChannel::RefreshReadouts() {
    // Repainting is held back until the list is filled, so it is painted once and not cell by
    // cell.
    vleData->setUpdatesEnabled(false);
    int row = 0;
    for (tMultiSensorInfo& c : FChannels) {
        const bool shown = Shown(c);
        c.Label->setVisible(shown);
        if (!shown) continue;
        const QString value = FormatFloat(c.Format, c.LastValue);
        c.Label->setText(ReadingText(c, value));
        if (row < vleData->rowCount()) {
            QTableWidgetItem* cell = vleData->item(row, 1);
            if (!cell) vleData->setItem(row, 1, cell = new QTableWidgetItem);
            if (cell->text() != value) cell->setText(value);
            ++row;
        }
    }
    vleData->setUpdatesEnabled(true);
    // The new texts may be wider than their labels, so the places are worked out after all of them
    // are set.
    LayoutChannelLabels();
}

void TfmMultiChannel::RebuildLegend(int channel) {
    if (channel < 0 || channel >= static_cast<int>(FChannels.size())) return;
    const tMultiSensorInfo& c = FChannels[static_cast<size_t>(channel)];
    if (c.Line) c.Line->SetLegend(c.LegendParts());
}

// ---- a fixed table's start-up and channel choice ----

void TfmMultiChannel::Init() {
    // The stream window's start-up only; its channel answers land in channel 0, selected now.
    TfmDatMeasureMDI::Init();
    for (size_t i = 0; i < FChannels.size(); ++i) {
        // Calibratable is read a few lines below, so the answer to this command has to be dealt
        // with before SendCommand returns.
        SendCommand(QStringLiteral("SRC_CHANNEL=") + QString::number(i), CMD_REPLY_NONE);
        const int row = static_cast<int>(i);
        if (row >= chList->count()) continue;
        switch (cbInterpol->currentIndex()) {
            case 0:
                SetCheck(row, true);
                break;
            case 2:
                SetCheck(row, FChannels[i].Calibratable);
                if (!FChannels[i].Calibratable) SetEntryEnabled(row, false);
                break;
            default:
                break;
        }
    }
}

void TfmMultiChannel::cbChannelChange() {
    const int entry = cbChannel->currentIndex();
    if (entry >= 0) SendCommand(QStringLiteral("SRC_CHANNEL=") + QString::number(entry), CMD_REPLY_NONE);
}

void TfmMultiChannel::cbInterpolChange() {
    // Both indexes are read before a command goes out. The loop selects every channel in turn, and
    // the saved index brings the box and the device back to the user's choice.
    const int shown = cbChannel->currentIndex();
    const int m = cbInterpol->currentIndex();
    TfmDatCMeasureMDI::cbInterpolChange();
    for (size_t i = 0; i < FChannels.size(); ++i) {
        SendCommand(QStringLiteral("SRC_CHANNEL=") + QString::number(i), CMD_REPLY_NONE);
        if (m != 0 && m != 2) continue;
        // Conversion 0 switches all lines on; conversion 2 only those whose channel has a
        // calibration table.
        const bool on = m == 0 || FChannels[i].Calibratable;
        FChannels[i].Line->SetActive(on);
        if (static_cast<int>(i) < chList->count()) SetCheck(static_cast<int>(i), on);
    }
    // The calibration actions and the table dialogs act on the selected channel: the one shown.
    if (shown >= 0) SendCommand(QStringLiteral("SRC_CHANNEL=") + QString::number(shown), CMD_REPLY_NONE);
    cbChannel->setCurrentIndex(shown);
    {
        const QSignalBlocker block(cbMode);
        cbMode->setCurrentIndex(0);
    }
    cbMode->setEnabled(m == 0);
    // SetCheck is silent, so the check handler is called by hand to set the entries' locks, the
    // lines and the value rows.
    chListClickCheck();
}

// ---- markers, readouts and export ----

bool TfmMultiChannel::IsMotionBlock(int channel) const {
    return FChannels[static_cast<size_t>(channel)].HwName == kMotionBlock;
}

// The markers stand on the samples of this line. PlaceLineMarker and PlaceStaticMarker use it
// without a null test, so they may be called only with an index that NearestSample has just
// returned.
const Tsp_XYLine* TfmMultiChannel::ReferenceLine() const {
    for (const tMultiSensorInfo& c : FChannels)
        if (c.Line->Active()) return c.Line;
    return nullptr;
}

int TfmMultiChannel::NearestSample(double x) const {
    const Tsp_XYLine* reference = ReferenceLine();
    return reference ? tNearestSample::Find(reference, x) : -1;
}

QString TfmMultiChannel::ValueAt(int channel, int k) const {
    const Tsp_XYLine* line = FChannels[static_cast<size_t>(channel)].Line;
    // A line that ended before the sample (a stop between two channels' blocks) has no value there.
    if (k < 0 || k >= line->Count()) return QString();
    return FormatFloat(FChannels[static_cast<size_t>(channel)].Format, PercentToValue(line->Y(k), channel));
}

// Puts the moving marker on sample k and reads each shown channel there, converted from percents.
// announce is false when another window's marker is being followed, so that the move is not posted
// again.
void TfmMultiChannel::PlaceLineMarker(int k, bool announce) {
    const double x = ReferenceLine()->X(k);
    LineMarker0->SetPosition(x);
    LineMarker0->SetVisible(true);
    // ExportToList takes the sample's index from the tag, which spares a second search by
    // position.
    LineMarker0->SetTag(k);
    QString readout;
    for (size_t i = 0; i < FChannels.size(); ++i) {
        tMultiSensorInfo& c = FChannels[i];
        const bool shown = Shown(c);
        c.Label->setVisible(shown);
        if (!shown) continue;
        const QString text = ReadingText(c, ValueAt(static_cast<int>(i), k));
        c.Label->setText(text);
        readout += text + QStringLiteral("\r\n");
    }
    readout += tStreamMarkers::TimeLines(Plot0->BottomAxis()->ShownCaption(), FFormatX, x, StaticMarker0,
                                         &FormatFloat);
    lbData->setText(readout);
    lbData->show();
    LayoutChannelLabels();
    if (announce) PostMarkerMoved(LineMarker0);
}

void TfmMultiChannel::PlaceStaticMarker(int k, bool announce) {
    StaticMarker0->SetPosition(ReferenceLine()->X(k));
    StaticMarker0->SetVisible(true);
    StaticMarker0->SetTag(k);
    // The text below relates the two markers to each other, so both have to be seen.
    LineMarker0->SetVisible(true);
    lbData->setText(tStreamMarkers::ReferenceText(Plot0->BottomAxis()->ShownCaption(), FFormatX, LineMarker0,
                                                  StaticMarker0, &FormatFloat));
    lbData->show();
    if (announce) PostMarkerMoved(StaticMarker0);
}

// Writes what a horizontal level means in each shown channel. With both horizontal markers visible
// it is the difference between them, otherwise the value at the level given in percents.
void TfmMultiChannel::ShowLevels(double level) {
    const bool two = hLineMarker0->Visible() && hStaticMarker0->Visible();
    const double upper = hLineMarker0->Position();
    const double lower = hStaticMarker0->Position();
    // Each level is converted before the subtraction. On a channel from 10 to 60 the levels 80 and
    // 20 are 50 and 20, a difference of 30; converting the 60 percent between them would give 40.
    // On a logarithmic scale the error would be larger still.
    auto value = [&](int channel) {
        return two ? PercentToValue(upper, channel) - PercentToValue(lower, channel)
                   : PercentToValue(level, channel);
    };
    const int n = static_cast<int>(FChannels.size());
    QString readout;
    for (int i = 0; i < n;) {
        if (IsMotionBlock(i)) {
            // The block reads as two groups, acceleration (its channels 0 to 2) and angular rate (3 to 5).
            const int end = std::min(i + 6, n);
            bool groupShown[2] = {false, false};
            for (int j = i; j < end; ++j) {
                tMultiSensorInfo& c = FChannels[static_cast<size_t>(j)];
                const bool shown = Shown(c);
                c.Label->setVisible(shown);
                if (!shown) continue;
                // Channels 0 to 2 of the block divide to 0 and channels 3 to 5 to 1, so one shown
                // axis is enough to give its group a line.
                groupShown[(j - i) / 3] = true;
                c.Label->setText(ReadingText(c, FormatFloat(c.Format, value(j))));
            }
            const QString& format = FChannels[static_cast<size_t>(i)].Format;
            // The magnitudes' quantities as a plot shows them.
            const QString difference = two ? QStringLiteral(" d") : QString();
            // One line stands for the three axes, worked out on the scale of the group's first
            // channel.
            if (groupShown[0])
                readout += difference + Tsp_Axis::ShownCaptionOf(QStringLiteral("a, м/с^2")) + u'=' +
                           FormatFloat(format, value(i)) + QStringLiteral("\r\n");
            // This flag can be set only if the table reaches channel i + 3, so the index is in
            // range even for a block cut short by the end of the table.
            if (groupShown[1])
                readout += difference + Tsp_Axis::ShownCaptionOf(QStringLiteral("w, рад/с")) + u'=' +
                           FormatFloat(format, value(i + 3)) + QStringLiteral("\r\n");
            i = end;
            continue;
        }
        tMultiSensorInfo& c = FChannels[static_cast<size_t>(i)];
        const bool shown = Shown(c);
        c.Label->setVisible(shown);
        if (shown) {
            const QString number = FormatFloat(c.Format, value(i));
            const QString text =
                two ? QStringLiteral(" d") + ShownCaptionWithUnits(c) + u'=' + number + QStringLiteral("   ")
                    : ReadingText(c, number);
            c.Label->setText(text);
            readout += text + QStringLiteral("\r\n");
        }
        ++i;
    }
    lbData->setText(readout);
    LayoutChannelLabels();
}

// Clicks count only while the add button is shown. With the horizontal markers switched on the
// click is used up there and y sets the level in percents; otherwise x is moved to the nearest
// sample and the left button places the moving marker, the right one the static marker.
void TfmMultiChannel::Plot0MouseUp(TMouseButton button, int x, int y) {
    if (bb0->isHidden()) return;
    if (!fixedTable_ && sbMarker->isChecked()) {
        const double level = Plot0->LeftAxis()->ValueFromPixel(y);
        if (button == mbLeft) {
            hLineMarker0->SetPosition(level);
            hLineMarker0->SetVisible(true);
        } else if (button == mbRight) {
            hStaticMarker0->SetPosition(level);
            hStaticMarker0->SetVisible(true);
        }
        lbData->show();
        ShowLevels(level);
        return;
    }
    if (button != mbLeft && button != mbRight) return;
    const int k = NearestSample(Plot0->BottomAxis()->ValueFromPixel(x));
    // Without an active line there is no sample to stand on, and the click changes nothing.
    if (k < 0) return;
    if (button == mbLeft)
        PlaceLineMarker(k, true);
    else
        PlaceStaticMarker(k, true);
}

// The position is carried over and not the sample index, because the other window has samples of
// its own. A marker at 2.03 lands on 2.0 here if the nearest samples are 2.0 and 2.1.
void TfmMultiChannel::SyncStaticMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int k = NearestSample(source->Position());
    if (k >= 0) PlaceStaticMarker(k, false);
}

void TfmMultiChannel::SyncLineMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int k = NearestSample(source->Position());
    if (k >= 0) PlaceLineMarker(k, false);
}

// Only Y changes. The points keep their order and count, so the sample indexes held by the markers
// fit the copy as well.
void TfmMultiChannel::CopyLineAsValues(Tsp_XYLine* source, Tsp_XYLine* target, int channel) const {
    target->Clear();
    target->SetActive(source->Active());
    target->SetTag(source->Tag());
    target->SetCapacity(source->Count());
    for (int i = 0; i < source->Count(); ++i)
        target->QuickAddXY(source->X(i), PercentToValue(source->Y(i), channel));
}

void TfmMultiChannel::ExportToList(QStringList* lines) {
    if (!lines) return;
    QString header = Plot0->BottomAxis()->Caption();
    // The header and the rows below go through the active channels in the same order, which keeps
    // each value under its caption.
    for (const tMultiSensorInfo& c : FChannels)
        if (c.Line->Active()) header += u'\t' + CaptionWithUnits(c);
    lines->append(header);
    auto row = [&](int k) {
        // X comes from Line0. A row beyond its end has an empty X field, but the tab characters
        // still hold the columns in place.
        QString text = k < Line0->Count() ? FormatFloat(FFormatX, Line0->X(k)) : QString();
        for (size_t i = 0; i < FChannels.size(); ++i)
            if (FChannels[i].Line->Active()) text += u'\t' + ValueAt(static_cast<int>(i), k);
        lines->append(text);
    };
    if (FMarkedPoints.empty()) {
        const int a = StaticMarker0->Visible() ? StaticMarker0->Tag() : 0;
        // A hidden marker stands for an end of the curve. Tags 40 and 10 export rows 10 to 40,
        // whichever marker is on the left. With an empty Line0 and no markers b is -1, and the
        // loop writes no row.
        const int b = LineMarker0->Visible() ? LineMarker0->Tag() : Line0->Count() - 1;
        for (int k = std::min(a, b); k >= 0 && k <= std::max(a, b); ++k) row(k);
    } else {
        // A copy is sorted, so the rows come out in sample order while FMarkedPoints keeps the
        // order of marking.
        std::vector<int> marked = FMarkedPoints;
        std::sort(marked.begin(), marked.end());
        for (int k : marked) row(k);
    }
}

// Captions that are not the program's own are returned unchanged before the base can treat them as
// text to translate. The second test covers the titles that TableLines fills in from GetCaption.
QString TfmMultiChannel::ShownColumnTitle(const QString& title) const {
    for (const tMultiSensorInfo& c : FChannels) {
        if (!c.OwnCaption && !fixedTable_ && CaptionWithUnits(c) == title) return title;
        if (c.Caption.isEmpty() && !c.OwnName && c.GetCaption() == title) return title;
    }
    return TfmCalibratedSensor::ShownColumnTitle(title);
}

bool TfmMultiChannel::TableLines(QStringList& lines) {
    if (!TfmCalibratedSensor::TableLines(lines)) return false;
    // The header names the active channels in their order after the X caption.
    QStringList titles = lines[0].split(u'\t');
    // Column 0 is the X caption. The counter moves on for every active channel, also when its
    // title is left alone; otherwise later titles would slip into the wrong column.
    int column = 1;
    for (const tMultiSensorInfo& c : FChannels) {
        if (!c.Line->Active()) continue;
        if (column < titles.size() && c.Caption.isEmpty()) titles[column] = c.GetCaption();
        ++column;
    }
    lines[0] = titles.join(u'\t');
    return true;
}

// Works from the stored names and not from the texts on display, so it can be repeated after each
// change of language.
void TfmMultiChannel::ShowChannelNames() {
    const QSignalBlocker block(chList);
    for (size_t i = 0; i < FChannels.size(); ++i) {
        const tMultiSensorInfo& c = FChannels[i];
        const QString shown = c.OwnName ? Tsp_Axis::ShownCaptionOf(c.Name) : c.Name;
        if (QListWidgetItem* item = chList->item(static_cast<int>(i))) item->setText(shown);
        // A fixed table's switch has one entry a channel, named as the list names it.
        if (fixedTable_ && static_cast<int>(i) < cbChannel->count())
            cbChannel->setItemText(static_cast<int>(i), shown);
    }
    for (int i = 0; i < ownComboItems_.size() && i < comboItems_.size() && i < cbChannel->count(); ++i)
        if (ownComboItems_[i]) cbChannel->setItemText(i, Tsp_Axis::ShownCaptionOf(comboItems_[i]));
}

void TfmMultiChannel::AddToProcess() {
    if (bb0->isHidden()) return;
    // Line0 holds percents of channel 0's scale; the table takes the channel's own values.
    auto values = std::make_unique<Tsp_XYLine>(this);
    CopyLineAsValues(Line0, values.get(), 0);
    // A fixed table offers no horizontal markers.
    AddPointToTable(bb0, LineMarker0, StaticMarker0, values.get(), true, nullptr, nullptr);
}

void TfmMultiChannel::bb0Click() {
    AddToProcess();
    // The event is posted and not sent: Qt takes ownership of it and delivers it later, when the
    // point has already been added.
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new tLabMessageEvent(WM_LAB_POINT_ADDED, Tag, 0));
}

// ---- check list ----

bool TfmMultiChannel::IsChecked(int row) const {
    // The row must exist, because item() returns null outside the list.
    return chList->item(row)->checkState() == Qt::Checked;
}

// Unblocked, the change would call chListClickCheck, and ApplyChannelChecks, which itself calls
// this method, would be entered again from within.
void TfmMultiChannel::SetCheck(int row, bool checked) {
    const QSignalBlocker block(chList);
    chList->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfmMultiChannel::SetEntryEnabled(int row, bool enabled) {
    // A change of flags also emits itemChanged, so it needs the same blocker as a change of the
    // check mark.
    const QSignalBlocker block(chList);
    QListWidgetItem* item = chList->item(row);
    item->setFlags(enabled ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
}

void TfmMultiChannel::chListClick(QListWidgetItem* item) {
    // A click on the text toggles the entry, unless it follows a click on the check box itself.
    if (item && chListTag != 0 && (item->flags() & Qt::ItemIsEnabled))
        SetCheck(chList->row(item), item->checkState() != Qt::Checked);
    // Set back for the next click: if no itemChanged clears it first, that click was on the text
    // and toggles the entry.
    chListTag = 1;
    ApplyChannelChecks();
}

void TfmMultiChannel::chListClickCheck() {
    chListTag = 0;
    ApplyChannelChecks();
}

void TfmMultiChannel::chListKeyUp(int key) {
    // The Qt key codes from Home to PageDown are consecutive and take in End and the four arrows.
    if (key >= Qt::Key_Home && key <= Qt::Key_PageDown) chListTag = 0;
}

// Brings the entries' locks, the lines and the value rows into agreement with the check marks, and
// sees to it that one channel stays on. If only entry 1 of three is ticked, it is disabled and
// cannot be unticked; once a second one is ticked, it is enabled again.
void TfmMultiChannel::ApplyChannelChecks() {
    const int rows = std::min(chList->count(), static_cast<int>(FChannels.size()));
    int checked = 0;
    for (int i = 0; i < rows; ++i) checked += IsChecked(i) ? 1 : 0;
    switch (cbInterpol->currentIndex()) {
        case 0:
            for (int i = 0; i < rows; ++i) SetEntryEnabled(i, !(checked == 1 && IsChecked(i)));
            break;
        case 2:
            for (int i = 0; i < rows; ++i) {
                const bool calibratable = FChannels[static_cast<size_t>(i)].Calibratable;
                if (checked == 1) {
                    // The only ticked entry is locked on, and of the others just those with a
                    // calibration table can be ticked.
                    SetEntryEnabled(i, IsChecked(i) ? false : calibratable);
                } else {
                    if (!calibratable) SetCheck(i, false);
                    SetEntryEnabled(i, calibratable);
                }
            }
            break;
        default:
            break;
    }
    // The lines follow last, because conversion 2 may have taken check marks away just above.
    for (int i = 0; i < rows; ++i) FChannels[static_cast<size_t>(i)].Line->SetActive(IsChecked(i));
    ShowValueRows(true);
}

void TfmMultiChannel::tsDataResize() {
    const int half = tsData->width() / 2;
    vleData->setColumnWidth(0, half);
    vleData->setColumnWidth(1, half);
    const int rows = std::max(1, vleData->rowCount());
    const int header = vleData->horizontalHeader()->isHidden() ? 0 : vleData->horizontalHeader()->height();
    // Every channel's row shows whole: rows 40 pixels high in a font of 32 where the page has room for
    // them, lower and in a smaller font where it has not.
    const int room = tsData->height() - header - 2 * vleData->frameWidth();
    // The font shrinks by one pixel at a time until the rows fit; a row is 40/32 of the font size.
    // Six rows in a room of 180 need 186 at size 25 (31 each) and 180 at size 24 (30 each), so 24
    // is taken. At 9 the search ends whether they fit or not.
    int pixels = 32;
    for (; pixels > 9; --pixels) {
        QFont f = vleData->font();
        f.setPixelSize(pixels);
        const QFontMetrics fm(f);
        int widest = 0;
        for (int r = 0; r < vleData->rowCount(); ++r)
            for (int c = 0; c < 2; ++c)
                if (const QTableWidgetItem* item = vleData->item(r, c))
                    widest = std::max(widest, fm.horizontalAdvance(item->text()));
        // Width counts as well as height: the widest text with two average characters to spare
        // must fit into half the page, the width of one column.
        if (rows * (pixels * 40 / 32) <= room && widest + 2 * fm.averageCharWidth() <= half) break;
    }
    QFont f = vleData->font();
    if (f.pixelSize() != pixels) {
        f.setPixelSize(pixels);
        vleData->setFont(f);
    }
    vleData->verticalHeader()->setDefaultSectionSize(pixels * 40 / 32);
}

// The events are only watched: each one still goes on to the base filter, whose answer is
// returned. The handlers thus run before the widget itself sees the event, and for cbMode this
// means that the index is still the old one.
bool TfmMultiChannel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == chList && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        chListKeyUp(static_cast<QKeyEvent*>(event)->key());
    else if (watched == chList && event->type() == QEvent::Resize)
        FitChannelList();
    else if (watched == tsData && event->type() == QEvent::Resize)
        tsDataResize();
    else if (watched == stbData && event->type() == QEvent::Resize)
        LayoutChannelLabels();
    else if (watched == cbMode &&
             (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        cbModeDropDown();
    else if (watched == vleData && event->type() == QEvent::LanguageChange) {
        // The language changed: the value list names its rows anew, and the channels' entries with it.
        ShowChannelNames();
        FitChannelList();
    }
    return TfmCalibratedSensor::eventFilter(watched, event);
}

// ---- modes ----

void TfmMultiChannel::cbModeDropDown() {
    cbModeTag = cbMode->currentIndex();
}

// The box already shows the new mode when this runs, so the old one comes from cbModeTag, stored
// at the press. Changing the mode clears the curves, so the user is asked first if Line0 has
// points. If the user refuses, or ApplyMode fails, the box returns to the old mode and nothing
// else has changed.
void TfmMultiChannel::cbModeChange() {
    const int stored = cbModeTag;
    auto putBack = [&] {
        const QSignalBlocker block(cbMode);
        cbMode->setCurrentIndex(stored);
    };
    if (Line0->Count() > 0 && cbMode->currentIndex() != stored &&
        MessageBox(LoadStr(5422), LoadStr(20001), MB_YESNO | MB_ICONWARNING | MB_LAB_STYLE) == IDNO) {
        putBack();
        return;
    }
    if (!ApplyMode()) {
        putBack();
        return;
    }
    const int mode = cbMode->currentIndex();
    cbModeTag = mode;
    chAVG->setEnabled(AveragingMode(mode));
    // The two differ only when the change leads into or out of a mode that averages. Going out
    // with 8 in the edit stores 8 in Tag and shows 1; coming back shows 8 again. The edit is
    // switched after this comparison, which needs its former state.
    if (chAVG->isEnabled() != edAVG->isEnabled()) {
        if (chAVG->isEnabled()) {
            edAVG->setText(QString::number(edAVG->property("Tag").toInt()));
        } else {
            edAVG->setProperty("Tag", StrToIntDef(edAVG->text(), 1));
            edAVG->setText(QStringLiteral("1"));
        }
    }
    edAVG->setEnabled(chAVG->isEnabled());
}

// Sets up the X axis for the chosen mode and clears the curves, because their X values no longer
// mean the same. It returns false only when no X channel was chosen, and it does so before
// anything has been altered, which cbModeChange relies on to put the old mode back.
bool TfmMultiChannel::ApplyMode() {
    const int mode = cbMode->currentIndex();
    Tsp_Axis* bottom = Plot0->BottomAxis();
    if (mode == kTime || mode == kByPress || mode == kEnteredAbscissa) {
        static const char* const captions[] = {"t, с", "Номер", "Значение"};
        const double max = mode == kByPress ? 10 : 20;
        bottom->SetCaption(QString::fromUtf8(captions[mode]));
        bottom->SetMinMax(0, max);
        SetXLimits(0, max);
        // The former X channel's entry was locked while it served as the axis and can be ticked
        // again now; its row is in the line's tag.
        if (FXLine) SetEntryEnabled(FXLine->Tag(), true);
        FXLine = nullptr;
    } else {
        TfmPreProcessSetup setup(this);
        // Maps the dialog's entries to channels, as only active ones are offered. With channels 0,
        // 2 and 3 active, the second entry is channel 2.
        std::vector<int> listed;
        for (size_t i = 0; i < FChannels.size(); ++i)
            if (FChannels[i].Line->Active()) {
                setup.cbX->addItem(FChannels[i].OwnName ? Tsp_Axis::ShownCaptionOf(FChannels[i].Name)
                                                        : FChannels[i].Name);
                listed.push_back(static_cast<int>(i));
            }
        setup.cbX->setCurrentIndex(0);
        if (setup.exec() != QDialog::Accepted) return false;
        const int entry = setup.cbX->currentIndex();
        if (entry < 0 || entry >= static_cast<int>(listed.size())) return false;
        const int x = listed[static_cast<size_t>(entry)];
        const tMultiSensorInfo& c = FChannels[static_cast<size_t>(x)];
        FXLine = c.Line;
        FXLine->SetActive(false);
        // PlacePoint needs this number to convert the X readings with the right channel's scale.
        FXLine->SetTag(x);
        SetXLimits(c.Min, c.Max);
        QString caption = c.Caption;
        if (!c.Units.isEmpty()) caption += QStringLiteral(", ") + c.Units;
        if (c.OwnCaption)
            bottom->SetCaption(caption);
        else
            bottom->SetWrittenCaption(caption);
        bottom->SetMinMax(c.Min, c.Max);
        SetEntryEnabled(x, false);
    }
    pcMain->setTabText(pcMain->indexOf(tsChart), ModeName(mode));
    // In these modes a curve consists of single points, so the point symbols are shown.
    const bool symbols = mode == kByPress || mode == kEnteredAbscissa || mode == kOneAgainstAnotherByPress;
    for (tMultiSensorInfo& c : FChannels) {
        c.Line->Clear();
        c.AverageSum = 0;
        TPointAttr p = c.Line->PointAttr();
        p.Visible = symbols;
        c.Line->SetPointAttr(p);
    }
    return true;
}

// No point is placed here. The flag asks for one, and PlacePoint adds it to each channel when that
// channel's next average is complete.
void TfmMultiChannel::acPointsSetPointExecute() {
    bool requested = true;
    switch (cbMode->currentIndex()) {
        case kByPress:
            FAbscissa += 1;
            break;
        case kEnteredAbscissa: {
            // Being static, the last typed number is offered again at the next call, also in
            // another window of this class.
            static QString typed;
            // Any number an axis limit may be.
            const tTypedNumber abscissa{LoadStr(5420), -1e9, 1e9, 6};
            double v = 0;
            requested = abscissa.Ask(LoadStr(20005), LoadStr(5421), typed, &v);
            // A cancelled entry leaves the abscissa as it was and asks for no point.
            if (requested) FAbscissa = v;
            break;
        }
        case kOneAgainstAnotherByPress:
            requested = FXLine && FXLine->Count() > 0;
            if (requested) FAbscissa = FXLine->Y(FXLine->Count() - 1);
            break;
        default:
            break;
    }
    FPointRequested = requested;
}

// The last remaining point of a line stays, since PlacePoint goes on moving it with the new
// readings.
void TfmMultiChannel::acPointsDropPointExecute() {
    for (tMultiSensorInfo& c : FChannels)
        if (c.Line->Count() > 1) c.Line->DeletePoint(c.Line->Count() - 1);
    // In the numbered mode the number becomes free again: with points at 0, 1 and 2 the drop
    // lowers the abscissa to 1, and the next press places its point at 2.
    FAbscissa -= 1;
}

// ---- measuring ----

void TfmMultiChannel::OnMeasureStart() {
    TfmCalibratedSensor::OnMeasureStart();
    const int mode = cbMode->currentIndex();
    const bool points = mode == kByPress || mode == kEnteredAbscissa || mode == kOneAgainstAnotherByPress;
    acPointsSetPoint->setEnabled(points);
    acPointsDropPoint->setEnabled(points);
    FAbscissa = 0;
    FPointRequested = false;
    // No channel number is below -1, so the first block of a run is not taken for the end of a
    // round.
    previousChannel_ = -1;
    // A fixed table starts new curves at every measurement: the main window's continuation is not
    // offered there.
    const bool keep = !fixedTable_ && tContinueCurve::IsOn();
    if (keep) {
        const double w = FMaxX - FMinX;
        // A window width of zero or less would break the division below, and without points there
        // is no page to look for.
        if (Line0->Count() == 0 || w <= 0) {
            Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
        } else {
            // The axis opens on the page that holds the last point. With a width of 20 and a last
            // point at 47, d is 2 and the axis runs from 40 to 60.
            const double d = std::trunc(Line0->X(Line0->Count() - 1) / w);
            Plot0->BottomAxis()->SetMinMax(w * d, w * (d + 1));
        }
    } else {
        Plot0->LeftAxis()->SetMinMax(0, 100);
        for (tMultiSensorInfo& c : FChannels) c.Line->Clear();
    }
    // A continued curve starts its averages afresh too: never from the values a previous run left.
    if (!keep || !started_) {
        // The count must be at least 1, because AddValues lowers it before comparing it with 0 and
        // would step past zero from a start at 0.
        const int k = std::max(1, AverageCount());
        for (tMultiSensorInfo& c : FChannels) {
            c.AverageSum = 0;
            c.LastValue = 0;
            c.AverageLeft = k;
            c.PointTaken = false;
        }
    }
    started_ = true;
}

void TfmMultiChannel::OnMeasureStop() {
    TfmCalibratedSensor::OnMeasureStop();
    acPointsSetPoint->setEnabled(false);
    acPointsDropPoint->setEnabled(false);
    // Called after the base has done its part, so that the selected channel's Calibratable has the
    // last word on the calibration actions.
    UpdateCalibrationActions();
}

// ---- state ----

QJsonObject TfmMultiChannel::State() {
    QJsonArray channels;
    for (size_t i = 0; i < FChannels.size(); ++i) {
        const tMultiSensorInfo& c = FChannels[i];
        QJsonArray last;
        // The last point is given as X and percent, not in the channel's units; a line without
        // points gives an empty array.
        if (c.Line->Count() > 0) last = {c.Line->X(c.Line->Count() - 1), c.Line->Y(c.Line->Count() - 1)};
        channels.append(QJsonObject{{QStringLiteral("name"), c.Name},
                                    {QStringLiteral("hw"), c.HwName},
                                    {QStringLiteral("caption"), c.Caption},
                                    {QStringLiteral("units"), c.Units},
                                    {QStringLiteral("min"), c.Min},
                                    {QStringLiteral("max"), c.Max},
                                    {QStringLiteral("calibratable"), c.Calibratable},
                                    {QStringLiteral("sensor"), c.ExperimentSensor},
                                    {QStringLiteral("active"), c.Line->Active()},
                                    {QStringLiteral("count"), c.Line->Count()},
                                    {QStringLiteral("last"), last},
                                    {QStringLiteral("label"), c.Label->text()},
                                    {QStringLiteral("checked"), i < static_cast<size_t>(chList->count()) &&
                                                                    IsChecked(static_cast<int>(i))}});
    }
    QJsonArray combo;
    for (int i = 0; i < cbChannel->count(); ++i) combo.append(cbChannel->itemText(i));
    QJsonArray values;
    for (int r = 0; r < vleData->rowCount(); ++r)
        values.append(vleData->Key(r) + u'=' +
                      (vleData->item(r, 1) ? vleData->item(r, 1)->text() : QString()));
    QJsonObject state{{QStringLiteral("channels"), channels},
                      {QStringLiteral("cbChannel"), combo},
                      {QStringLiteral("channel"), cbChannel->currentIndex()},
                      {QStringLiteral("current"), FCurrentChannel},
                      {QStringLiteral("mode"), cbMode->currentIndex()},
                      {QStringLiteral("values"), values}};
    // Only a fixed table reports the marker readout, and a hidden label counts as empty because
    // its old text remains in it.
    if (fixedTable_) state.insert(QStringLiteral("readout"), lbData->isHidden() ? QString() : lbData->text());
    return state;
}
