// The marker readouts of every window family that marks a sample by a click, under two rules: a
// readout names the time at the marked sample, and an interval ("d<X>") only while the static marker
// stands, then from that marker; and a readout's number is written as the window's table writes that
// sample's cell.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "Exceptions.h"
#include "HubTestSupport.h"
#include "MeasuredLines.h"
#include "TField.h"
#include "TJvMemoryData.h"
#include "TfmTable.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"
#include "tSensorWindowTable.h"

namespace {

// The number text of the readout's line "<caption> = <number>" (as LineValue finds it); empty without
// one.
QString LineText(const QString& readout, const QString& caption) {
    static const QRegularExpression channel(QStringLiteral("^\\d+ :"));
    for (QString line : readout.split(QStringLiteral("\r\n"))) {
        line = line.trimmed().remove(channel).trimmed();
        if (line.startsWith(caption + QStringLiteral(" = "))) return line.mid(caption.size() + 3);
    }
    return QString();
}

double Number(QString text) {
    return text.replace(u',', u'.').toDouble();
}

// The number of the readout's line "<caption> = <number>" (spaces around it, and a channel's number
// "<n> :" before it, left out); NaN without one.
double LineValue(const QString& readout, const QString& caption) {
    static const QRegularExpression channel(QStringLiteral("^\\d+ :"));
    for (QString line : readout.split(QStringLiteral("\r\n"))) {
        line = line.trimmed().remove(channel).trimmed();
        if (line.startsWith(caption + QStringLiteral(" = "))) return Number(line.mid(caption.size() + 3));
    }
    return std::nan("");
}

// Whether the readout has a line "d<caption> = …" of one of the captions.
bool NamesADifference(const QString& readout, const QStringList& captions) {
    for (const QString& caption : captions)
        if (!std::isnan(LineValue(readout, u'd' + caption))) return true;
    return false;
}

TEST_F(HubFixture, AMarkerReadoutNamesAnIntervalOnlyWhileTheStaticMarkerStands) {
    // The stream windows, the three-line windows, the position window, the hubs of fixed channels, the
    // pressure window with its rate plot, the digital windows of one and of four channels, the
    // windows of two values at a time and the sweep windows of one and of two channels; each with the
    // label of its readout.
    const struct {
        const char* windowClass;
        const char* label;
    } cases[] = {{"TfmV647", "lbData"}, {"TfmR747", "lbData"}, {"TfmG947", "lbData"},   {"TfmU076", "lbData"},
                 {"TfmR140", "lbData"}, {"TfmL947", "lbData"}, {"TfmW747", "lbData"},   {"TfmW749", "lbData"},
                 {"TfmF647", "lbData"}, {"TfmG747", "lbX0"},   {"TfmG746", "lbX0"},     {"TfmG749", "lbX0"},
                 {"TfmF749", "lbData"}, {"TfmV610", "lbData"}, {"TfmL147V2", "lbData"}, {"TfmY747", "lbData"},
                 {"TfmL199", "lbData"}, {"TfmV949", "lbData"}};
    const auto rows = tSensorWindowTable::Rows();
    for (const auto& [windowClass, label] : cases) {
        SCOPED_TRACE(windowClass);
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const tSensorWindowRow& r) {
            return r.ClassName == QLatin1String(windowClass);
        });
        ASSERT_NE(row, rows.end());
        TfmMeasureMDI* w = row->Create(main.get());
        w->FNotifyClose = false;
        w->resize(800, 600);
        // Every line a sample each half second from 0 to 10 s.
        MeasureLines(w, 21, [](int i) { return QPointF(i * 0.5, i); });
        // (a sweep window puts the static marker on its trigger at the end of a run: taken away here)
        if (auto* fixed = w->findChild<Tsp_LineMarker*>(QStringLiteral("StaticMarker0")))
            fixed->SetVisible(false);
        auto* plot = w->findChild<Tsp_XYPlot*>(QStringLiteral("Plot0"));
        auto* readout = w->findChild<QLabel*>(QString::fromLatin1(label));
        ASSERT_TRUE(plot && readout && plot->OnMouseUp);
        plot->resize(600, 400);
        plot->BottomAxis()->SetMinMax(0, 10);
        auto click = [plot](TMouseButton button, double x) {
            plot->OnMouseUp(
                plot, button, {}, plot->BottomAxis()->PixelFromValue(x),
                plot->LeftAxis()->PixelFromValue((plot->LeftAxis()->Min() + plot->LeftAxis()->Max()) / 2));
        };
        const QString x = plot->BottomAxis()->ShownCaption();
        const QStringList captions{x, plot->LeftAxis()->ShownCaption()};

        // No static marker: the time at the marked sample, no difference of time or of value.
        click(mbLeft, 6.1);
        EXPECT_FALSE(NamesADifference(readout->text(), captions)) << readout->text().toStdString();
        EXPECT_DOUBLE_EQ(LineValue(readout->text(), x), 6.0) << readout->text().toStdString();

