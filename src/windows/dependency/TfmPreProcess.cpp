#include "TfmPreProcess.h"

#include <QFile>
#include <QImage>

#include "Cp1251.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "Tsp_Axis.h"

TfmPreProcess::TfmPreProcess(QWidget* owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Зависимость"));
    resize(560, 420);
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

void TfmPreProcess::showEvent(QShowEvent* e) {
    if (!placed_) {
        placed_ = true;
        CentreOnOwner(this, parentWidget());
    }
    QWidget::showEvent(e);
}

namespace {
const QString kExportTitle = QStringLiteral("Экспорт данных");

Exception CannotCreate(const QString& fileName, const QString& reason) {
    return Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
}
}  // namespace

void TfmPreProcess::SaveLinesAs(QWidget*, const QStringList& lines) {
    QString fileName;
    if (!SaveFileDialog(fileName, kExportTitle, QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*.*)"),
                        QStringLiteral("txt")))
        return;
    QByteArray bytes;
    for (const QString& line : lines) bytes += cp1251::Encode(line) + "\r\n";
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw CannotCreate(fileName, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush()) throw CannotCreate(fileName, file.errorString());
}

void TfmPreProcess::ExportClientPicture() {
    QString fileName;
    if (!SaveFileDialog(fileName, kExportTitle, QStringLiteral("Графические файлы (*.bmp);;Все файлы (*.*)"),
                        QStringLiteral("bmp")))
        return;
    // Grabbing paints the window afresh, so the picture is complete.
    const QImage picture = grab(rect()).toImage().convertToFormat(QImage::Format_RGB888);
    if (!picture.save(fileName, "BMP"))
        throw CannotCreate(fileName, QStringLiteral("The picture cannot be written."));
}
