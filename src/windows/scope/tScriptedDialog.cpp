/*
 * Runs a settings dialog either on screen or from a scripted answer, with the same result codes
 * for both. Exec asks the current answerer first and opens the dialog only when there is none;
 * Apply writes the answer's pairs into the controls. ExecKeeping wraps Exec with a snapshot of
 * chosen controls, which it writes back unless the dialog was accepted.
 */
#include "tScriptedDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <utility>
#include <vector>

#include "Dialogs.h"
#include "Exceptions.h"

int tScriptedDialog::Exec(QDialog* dialog) {
    if (ScriptedAnswerer* answerer = CurrentAnswerer()) {
        const ScriptedAnswerer::Result r =
            answerer->Take({DialogCall::Input, QString(), dialog->windowTitle(), 0, QString()});
        if (r.id != IDOK) return QDialog::Rejected;
        // The controls are set directly and no OK button is pressed, so range checks in a dialog's
        // OK handler do not run for a scripted answer.
        Apply(dialog, r.text);
        return QDialog::Accepted;
    }
    return dialog->exec();
}

// The order of kept matters on restoring, since setting a list can fire its change handler. In
// TfmY749_Params, going back to no trigger channel writes "0" to the level box, so the list must
// be named before the edit for the old level to survive.
int tScriptedDialog::ExecKeeping(QDialog* dialog, std::initializer_list<QWidget*> kept) {
    struct tKept {
        QWidget* control;
        QString text;
        int index;
        bool checked;
    };
    std::vector<tKept> was;
    for (QWidget* control : kept) {
        tKept k{control, QString(), -1, false};
        if (auto* list = qobject_cast<QComboBox*>(control))
            k.index = list->currentIndex();
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            k.text = edit->text();
        else if (auto* check = qobject_cast<QCheckBox*>(control))
            k.checked = check->isChecked();
        was.push_back(k);
    }
    const int result = Exec(dialog);
    if (result == QDialog::Accepted) return result;
    for (const tKept& k : was) {
        if (auto* list = qobject_cast<QComboBox*>(k.control))
            list->setCurrentIndex(k.index);
        else if (auto* edit = qobject_cast<QLineEdit*>(k.control))
            edit->setText(k.text);
        else if (auto* check = qobject_cast<QCheckBox*>(k.control))
            check->setChecked(k.checked);
    }
    return result;
}

void tScriptedDialog::Apply(QDialog* dialog, const QString& settings) {
    // Every pair names a control of the dialog before any is set: an answer written for a control the
    // dialog does not have (misspelt, or renamed since) is refused whole, naming it, and leaves the
    // dialog as it was.
    std::vector<std::pair<QWidget*, QString>> changes;
    QStringList unknown;
    for (const QString& pair : settings.split(u';', Qt::SkipEmptyParts)) {
        // The split is at the first '=', so a value may contain further ones, but not a ';', which
        // always ends the pair.
        const int equals = pair.indexOf(u'=');
        const QString name = pair.left(equals).trimmed();
        // A pair with no '=' or with nothing before it gets a null control; qobject_cast passes
        // null through, so it lands among the unknown.
        QWidget* control = equals > 0 ? dialog->findChild<QWidget*>(name) : nullptr;
        if (!qobject_cast<QComboBox*>(control) && !qobject_cast<QLineEdit*>(control) &&
            !qobject_cast<QCheckBox*>(control)) {
            unknown << pair.trimmed();
            continue;
        }
        changes.emplace_back(control, pair.mid(equals + 1));
    }
    if (!unknown.isEmpty())
        throw Exception(QStringLiteral("В окне \"%1\" нет списка, поля или флажка, названного в ответе "
                                       "сценария: %2")
                            .arg(dialog->windowTitle(), unknown.join(QStringLiteral("; "))));
    // Pairs take effect in the order written, and each control's enabled state is tested when its
    // turn comes. A pair that enables another control, as a trigger channel does for its level
    // box, must therefore come first.
    for (const auto& [control, value] : changes) {
        if (!control->isEnabled()) continue;  // as for a user: a greyed control keeps its value
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            if (list->isEditable())
                list->setEditText(value);
            else
                list->setCurrentIndex(value.toInt());
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setText(value);
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            // Any text other than "0" ticks the box, an empty one included.
            check->setChecked(value.trimmed() != QStringLiteral("0"));
        }
    }
}
