#pragma once
// One of the four axes of a plot. Min and Max are the visible range; with AutoMin/AutoMax on, that end
// follows the extent of the active series drawn against the axis (no margin) and Min/Max read the
// effective value, while the limits set stay stored for when there is no data.
//
// Ticks (and the grid lines drawn at them) stand at round steps, 1, 2 or 5 times a power of ten,
// about TicksCount of them inside the range. An axis with EqualDivisions on instead divides its
// range into TicksCount - 1 equal parts, as an oscilloscope's screen with a fixed time and level per
// division needs.
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "PlotTypes.h"

class Tsp_XYPlot;

class Tsp_Axis : public QObject {
    Q_OBJECT
public:
    enum TAxisKind { akLeft, akBottom, akRight, akTop };

    Tsp_Axis(Tsp_XYPlot* plot, TAxisKind kind);

    Tsp_XYPlot* Plot() const { return plot_; }
    TAxisKind Kind() const { return kind_; }
    bool IsHorizontal() const { return kind_ == akBottom || kind_ == akTop; }

    double Min() const;
    void SetMin(double v);
    double Max() const;
    void SetMax(double v);
    void SetMinMax(double min, double max);  // both ends, one repaint
    bool AutoMin() const { return auto_min_; }
    void SetAutoMin(bool on);
    bool AutoMax() const { return auto_max_; }
    void SetAutoMax(bool on);

    // The caption as the program and the settings give it: exports, the clipboard and saved settings
    // carry this text whatever the interface language.
    QString Caption() const { return caption_; }
    // The program's own caption, as the sources write it.
    void SetCaption(const QString& text);
    // A caption a scenario, a device or a person wrote (their names, units and symbols): shown as
    // written in every language.
    void SetWrittenCaption(const QString& text);
    bool CaptionAsWritten() const { return caption_as_written_; }
    // The caption a person reads on the plot and in the readouts that quote it: the program's own in the
    // active language where the string table has it, a written one as it is.
    QString ShownCaption() const;
    // A caption as an axis would show it (one with no-break spaces for blanks as the same caption with
    // blanks, its blanks kept no-break; a numbered one, "Датчик 2", as its name with the number after
    // it); a readout's start that quotes one ("ax, м/с^2 = ") with the
    // caption so.
    static QString ShownCaptionOf(const QString& caption);
    static QString ShownReadoutStart(const QString& start);
    int TicksCount() const { return ticks_count_; }
    void SetTicksCount(int n);
    bool EqualDivisions() const { return equal_divisions_; }
    void SetEqualDivisions(bool on);
    // A FormatFloat pattern for the tick labels. Until one is set, labels at round steps show as
    // many decimals as the step needs, and equal divisions the pattern LabelFormat answers. A set
    // pattern that would print two round ticks alike gives way to the step's own (Ticks().Format).
    QString LabelFormat() const { return label_format_; }
    void SetLabelFormat(const QString& formatFloatPattern);
    bool NoTicksLabel() const { return no_ticks_label_; }
    void SetNoTicksLabel(bool on);
    bool TicksLines() const { return ticks_lines_; }
    void SetTicksLines(bool on);
    TLineAttr GridAttr() const { return grid_; }
    void SetGridAttr(const TLineAttr& grid);
    int Margin() const { return margin_; }
    void SetMargin(int pixels);

    // Mouse X (horizontal axes) or Y (vertical axes) in widget pixels, and back.
    double ValueFromPixel(int pixel) const;
    int PixelFromValue(double value) const;
    double PixelFromValueF(double value) const;
    // Value to pixel within a given field, for drawing many points.
    struct Map {
        double pixel0, value0, scale;
        double operator()(double v) const { return pixel0 + (v - value0) * scale; }
        // The pixel of a value as PixelFromValue gives it: the nearest (halves away from zero), within
        // a billion pixels of the origin; 0 for no finite number.
        int Pixel(double v) const {
            const double at = (*this)(v);
            if (!std::isfinite(at)) return 0;
            return Nearest(std::clamp(at, -1e9, 1e9));
        }
        // The nearest whole number to p, within a billion of 0, halves away from zero as std::lround
        // gives it; without a call or a branch (for a cloud of points either way is as likely).
        static int Nearest(double p) {
            const int whole = static_cast<int>(p);  // towards zero
            const double rest = p - whole;          // exact
            return whole + int(rest >= 0.5) - int(rest <= -0.5);
        }
        double Value(double pixel) const { return value0 + (pixel - pixel0) / scale; }
    };
    Map Mapping(const QRect& field) const;

    // The range used for drawing: the effective limits, widened when empty or reversed.
    void DrawRange(double& min, double& max) const;
    // The ticks over the drawing range, ascending, the FormatFloat pattern of their labels and the
    // label of each. They are worked out again only when the range, a setting they follow or the
    // decimal separator has changed.
    struct TTicks {
        QList<double> Values;
        QString Format;
        QStringList Labels;
        QString Label(double value) const;
    };
    TTicks Ticks() const;

    // At most this many ticks are ever placed on an axis, whatever TicksCount asks for.
    static constexpr int kMaxTicks = 1000;
    // A round step (1, 2 or 5 times 10 to the power exponent) that gives about count ticks over
    // min .. max, in either order; false for a range that is empty or not finite, or a count below 1.
    struct RoundStep {
        int mantissa = 1;  // 1, 2 or 5
        int exponent = 0;
        double Value() const;
        double Tick(double k) const;  // k steps from zero, as exact as a decimal number can be
    };
    static bool ChooseRoundStep(double min, double max, int count, RoundStep& step);
    // The multiples of a round step inside min .. max (either order), ascending; at most kMaxTicks.
    static QList<double> RoundTicks(double min, double max, int count);
    // Copies every setting of another axis (a plot's clone).
    void AssignSettings(const Tsp_Axis& source);

private:
    // The ticks over min .. max; the labels of those that stand among the ticks before (when given,
    // worked out with the same decimal separator) are taken from them.
    TTicks MakeTicks(double min, double max, const TTicks* before = nullptr) const;
    bool DataExtent(double& min, double& max) const;
    void PutCaption(const QString& text, bool asWritten);
    void Changed();
    void Moved();  // only the range changed

    Tsp_XYPlot* plot_;
    TAxisKind kind_;
    double min_ = 0, max_ = 10;
    bool auto_min_ = false, auto_max_ = false;
    QString caption_;
    bool caption_as_written_ = false;
    // The shown caption worked out last, for the caption and the string table's generation it was
    // worked out from.
    mutable QString shown_caption_;
    mutable QString shown_of_;
    mutable unsigned shown_generation_ = 0;
    mutable bool shown_valid_ = false;
    int ticks_count_ = 6;
    QString label_format_ = QStringLiteral("###0.##");
    bool label_format_set_ = false;
    bool equal_divisions_ = false;
    bool no_ticks_label_ = false;
    bool ticks_lines_ = true;
    TLineAttr grid_;
    int margin_ = 8;
    // The last ticks worked out and what they were worked out from.
    struct TicksKey {
        double min = 0, max = 0;
        int count = -1;
        bool equal = false, formatSet = false;
        QString format;
        char16_t separator = 0;
    };
    mutable TicksKey ticks_key_;
    mutable TTicks ticks_;
    mutable bool ticks_valid_ = false;
};
