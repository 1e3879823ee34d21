#pragma once
// The base of the oscilloscopes' settings dialogs: a dialog of fixed size with its name and caption,
// the makers of its lists, check boxes and edits, and the row of OK and Cancel at the bottom.
#include <QString>
#include <QStringList>

#include "TOkCancelDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class TfmSweepParams : public TOkCancelDialog {
    Q_OBJECT
protected:
    TfmSweepParams(QWidget* owner, const char* name, const QString& caption);

    // A list of the items with the one at index chosen (none for -1).
    static QComboBox* List(QWidget* parent, const char* name, const QStringList& items, int index,
                           bool editable = false);
    static QCheckBox* Check(QWidget* parent, const char* name, const QString& caption, bool checked);
    static QLineEdit* Edit(QWidget* parent, const char* name, const QString& text = QString());
    // Names each unnamed caption (with a text) of a row after the control it leads to ("lbMode" for "cbMode",
    // "lbPacketSize" for "lbePacketSize"), so that a language file reaches it.
    static void NameRowCaptions(QWidget* dialog);
};
