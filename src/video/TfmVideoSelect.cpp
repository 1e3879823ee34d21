/*
 * Lays out a labelled drop-down list above the buttons of the base dialog. The list is left empty
 * here and has to be filled before the window is of use.
 */
#include "TfmVideoSelect.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "TfmPreview.h"

TfmVideoSelect::TfmVideoSelect(TfmPreview* owner) : TOkCancelDialog(owner) {
    setObjectName(QStringLiteral("fmVideoSelect"));
    setWindowTitle(QStringLiteral("Источник"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    lbSource = new QLabel(QStringLiteral("&Выберите источник :"), this);
    lbSource->setObjectName(QStringLiteral("lbSource"));
    cbSource = new QComboBox(this);
    cbSource->setObjectName(QStringLiteral("cbSource"));
    cbSource->setMinimumWidth(300);
    // Ties the label's & shortcut to the list, which then receives the focus.
    lbSource->setBuddy(cbSource);
    layout->addWidget(lbSource);
    layout->addWidget(cbSource);
    AddButtons(layout);
    adjustSize();
    // Must follow adjustSize, or the window would be frozen at its size before the layout.
    setFixedSize(size());
    CentreOnOwner(this, QApplication::activeWindow());
}
