#include "TfmPreProcess.h"

#include <QFile>
#include <QImage>
#include <QToolBar>
#include <QToolButton>

#include "Cp1251.h"
#include "Dialogs.h"
#include "FloatingWindow.h"
#include "Exceptions.h"
#include "TextFile.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

TfmPreProcess::TfmPreProcess(QWidget* owner) : QWidget(owner, Qt::Dialog) {
    setWindowTitle(QStringLiteral("Зависимость"));
    resize(560, 420);
    // It floats above the main window as the processing window does, and steps back below the report.
    FloatOverOwner(this);
}

void TfmPreProcess::OnMeasureStart() {
    FAxisHistory.clear();
}

void TfmPreProcess::PushAxisLimits(Tsp_Axis* axis) {
    if (axis) FAxisHistory[axis].emplace_back(axis->Min(), axis->Max());
}

void TfmPreProcess::PopAxisLimits(Tsp_Axis* axis) {
    auto it = FAxisHistory.find(axis);
    if (it == FAxisHistory.end() || it->second.empty()) return;
    const auto [min, max] = it->second.back();
    it->second.pop_back();
    axis->SetMinMax(min, max);
}

int TfmPreProcess::AxisHistoryDepth(Tsp_Axis* axis) const {
    auto it = FAxisHistory.find(axis);
    return it == FAxisHistory.end() ? 0 : static_cast<int>(it->second.size());
}

void TfmPreProcess::PopAllAxisLimits(Tsp_Axis* axis) {
    while (AxisHistoryDepth(axis) > 0) PopAxisLimits(axis);
}

QToolButton* TfmPreProcess::AddBarButton(QToolBar* bar, const char* name, const QString& hint,
                                         QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setIcon(style()->standardIcon(icon));
    bar->addWidget(b);
    return b;
}

void TfmPreProcess::AddExportButtons(QToolBar* bar) {
    tbExportTable = AddBarButton(bar, "tbExportTable", QStringLiteral("Экспортировать график в текстовый файл"),
                                 QStyle::SP_DialogSaveButton);
    tbExportPicture = AddBarButton(bar, "tbExportPicture",
                                   QStringLiteral("Экспортировать изображение в графический файл"),
                                   QStyle::SP_FileDialogContentsView);
    connect(tbExportTable, &QToolButton::clicked, this, [this] { tbExportTableClick(); });
    connect(tbExportPicture, &QToolButton::clicked, this, [this] { ExportClientPicture(); });
}

void TfmPreProcess::tbExportTableClick() {
    SaveLinesAs(this, ExportLines());
}

void TfmPreProcess::KeepZoomHistory() {
    Plot0->OnAxisZoom = [this](Tsp_Axis* axis, bool& canZoom) {
        if (canZoom) PushAxisLimits(axis);
    };
    Plot0->OnDblClick = [this](Tsp_XYPlot*) { Plot0DblClick(); };
}

Tsp_XYLine* TfmPreProcess::FirstLine() const {
    return firstLine_;
}

void TfmPreProcess::Plot0DblClick() {
    for (Tsp_Axis* a : {Plot0->LeftAxis(), Plot0->BottomAxis(), Plot0->RightAxis(), Plot0->TopAxis()})
        PopAxisLimits(a);
}

void TfmPreProcess::HoldPlot(bool held) {
    Plot0->SetZoom(held ? zpdNone : zpdBoth);
    Plot0->SetPan(held ? zpdNone : zpdBoth);
    tbExportTable->setEnabled(!held);
    tbExportPicture->setEnabled(!held);
}

void TfmPreProcess::BeginPlotting(Tsp_LineMarker* moving, Tsp_LineMarker* fixed) {
    for (Tsp_LineMarker* m : {moving, fixed}) {
        m->SetTag(0);
        m->SetPosition(0);
        m->SetVisible(false);
    }
    PopAllAxisLimits(Plot0->LeftAxis());
    PopAllAxisLimits(Plot0->BottomAxis());
    HoldPlot(true);
    if (isMinimized()) showNormal();
}

void TfmPreProcess::showEvent(QShowEvent* e) {
    // Centred over its owner the first time, unless its owner has placed it (the main window puts it
    // at the top right of its windows' area).
    if (!placed_) {
        placed_ = true;
        if (!testAttribute(Qt::WA_Moved)) CentreOnOwner(this, parentWidget());
    }
    QWidget::showEvent(e);
}

namespace {
const QString kExportTitle = QStringLiteral("Экспорт данных");
}  // namespace

void TfmPreProcess::SaveLinesAs(QWidget*, const QStringList& lines) {
    QString fileName;
    if (!SaveFileDialog(fileName, kExportTitle, QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*.*)"),
                        QStringLiteral("txt")))
        return;
    textfile::WriteLines(fileName, lines);
}

void TfmPreProcess::ExportClientPicture() {
    SaveWidgetPicture(this);
}
