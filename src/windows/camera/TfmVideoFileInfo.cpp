/*
 * Fills a read-only table of two columns with the facts of one video, taken from the info and file
 * name passed to the constructor. The rows are made there once, in a fixed order, and Rows reads
 * them back as text. Names go through ActiveStrOf before they are stored, so the names read back
 * are in the active language too.
 */
#include "TfmVideoFileInfo.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "FormatFloat.h"
#include "StringTable.h"
#include "Utils.h"

TfmVideoFileInfo::TfmVideoFileInfo(QWidget* owner, const tAviFileInfo& info, const QString& fileName)
    : QDialog(owner) {
    setObjectName(QStringLiteral("fmVideoFileInfo"));
    setWindowTitle(QStringLiteral("Информация о файле "));
    setWindowIcon(QApplication::windowIcon());
    auto* layout = new QVBoxLayout(this);
    vleData = new QTableWidget(0, 2, this);
    vleData->setObjectName(QStringLiteral("vleData"));
    vleData->setHorizontalHeaderLabels(
        {ActiveStrOf(QStringLiteral("Параметр")), ActiveStrOf(QStringLiteral("Значение"))});
    vleData->verticalHeader()->hide();
    vleData->horizontalHeader()->setStretchLastSection(true);
    vleData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(vleData);
    bbOK = new QPushButton(QStringLiteral("OK"), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbOK->setDefault(true);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(bbOK, 0, Qt::AlignHCenter);

    // Each row's name in the active language.
    auto add = [this](const QString& name, const QString& value) {
        const int row = vleData->rowCount();
        vleData->insertRow(row);
        vleData->setItem(row, 0, new QTableWidgetItem(ActiveStrOf(name)));
        vleData->setItem(row, 1, new QTableWidgetItem(value));
    };
    // A video slower than half a frame per second counts as one frame per second.
    const int fps = std::max(1, info.Scale ? RoundToInt(double(info.Rate) / info.Scale) : 0);
    add(QStringLiteral("Имя файла"), fileName);
    const QFileInfo file(fileName);
    // A file that does not exist gets no size row, so the later rows move up by one and an index
    // alone does not identify a row. 1536 bytes count as 1.5.
    if (file.exists())
        add(QStringLiteral("Размер файла"), FormatFloat(QStringLiteral("0.0"), file.size() / 1024.0) + u' ' +
                                                ActiveStrOf(QStringLiteral("Кб")));
    add(QStringLiteral("Разрешение"), QStringLiteral("%1x%2").arg(info.Width).arg(info.Height));
    // "nn:ss.z": minutes, seconds and the milliseconds without leading zeros.
    const long long ms = std::llround(double(info.Length) / fps * 1000.0);
    add(QStringLiteral("Длительность, сек"), QStringLiteral("%1:%2.%3")
                                                 .arg((ms / 60000) % 60, 2, 10, QLatin1Char('0'))
                                                 .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
                                                 .arg(ms % 1000));
    add(QStringLiteral("Количество кадров"), QString::number(info.Length));
    add(QStringLiteral("Кадров в секунду"), QString::number(fps));
    resize(360, 240);
}

// The constructor fills both cells of each row it inserts, so the items are read without a null
// check.
QList<QPair<QString, QString>> TfmVideoFileInfo::Rows() const {
    QList<QPair<QString, QString>> rows;
    for (int r = 0; r < vleData->rowCount(); ++r)
        rows.append({vleData->item(r, 0)->text(), vleData->item(r, 1)->text()});
    return rows;
}
