/*
 * Lays out the firmware dialog and hands back the chosen file name. The device box is created
 * empty here, so its items must come from outside. Browsing and typing both end in edFileName,
 * which FileName reads with forward slashes. A scripted answer goes into that same field, so
 * FileName serves both ways of running.
 */
#include "TfmFirmwareUpdate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dialogs.h"

TfmFirmwareUpdate::TfmFirmwareUpdate(QWidget* owner) : TOkCancelDialog(owner) {
    setObjectName(QStringLiteral("fmFirmwareUpdate"));
    setWindowTitle(QStringLiteral("Обновление прошивки..."));
    auto* column = new QVBoxLayout(this);

    lbDevices = new QLabel(QStringLiteral("&Устройства :"), this);
    lbDevices->setObjectName(QStringLiteral("lbDevices"));
    cbDevices = new QComboBox(this);
    cbDevices->setObjectName(QStringLiteral("cbDevices"));
    cbDevices->setMinimumWidth(320);
    lbDevices->setBuddy(cbDevices);
    column->addWidget(lbDevices);
    column->addWidget(cbDevices);

    lbFileName = new QLabel(QStringLiteral("&Имя файла :"), this);
    lbFileName->setObjectName(QStringLiteral("lbFileName"));
    edFileName = new QLineEdit(QStringLiteral(".\\firmware.s19"), this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    lbFileName->setBuddy(edFileName);
    sbFile = new QPushButton(QStringLiteral("..."), this);
    sbFile->setObjectName(QStringLiteral("sbFile"));
    sbFile->setFixedWidth(28);
    connect(sbFile, &QPushButton::clicked, this, [this] { sbFileClick(); });
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edFileName, 1);
    fileRow->addWidget(sbFile);
    column->addWidget(lbFileName);
    column->addLayout(fileRow);

    AddButtons(column);
    // Ties the dialog to its layout's size hint, so the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

// The dialog starts from the current name; unless it reports success, the field keeps its text.
void TfmFirmwareUpdate::sbFileClick() {
    QString name = FileName();
    if (OpenFileDialog(name, QString(), QStringLiteral("Файлы прошивки (*.s19);;Все файлы (*.*)")))
        edFileName->setText(name);
}

// Works on a copy: the initial ".\firmware.s19" is returned as "./firmware.s19" while the field
// still shows the backslash.
QString TfmFirmwareUpdate::FileName() const {
    QString name = edFileName->text();
    return name.replace(u'\\', u'/');
}

int TfmFirmwareUpdate::exec() {
    // This branch returns before QDialog::exec, so no window opens and the outcome is only in the
    // return value.
    if (ScriptedAnswerer* answerer = CurrentAnswerer()) {
        const auto r =
            answerer->Take({DialogCall::Input, lbFileName->text(), windowTitle(), 0, edFileName->text()});
        if (r.id != IDOK) return QDialog::Rejected;
        if (!r.text.isEmpty()) edFileName->setText(r.text);
        return QDialog::Accepted;
    }
    CentreOnOwner(this, parentWidget());
    return QDialog::exec();
}
