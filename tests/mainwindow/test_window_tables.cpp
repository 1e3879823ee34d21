#include <gtest/gtest.h>

#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTableView>
#include <algorithm>

#include "GridEhFooter.h"
#include "HubTestSupport.h"
#include "MeasuredLines.h"
#include "TDBGridEh.h"
#include "TfmTable.h"
#include "Tsp_XYDataSeries.h"
#include "WindowFaults.h"
#include "tSensorWindowTable.h"

namespace {

// The table of a window's values ("Таблица"): seventeen columns of times and forces as the
// two-channel force window lists them, with footers. At its opening size every value and footer shows
// whole; narrowed, each shows its text whole or its start and "…", never its end alone.
TEST_F(HubFixture, TheValueTableShowsEveryNumberWholeOrItsStartWithAnEllipsis) {
    ProgramFont font;
    QStringList lines;
    QStringList header{QStringLiteral("t, с")};
    for (int c = 1; c < 17; ++c) header << QStringLiteral("F%1, Н").arg(c);
    lines << header.join(u'\t');
    for (int r = 0; r < 30; ++r) {
        QStringList row{QString::number(5.265 + r * 0.015, 'f', 3)};
        for (int c = 1; c < 17; ++c) row << QString::number(-8.86 - c * 1.111 - r * 0.01, 'f', 2);
        lines << row.join(u'\t');
    }
    TfmTable table(lines);
    // Under the records, each column's mean and deviation, bold, as the digital windows' tables have them.
    QStringList footers{QStringLiteral("FooterRowCount=2")};
    for (int c = 0; c < 17; ++c)
        footers << QStringLiteral("Field%1_FooterCount=2").arg(c)
                << QStringLiteral("Field%1_Footer0_Type=AVG").arg(c)
                << QStringLiteral("Field%1_Footer0_DisplayFormat=0.00000").arg(c)
                << QStringLiteral("Field%1_Footer1_Type=ERR_SQR").arg(c)
                << QStringLiteral("Field%1_Footer1_DisplayFormat=0.00000").arg(c);
    TfmTable::SetupFooters(table.DBGridEh1, footers);
    TfmTable::UpdateFooters(table.DBGridEh1, table.mteData);
    table.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Every value whole at the opening size.
    QStringList faults = CellFaults(table.DBGridEh1, true);
    EXPECT_TRUE(faults.isEmpty()) << "opening size " << table.width() << ": "
                                  << faults.join(QStringLiteral("; ")).toStdString();
    for (const int wide : {358, 200}) {
        table.resize(wide, table.height());
        QCoreApplication::processEvents();
        faults = CellFaults(table.DBGridEh1);
        EXPECT_TRUE(faults.isEmpty()) << wide << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }
    // A column made narrower than its values by hand shows their starts.
    QHeaderView* titles = table.DBGridEh1->View()->horizontalHeader();
    titles->resizeSection(1, 24);
    QCoreApplication::processEvents();
    faults = CellFaults(table.DBGridEh1);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    table.hide();
}

// "Таблица" of a window after a run, at the size it opens with: every cell and every column title shows
// the export's text whole, each column as wide as its own widest text needs (the force hub's sixteen
// channels beside their times, the accelerometer's long titles beside short times, and beside short
// values, whose columns together need less than the dialog's width).
TEST_F(HubFixture, TheWindowsTableShowsTheExportsTextsWholeAtItsOpeningSize) {
    ProgramFont font;
    // Ten seconds of the force hub's inputs unloaded (every force 0, narrower than the times), of the
    // accelerometer moving, and its first second lying still (gravity alone, "9.8" on every axis, beside
    // times such as "0.71").
    const struct {
        const char* windowClass;
        double value, swing;
        int points;
        double step;
    } cases[] = {
        {"TfmX744", 0, 0, 800, 0.0125}, {"TfmR747", 19.06, 0.5, 800, 0.0125}, {"TfmR747", 9.8, 0, 80, 0.01}};
    for (const auto& [windowClass, value, swing, points, step] : cases) {
        SCOPED_TRACE(testing::Message() << windowClass << " at " << value);
        const auto rows = tSensorWindowTable::Rows();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const tSensorWindowRow& r) {
            return r.ClassName == QLatin1String(windowClass);
        });
        ASSERT_NE(row, rows.end());
        TfmMeasureMDI* w = row->Create(main.get());
        w->FNotifyClose = false;
        MeasureLines(w, points, [&](int i) { return QPointF(i * step, value + swing * std::sin(i / 40.0)); });
        QStringList lines;
        ASSERT_TRUE(w->TableLines(lines));
        TfmTable table(lines);
        table.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QTableView* view = table.DBGridEh1->View();
        QStringList faults;
        QWidget* port = view->viewport();
        TextRecorder cells(port->size());
        port->render(&cells, QPoint(), QRegion(), QWidget::DrawChildren);
        int shown = 0;
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            const QStringList texts = lines.value(r + 1).split(u'\t');
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                const QRect cell = view->visualRect(view->model()->index(r, c));
                if (!port->rect().contains(cell) || texts.value(c).isEmpty()) continue;
                ++shown;
                const ShownText text = TextIn(cells, cell);
                if (text.text != texts.value(c) || !StandsWithin(text, cell))
                    faults << QStringLiteral("cell %1,%2 \"%3\" shows \"%4\" at %5..%6 in %7..%8")
                                  .arg(r)
                                  .arg(c)
                                  .arg(texts.value(c), text.text)
                                  .arg(text.rect.left())
                                  .arg(text.rect.right())
                                  .arg(cell.left())
                                  .arg(cell.right());
            }
        }
        QHeaderView* header = view->horizontalHeader();
        TextRecorder titles(header->viewport()->size());
        header->viewport()->render(&titles, QPoint(), QRegion(), QWidget::DrawChildren);
        const QStringList names = lines.value(0).split(u'\t', Qt::SkipEmptyParts);
        ASSERT_EQ(header->count(), names.size());
        for (int c = 0; c < header->count(); ++c) {
            const QRect section(header->sectionViewportPosition(c), 0, header->sectionSize(c),
                                header->height());
            // A table wider than the screen scrolls: its titles past the view's edge are not shown.
            if (!header->viewport()->rect().contains(section)) continue;
            // A title wider than its section is drawn centred and clipped at both ends.
            const ShownText text = TextIn(titles, section);
            if (text.text != names[c] || !StandsWithin(text, section))
                faults << QStringLiteral("title %1 \"%2\" shows \"%3\" at %4..%5 in %6..%7")
                              .arg(c)
                              .arg(names[c], text.text)
                              .arg(text.rect.left())
                              .arg(text.rect.right())
                              .arg(section.left())
                              .arg(section.right());
        }
        EXPECT_GT(shown, 3 * header->count());
        EXPECT_TRUE(faults.isEmpty())
            << table.width() << " wide: " << faults.join(QStringLiteral("; ")).toStdString();
        table.hide();
        delete w->SubWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
