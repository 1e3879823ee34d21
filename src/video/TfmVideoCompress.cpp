/*
 * Lays out a list of compressors beside OK, cancel and settings buttons, and gives the pick back
 * as text. The list starts empty, and OK follows its current row through a signal. exec notes the
 * row and reject restores it, so the list has to be filled and its row set before exec is called.
 */
#include "TfmVideoCompress.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "tCameraFrameSource.h"

TfmVideoCompress::TfmVideoCompress(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("fmVideoCompress"));
    setWindowTitle(QStringLiteral("Параметры сжатия"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma")));
    auto* layout = new QHBoxLayout(this);
    lbVideoCompress = new QListWidget(this);
    lbVideoCompress->setObjectName(QStringLiteral("lbVideoCompress"));
    layout->addWidget(lbVideoCompress, 1);
    auto* buttons = new QVBoxLayout;
    bbOK = new QPushButton(QStringLiteral("OK"), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbOK->setDefault(true);
    bbCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    bbParams = new QPushButton(QStringLiteral("Настройки"), this);
    bbParams->setObjectName(QStringLiteral("bbParams"));
    buttons->addWidget(bbOK);
    buttons->addWidget(bbCancel);
    buttons->addStretch(1);
    buttons->addWidget(bbParams);
    layout->addLayout(buttons);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbParams, &QPushButton::clicked, this, [this] { bbParamsClick(); });
    // OK needs a choice: without one there is no name to take.
    auto update = [this] { bbOK->setEnabled(lbVideoCompress->currentRow() >= 0); };
    connect(lbVideoCompress, &QListWidget::currentRowChanged, this, update);
    // The signal comes only with a change of row, so the state for the still empty list is applied
    // once by hand.
    update();
    resize(349, 304);
    CentreOnOwner(this, QApplication::activeWindow());
}

QString TfmVideoCompress::GetCompressorName() const {
    const QListWidgetItem* item = lbVideoCompress->currentItem();
    return item && lbVideoCompress->currentRow() >= 0 ? item->text() : QString();
}

void TfmVideoCompress::bbParamsClick() {
    // The owner is asked at run time whether it can show settings; with another owner, or none,
    // the click does nothing.
    if (auto* host = dynamic_cast<tCompressorSettingsHost*>(parentWidget()))
        host->ShowCompressorSettings(GetCompressorName());
}

int TfmVideoCompress::exec() {
    openedRow_ = lbVideoCompress->currentRow();
    return QDialog::exec();
}

void TfmVideoCompress::reject() {
    // A window opened without a choice has -1 here, which clears the current row and, through the
    // signal, disables OK again.
    lbVideoCompress->setCurrentRow(openedRow_);
    QDialog::reject();
}
