#pragma once
// One answer check under the processing table: the pupil types a result into edValue, the processing
// window puts the expected value into edCheck (never shown), and the entry's colour tells the state:
// silver (no expected value), yellow (no answer), lime (right, within Precision; the frame is then
// disabled) or red (wrong, or a text that is no number).
#include <QColor>
#include <QFrame>
#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class TColumnEh;
class TField;

// The expected value of a check: a text kept for the check, never shown on its own (the caption's
// double click shows it). A text set that differs from the one held runs the change handler, as an
// entry's text change would, and costs no text layout. A number set is held as one: its text,
// FloatToStr's under the separator given, is made when read.
class tCheckText : public QObject {
public:
    tCheckText(QObject* owner, std::function<void()> changed);
    const QString& text() const;
    bool isEmpty() const { return !due_ && text_.isEmpty(); }
    void setText(const QString& text);
    // A number of other bits or separator than the one held runs the change handler.
    void SetNumber(double value, QChar separator);
    void clear() { setText(QString()); }

private:
    mutable QString text_;
    mutable bool due_ = false;  // text_ is still to be made of the number held
    bool number_ = false;       // a number is held (text_ made of it, or due)
    uint64_t bits_ = 0;         // the number's
    QChar separator_;
    std::function<void()> changed_;
};

class TfrProcessCheck : public QFrame {
    Q_OBJECT
public:
    explicit TfrProcessCheck(QWidget* owner);

    // Sets the caption and fits the frame's width to the caption and the entry.
    void SetCaption(const QString& caption);
    // The colour of the entry (the check's state).
    QColor Color() const { return color_; }
    bool IsRight() const { return color_ == kLime; }

    // Re-colours the entry from the two texts (the change handler of both).
    void edChange();
    // Shows the caption followed by the expected value.
    void lbCheckDblClick();

    QLabel* lbCheck = nullptr;
    QLineEdit* edValue = nullptr;
    tCheckText* edCheck = nullptr;

    int Tag = 0;  // the linked table field's index
    double Precision = 0.001;
    bool Once = true;
    bool Required = true;
    TField* LinkedField = nullptr;
    TColumnEh* LinkedColumn = nullptr;
    QString Func;

    // Runs when an answer has just been accepted: what depends on the check is recomputed.
    std::function<void()> OnAccepted;

    static const QColor kSilver, kYellow, kLime, kRed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetColor(const QColor& c);
    QColor color_;
};
