/*
 * Builds a labelled drop-down list and leaves it empty for the caller, then picks the window to be
 * centred on.
 */
#include "TfmColumnSelect.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

TfmColumnSelect::TfmColumnSelect(QWidget* owner) : TSetupDialog(owner) {
    setObjectName(QStringLiteral("fmColumnSelect"));
    setWindowTitle(QStringLiteral("Столбец"));
    auto* column = new QVBoxLayout(this);
    cbSource = new QComboBox(this);
    cbSource->setObjectName(QStringLiteral("cbSource"));
    auto* label = new QLabel(QStringLiteral("&Выберите столбец :"), this);
    label->setBuddy(cbSource);
    column->addWidget(label);
    column->addWidget(cbSource);
    AddButtons(column);
    // The picker opens centred on the main window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) {
            // The first visible main window wins; if there is none, the centre stays the owner set
            // by the base constructor.
            SetCentreOn(w);
            break;
        }
}