        // The static marker at 2: the readout keeps the moving marker's time, or gives the time between
        // the markers; then a click at 6 gives that time.
        click(mbRight, 1.9);
        const double at = LineValue(readout->text(), x), between = LineValue(readout->text(), u'd' + x);
        EXPECT_FALSE(std::isnan(at) && std::isnan(between)) << readout->text().toStdString();
        if (!std::isnan(at)) {
            EXPECT_DOUBLE_EQ(at, 6.0) << readout->text().toStdString();
        }
        if (!std::isnan(between)) {
            EXPECT_DOUBLE_EQ(between, 4.0) << readout->text().toStdString();
        }
        click(mbLeft, 6.1);
        EXPECT_DOUBLE_EQ(LineValue(readout->text(), u'd' + x), 4.0) << readout->text().toStdString();
        delete w->SubWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(HubFixture, AMarkerReadoutWritesEachNumberAsTheTableWritesThatSample) {
    // The stream windows of one quantity, the motion sensor, the calibrated window, the position window,
    // the pressure, humidity and breathing windows, the ion meter, and the analog input of a "Zorvik-Box"
    // hub opened on a simulated hub as the program opens it (its model sets its quantity and format): the
    // readout of the sample a click marks gives each quantity of the table the window shows, the time
    // too, in that column's text for the sample's row. A window whose table is the part of its line up
    // to the marked sample writes the readout with that part's decimals, not with those of later samples.
    const struct {
        const char* code;
        const char* device;  // the simulated hub the window is opened on; none: the window alone
    } sensors[] = {{"F729", ""}, {"V647", ""}, {"R747", ""}, {"F747", ""}, {"D947", ""},
                   {"S947", ""}, {"L947", ""}, {"V079", ""}, {"F647", ""}, {"S617-7", "Zorvik-Box"}};
    constexpr int kMarked = 6;
    // Values with two decimals some of which the format writes with fewer (25.1, 26), whole values, and
    // whole values up to the marked sample with two decimals after it.
    const struct { double first, step, later; } columns[] = {{25, 0.05, 0}, {393, 1, 0}, {393, 1, 0.25}};
    for (const auto& [code, device] : sensors) {
        QTreeWidgetItem* sensorRow = nullptr;
        if (*device) {
            sim::DeviceConfig hub;
            hub.name = device;
            hub.sensors = {SimSensor(code)};
            const int channel = main->lvSensors->topLevelItemCount();
            Connect({bench.Open(hub)}, {});
            sensorRow = main->lvSensors->topLevelItem(channel);
            ASSERT_TRUE(sensorRow);
            // The row as the sensor list shows the sensor: its code and its date (the fourth column).
            sensorRow->setText(1, QString::fromLatin1(code));
            sensorRow->setText(3, QStringLiteral("01.09.2024"));
        }
        for (const auto& [first, step, later] : columns) {
            SCOPED_TRACE(std::string(code) + " from " + std::to_string(first) + " then " +
                         std::to_string(later));
            TfmMeasureMDI* w =
                sensorRow ? main->CreateSensorWindow(sensorRow, QString::fromLatin1(code))
                          : tSensorWindowTable::Choose(QString::fromLatin1(code), QString(), QString())
                                .Create(main.get());
            ASSERT_TRUE(w);
            w->FNotifyClose = false;
            w->resize(800, 600);
            // A sample each 0.49 s, so that the time has two decimals too (2.94 at the marked sample).
            MeasureLines(w, 21, [&](int i) {
                return QPointF(i * 0.49, first + i * step + (i > kMarked ? later : 0));
            });
            auto* plot = w->findChild<Tsp_XYPlot*>(QStringLiteral("Plot0"));
            auto* readout = w->findChild<QLabel*>(QStringLiteral("lbData"));
            ASSERT_TRUE(plot && readout && plot->OnMouseUp);
            plot->resize(600, 400);
            plot->BottomAxis()->SetMinMax(0, 10);
            plot->OnMouseUp(
                plot, mbLeft, {}, plot->BottomAxis()->PixelFromValue(kMarked * 0.49),
                plot->LeftAxis()->PixelFromValue((plot->LeftAxis()->Min() + plot->LeftAxis()->Max()) / 2));
            const QString text = readout->text();

            // The table the window shows, its export (from the first sample to the marked one, or all of
            // them): the marked sample's row.
            QStringList lines;
            w->ExportToList(&lines);
            ASSERT_GT(lines.size(), 1);
            TfmTable table(lines);
            table.mteData->SetRecNo(kMarked + 1);
            ASSERT_EQ(table.mteData->RecNo(), kMarked + 1);
            const QStringList captions = lines.front().split(u'\t');
            int quoted = 0;
            for (int c = 0; c < captions.size() && c < table.mteData->FieldCount(); ++c) {
                const QString number = LineText(text, Tsp_Axis::ShownCaptionOf(captions[c]));
                if (number.isEmpty()) continue;
                ++quoted;
                EXPECT_EQ(number.toStdString(), table.mteData->Fields(c)->DisplayText().toStdString())
                    << captions[c].toStdString() << " in " << text.toStdString();
            }
            // The time and at least one quantity.
            EXPECT_GE(quoted, 2) << lines.front().toStdString() << " / " << text.toStdString();
            delete w->SubWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

}  // namespace
