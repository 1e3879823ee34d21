#include "Tsp_Axis.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstdint>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "FormatFloat.h"
#include "NumberFormat.h"
#include "StringTable.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"

namespace {

// 10 to the power e, as near as a double comes: a negative power is one division by an exact
// power of ten, so 3 steps of 0.1 make 0.3 and not 0.30000000000000004.
double Pow10(int e) {
    // The powers a double holds exactly, as pow gives them, without its cost: an axis's ticks ask for
    // one per tick.
    static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (e >= -22 && e <= 22) return e >= 0 ? kExact[e] : 1.0 / kExact[-e];
    return e >= 0 ? std::pow(10.0, e) : 1.0 / std::pow(10.0, -e);
}

// Ticks of a round step that lie inside min .. max (min <= max): the first and last multiple.
bool TickSpan(const Tsp_Axis::RoundStep& step, double min, double max, double& first, double& last) {
    const double v = step.Value();
    const double slack = 1e-9;  // a limit a rounding error away from a tick still gets it
    first = std::ceil(min / v - slack);
    last = std::floor(max / v + slack);
    return std::isfinite(first) && std::isfinite(last) && last >= first;
}

// Label pattern for ticks at a round step: as many decimals as the step has, in powers of ten
// when the numbers get too long to read.
QString RoundStepFormat(const Tsp_Axis::RoundStep& step, double largest) {
    if (largest >= 1e9 || step.exponent <= -7) {
        const int lead = largest > 0 ? static_cast<int>(std::floor(std::log10(largest))) : step.exponent;
        const int digits = std::clamp(lead - step.exponent, 0, 14);
        return QStringLiteral("0") + (digits > 0 ? u'.' + QString(digits, u'#') : QString()) +
               QStringLiteral("E+00");
    }
    const int decimals = std::max(0, -step.exponent);
    return QStringLiteral("###0") + (decimals > 0 ? u'.' + QString(decimals, u'#') : QString());
}

}  // namespace

double Tsp_Axis::RoundStep::Value() const {
    return Tick(1);
}

double Tsp_Axis::RoundStep::Tick(double k) const {
    return exponent >= 0 ? k * mantissa * Pow10(exponent) : k * mantissa / Pow10(-exponent);
}

bool Tsp_Axis::ChooseRoundStep(double min, double max, int count, RoundStep& step) {
    if (!std::isfinite(min) || !std::isfinite(max) || count < 1) return false;
    if (max < min) std::swap(min, max);
    const double span = max - min;
    if (!(span > 0) || !std::isfinite(span)) return false;
    const int wanted = std::min(count, kMaxTicks);
    const double raw = span / std::max(1, wanted - 1);
    if (!(raw > 0)) return false;
    const int e = static_cast<int>(std::floor(std::log10(raw)));
    // the raw step lies between 1 and 10 times 10^e: one of these four is the nearest round step
    const RoundStep candidates[] = {{1, e}, {2, e}, {5, e}, {1, e + 1}};
    double bestScore = std::numeric_limits<double>::infinity();
    for (const RoundStep& c : candidates) {
        const double v = c.Value();
        if (!(v > 0) || !std::isfinite(v)) continue;
        double first, last;
        const double ticks = TickSpan(c, min, max, first, last) ? last - first + 1 : 0;
        if (ticks > kMaxTicks) continue;
        // the count nearest to the one asked for, but at least two ticks (one where one is asked
        // for) when a step gives them; on a tie the larger step, so that labels do not crowd
        double score = std::fabs(ticks - wanted);
        if (ticks < std::min(wanted, 2)) score += kMaxTicks;
        if (score <= bestScore) {
            bestScore = score;
            step = c;
        }
    }
    return std::isfinite(bestScore);
}

