/*
 * Does the plot's arithmetic without any OpenGL calls: data ranges, scaling into the box, colours,
 * tick rows, the view matrix and the keyboard table. SetData stores the grid pointers with a
 * clamped index window, and GetMinMax then derives the limits and ranges; SurfaceVertex and
 * TickRows read the ranges, InsideCube reads the limits, so GetMinMax has to run after the grid, a
 * limit or an invert flag changes. The view matrix is kept apart from this and only accumulates
 * turns and shifts. TakeKey changes settings itself but merely describes a turn or shift, which
 * its caller carries out.
 */
#include "tGraph3DModel.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// An empty range is widened so that the data can still be scaled into the box.
void Widen(float& min, float& max) {
    // The threshold grows with max because float spacing does: for min = max = 100 the new max is
    // about 100.001, while a fixed 0.0000001 would be lost in rounding. Limits given in descending
    // order and well apart pass unchanged.
    if (std::fabs(double(max) - min) < std::fabs(double(max)) * 0.00001 + 0.0000001)
        max = float(min + 0.0000001 + std::fabs(double(max)) * 0.00001);
}

// Minimum and maximum of the stepped index window of one coordinate array.
void Extremes(const float* values, int from, int to, int step, float& min, float& max) {
    // The element at from is read before the loop, so from must be a valid index. The element at
    // to counts only if the step lands on it: 0 to 9 in steps of 4 reads 0, 4 and 8.
    min = max = values[from];
    for (int i = from; i <= to; i += step) {
        if (values[i] < min) min = values[i];
        if (values[i] > max) max = values[i];
    }
}

}  // namespace

tGraph3DModel::tGraph3DModel() : View(BaseView()) {}

bool tGraph3DModel::SetData(const float* const* data, const float* X, int NX, const float* Y, int NY,
                            int xFrom, int xTo, int xStep, int yFrom, int yTo, int yStep) {
    // Refused input leaves the previous grid and window in place.
    if (!data || !data[0] || !X || !Y) return false;
    if (NX < 0) NX = 0;
    if (NY < 0) NY = 0;
    if (xFrom < 0) xFrom = 0;
    if (yFrom < 0) yFrom = 0;
    if (xTo < 0) xTo = 0;
    if (yTo < 0) yTo = 0;
    if (xStep <= 0) xStep = 1;
    if (yStep <= 0) yStep = 1;
    // The upper clamp has to follow the lower one. With a count of 0 both ends become -1, and
    // GetMinMax then leaves before it reads any element.
    if (xTo >= NX) xTo = NX - 1;
    if (yTo >= NY) yTo = NY - 1;
    if (xFrom >= NX) xFrom = NX - 1;
    if (yFrom >= NY) yFrom = NY - 1;
    Data = data;
    XValues = X;
    XCount = NX;
    YValues = Y;
    YCount = NY;
    XFrom = xFrom;
    XTo = xTo;
    XStep = xStep;
    YFrom = yFrom;
    YTo = yTo;
    YStep = yStep;
    return true;
}

bool tGraph3DModel::SetData(const float* const* data, const float* X, int NX, const float* Y, int NY) {
    return SetData(data, X, NX, Y, NY, 0, NX - 1, 1, 0, NY - 1, 1);
}

