/*
 * Builds three labelled text boxes above a list of checkable switches, and gives access to the
 * switches by their position in that list. Nothing is stored here: the caller sets the boxes and
 * switches before the dialog runs and reads them back afterwards.
 */
#include "TfmChartSetup.h"
#include "WholeCaptions.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfmChartSetup::TfmChartSetup(QWidget* owner) : TSetupDialog(owner) {
    setObjectName(QStringLiteral("fmChartSetup"));
    setWindowTitle(QStringLiteral("Параметры графика"));
    auto* column = new QVBoxLayout(this);
    // Each label goes into the column just before its box, so the order of the edit calls is the
    // order on screen.
    auto edit = [this, column](const char* name, const QString& label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        auto* l = new QLabel(label, this);
        l->setBuddy(e);
        column->addWidget(l);
        column->addWidget(e);
        return e;
    };
    lbeCaption = edit("lbeCaption", QStringLiteral("Название :"));
    lbeX = edit("lbeX", QStringLiteral("&Формула для вычисления абсциссы :"));
    lbeY = edit("lbeY", QStringLiteral("&Формула для вычисления ординаты :"));
    chParams = new QListWidget(this);
    chParams->setObjectName(QStringLiteral("chParams"));
    // The order is part of the interface: Checked and SetChecked take the position, so 0 is the
    // marker switch and 4 the joined points. A new switch belongs at the end, or callers' indexes
    // shift.
    for (const char* item : {"Использовать маркер", "Показать оси координат", "Использовать интегрирование",
                             "Использовать интервал для аппроксимации", "Соединять точки на графике"}) {
        auto* i = new QListWidgetItem(QString::fromUtf8(item), chParams);
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        i->setCheckState(Qt::Unchecked);
    }
    KeepEntriesWhole(chParams);
    column->addWidget(chParams);
    AddButtons(column);
}

// A position outside the list gives a null item and counts as unchecked.
bool TfmChartSetup::Checked(int i) const {
    const QListWidgetItem* item = chParams->item(i);
    return item && item->checkState() == Qt::Checked;
}

void TfmChartSetup::SetChecked(int i, bool on) {
    if (QListWidgetItem* item = chParams->item(i)) item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}
