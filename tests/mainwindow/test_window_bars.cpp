// Every measurement window the sensor table can open, at its form size and at the smallest size it
// lets itself be given: every caption (labels, check boxes, buttons, lists of named entries, status
// lines) shows whole inside the part of its widget the parents leave visible, no two tick labels of a
// plot's axis overlap, and every command of a window's tool bars is on a button that shows or in the
// tool bar's overflow menu; a window ticking and clearing the check boxes of its bar (one opens a
// panel) keeps covering the whole inside of its frame.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "ActionList.h"
#include "HubTestSupport.h"
#include "TfmMultiChannel.h"
#include "TfrReport.h"
#include "Timer.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"
#include "WindowFaults.h"
#include "tMultiSensorInfo.h"
#include "tSensorWindowTable.h"

namespace {

// Closes the menus and boxes a click opens while a check runs, as a user dismisses them.
struct DismissPopups {
    DismissPopups() {
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
        });
        timer.start(20);
    }
    QTimer timer;
};

// A run's curves on the window's plots, then a left and a right click on each plot, as a user places
// the moving and the static marker after a measurement.
void MeasureAndMark(TfmMeasureMDI* w) {
    DismissPopups dismiss;
    try {
        w->OnMeasureStart();
    } catch (const Exception&) {
    }
    for (Tsp_XYDataSeries* s : w->findChildren<Tsp_XYDataSeries*>()) {
        if (s->Count() > 0) continue;
        for (int i = 0; i < 400; ++i) s->AddXY(i * 0.015, 19.06 + 0.5 * std::sin(i / 40.0));
    }
    try {
        w->OnMeasureStop();
    } catch (const Exception&) {
    }
    QCoreApplication::processEvents();
    for (Tsp_XYPlot* plot : w->findChildren<Tsp_XYPlot*>()) {
        if (!plot->isVisibleTo(w)) continue;
        const QRect field = plot->FieldRect();
        for (const auto& [button, at] : {std::pair{Qt::LeftButton, 0.6}, std::pair{Qt::RightButton, 0.3}}) {
            const QPoint p(field.left() + int(field.width() * at), field.center().y());
            const QPointF global = plot->mapToGlobal(QPointF(p));
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), global, button, button, Qt::NoModifier);
            QCoreApplication::sendEvent(plot, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), global, button, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(plot, &release);
            QCoreApplication::processEvents();
        }
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// What a bar shows wrongly: a button or list narrower than its caption needs (the text's width and the
// style's margins around it, as the control's size hint tells), or a command that cannot be reached.
QStringList BarFaults(TfmMDI* w) {
    QStringList faults;
    for (QWidget* c : w->cbMDI->findChildren<QWidget*>()) {
        // A control the window hides, or gives no width at all, is not on the bar.
        if (!c->isVisibleTo(w) || c->maximumWidth() == 0) continue;
        if (!qobject_cast<QAbstractButton*>(c) && !qobject_cast<QComboBox*>(c)) continue;
        if (c->width() < c->sizeHint().width()) {
            const auto* b = qobject_cast<QAbstractButton*>(c);
            const auto* box = qobject_cast<QComboBox*>(c);
            faults << QStringLiteral("cut: %1 \"%2\" %3 < %4")
                          .arg(c->objectName(), b ? b->text() : box->currentText())
                          .arg(c->width())
                          .arg(c->sizeHint().width());
        }
    }
    return faults + ToolBarFaults(w);
}