void tGraph3DModel::GetMinMax() {
    if (!Data || !XValues || !YValues) return;
    if (XStep <= 0) XStep = 1;
    if (YStep <= 0) YStep = 1;
    // A window of one point along an axis keeps the previous ranges.
    if (XFrom >= XTo || YFrom >= YTo) return;

    // The extremes are taken over the same stepped window in all three directions; Data is indexed
    // by x first, then y.
    float xMin, xMax, yMin, yMax;
    Extremes(XValues, XFrom, XTo, XStep, xMin, xMax);
    Extremes(YValues, YFrom, YTo, YStep, yMin, yMax);
    float zMin = Data[XFrom][YFrom], zMax = zMin;
    for (int i = XFrom; i <= XTo; i += XStep) {
        for (int j = YFrom; j <= YTo; j += YStep) {
            const float z = Data[i][j];
            if (z < zMin) zMin = z;
            if (z > zMax) zMax = z;
        }
    }

    // An unfixed limit follows the data, so that the dialog shows the limits in force.
    auto take = [](bool fixed, float& limit, float& range, float extreme) {
        if (!fixed) limit = extreme;
        range = limit;
    };
    take(FixXMin, LimXMin, RangeXMin, xMin);
    take(FixXMax, LimXMax, RangeXMax, xMax);
    take(FixYMin, LimYMin, RangeYMin, yMin);
    take(FixYMax, LimYMax, RangeYMax, yMax);
    take(FixZMin, LimZMin, RangeZMin, zMin);
    take(FixZMax, LimZMax, RangeZMax, zMax);

    // Widening comes before the swap, since it moves max upwards from min. Only the ranges are
    // widened, so the limits keep the values that were set or measured.
    Widen(RangeXMin, RangeXMax);
    Widen(RangeYMin, RangeYMax);
    Widen(RangeZMin, RangeZMax);

    // Inversion is nothing but a swapped range: with 0..10 turned into 10..0, the value 2 scales
    // to (2 - 10) / (0 - 10) = 0.8 instead of 0.2. The limits stay unswapped.
    if (InvertX) std::swap(RangeXMin, RangeXMax);
    if (InvertY) std::swap(RangeYMin, RangeYMax);
    if (InvertZ) std::swap(RangeZMin, RangeZMax);

    // With no limit fixed, the limits are the data's own extremes and there is nothing outside to
    // cut.
    CutActive = CutPeriphery && (FixXMin || FixXMax || FixYMin || FixYMax || FixZMin || FixZMax);
}

bool tGraph3DModel::InsideCube(float X, float Y, float Z) const {
    auto passes = [](double value, double lo, double hi) {
        // The product is negative between the limits and grows outside them, so the test works
        // with lo and hi in either order. The allowance is about 1 % of the range at each end: for
        // 0..10 values from about -0.099 to 10.099 pass.
        return (value - lo) * (value - hi) < 0.01 * (hi - lo) * (hi - lo);
    };
    return passes(X, LimXMin, LimXMax) && passes(Y, LimYMin, LimYMax) && passes(Z, LimZMin, LimZMax);
}

QByteArray tGraph3DModel::GPrintF(double Value, float Step) {
    const double magnitude = std::fabs(Value);
    // Adding up steps can leave a tiny remainder where the tick is really zero; it is printed as 0
    // rather than as something like 1e-17. Step must be positive for this to work.
    if (magnitude < Step * 0.0001) return QByteArrayLiteral("0");
    const char* format;
    // From 1 up to 100000 the formats give about seven significant digits, which is what a float
    // holds: 12345.67, 123.4567, 1.234567. Very small and very large values get three digits.
    if (magnitude < 0.01 || magnitude > 100000)
        format = "%#.3g";
    else if (magnitude >= 10000)
        format = "%.2f";
    else if (magnitude >= 1000)
        format = "%.3f";
    else if (magnitude >= 100)
        format = "%.4f";
    else if (magnitude >= 10)
        format = "%.5f";
    else
        format = "%.6f";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, double(float(Value)));
    QByteArray text(buffer);
    RemoveTrailingZeroes(text);
    return text;
}

void tGraph3DModel::RemoveTrailingZeroes(QByteArray& text) {
    // Without a point the zeros are part of the number, and with an exponent they belong to it, so
    // 100 and 2.00e+05 stay as they are.
    if (!text.contains('.') || text.contains('e')) return;
    while (!text.isEmpty() && (text.endsWith('0') || text.endsWith('.'))) {
        const bool point = text.endsWith('.');
        text.chop(1);
        // Stopping at the point protects the integer part: 20.000 becomes 20, not 2.
        if (point) break;
    }
}

double tGraph3DModel::ColorRamp(double t0) const {
    // A triangle wave, so repeated colours run back and forth without a jump. With ColorRepeats 2,
    // t0 = 0.5 gives 1, 0.75 gives 0.5 and 1 gives 0. floor keeps the result in 0..1 for negative
    // t0 too.
    double t = ColorRepeats * t0 * 0.5;
    t = (t - std::floor(t)) * 2;
    if (t > 1) t = 2 - t;
    return t;
}