QList<double> Tsp_Axis::RoundTicks(double min, double max, int count) {
    QList<double> out;
    RoundStep step;
    if (!ChooseRoundStep(min, max, count, step)) return out;
    if (max < min) std::swap(min, max);
    double first, last;
    if (!TickSpan(step, min, max, first, last)) return out;
    const int n = static_cast<int>(std::min(last - first + 1, double(kMaxTicks)));
    const double slack = step.Value() * 1e-9;
    for (int i = 0; i < n; ++i) {
        const double v = step.Tick(first + i);
        // far from zero the multiples may no longer be told apart: each tick is placed once
        if (v < min - slack || v > max + slack || (!out.isEmpty() && v <= out.last())) continue;
        out << v;
    }
    return out;
}

Tsp_Axis::Tsp_Axis(Tsp_XYPlot* plot, TAxisKind kind) : QObject(plot), plot_(plot), kind_(kind) {
    // the usual look: dotted grey grid on the left and bottom axes, none on the others
    grid_.Color = Qt::gray;
    grid_.Style = Qt::DotLine;
    grid_.Visible = kind == akLeft || kind == akBottom;
}

bool Tsp_Axis::DataExtent(double& min, double& max) const {
    if (!plot_) return false;
    bool any = false;
    double mn = std::numeric_limits<double>::infinity(), mx = -mn;
    for (Tsp_XYDataSeries* s : plot_->SeriesOn(this)) {
        double a, b;
        const bool ok = IsHorizontal() ? s->GetXRange(a, b) : s->GetYRange(a, b);
        if (!ok) continue;
        mn = std::min(mn, a);
        mx = std::max(mx, b);
        any = true;
    }
    if (!any) return false;
    min = mn;
    max = mx;
    return true;
}

double Tsp_Axis::Min() const {
    double a, b;
    if (auto_min_ && DataExtent(a, b)) return a;
    return min_;
}

double Tsp_Axis::Max() const {
    double a, b;
    if (auto_max_ && DataExtent(a, b)) return b;
    return max_;
}

void Tsp_Axis::SetMin(double v) {
    if (v == min_) return;
    min_ = v;
    Moved();
}

void Tsp_Axis::SetMax(double v) {
    if (v == max_) return;
    max_ = v;
    Moved();
}

void Tsp_Axis::SetMinMax(double min, double max) {
    if (min == min_ && max == max_) return;
    min_ = min;
    max_ = max;
    Moved();
}

void Tsp_Axis::SetAutoMin(bool on) {
    auto_min_ = on;
    Changed();
}

void Tsp_Axis::SetAutoMax(bool on) {
    auto_max_ = on;
    Changed();
}

void Tsp_Axis::SetCaption(const QString& text) {
    PutCaption(text, false);
}

void Tsp_Axis::SetWrittenCaption(const QString& text) {
    PutCaption(text, true);
}

void Tsp_Axis::PutCaption(const QString& text, bool asWritten) {
    if (text == caption_ && asWritten == caption_as_written_) return;
    caption_ = text;
    caption_as_written_ = asWritten;
    shown_valid_ = false;
    // the plot's least size follows its captions
    if (plot_) plot_->updateGeometry();
    Changed();
}

QString Tsp_Axis::ShownCaption() const {
    const unsigned generation = StrGeneration();
    if (!shown_valid_ || generation != shown_generation_ || shown_of_ != caption_) {
        shown_caption_ = caption_as_written_ ? caption_ : ShownCaptionOf(caption_);
        shown_of_ = caption_;
        shown_generation_ = generation;
        shown_valid_ = true;
    }
    return shown_caption_;
}

namespace {

// The program's own caption in the active language; one the string table has not as a whole, but as
// a name and a number after a blank ("Датчик 2"), the name so and the number as it is.
QString ShownOwnCaption(const QString& caption) {
    const QString shown = ActiveStrOf(caption);
    if (shown != caption) return shown;
    const qsizetype blank = caption.lastIndexOf(u' ');
    if (blank <= 0 || blank + 1 >= caption.size()) return caption;
    for (qsizetype i = blank + 1; i < caption.size(); ++i)
        if (!caption[i].isDigit()) return caption;
    return ActiveStrOf(caption.left(blank)) + caption.mid(blank);
}

}  // namespace

