/*
 * Asks for a colour through a replaceable function, starting from the last one confirmed.
 */
#include "TColorDialog.h"

#include <QColorDialog>

TColorDialog::ChooserFunction TColorDialog::Chooser = [](QWidget* parent, const QString&, QColor& colour) {
    const QColor chosen = QColorDialog::getColor(colour, parent);
    if (!chosen.isValid()) return false;
    colour = chosen;
    return true;
};

bool TColorDialog::Execute(QWidget* parent) {
    QColor colour = Color;
    // The chooser works on a copy; an empty one counts as a cancel.
    if (!Chooser || !Chooser(parent, name_, colour)) return false;
    Color = colour;
    return true;
}
