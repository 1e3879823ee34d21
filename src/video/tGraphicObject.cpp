/*
 * Gives the figures their shared behaviour: hit testing, the selection frame and the filling of
 * list rows. HitTest and DrawSelection both work from the virtual GetRegion, so a figure is hit
 * exactly where its frame is outlined. Rows flow from the virtual ListTexts through ToListItem
 * into the tree item; derived figures append their own values to the base texts.
 */
#include "tGraphicObject.h"

#include <QPainter>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cmath>

#include "FormatFloat.h"
#include "TCanvas.h"

// The first three names follow the order of tGraphicObject::ListTexts, so a change there has to be
// made in all four lists.
const QStringList PointColumns = {QStringLiteral("N"),    QStringLiteral("Frame"), QStringLiteral("Time"),
                                  QStringLiteral("X"),    QStringLiteral("Y"),     QStringLiteral("Radius"),
                                  QStringLiteral("Angle")};
const QStringList LineColumns = {QStringLiteral("N"),  QStringLiteral("Frame"),  QStringLiteral("Time"),
                                 QStringLiteral("X1"), QStringLiteral("Y1"),     QStringLiteral("X2"),
                                 QStringLiteral("Y2"), QStringLiteral("Length"), QStringLiteral("Angle")};
const QStringList AngleColumns = {QStringLiteral("N"), QStringLiteral("Frame"), QStringLiteral("Time"),
                                  QStringLiteral("Angle")};
const QStringList CircleColumns = {QStringLiteral("N"),  QStringLiteral("Frame"), QStringLiteral("Time"),
                                   QStringLiteral("X0"), QStringLiteral("Y0"),    QStringLiteral("Radius")};

QString FigureTimeText(double days) {
    // Rounds to whole milliseconds and raises negative times to zero. Minutes are not split off:
    // 0.001 days is 86400 ms and reads "86.400".
    const long long ms = std::max(0LL, std::llround(days * 86400000.0));
    return QStringLiteral("%1.%2")
        .arg(ms / 1000, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QString FigureNumberText(double value) {
    return FormatFloat(QStringLiteral("0.0###"), value);
}

void tGraphicObject::Draw(TCanvas& canvas, const QColor&) const {
    DrawSelection(canvas);
}

void tGraphicObject::DrawSelection(TCanvas& canvas) const {
    if (!Selected) return;
    // The region's border, two pixels wide and one high, as a frame drawn inside its outline.
    const QRegion region = GetRegion();
    // A pixel stays inside only if the pixels two to its left and right and one above and below
    // also belong to the region; a 10 by 6 rectangle leaves 6 by 4.
    const QRegion inner = region & region.translated(2, 0) & region.translated(-2, 0) &
                          region.translated(0, 1) & region.translated(0, -1);
    const QRegion frame = region - inner;
    for (const QRect& r : frame) canvas.Painter().fillRect(r, QColor(255, 0, 0));
}

void tGraphicObject::Move(int, int) {}

bool tGraphicObject::HitTest(int x, int y) const {
    return GetRegion().contains(QPoint(x, y));
}

QStringList tGraphicObject::ListTexts(int index, const tAxis*) const {
    return {QString::number(index + 1), QString::number(Frame), FigureTimeText(Time)};
}

void tGraphicObject::ToListItem(QTreeWidgetItem* item, const tAxis* frame) const {
    if (!item) return;
    QTreeWidget* list = item->treeWidget();
    // A row outside any tree counts as index 0 and so is numbered 1.
    const int index = list ? list->indexOfTopLevelItem(item) : 0;
    const QStringList texts = ListTexts(index, frame);
    // Covers the columns beyond the new texts too, so that old values there are blanked.
    const int columns = std::max(item->columnCount(), int(texts.size()));
    for (int i = 0; i < columns; ++i) item->setText(i, i < texts.size() ? texts[i] : QString());
}

tGraphicObject* tGraphicObject::FindAt(int x, int y) {
    return HitTest(x, y) ? this : nullptr;
}
