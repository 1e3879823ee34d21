// The surface plot's arithmetic: the grid window, the drawn ranges, the cut test, the colours, the tick
// rows and their labels, and the keyboard table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tGraph3DModel.h"

namespace {

// A grid with Z = f(x, y) over X = 0, 1, ... and Y = 0, 1, ...
struct Grid {
    // The coordinates equal their own indices as floats, so a function given x can also use it as
    // an index, and the last X of an nx-point grid is nx - 1.
    std::vector<float> x, y;
    std::vector<std::vector<float>> rows;
    // One pointer per X point into rows, the layout SetData takes. The model keeps the address of
    // this array, so the Grid has to stay alive as long as the model reads its data, and a copied
    // Grid would still point at the rows of its source.
    std::vector<const float*> pointers;

    // A template, so each test can pass a lambda inline. It is called once per grid point with the
    // coordinates, X first.
    template <class F>
    Grid(int nx, int ny, F f) {
        for (int i = 0; i < nx; ++i) x.push_back(float(i));
        for (int j = 0; j < ny; ++j) y.push_back(float(j));
        rows.assign(nx, std::vector<float>(ny));
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) rows[i][j] = f(x[i], y[j]);
        // Taken only after rows has its final size, because a later reallocation of a row would
        // leave its pointer dangling.
        for (auto& row : rows) pointers.push_back(row.data());
    }
    // Hands over the whole grid and leaves the window arguments at their defaults, which a 3-point
    // grid shows to end at index 2. The result is returned so that a test can stop when the grid
    // is refused.
    bool Into(tGraph3DModel& model) const {
        return model.SetData(pointers.data(), x.data(), int(x.size()), y.data(), int(y.size()));
    }
};

// Keeps the order of the row and drops the ticks without a label, so comparing the result checks
// both the texts and the direction in which they run.
std::vector<QByteArray> Labels(const std::vector<tGraph3DModel::Tick>& row) {
    std::vector<QByteArray> labels;
    for (const auto& tick : row)
        if (tick.Labelled) labels.push_back(tick.Text);
    return labels;
}

}  // namespace

TEST(Graph3DModel, StartsWithTheDocumentedDefaults) {
    tGraph3DModel m;
    EXPECT_EQ(m.TickCorner, GCorner110);
    EXPECT_EQ(m.GetDataColor1(), QColor(255, 0, 255));
    EXPECT_EQ(m.GetDataColor2(), QColor(255, 255, 255));
    EXPECT_EQ(m.XAxisColor, QColor(255, 0, 0));
    EXPECT_EQ(m.YAxisColor, QColor(0, 255, 0));
    EXPECT_EQ(m.ZAxisColor, QColor(0, 0, 255));
    EXPECT_EQ(m.BgColor, QColor(0, 0, 0));
    EXPECT_EQ(m.ColorAxis, GZAxis);
    EXPECT_EQ(m.ColorRepeats, 1);
    EXPECT_FLOAT_EQ(m.Zoom, 1.0f);
    EXPECT_TRUE(m.ShowAxes && m.ShowData && m.Fill && m.ListenKeyb && m.ListenMouse);
    EXPECT_FALSE(m.CutPeriphery || m.InvertX || m.FixZMax);
    EXPECT_EQ(m.XStep, 1);
    EXPECT_EQ(m.XCount, 0);
    // Both the limits and the ranges start at 0 to 1, and the tests that use a model without data
    // rely on this.
    EXPECT_FLOAT_EQ(m.LimZMax, 1);
    EXPECT_FLOAT_EQ(m.RangeXMax, 1);
}

struct SetDataCase {
    // The arguments handed to SetData; nx is the claimed number of X points, and may be negative.
    int nx, xFrom, xTo, xStep;
    // The window the model should hold afterwards.
    int wantFrom, wantTo, wantStep;
};

class Graph3DSetData : public ::testing::TestWithParam<SetDataCase> {};

