#include "tScriptedDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "Dialogs.h"

int tScriptedDialog::Exec(QDialog* dialog) {
    if (ScriptedAnswerer* answerer = CurrentAnswerer()) {
        const ScriptedAnswerer::Result r =
            answerer->Take({DialogCall::Input, QString(), dialog->windowTitle(), 0, QString()});
        if (r.id != IDOK) return QDialog::Rejected;
        Apply(dialog, r.text);
        return QDialog::Accepted;
    }
    return dialog->exec();
}

void tScriptedDialog::Apply(QDialog* dialog, const QString& settings) {
    for (const QString& pair : settings.split(u';', Qt::SkipEmptyParts)) {
        const int equals = pair.indexOf(u'=');
        if (equals <= 0) continue;
        const QString name = pair.left(equals).trimmed(), value = pair.mid(equals + 1);
        QWidget* control = dialog->findChild<QWidget*>(name);
        if (!control || !control->isEnabled()) continue;
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            if (list->isEditable())
                list->setEditText(value);
            else
                list->setCurrentIndex(value.toInt());
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setText(value);
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            check->setChecked(value.trimmed() != QStringLiteral("0"));
        }
    }
}
