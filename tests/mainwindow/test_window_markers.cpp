// The marker readouts of every window family that marks a sample by a click, under one rule: a
// readout names the time at the marked sample, and an interval ("d<X>") only while the static marker
// stands, then from that marker.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "Exceptions.h"
#include "HubTestSupport.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"
#include "tSensorWindowTable.h"

namespace {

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
    // windows of two values at a time and the sweep windows of one channel; each with the label of its
    // readout.
    const struct {
        const char* windowClass;
        const char* label;
    } cases[] = {
        {"TfmV647", "lbData"}, {"TfmR747", "lbData"}, {"TfmG947", "lbData"},   {"TfmU076", "lbData"},
        {"TfmR140", "lbData"}, {"TfmL947", "lbData"}, {"TfmW747", "lbData"},   {"TfmW749", "lbData"},
        {"TfmF647", "lbData"}, {"TfmG747", "lbX0"},   {"TfmG746", "lbX0"},     {"TfmG749", "lbX0"},
        {"TfmF749", "lbData"}, {"TfmV610", "lbData"}, {"TfmL147V2", "lbData"}, {"TfmY747", "lbData"}};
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
        try {
            w->OnMeasureStart();
        } catch (const Exception&) {
        }
        // Every line a sample each half second from 0 to 10 s.
        for (Tsp_XYDataSeries* s : w->findChildren<Tsp_XYDataSeries*>())
            for (int i = 0; i <= 20; ++i) s->AddXY(i * 0.5, i);
        try {
            w->OnMeasureStop();
        } catch (const Exception&) {
        }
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
        const QString x = plot->BottomAxis()->Caption();
        const QStringList captions{x, plot->LeftAxis()->Caption()};

        // No static marker: the time at the marked sample, no difference of time or of value.
        click(mbLeft, 6.1);
        EXPECT_FALSE(NamesADifference(readout->text(), captions)) << readout->text().toStdString();
        EXPECT_DOUBLE_EQ(LineValue(readout->text(), x), 6.0) << readout->text().toStdString();

        // The static marker at 2: the readout keeps the moving marker's time, or gives the time between
        // the markers; then a click at 6 gives that time.
        click(mbRight, 1.9);
        const double at = LineValue(readout->text(), x), between = LineValue(readout->text(), u'd' + x);
        EXPECT_FALSE(std::isnan(at) && std::isnan(between)) << readout->text().toStdString();
        if (!std::isnan(at)) EXPECT_DOUBLE_EQ(at, 6.0) << readout->text().toStdString();
        if (!std::isnan(between)) EXPECT_DOUBLE_EQ(between, 4.0) << readout->text().toStdString();
        click(mbLeft, 6.1);
        EXPECT_DOUBLE_EQ(LineValue(readout->text(), u'd' + x), 4.0) << readout->text().toStdString();
        delete w->SubWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