TEST_P(Graph3DSetData, NormalisesTheXWindow) {
    const SetDataCase c = GetParam();
    Grid g(5, 5, [](float, float) { return 0.0f; });
    tGraph3DModel m;
    // Y keeps its full window of 0 to 4, so only the X arguments vary. Out-of-range values must be
    // corrected, not refused, hence the assertion on the result.
    ASSERT_TRUE(
        m.SetData(g.pointers.data(), g.x.data(), c.nx, g.y.data(), 5, c.xFrom, c.xTo, c.xStep, 0, 4, 1));
    EXPECT_EQ(m.XFrom, c.wantFrom);
    EXPECT_EQ(m.XTo, c.wantTo);
    EXPECT_EQ(m.XStep, c.wantStep);
    // A negative count is stored as 0, which makes the last index, and with it both ends of the
    // window, -1.
    EXPECT_EQ(m.XCount, c.nx < 0 ? 0 : c.nx);
}

// Each end is clamped to the indices 0 to nx - 1 on its own. From 7 to -1 over 5 points thus
// becomes 4 to 0: the ends are not swapped, and from may stay greater than to.
INSTANTIATE_TEST_SUITE_P(Cases, Graph3DSetData,
                         ::testing::Values(SetDataCase{5, 0, 4, -3, 0, 4, 1},  // step −3 → 1
                                           SetDataCase{5, 0, 4, 0, 0, 4, 1},   // step 0 → 1
                                           SetDataCase{5, -2, 4, 2, 0, 4, 2},  // negative from → 0
                                           SetDataCase{5, 1, 10, 1, 1, 4, 1},  // to beyond the count
                                           SetDataCase{5, 7, -1, 1, 4, 0, 1},  // from beyond, negative to
                                           SetDataCase{-3, 0, 4, 1, -1, -1, 1}));

TEST(Graph3DModel, SetDataRefusesNullPointersAndKeepsThePreviousGrid) {
    Grid g(3, 3, [](float x, float y) { return x + y; });
    tGraph3DModel m;
    ASSERT_TRUE(g.Into(m));
    const float* null = nullptr;
    // The outer pointer is valid and only the row in it is null. The array holds a single row
    // although 3 is passed, so the check has to stop at the first null row.
    const float* const nullRows[1] = {nullptr};
    EXPECT_FALSE(m.SetData(nullptr, g.x.data(), 3, g.y.data(), 3));
    EXPECT_FALSE(m.SetData(nullRows, g.x.data(), 3, g.y.data(), 3));
    EXPECT_FALSE(m.SetData(g.pointers.data(), null, 3, g.y.data(), 3));
    EXPECT_FALSE(m.SetData(g.pointers.data(), g.x.data(), 3, null, 3));
    // Compared by address: the model refers to the caller's rows, and four refusals in a row have
    // not replaced them.
    EXPECT_EQ(m.Data, g.pointers.data());
    EXPECT_EQ(m.XTo, 2);
}

TEST(Graph3DModel, OneXPointKeepsThePreviousRangesAndDrawsNoCell) {
    // The highest Z is 10 * 3 + 3 = 33 and the highest X is 3, the values that must survive the
    // second grid.
    Grid wide(4, 4, [](float x, float y) { return 10 * x + y; });
    // Z is 100 here, so a range taken from this grid would show up at once.
    Grid narrow(1, 5, [](float, float) { return 100.0f; });
    tGraph3DModel m;
    ASSERT_TRUE(wide.Into(m));
    m.GetMinMax();
    ASSERT_FLOAT_EQ(m.RangeZMax, 33);
    ASSERT_TRUE(narrow.Into(m));
    EXPECT_EQ(m.XFrom, 0);
    EXPECT_EQ(m.XTo, 0);
    m.GetMinMax();
    EXPECT_FLOAT_EQ(m.RangeXMax, 3);
    EXPECT_FLOAT_EQ(m.RangeZMax, 33);
    // A cell spans two neighbouring points on each axis, and one X point has no neighbour.
    EXPECT_TRUE(m.Cells().empty());
}

