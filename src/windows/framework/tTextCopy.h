#pragma once
// Copying texts to the clipboard: a given text, or a readout label's text on a double click.
#include <QString>

class QLabel;

class tTextCopy {
public:
    // The text on the clipboard.
    static void Copy(const QString& text);
    // A readout label whose double click puts its text on the clipboard; the click goes no further.
    static void CopyOnDoubleClick(QLabel* label);
};