QString Tsp_Axis::ShownCaptionOf(const QString& caption) {
    if (caption.isEmpty()) return QString();
    // A caption written with no-break spaces for its blanks (the dependency window's range labels) is
    // shown as the caption with blanks would be, its blanks kept unbreakable.
    constexpr QChar kNoBreak(0xA0);
    if (!caption.contains(kNoBreak)) return ShownOwnCaption(caption);
    QString blanks = caption;
    const QString shown = ShownOwnCaption(blanks.replace(kNoBreak, u' '));
    return shown == blanks ? caption : QString(shown).replace(u' ', kNoBreak);
}

QString Tsp_Axis::ShownReadoutStart(const QString& start) {
    const QString equals = QStringLiteral(" = ");
    if (!start.endsWith(equals)) return ShownCaptionOf(start);
    return ShownCaptionOf(start.chopped(equals.size())) + equals;
}

void Tsp_Axis::SetTicksCount(int n) {
    ticks_count_ = std::max(0, n);
    Changed();
}

void Tsp_Axis::SetEqualDivisions(bool on) {
    equal_divisions_ = on;
    Changed();
}

void Tsp_Axis::SetLabelFormat(const QString& formatFloatPattern) {
    label_format_ = formatFloatPattern;
    label_format_set_ = true;
    Changed();
}

void Tsp_Axis::SetNoTicksLabel(bool on) {
    no_ticks_label_ = on;
    Changed();
}

void Tsp_Axis::SetTicksLines(bool on) {
    ticks_lines_ = on;
    Changed();
}

void Tsp_Axis::SetGridAttr(const TLineAttr& grid) {
    grid_ = grid;
    Changed();
}

void Tsp_Axis::SetMargin(int pixels) {
    margin_ = std::max(0, pixels);
    Changed();
}

void Tsp_Axis::DrawRange(double& min, double& max) const {
    min = Min();
    max = Max();
    if (!std::isfinite(min)) min = 0;
    if (!std::isfinite(max)) max = min + 1;
    if (max < min) std::swap(min, max);
    if (max == min) {
        const double half = min == 0 ? 0.5 : std::fabs(min) * 0.05;
        min -= half;
        max += half;
    }
}

// A plot redrawn many times a second labels the same few ticks each time, and formatting a number
// costs more than looking it up. The text depends on the pattern, the value (to the bit: -0 is not 0)
// and the decimal separator only.
QString Tsp_Axis::TTicks::Label(double value) const {
    struct Key {
        QString format;
        uint64_t bits;
        char16_t separator;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            return qHash(k.format) ^ (std::hash<uint64_t>()(k.bits) * 31) ^ k.separator;
        }
    };
    static std::mutex guard;
    static std::unordered_map<Key, QString, Hash> labels;
    Key key{Format, std::bit_cast<uint64_t>(value), DecimalSeparator().unicode()};
    std::lock_guard lock(guard);
    const auto it = labels.find(key);
    if (it != labels.end()) return it->second;
    if (labels.size() >= 4096) labels.clear();
    QString text = FormatFloat(Format, value);
    labels.emplace(std::move(key), text);
    return text;
}

Tsp_Axis::TTicks Tsp_Axis::Ticks() const {
    // A plot redrawn many times a second asks for the same ticks several times a redraw, and mostly
    // over the same range as the redraw before.
    double min = 0, max = 0;
    if (ticks_count_ > 0) DrawRange(min, max);
    const TicksKey key{min,           max, ticks_count_, equal_divisions_, label_format_set_, label_format_,
                       DecimalSeparator().unicode()};
    // the range compared to the bit: -0 labels as "-0"
    const bool same = ticks_valid_ && std::bit_cast<uint64_t>(min) == std::bit_cast<uint64_t>(ticks_key_.min) &&
                      std::bit_cast<uint64_t>(max) == std::bit_cast<uint64_t>(ticks_key_.max) &&
                      key.count == ticks_key_.count && key.equal == ticks_key_.equal &&
                      key.formatSet == ticks_key_.formatSet && key.separator == ticks_key_.separator &&
                      key.format == ticks_key_.format;
    if (!same) {
        // a range moved by part of its span keeps most of its ticks, and their labels
        ticks_ =
            MakeTicks(min, max, ticks_valid_ && key.separator == ticks_key_.separator ? &ticks_ : nullptr);
        ticks_key_ = key;
        ticks_valid_ = true;
    }
    return ticks_;
}