// The windows whose captions come from their sensor, with that sensor as the demo's device file gives
// it: the hub window's channel list and readouts, the combined sensors' readouts, looked at once a
// measurement has shown the readings.
const std::map<QString, std::pair<QString, std::string>>& SensorOfWindow() {
    static const std::map<QString, std::pair<QString, std::string>> sensors = {
        {QStringLiteral("TfmMultiSensor"),
         {QStringLiteral("LD49"),
          "port = 0\nmodel = LD49\nchannels = 4\nch0.name = Освещенность\nch0.hw_name = G079\n"
          "ch0.range = 0:1000\nch0.caption = E\nch0.units = лк\nch1.name = Напряжение\nch1.hw_name = V673\n"
          "ch1.range = -15:15\nch1.caption = U\nch1.units = В\nch2.name = Давление\nch2.hw_name = D971\n"
          "ch2.range = 0:500\nch2.caption = P\nch2.units = кПа\nch3.name = Проводимость\n"
          "ch3.hw_name = U949\nch3.range = 0:2\nch3.caption = G\nch3.units = мСм/см\n"}},
        {QStringLiteral("TfmW747"), {QStringLiteral("W747"), "port = 0\nmodel = W747\n"}},
        {QStringLiteral("TfmW749"), {QStringLiteral("W749"), "port = 0\nmodel = W749\n"}},
    };
    return sensors;
}

// The window of a sensor behind a hub, opened as a ticked row opens it (the window asks the sensor
// about its channels).
TfmMeasureMDI* OpenOnSensor(HubFixture& f, const QString& code, const std::string& sensor) {
    f.main->Devices.clear();
    f.main->lvSensors->clear();
    sim::DeviceConfig hub = SimHub();
    hub.sensors = {HubSensor(sensor)};
    // The row ticked, so that a start measures on it.
    f.Connect({f.bench.Open(hub)}, {0});
    // The row as the sensor list shows the sensor: its code and its date (the fourth column).
    QTreeWidgetItem* row = f.main->lvSensors->topLevelItem(0);
    row->setText(1, code);
    row->setText(3, QStringLiteral("01.09.2024"));
    return f.main->CreateSensorWindow(row, code);
}

// Measures on the window's sensor until every channel's label shows its reading, then stops: the
// status bar keeps the last readings, as after any measurement.
void ShowReadings(HubFixture& f, TfmMultiChannel* w) {
    auto shown = [w] {
        return std::all_of(w->FChannels.begin(), w->FChannels.end(), [](const tMultiSensorInfo& c) {
            return !c.Label->isHidden() &&
                   c.Label->text().contains(QRegularExpression(QStringLiteral("=.*\\d")));
        });
    };
    f.main->alMain->updateAll();
    ASSERT_TRUE(f.main->alMain->Trigger(QStringLiteral("acMeasureStart")));
    // The packet timer runs until the readings show (a bound, not a measurement).
    for (int i = 0; i < 1000 && !shown(); ++i) {
        QCoreApplication::processEvents();
        f.main->tmStartTimeTimer();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    f.main->alMain->updateAll();
    ASSERT_TRUE(f.main->alMain->Trigger(QStringLiteral("acMeasureStop")));
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown()) << "no readings";
}

// The smallest size the user can give a window by dragging its frame's edge.
void ShrinkToSmallest(TfmMDI* w) {
    QMdiSubWindow* sub = w->SubWindow();
    sub->resize(sub->minimumSizeHint().expandedTo(sub->minimumSize()));
    QCoreApplication::processEvents();
}

// What a window's frame shows wrongly: a part of the frame's inside that the window does not cover
// (there nothing paints it), or a frame smaller than the size it stood at before (was), which leaves a
// band of the area bare where the window stood.
QStringList FrameFaults(TfmMDI* w, const QString& where, QSize was) {
    QStringList faults;
    QMdiSubWindow* sub = w->SubWindow();
    if (!w->geometry().contains(sub->contentsRect()))
        faults << QStringLiteral("%1: the window covers %2,%3 %4x%5 of its frame's inside %6,%7 %8x%9")
                      .arg(where)
                      .arg(w->x())
                      .arg(w->y())
                      .arg(w->width())
                      .arg(w->height())
                      .arg(sub->contentsRect().x())
                      .arg(sub->contentsRect().y())
                      .arg(sub->contentsRect().width())
                      .arg(sub->contentsRect().height());
    if (sub->width() < was.width() || sub->height() < was.height())
        faults << QStringLiteral("%1: the frame shrank from %2x%3 to %4x%5")
                      .arg(where)
                      .arg(was.width())
                      .arg(was.height())
                      .arg(sub->width())
                      .arg(sub->height());
    return faults;
}

