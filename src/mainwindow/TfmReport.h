#pragma once
// The report window: the report editor frame, filled from the experiment's template the first time
// it is shown or activated with an empty text. It closes from inside (its "Закрыть" button, Escape)
// as by its title bar; closing it only hides it; its owner frees it. A report with changes asks
// whether to save them before it closes or is thrown away (CanClose).
#include <QString>
#include <QWidget>

class QToolButton;
class TfrReport;

class TfmReport : public QWidget {
    Q_OBJECT
public:
    TfmReport(QWidget* owner, const QString& templateName);

    // Brings the tool bar in line, finds what can be inserted and loads the template into an empty
    // editor, the placeholders filled in. A template that cannot be read leaves the editor empty.
    void FormShow();
    // Whether the report may be closed or thrown away: while its text holds changes not saved, asks
    // "Сохранить изменения в отчете?" (Да / Нет / Отмена). Да saves it through the save box (true
    // once saved; a cancelled box or a failed save keeps the report), Нет lets it go unsaved, Отмена
    // keeps it.
    bool CanClose();

    TfrReport* frReport1 = nullptr;
    // Closes the window ("Закрыть", at the status bar's right end); Escape does the same.
    QToolButton* tbClose = nullptr;
    QString TemplateName;  // as the scenario names it
    QString TemplateFile;  // within the program folder; empty when the name leads out of it

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    // Closing hides the window and keeps its text, after CanClose.
    void closeEvent(QCloseEvent* e) override;

private:
    void ShowGuarded();
    bool reporting_ = false;  // the error box of a failed load is up
    bool failed_ = false;     // the template was refused since the window was last shown
};

// The report window's global; the main window keeps its own reference instead.
extern TfmReport* fmReport;