TEST(Graph3DModel, RangesFollowTheDataUnlessFixedAndWidenWhenEmpty) {
    Grid g(3, 4, [](float, float) { return 5.0f; });
    tGraph3DModel m;
    ASSERT_TRUE(g.Into(m));
    m.FixYMax = true;
    // The Y data ends at 3, so a range of 7 can only come from the fixed limit.
    m.LimYMax = 7;
    m.GetMinMax();
    EXPECT_FLOAT_EQ(m.LimXMin, 0);
    EXPECT_FLOAT_EQ(m.LimXMax, 2);
    EXPECT_FLOAT_EQ(m.RangeYMax, 7);
    EXPECT_FLOAT_EQ(m.LimZMin, 5);
    EXPECT_FLOAT_EQ(m.LimZMax, 5);  // the user limit shows the data, the range is widened
    // The width added is about 0.00005, well above the tolerance of the float comparison, so an
    // unwidened 5 would fail here.
    EXPECT_FLOAT_EQ(m.RangeZMax, float(5 + 0.0000001 + 5 * 0.00001));
    EXPECT_FALSE(m.CutActive);  // a fixed limit without CutPeriphery
    // YMax has been fixed all along, so this flag alone makes the difference: the cut needs both.
    m.CutPeriphery = true;
    m.GetMinMax();
    EXPECT_TRUE(m.CutActive);
    // The surface lies on the bottom face of the box.
    tGraph3DModel::Vertex v;
    // Z = 5 is the lower end of the widened range, so its height in the box of edge 2.6 is 0.
    ASSERT_TRUE(m.SurfaceVertex(1, 1, 5, 2.6f, v));
    EXPECT_FLOAT_EQ(v.y, 0);
}

TEST(Graph3DModel, TickLabelsRiseAlongEachRowAndFallWhenInverted) {
    Grid g(2, 2, [](float x, float y) { return x + y; });  // X 0..1, Y 0..1, Z 0..2
    tGraph3DModel m;
    const std::vector<QByteArray> rising{"0.2", "0.4", "0.6", "0.8"};
    // Without data every row covers 0 to 1; the ends lie within the label margin.
    auto rows = m.TickRows(2.6f);
    for (const auto& row : rows) EXPECT_EQ(Labels(row), rising);

    ASSERT_TRUE(g.Into(m));
    // Inversion swaps the ends of the range itself, giving 1 to 0, and the labels of that row
    // follow. GetMinMax has to run again before the rows are built.
    m.InvertX = true;
    m.GetMinMax();
    EXPECT_FLOAT_EQ(m.RangeXMin, 1);
    EXPECT_FLOAT_EQ(m.RangeXMax, 0);
    rows = m.TickRows(2.6f);
    EXPECT_EQ(Labels(rows[0]), (std::vector<QByteArray>{"0.8", "0.6", "0.4", "0.2"}));
    EXPECT_EQ(Labels(rows[1]), rising);
    EXPECT_EQ(Labels(rows[2]), (std::vector<QByteArray>{"0.5", "1", "1.5"}));  // Z 0..2 by 0.5
    // With no corner chosen the three rows are still returned, but empty.
    m.TickCorner = GCornerNone;
    for (const auto& row : m.TickRows(2.6f)) EXPECT_TRUE(row.empty());
}

TEST(Graph3DModel, TicksStopAtOneHundredForAllRowsAndSkipRangesWithoutAStep) {
    tGraph3DModel m;
    // At zoom 0 every tick lies at position 0: the shared cap ends the rows.
    std::size_t total = 0;
    // The limit applies to the sum over the rows, not to each row.
    for (const auto& row : m.TickRows(0)) total += row.size();
    EXPECT_EQ(total, std::size_t(tGraph3DModel::MaxTicks));

    // An infinite range yields no usable step. Only the Z row is dropped for it; the X row is
    // still filled.
    m.RangeZMax = std::numeric_limits<float>::infinity();
    const auto rows = m.TickRows(2.6f);
    EXPECT_FALSE(rows[0].empty());
    EXPECT_TRUE(rows[2].empty());
}