bool tGraph3DModel::SurfaceVertex(float X, float Y, float Z, float e, Vertex& out) const {
    const double dx = double(RangeXMax) - RangeXMin;
    const double dy = double(RangeYMax) - RangeYMin;
    const double dz = double(RangeZMax) - RangeZMin;
    // Guards the divisions below; on false, out is left untouched.
    if (std::fabs(dx) < 0.0000001 || std::fabs(dy) < 0.0000001 || std::fabs(dz) < 0.0000001) return false;
    const double u = (X - RangeXMin) / dx;
    const double v = (Y - RangeYMin) / dy;
    const double w = (Z - RangeZMin) / dz;
    const double t0 = ColorAxis == GXAxis ? u : ColorAxis == GYAxis ? v : w;
    const double t = ColorRamp(t0);
    auto channel = [t](int c1, int c2) { return float((c1 * (1 - t) + c2 * t) / 256); };
    out.r = channel(DataColor1.red(), DataColor2.red());
    out.g = channel(DataColor1.green(), DataColor2.green());
    out.b = channel(DataColor1.blue(), DataColor2.blue());
    // Data axes are permuted into OpenGL's: data Y runs along x, data Z upwards along y, data X
    // along z. RotateView and ShiftView use the same order and must change with it. Values outside
    // the range land outside the box, as nothing is clamped here.
    out.x = float(v * e);
    out.y = float(w * e);
    out.z = float(u * e);
    return true;
}

std::vector<tGraph3DModel::Cell> tGraph3DModel::Cells() const {
    std::vector<Cell> cells;
    ForEachCell([&cells](const Cell& cell) { cells.push_back(cell); });
    return cells;
}

std::array<std::vector<tGraph3DModel::Tick>, 3> tGraph3DModel::TickRows(float e) const {
    std::array<std::vector<Tick>, 3> rows;
    if (TickCorner >= GCornerNone) return rows;
    const double span = e / LabelScale;  // the edge in label units
    const float ranges[3][2] = {{RangeXMin, RangeXMax}, {RangeYMin, RangeYMax}, {RangeZMin, RangeZMax}};
    int counter = 0;  // shared by the three rows
    for (int axis = 0; axis < 3; ++axis) {
        const double min = ranges[axis][0], max = ranges[axis][1];
        // Aims at about eight steps per axis. For 0..100, d is 12.5, which becomes m = 1.25 and p
        // = 10; m is rounded up to 2, so the step is 20 and the ticks are 0, 20 ... 100.
        const double d = (max - min) / 8;
        double m = std::fabs(d), p = 1;
        const double sign = d >= 0 ? 1 : -1;
        // A range that is empty or not finite has no tick step.
        if (!(m > 0) || !std::isfinite(m)) continue;
        while (m > 5) {
            m *= 0.1;
            p *= 10;
        }
        while (m < 0.5) {
            m *= 10;
            p *= 0.1;
        }
        m = m <= 1 ? 1 : m <= 2 ? 2 : 5;
        const double step = m * p * sign;
        // Dividing by the signed step finds the first tick at or after min in the direction of
        // travel. For an inverted 95..0 with step -20, ceil(-4.75) is -4 and the row starts at 80.
        double v = std::ceil(min / step) * step;
        double pos = (v - min) * span / (max - min);
        while (pos <= span) {
            // Once the shared count passes MaxTicks, the current row ends and later rows get no
            // ticks.
            if (++counter > MaxTicks) break;
            // Rounding may put the first tick slightly before the edge. The label gets the step
            // without its sign, as GPrintF needs, and the last value tells whether the tick keeps
            // clear of both ends by LabelMargin.
            if (pos >= 0)
                rows[axis].push_back(
                    {v, pos, GPrintF(v, float(m * p)), pos > LabelMargin && pos < span - LabelMargin});
            v += step;
            pos = (v - min) * span / (max - min);
        }
    }
    return rows;
}

QMatrix4x4 tGraph3DModel::BaseView() {
    QMatrix4x4 view;
    // Each call multiplies on the right, so the last one acts first on a point: it is offset,
    // turned about the vertical, tilted, then moved away from the eye.
    view.translate(0, 0.5f, -8);
    view.rotate(45, 1, 0, 0);
    view.rotate(-45, 0, 1, 0);
    view.translate(1.3f, 1.3f, 1.3f);  // half the box edge at zoom 1
    return view;
}

