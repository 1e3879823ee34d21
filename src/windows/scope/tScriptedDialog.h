#pragma once
// Shows an oscilloscope's settings dialog modally; in a scripted run (an answerer is installed) the
// dialog is not shown: the queued answer accepts it with its controls set as "name=value" pairs
// separated by ';' (a list's item index, an edit's or editable list's text, a check box's 0 or 1;
// only enabled controls change, as for a user), or cancels it. An answer naming a control the dialog
// does not have raises an Exception naming it, the dialog left as it was.
#include <QString>
#include <initializer_list>

class QDialog;
class QWidget;

class tScriptedDialog {
public:
    // QDialog::Accepted or QDialog::Rejected.
    static int Exec(QDialog* dialog);
    // As Exec; unless the dialog is accepted, the kept controls (lists by item index, edits by text,
    // check boxes) are put back as they were before it opened, in the order named.
    static int ExecKeeping(QDialog* dialog, std::initializer_list<QWidget*> kept);
    static void Apply(QDialog* dialog, const QString& settings);
};
