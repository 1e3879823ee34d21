#pragma once
// A number a person types, into a field of a window or in answer to a question, held within the range
// its use can bear. A text that is no number of the field's kind, or one outside the range, is refused
// at once with one warning box that names the field as the window shows it and its range; nothing the
// field feeds (a command, a plot, a run) sees the refused text.
#include <QString>
#include <optional>

class QLineEdit;
class QWidget;

class tTypedNumber {
public:
    QString Field;     // the field's name as the window shows it: "Усреднение"
    double Min = 0;    // the smallest value taken
    double Max = 0;    // the largest value taken
    int Decimals = 0;  // 0: a whole number; otherwise a number with either decimal separator
    // A number this close to an end, relative to the larger of the two, is within the range.
    double Tolerance = 0;

    // The number the text stands for (blanks around it allowed) when it is one of the field's kind
    // within the range. A text with a control character is none: it would end or split a command that
    // carries the text as typed.
    std::optional<double> Read(const QString& text) const;
    // The text of the box that refuses text: the field, what was typed and the range.
    QString Refusal(const QString& text) const;
    // The range as the box names it: "целое число от 1 до 10000", "число от 0,01 до 100000".
    QString Range() const;

    // The check of a dialog's field as its OK is pressed: true when edit holds a text within the range;
    // otherwise the field takes the focus with its text selected, to be mended, and its box is shown.
    bool Confirm(QLineEdit* edit) const;

    // Asks in the input box (caption, prompt) with text as its default until a text within the range is
    // typed, each refused text being told in one box and offered again. True with the typed text in text
    // and its number in value; false when the box is cancelled (text and value are then left alone).
    bool Ask(const QString& caption, const QString& prompt, QString& text, double* value = nullptr) const;

    // Makes edit a field of this range: a text that is refused when its typing ends (Enter, or the focus
    // leaving it) gives way to the field's last accepted text before the box tells why. The edit's text
    // when bound is taken as accepted.
    void Bind(QLineEdit* edit) const;
    // The same check for every bound field within root, as a start asks it before anything begins: the
    // first field holding a refused text takes back its last accepted text and its box is shown. True
    // when every field holds an accepted text.
    static bool FieldsAccepted(QWidget* root);
    // Takes text as the field's accepted text (a value set by the program, read from a file).
    static void Accept(QLineEdit* edit);
};