void tGraph3DModel::RotateView(double Angle, double X, double Y, double Z) {
    if (X == 0 && Y == 0 && Z == 0) return;  // no axis to turn about
    // Multiplying on the right makes the turn follow the box's own axes, however it has been
    // turned before.
    View.rotate(float(Angle), float(Y), float(Z), float(X));
}

void tGraph3DModel::ShiftView(double X, double Y, double Z) {
    View.translate(float(Y), float(Z), float(X));
}

int tGraph3DModel::VirtualKey(int key, Qt::KeyboardModifiers modifiers) {
    // Keypad digits map to 0x60 plus the digit, so 7 gives 0x67. Keypad keys that arrive as Home,
    // Left and the like fall through to the second switch, and 0 stands for a key outside the
    // table.
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x60 + (key - Qt::Key_0);
        switch (key) {
            case Qt::Key_Asterisk:
                return 0x6A;
            case Qt::Key_Plus:
                return 0x6B;
            case Qt::Key_Minus:
                return 0x6D;
            case Qt::Key_Period:
            case Qt::Key_Comma:
                return 0x6E;
            case Qt::Key_Slash:
                return 0x6F;
            default:
                break;
        }
    }
    switch (key) {
        case Qt::Key_PageUp:
            return 0x21;
        case Qt::Key_PageDown:
            return 0x22;
        case Qt::Key_End:
            return 0x23;
        case Qt::Key_Home:
            return 0x24;
        case Qt::Key_Left:
            return 0x25;
        case Qt::Key_Up:
            return 0x26;
        case Qt::Key_Right:
            return 0x27;
        case Qt::Key_Down:
            return 0x28;
        case Qt::Key_Clear:
            return 0x0C;
        case Qt::Key_Delete:
            return 0x2E;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 0x0D;
        default:
            return 0;
    }
}

tGraph3DModel::KeyAction tGraph3DModel::TakeKey(int key, Qt::KeyboardModifiers modifiers, bool keypadOnly) {
    const int vk = VirtualKey(key, modifiers);
    // Keypad 0 and navigation codes are refused here as well, before any setting can change.
    if (keypadOnly && !(vk >= 0x61 && vk <= 0x6F && vk != 0x6C)) return {};
    const double f = (modifiers & Qt::AltModifier) ? 0.1 : 1;
    const bool shift = modifiers & Qt::ControlModifier;
    auto move = [shift, f](double angle, int axis) {
        KeyAction action;
        double* component[3] = {&action.x, &action.y, &action.z};
        if (shift) {
            // A key worth 10 degrees shifts by -0.2 with Control, and by -0.02 with Alt added.
            action.kind = KeyAction::Shift;
            // A positive turn goes with a negative shift.
            *component[axis] = -0.02 * angle * f;
        } else {
            action.kind = KeyAction::Rotate;
            action.a = angle * f;
            *component[axis] = 1;
        }
        return action;
    };
    const KeyAction refresh{KeyAction::Refresh};
    switch (vk) {
        case 0x67:
        case 0x24:
            return move(10, 0);
        case 0x69:
        case 0x21:
            return move(-10, 0);
        case 0x64:
        case 0x25:
            return move(10, 1);
        case 0x66:
        case 0x27:
            return move(-10, 1);
        case 0x61:
        case 0x23:
            return move(10, 2);
        case 0x63:
        case 0x22:
            return move(-10, 2);
        case 0x68:
        case 0x26:
            InvertX = !InvertX;
            return refresh;
        case 0x65:
        case 0x0C:
            InvertY = !InvertY;
            return refresh;
        case 0x62:
        case 0x28:
            InvertZ = !InvertZ;
            return refresh;
        case 0x6E:
        case 0x2E:
            // Steps through the corners, then to no ticks, then back to the first; this relies on
            // consecutive enumerators with GCornerNone after the corners.
            TickCorner = TickCorner >= GCornerNone ? GCorner000 : GGraphCorner(TickCorner + 1);
            return refresh;
        case 0x6A:
            Zoom = 1.0f;
            return {KeyAction::Reset};
        case 0x6B:
            Zoom = float(Zoom + 0.1 * f);
            return refresh;
        case 0x6D:
            Zoom = float(Zoom - 0.1 * f);
            return refresh;
        case 0x6F:
            Fill = !Fill;
            return refresh;
        case 0x0D:
            return {KeyAction::ShowControlPage};
        default:
            return {};
    }
}
