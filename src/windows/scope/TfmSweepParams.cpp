/*
 * Builds fixed-size settings dialogs and the named controls that go into them, and afterwards
 * names the row captions after the controls they lead to.
 */
#include "TfmSweepParams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

TfmSweepParams::TfmSweepParams(QWidget* owner, const char* name, const QString& caption)
    : TOkCancelDialog(owner) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
}

QComboBox* TfmSweepParams::List(QWidget* parent, const char* name, const QStringList& items, int index,
                                bool editable) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    box->setEditable(editable);
    // Set after the items are in: filling an empty box selects its first item by itself, and an
    // index of -1 clears that choice again.
    box->setCurrentIndex(index);
    return box;
}

QCheckBox* TfmSweepParams::Check(QWidget* parent, const char* name, const QString& caption, bool checked) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

QLineEdit* TfmSweepParams::Edit(QWidget* parent, const char* name, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

void TfmSweepParams::NameRowCaptions(QWidget* dialog) {
    static const QRegularExpression prefix(QStringLiteral("^[a-z]+"));
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        const QWidget* field = label->buddy();
        // The buddy is set when a form row is added with a text caption, so this has to run after
        // the rows are in place. A label that already has a name keeps it, so a second call
        // changes nothing.
        if (!label->objectName().isEmpty() || label->text().isEmpty() || !field ||
            field->objectName().isEmpty())
            continue;
        label->setObjectName(QStringLiteral("lb") + QString(field->objectName()).remove(prefix));
    }
}