TEST(Graph3DModel, EqualFixedLimitsWithCutDrawNoCell) {
    Grid g(4, 4, [](float x, float y) { return x * y; });
    tGraph3DModel m;
    ASSERT_TRUE(g.Into(m));
    m.FixXMin = m.FixXMax = true;
    // The limits stay equal while the range is widened, and the cut goes by the limits, so no cell
    // passes.
    m.LimXMin = m.LimXMax = 1;
    m.CutPeriphery = true;
    m.GetMinMax();
    EXPECT_GT(m.RangeXMax, m.RangeXMin);  // widened for drawing
    EXPECT_TRUE(m.Cells().empty());
    m.CutPeriphery = false;
    m.GetMinMax();
    // 4 by 4 points make 3 by 3 cells, all drawn once the cut is off.
    EXPECT_EQ(m.Cells().size(), 9u);
}

TEST(Graph3DModel, CutKeepsACellWithOneCornerWithinTheMargin) {
    // Z rises along X: 0, 5, 5.04, 5.06, 6; ZMax fixed at 5 with Z data from 0.
    const float zs[] = {0, 5, 5.04f, 5.06f, 6};
    // X serves as the index into zs, which works because X runs over 0 to 4 in whole steps.
    Grid g(5, 2, [&zs](float x, float) { return zs[int(x)]; });
    tGraph3DModel m;
    ASSERT_TRUE(g.Into(m));
    // With limits 0 to 5 a margin of one percent is 0.05, so 5.04 still counts as inside and 5.06
    // does not. The cell from X 2 has both values and is kept for its one inside corner.
    m.FixZMax = true;
    m.LimZMax = 5;
    m.CutPeriphery = true;
    m.GetMinMax();
    std::vector<float> firstX;
    for (const auto& cell : m.Cells()) firstX.push_back(cell[0][0]);
    // Cells from X 0, 1 and 2 have a corner at Z 5.04 or below; the cell from X 3 has 5.06 and 6.
    EXPECT_EQ(firstX, (std::vector<float>{0, 1, 2}));
}

