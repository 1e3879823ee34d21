#pragma once
// Number texts by FormatFloat patterns ("0.###", "###0.0#", "0.00E+00", "#,##0.00", sections
// "pos;neg;zero", quoted literals), with the process-wide decimal separator.
#include <QChar>
#include <QString>
#include <memory>

QString FormatFloat(const QString& pattern, double value);

namespace formatfloat {
struct Pattern;
}

// FormatFloat of many values with one pattern (a table's column written out): the pattern read once,
// and each value's text appended to one text, with no text of its own between; the same texts.
class tFloatFormat {
public:
    explicit tFloatFormat(const QString& pattern);
    ~tFloatFormat();
    tFloatFormat(const tFloatFormat&) = delete;
    tFloatFormat& operator=(const tFloatFormat&) = delete;
    // Appends FormatFloat(pattern, value).
    void AppendTo(QString& out, double value) const;

private:
    QString pattern_;
    std::unique_ptr<const formatfloat::Pattern> parsed_;  // none for the empty pattern
};

// |value| with frac decimals ('.' between), as the patterns round it: first to 15 significant digits,
// then half away from zero. byText takes the 15 digits from a decimal conversion whatever the value
// (the road of a value near a half of its last decimal); the two roads give the same text.
QString FixedDigits(double value, int frac, bool byText = false);

// The number that value's text with frac decimals ('.' between, a '-' before a text of other digits
// than zeros) reads as: value rounded as FixedDigits rounds it, without making the text where the
// digits are plain from whole units of the last decimal. No number and the infinities are returned as
// they are.
double FixedValue(double value, int frac);

// The number FormatFloat(pattern, value)'s text reads as (a sign, then the decimal number), where
// that text is a plain decimal: the pattern lays out a fixed-point number with no literal text,
// grouping or exponent in one section for every value, the decimal separator is '.' and value is a
// number. False, with number left as it is, for any other pattern or value.
bool FormattedValue(const QString& pattern, double value, double& number);

// The text of one pattern for a number that changes a little at a time (a footer's mean), with the
// values known to give that text: a value among them is answered without formatting it. A pattern's
// fixed-point numbers above zero give runs of values one text each (a larger value never rounds to
// fewer digits, and other digits are another text), so every value between two that gave the same
// text gives it too. Scientific patterns, values at or below zero and no number are formatted each
// time.
class tFormattedNumber {
public:
    // FormatFloat(pattern, value).
    QString Text(const QString& pattern, double value);
    // Whether every value from low to high is known to give the text kept (Text() then).
    bool Covers(const QString& pattern, double low, double high) const;
    const QString& Text() const { return text_; }
    // The values from low to high give text (both ends were formatted to it).
    void Keep(const QString& pattern, double low, double high, const QString& text);

private:
    void Widen();

    QString pattern_, text_;
    QChar separator_;
    double low_ = 0, high_ = -1;  // the values known to give text_; none when low_ > high_
    bool steady_ = false;         // pattern_ gives runs of values one text each
    bool widened_ = false;        // the run's ends were tried
    int repeats_ = 0;             // the times text_ came again
};
