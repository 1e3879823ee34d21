#pragma once
// Asks for the lower and upper limit of an axis: the caption names the axis, both edits show the
// limits, and OK closes only when both texts are numbers an axis can hold and the lower is below the
// upper.
#include "TOkCancelDialog.h"

class QGroupBox;
class QLineEdit;

class TfmLimits : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TfmLimits(QWidget* owner);
    ~TfmLimits() override;

    void bbOKClick();

    // The largest magnitude of an axis limit, and of a sensor's value range, which becomes its plot's
    // axis: a sensor's stream spells a value in nine whole digits at most, and the windows' settings
    // hold their axes within it.
    static constexpr double kLargestLimit = 1e9;
    // A typed limit or range end (either decimal separator): Taken with its number when it lies within
    // ±kLargestLimit; NoNumber for a text that is no number; Beyond for a number outside, however large
    // (1e999 too, beyond what a double holds).
    enum class tLimitText { Taken, NoNumber, Beyond };
    static tLimitText ReadLimit(const QString& text, double& value);
    // What a refused limit is told: "Введите вещественное число.", or the interval allowed.
    static QString Refusal(tLimitText read);

    // Shows the dialog for the axis of that name with the limits in format; OK puts the texts into
    // low and high (either decimal separator) and returns true.
    static bool Ask(QWidget* owner, const QString& axis, const QString& format, double& low, double& high);

    QGroupBox* gbLimits = nullptr;
    QLineEdit* lbeLow = nullptr;
    QLineEdit* lbeHigh = nullptr;
};
