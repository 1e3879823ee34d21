#include "TfmPreProcessSetup.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "TfmPreProcessTpl.h"

TfmPreProcessSetup::TfmPreProcessSetup(QWidget* owner) : TOkCancelDialog(owner) {
    setObjectName(QStringLiteral("fmPreProcessSetup"));
    setWindowTitle(QStringLiteral("Настройка"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    lbX = new QLabel(QStringLiteral("&Абсцисса : "), this);
    lbX->setObjectName(QStringLiteral("lbX"));
    cbX = new QComboBox(this);
    cbX->setObjectName(QStringLiteral("cbX"));
    cbX->setMinimumWidth(260);
    lbX->setBuddy(cbX);
    row->addWidget(lbX);
    row->addWidget(cbX, 1);
    layout->addLayout(row);
    AddButtons(layout, false);
    connect(bbOK, &QPushButton::clicked, this, [this] {
        bbOKClick();
        accept();
    });
}

int TfmPreProcessSetup::exec() {
    if (ScriptedAnswerer* answerer = CurrentAnswerer()) {
        const auto r = answerer->Take({DialogCall::Input, lbX->text(), windowTitle(), 0, cbX->currentText()});
        if (r.id != IDOK) return QDialog::Rejected;
        bool ok = false;
        const int index = QFileInfo(r.text).fileName().toInt(&ok);
        if (ok && index >= 0 && index < cbX->count() && cbX->isEnabled()) cbX->setCurrentIndex(index);
        return QDialog::Accepted;
    }
    CentreOnOwner(this, parentWidget());
    return QDialog::exec();
}

int ShowDependencySetupDialog(QWidget* owner, const QStringList& items, int preset, bool fixed) {
    TfmPreProcessSetup setup(owner);
    setup.cbX->addItems(items);
    setup.cbX->setCurrentIndex(preset);
    setup.cbX->setEnabled(!fixed);
    if (setup.exec() != QDialog::Accepted) return -1;
    return setup.cbX->currentIndex();
}

QWidget* NewDependencyWindow(QWidget* owner) {
    return new TfmPreProcessTpl(owner);
}