Tsp_Axis::TTicks Tsp_Axis::MakeTicks(double min, double max, const TTicks* before) const {
    TTicks t;
    t.Format = label_format_;
    const int n = std::min(ticks_count_, kMaxTicks);
    if (n <= 0) return t;
    if (!std::isfinite(max - min)) return t;
    if (equal_divisions_) {
        if (n == 1) {
            t.Values << min;
        } else {
            for (int k = 0; k < n; ++k) t.Values << min + (max - min) * k / (n - 1);
        }
    } else {
        t.Values = RoundTicks(min, max, n);
        RoundStep step;
        if (!label_format_set_ && !t.Values.isEmpty() && ChooseRoundStep(min, max, n, step))
            t.Format =
                RoundStepFormat(step, std::max(std::fabs(t.Values.first()), std::fabs(t.Values.last())));
    }
    t.Labels.reserve(t.Values.size());
    if (before && before->Format != t.Format) before = nullptr;
    qsizetype j = 0;  // both lists ascend: the first tick before not below v
    for (double v : t.Values) {
        if (before) {
            while (j < before->Values.size() && before->Values[j] < v) ++j;
            // the same value to the bit (-0 labels as "-0")
            if (j < before->Values.size() &&
                std::bit_cast<uint64_t>(before->Values[j]) == std::bit_cast<uint64_t>(v)) {
                t.Labels << before->Labels[j];
                continue;
            }
        }
        t.Labels << t.Label(v);
    }
    // A pattern the window set that prints two ticks alike (too few digits for a narrow range) gives
    // way to the one of the round step, so that the labels are distinct numbers.
    RoundStep step;
    if (label_format_set_ && !equal_divisions_ &&
        std::adjacent_find(t.Labels.begin(), t.Labels.end()) != t.Labels.end() &&
        ChooseRoundStep(min, max, n, step)) {
        t.Format = RoundStepFormat(step, std::max(std::fabs(t.Values.first()), std::fabs(t.Values.last())));
        t.Labels.clear();
        for (double v : t.Values) t.Labels << t.Label(v);
    }
    return t;
}

Tsp_Axis::Map Tsp_Axis::Mapping(const QRect& f) const {
    double min, max;
    DrawRange(min, max);
    if (IsHorizontal()) return {double(f.left()), min, std::max(1, f.width() - 1) / (max - min)};
    return {double(f.bottom()), min, -std::max(1, f.height() - 1) / (max - min)};
}

double Tsp_Axis::PixelFromValueF(double value) const {
    return Mapping(plot_->FieldRect())(value);
}

int Tsp_Axis::PixelFromValue(double value) const {
    return Mapping(plot_->FieldRect()).Pixel(value);
}

double Tsp_Axis::ValueFromPixel(int pixel) const {
    return Mapping(plot_->FieldRect()).Value(pixel);
}

void Tsp_Axis::AssignSettings(const Tsp_Axis& s) {
    min_ = s.min_;
    max_ = s.max_;
    auto_min_ = s.auto_min_;
    auto_max_ = s.auto_max_;
    caption_ = s.caption_;
    caption_as_written_ = s.caption_as_written_;
    shown_valid_ = false;
    ticks_count_ = s.ticks_count_;
    label_format_ = s.label_format_;
    label_format_set_ = s.label_format_set_;
    equal_divisions_ = s.equal_divisions_;
    no_ticks_label_ = s.no_ticks_label_;
    ticks_lines_ = s.ticks_lines_;
    grid_ = s.grid_;
    margin_ = s.margin_;
    Changed();
}

void Tsp_Axis::Changed() {
    if (plot_) plot_->Invalidate();
}

void Tsp_Axis::Moved() {
    if (plot_) plot_->AxisMoved(this);
}