// The window at each size it stands at in a lesson (its smallest, its form size, the larger cell an
// arrangement of the windows gives it, maximised in the area), and at each every check box of its bar
// ticked and cleared again, as a click does (a box that opens a panel beside the plot among them): the
// window covers its frame's inside, and its frame keeps the size it stood at; at its form size what a
// ticked box shows has its captions whole.
QStringList PanelFaults(TfmMDI* w) {
    DismissPopups dismiss;
    QMdiSubWindow* sub = w->SubWindow();
    QList<QCheckBox*> boxes;
    for (QCheckBox* box : w->cbMDI->findChildren<QCheckBox*>())
        if (box->isVisibleTo(w) && box->isEnabled()) boxes << box;
    auto settle = [] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    const QSize form = w->FrameSizeFor(w->ClientSize());
    const std::vector<std::pair<QString, std::function<void()>>> places = {
        {QStringLiteral("maximised"), [sub] { sub->showMaximized(); }},
        {QStringLiteral("arranged"),
         [sub, form] {
             sub->showNormal();
             sub->resize(form.width() * 3 / 2, form.height() * 3 / 2);
         }},
        {QStringLiteral("form size"), [sub, form] { sub->resize(form); }},
        {QStringLiteral("smallest"),
         [sub] { sub->resize(sub->minimumSizeHint().expandedTo(sub->minimumSize())); }},
    };
    QStringList faults;
    for (const auto& [where, place] : places) {
        place();
        settle();
        QSize was = sub->size();
        faults += FrameFaults(w, where, was);
        for (QCheckBox* box : boxes)
            for (const char* click : {"ticked", "cleared"}) {
                box->click();
                settle();
                const QString what =
                    QStringLiteral("%1, \"%2\" %3").arg(where, box->text(), QLatin1String(click));
                faults += FrameFaults(w, what, was);
                // What the box shows (a panel beside the plot) shows its captions whole.
                if (where == QLatin1String("form size") && box->isChecked())
                    for (const QString& cut : CaptionFaults(w)) faults << what + QStringLiteral(": ") + cut;
                was = sub->size();
            }
    }
    sub->showNormal();
    settle();
    faults.removeDuplicates();
    return faults;
}

TEST_F(HubFixture, EveryWindowShowsItsWholeBarAndCaptionsAtItsFormAndSmallestSize) {
    ProgramFont font;
    // The main window fills the screen the test is given (1600 × 1000 or 1024 × 768 as the test is
    // registered); Qt's bare offscreen screen is smaller than any classroom's, and then 1400 × 1000.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    main->resize(screen.width() >= 1024 && screen.height() >= 768 ? screen : QSize(1400, 1000));
    main->show();
    main->tmStartup->SetEnabled(false);
    // Each window class once, as the table opens it.
    QStringList seen;
    int checked = 0;
    for (const tSensorWindowRow& row : tSensorWindowTable::Rows()) {
        const QString opened = row.ClassName;
        if (seen.contains(opened)) continue;
        seen << opened;
        SCOPED_TRACE(opened.toStdString());
        TfmMeasureMDI* w = nullptr;
        const auto sensor = SensorOfWindow().find(opened);
        const bool onSensor = sensor != SensorOfWindow().end();
        try {
            w = !onSensor ? row.Create(main.get())
                          : OpenOnSensor(*this, sensor->second.first, sensor->second.second);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString();
            continue;
        }
        w->FNotifyClose = false;
        // A row opens a window of the class it names.
        EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()), opened);
        w->setWindowTitle(opened);
        // A window whose captions come from its sensor is looked at with its readings shown.
        if (auto* multi = qobject_cast<TfmMultiChannel*>(w); multi && onSensor) ShowReadings(*this, multi);
        // The layout requests that the first round of events posts, settled in a second.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // The window stands at its form size.
        EXPECT_EQ(w->size(), w->ClientSize());
        const QStringList faults = BarFaults(w);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
        const QStringList cut = CaptionFaults(w);
        EXPECT_TRUE(cut.isEmpty()) << "form size: " << cut.join(QStringLiteral("; ")).toStdString();
        // After a run, with the markers placed: the readouts and the buttons over the plot.
        // The temperature sensor names the value axis of its window.
        if (opened == QStringLiteral("TfmF727"))
            for (Tsp_XYPlot* plot : w->findChildren<Tsp_XYPlot*>())
                plot->LeftAxis()->SetCaption(QStringLiteral("Температура, °C"));
        MeasureAndMark(w);
        const QStringList marked = CaptionFaults(w);
        EXPECT_TRUE(marked.isEmpty())
            << "form size, marked: " << marked.join(QStringLiteral("; ")).toStdString();
        ShrinkToSmallest(w);
        const QStringList smallest = CaptionFaults(w);
        EXPECT_TRUE(smallest.isEmpty()) << "smallest " << w->width() << "x" << w->height() << ": "
                                        << smallest.join(QStringLiteral("; ")).toStdString();
        const QStringList framed = PanelFaults(w);
        EXPECT_TRUE(framed.isEmpty()) << framed.join(QStringLiteral("; ")).toStdString();
        ++checked;
        delete w->SubWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GT(checked, 60);
    main->hide();
}