TEST(Graph3DModel, InsideCubeAllowsAboutOnePercentOutside) {
    tGraph3DModel m;  // limits 0..1 on every axis
    struct Case {
        float x, y, z;
        bool inside;
    } cases[] = {{0.5f, 0.5f, 0.5f, true},
                 {1.009f, 0, 0.5f, true},
                 {1.02f, 0.5f, 0.5f, false},
                 {0.5f, -0.02f, 0.5f, false},
                 {0.5f, 0.5f, 1.5f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(m.InsideCube(c.x, c.y, c.z), c.inside) << c.x << " " << c.y << " " << c.z;
    // Limits without width reject even the point lying exactly on them.
    m.LimYMin = m.LimYMax = 0.5f;
    EXPECT_FALSE(m.InsideCube(0.5f, 0.5f, 0.5f));
}

TEST(Graph3DModel, ColorRepeatsSweepTheRamp) {
    struct Case {
        int repeats;
        // t0 is the place within the data range and t the blend from DataColor1 (0) to DataColor2
        // (1). Successive repeats run up and down in turn: with 2, t0 = 0.25 gives 0.5, 0.5 gives
        // 1 and 1 is back at 0. With 0 repeats t stays 0.
        double t0, t;
    } cases[] = {{1, 0, 0}, {1, 0.5, 0.5},  {1, 1, 1},   {0, 0.7, 0}, {0, 1, 0},
                 {2, 0, 0}, {2, 0.25, 0.5}, {2, 0.5, 1}, {2, 1, 0},   {3, 1, 1}};
    tGraph3DModel m;
    for (const Case& c : cases) {
        m.ColorRepeats = c.repeats;
        EXPECT_NEAR(m.ColorRamp(c.t0), c.t, 1e-12) << c.repeats << " " << c.t0;
    }
    // Colour channels are bytes over 256; with 2 repeats both ends have DataColor1.
    Grid g(2, 2, [](float x, float) { return x; });
    ASSERT_TRUE(g.Into(m));
    m.ColorRepeats = 2;
    m.SetDataColor1(QColor(255, 0, 0));
    m.SetDataColor2(QColor(0, 0, 255));
    m.GetMinMax();
    tGraph3DModel::Vertex low, middle, high;
    ASSERT_TRUE(m.SurfaceVertex(0, 0, 0, 2.6f, low));
    // Z runs from 0 to 1, so 0.5 is the turning point of the two sweeps and takes DataColor2 in
    // full.
    ASSERT_TRUE(m.SurfaceVertex(0, 0, 0.5f, 2.6f, middle));
    ASSERT_TRUE(m.SurfaceVertex(0, 0, 1, 2.6f, high));
    EXPECT_FLOAT_EQ(low.r, 255 / 256.0f);
    EXPECT_FLOAT_EQ(high.r, 255 / 256.0f);
    EXPECT_FLOAT_EQ(middle.b, 255 / 256.0f);
    EXPECT_FLOAT_EQ(middle.r, 0);
    EXPECT_FLOAT_EQ(high.y, 2.6f);  // data Z is drawing y
}

TEST(Graph3DModel, TickLabelTexts) {
    struct Case {
        double value;
        // The distance between ticks, which affects the text: 1e-6 at a step of 0.2 is rounding
        // noise and prints as 0, while 0.005 at a step of 0.001 keeps its three decimals.
        float step;
        const char* text;
    } cases[] = {{123456, 10000, "1.23e+05"},
                 {0.005, 0.001f, "0.005"},
                 {2.5, 0.5f, "2.5"},
                 {1234.5, 100, "1234.5"},
                 {3, 1, "3"},
                 {-0.4, 0.2f, "-0.4"},
                 {0.6000000000000001, 0.2f, "0.6"},
                 {1e-6, 0.2f, "0"},
                 {50000, 10000, "50000"}};
    for (const Case& c : cases)
        EXPECT_EQ(tGraph3DModel::GPrintF(c.value, c.step), QByteArray(c.text)) << c.value;

    // Only zeroes after a decimal point go, and the point with them when nothing follows it. A
    // whole number such as 100 and a text with an exponent stay as they are.
    struct Strip {
        const char* in;
        const char* out;
    } strips[] = {
        {"2.500000", "2.5"}, {"3.000000", "3"}, {"100", "100"}, {"1.50e+05", "1.50e+05"}, {"10.", "10"}};
    for (const Strip& s : strips) {
        QByteArray text(s.in);
        tGraph3DModel::RemoveTrailingZeroes(text);
        EXPECT_EQ(text, QByteArray(s.out)) << s.in;
    }
}

TEST(Graph3DModel, KeypadPointStepsThroughTheNineCorners) {
    tGraph3DModel m;
    std::vector<int> seen;
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(m.TakeKey(Qt::Key_Period, Qt::KeypadModifier, true).kind,
                  tGraph3DModel::KeyAction::Refresh);
        seen.push_back(m.TickCorner);
    }
    // The default corner has the value 6, so the first press gives 7; after 8 the count wraps to
    // 0, and the ninth press is back at the start.
    EXPECT_EQ(seen, (std::vector<int>{7, 8, 0, 1, 2, 3, 4, 5, 6}));
    // The NumLock-off twin counts on the plot, not in the property dialog.
    m.TakeKey(Qt::Key_Delete, Qt::KeypadModifier, false);
    EXPECT_EQ(m.TickCorner, GCorner111);
    // With keypadOnly set, the same key must neither report an action nor move the corner.
    EXPECT_EQ(m.TakeKey(Qt::Key_Delete, Qt::KeypadModifier, true).kind, tGraph3DModel::KeyAction::None);
    EXPECT_EQ(m.TickCorner, GCorner111);
}

TEST(Graph3DModel, KeyTable) {
    using A = tGraph3DModel::KeyAction;
    const auto kp = Qt::KeypadModifier;
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool keypadOnly;
        A::Kind kind;
        // For Rotate, a is the angle in degrees and x, y, z the data axis; for Shift, a is 0 and
        // x, y, z the offset. Control turns a rotation key into a shift, and Alt makes the step
        // ten times smaller: 10 becomes 1 and 0.2 becomes 0.02.
        double a, x, y, z;
    } cases[] = {
        {Qt::Key_7, kp, false, A::Rotate, 10, 1, 0, 0},
        {Qt::Key_Home, {}, false, A::Rotate, 10, 1, 0, 0},
        {Qt::Key_Home, {}, true, A::None, 0, 0, 0, 0},
        {Qt::Key_7, {}, false, A::None, 0, 0, 0, 0},  // the main keyboard's digit
        {Qt::Key_9, kp | Qt::AltModifier, true, A::Rotate, -1, 1, 0, 0},
        {Qt::Key_4, kp, false, A::Rotate, 10, 0, 1, 0},
        {Qt::Key_Right, kp, false, A::Rotate, -10, 0, 1, 0},
        {Qt::Key_End, kp, false, A::Rotate, 10, 0, 0, 1},
        {Qt::Key_3, kp, false, A::Rotate, -10, 0, 0, 1},
        {Qt::Key_7, kp | Qt::ControlModifier, false, A::Shift, 0, -0.2, 0, 0},
        {Qt::Key_PageDown, Qt::ControlModifier, false, A::Shift, 0, 0, 0, 0.2},
        {Qt::Key_6, kp | Qt::ControlModifier | Qt::AltModifier, true, A::Shift, 0, 0, 0.02, 0},
        {Qt::Key_Asterisk, kp, false, A::Reset, 0, 0, 0, 0},
        {Qt::Key_Return, {}, false, A::ShowControlPage, 0, 0, 0, 0},
        {Qt::Key_Enter, kp, true, A::None, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new model for each case, because TakeKey can change the model's own state.
        tGraph3DModel m;
        const A action = m.TakeKey(c.key, c.modifiers, c.keypadOnly);
        SCOPED_TRACE(c.key);
        EXPECT_EQ(action.kind, c.kind);
        EXPECT_NEAR(action.a, c.a, 1e-12);
        EXPECT_NEAR(action.x, c.x, 1e-12);
        EXPECT_NEAR(action.y, c.y, 1e-12);
        EXPECT_NEAR(action.z, c.z, 1e-12);
    }

    // These keys act on the model inside TakeKey, so the checks read its fields and not the
    // returned action.
    tGraph3DModel m;
    m.TakeKey(Qt::Key_8, kp, true);
    m.TakeKey(Qt::Key_Clear, {}, false);
    m.TakeKey(Qt::Key_Slash, kp, false);
    EXPECT_TRUE(m.InvertX && m.InvertY && !m.InvertZ && !m.Fill);
    m.Zoom = 1.5f;
    m.TakeKey(Qt::Key_Plus, kp | Qt::AltModifier, true);
    EXPECT_FLOAT_EQ(m.Zoom, 1.51f);
    // Sixteen steps of 0.1 take 1.51 to about -0.09: Zoom is not held above zero.
    for (int k = 0; k < 16; ++k) m.TakeKey(Qt::Key_Minus, kp, false);
    EXPECT_LT(m.Zoom, 0);
    // Zoom is restored within TakeKey itself, besides the Reset reported to the caller.
    EXPECT_EQ(m.TakeKey(Qt::Key_Asterisk, kp, false).kind, A::Reset);
    EXPECT_FLOAT_EQ(m.Zoom, 1);
}

TEST(Graph3DModel, TurnsAndShiftsFollowTheDataAxes) {
    tGraph3DModel m;
    // A shift along data X moves along drawing z of the box frame.
    m.ShiftView(1, 0, 0);
    // The translation is multiplied on after the base view, so it moves along the axes of the box
    // and not those of the screen.
    QMatrix4x4 expected = tGraph3DModel::BaseView();
    expected.translate(0, 0, 1);
    EXPECT_TRUE(qFuzzyCompare(m.View, expected));
    // A full turn about data Z (drawing y) comes back to the same view.
    for (int k = 0; k < 36; ++k) m.RotateView(10, 0, 0, 1);
    // Compared through a mapped point with a tolerance, since 36 multiplications in float
    // accumulate rounding. The earlier shift is part of the expected view, so the turns must leave
    // it in place.
    const QVector3D p = m.View.map(QVector3D(1, 2, 3));
    const QVector3D q = expected.map(QVector3D(1, 2, 3));
    EXPECT_NEAR((p - q).length(), 0, 1e-4);
    m.ResetView();
    EXPECT_TRUE(qFuzzyCompare(m.View, tGraph3DModel::BaseView()));
}
