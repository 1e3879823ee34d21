#pragma once
// A colour dialog component: Execute opens the system colour box on the colour of the last choice
// (black at first) and keeps the colour the user confirms. Tests replace Chooser, which otherwise
// runs the modal box, to answer without a modal loop.
#include <QColor>
#include <QString>
#include <functional>

class QWidget;

class TColorDialog {
public:
    explicit TColorDialog(QString name) : name_(std::move(name)) {}

    // True when the user confirmed a colour, which is then in Color.
    bool Execute(QWidget* parent);

    QColor Color = Qt::black;

    // Picks a colour for the dialog named name starting from colour; false when cancelled.
    using ChooserFunction = std::function<bool(QWidget* parent, const QString& name, QColor& colour)>;
    static ChooserFunction Chooser;

private:
    QString name_;
};