// The report editor at the width it opens with where no window manager maximises it (800 pixels), and
// at the least width of a 1024-pixel screen's maximised window: every command of its tool bars is on
// a bar that shows, fields included.
TEST_F(HubFixture, TheReportEditorsToolBarsReachEveryCommandAtItsOpeningWidth) {
    ProgramFont font;
    for (const int wide : {800, 1024}) {
        SCOPED_TRACE(wide);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new TfrReport(&window));
        window.resize(wide, 600);
        window.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QStringList faults = ToolBarFaults(&window) + CutCaptions(&window);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    }
}

// The main window's status bar at the width of a 1024-pixel screen: the device panel names the many
// hubs of the full demo whole or by their start and "…", the whole list as its hint.
TEST_F(HubFixture, TheStatusBarsDevicePanelShowsItsStartAndAnEllipsis) {
    ProgramFont font;
    main->resize(1024, 700);
    main->show();
    main->tmStartup->SetEnabled(false);
    QCoreApplication::processEvents();
    const QString hubs = QStringLiteral("4097,4100,4098,4099,4101,4102");
    main->SetPanelText(2, hubs);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->PanelText(2), hubs);
    const QStringList cut = CutCaptions(main->stbMain);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    auto* panel = main->stbMain->findChild<QLabel*>(QStringLiteral("stbMainPanel2"));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(WholeOrStart(panel->text(), hubs)) << panel->text().toStdString();
    main->hide();
}

// The unfolded sensor list shows every column whole, the whole date of the last one included, without
// scrolling sideways.
TEST_F(HubFixture, TheSensorListShowsItsDatesWhole) {
    ProgramFont font;
    main->resize(1024, 700);
    main->show();
    main->tmStartup->SetEnabled(false);
    Connect({bench.Open(SimHub())}, {});
    for (int r = 0; r < main->lvSensors->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = main->lvSensors->topLevelItem(r);
        row->setText(1, QStringLiteral("F727"));
        row->setText(2, QStringLiteral("1.02"));
        row->setText(3, QStringLiteral("01.09.2024"));
    }
    if (main->RollOutCollapsed) main->Button1->click();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QHeaderView* header = main->lvSensors->header();
    ASSERT_TRUE(main->lvSensors->isVisible());
    const QFontMetrics fm(main->lvSensors->font());
    // The date's column is as wide as the date and stands within the list's visible part.
    EXPECT_GE(header->sectionSize(3), fm.horizontalAdvance(QStringLiteral("01.09.2024")));
    EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSize(3),
              main->lvSensors->viewport()->width())
        << "list " << main->lvSensors->width() << ", panel " << main->lvSensors->parentWidget()->width()
        << ", header " << header->length() << ", scroll bar shown "
        << main->lvSensors->verticalScrollBar()->isVisible();
    main->hide();
}

}  // namespace
