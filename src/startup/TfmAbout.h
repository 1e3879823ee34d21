#pragma once
// The about box: the program's description, version and legal notice under its logo.
#include <QDialog>

class QLabel;
class QPushButton;

class TfmAbout : public QDialog {
    Q_OBJECT
public:
    // The texts come from the version block of programFile (the program itself when empty).
    explicit TfmAbout(QWidget* owner, const QString& programFile = QString());

    QLabel* lbFileName;
    QLabel* lbVersion;
    QLabel* lbCopyright;
    QLabel* imLogo;
    QPushButton* bnOk;
};
