#pragma once
// The state and the arithmetic of the 3D surface plot, free of any drawing: the grid window, the drawn
// ranges, the cut test, the surface colours, the tick rows, the tick label texts, the view matrix and
// the keyboard table. TGGraph3D draws what this class computes.
//
// Axes: data X runs along the drawing z axis, data Y along drawing x and the data value Z along
// drawing y (vertical). Everything that takes an axis names data axes.
#include <QByteArray>
#include <QColor>
#include <QMatrix4x4>
#include <Qt>
#include <array>
#include <vector>

// The corner at which the three tick rows meet: the digits give the side of the box (0 minimum,
// 1 maximum) for data X, Y and Z in that order.
enum GGraphCorner : unsigned char {
    GCorner000 = 0,
    GCorner001 = 1,
    GCorner010 = 2,
    GCorner011 = 3,
    GCorner100 = 4,
    GCorner101 = 5,
    GCorner110 = 6,
    GCorner111 = 7,
    GCornerNone = 8,  // no ticks or labels
};

// The axis along which the surface colour varies.
enum GGraphAxis : unsigned char { GXAxis = 0, GYAxis = 1, GZAxis = 2 };

class tGraph3DModel {
public:
    tGraph3DModel();
    virtual ~tGraph3DModel() = default;
    tGraph3DModel(const tGraph3DModel&) = delete;
    tGraph3DModel& operator=(const tGraph3DModel&) = delete;

    // Settings; setting one does not repaint.
    GGraphCorner TickCorner = GCorner110;
    bool InvertX = false;
    bool InvertY = false;
    bool InvertZ = false;
    QColor XAxisColor{255, 0, 0};  // box edges and ticks along data X
    QColor YAxisColor{0, 255, 0};
    QColor ZAxisColor{0, 0, 255};
    float Zoom = 1.0f;  // the box edge is |2.6 × Zoom|
    bool ShowAxes = true;
    bool ShowData = true;
    bool Fill = true;  // cells filled, else drawn as closed outlines
    QColor BgColor{0, 0, 0};
    QColor TextColor{255, 255, 255};
    int ColorRepeats = 1;  // colour sweeps across the colour axis's range
    GGraphAxis ColorAxis = GZAxis;
    bool ListenKeyb = true;     // react to the owner form's keys
    bool ListenMouse = true;    // a double-click opens the property dialog
    bool CutPeriphery = false;  // hide cells outside the fixed limits

    QColor GetDataColor1() const { return DataColor1; }
    void SetDataColor1(const QColor& color) { DataColor1 = color; }
    QColor GetDataColor2() const { return DataColor2; }
    void SetDataColor2(const QColor& color) { DataColor2 = color; }

    // The grid, borrowed from the caller: Data[i][j] is Z at X index i and Y index j. The caller
    // keeps at least XCount rows of YCount values, XCount X values and YCount Y values alive while
    // the plot may paint.
    const float* const* Data = nullptr;
    const float* XValues = nullptr;
    const float* YValues = nullptr;
    int XCount = 0;
    int YCount = 0;
    // The index window shown: XFrom, XFrom + XStep, ... up to XTo; the same for Y.
    int XFrom = 0;
    int XTo = 0;
    int XStep = 1;
    int YFrom = 0;
    int YTo = 0;
    int YStep = 1;

    // A fixed limit is the user's; an unfixed one follows the data (GetMinMax writes it).
    bool FixXMin = false;
    bool FixXMax = false;
    bool FixYMin = false;
    bool FixYMax = false;
    bool FixZMin = false;
    bool FixZMax = false;
    float LimXMin = 0;
    float LimXMax = 1;
    float LimYMin = 0;
    float LimYMax = 1;
    float LimZMin = 0;
    float LimZMax = 1;
    // The ranges drawn: after fixing, widening of empty ranges and inversion (min > max when inverted).
    float RangeXMin = 0;
    float RangeXMax = 1;
    float RangeYMin = 0;
    float RangeYMax = 1;
    float RangeZMin = 0;
    float RangeZMax = 1;
    bool CutActive = false;  // CutPeriphery with at least one fixed limit
    float CubeSize = 2.6f;   // the box edge at Zoom 1
    float CubeEdge = 0;      // the box edge of the current drawing
    int ViewWidth = 0;
    int ViewHeight = 0;

    // Stores the grid and its index window: negative counts and indices become 0, steps of 0 or less
    // become 1, indices not below their count become count − 1. False, and nothing changed, when
    // a grid or coordinate pointer is null. Does not repaint.
    bool SetData(const float* const* Data, const float* X, int NX, const float* Y, int NY, int XFrom, int XTo,
                 int XStep, int YFrom, int YTo, int YStep);
    // The whole grid with step 1.
    bool SetData(const float* const* Data, const float* X, int NX, const float* Y, int NY);

    // Computes the drawn ranges from the data, the fixed limits and the inversion flags.
    void GetMinMax();
    // True when the point lies within the user limits or outside them by less than about one per
    // cent of their span, on every axis.
    bool InsideCube(float X, float Y, float Z) const;

    // Tick label text of a value; step is the tick step's magnitude.
    static QByteArray GPrintF(double Value, float Step);
    // Strips trailing zeros, and then a trailing point, from a number that has a point and no "e".
    static void RemoveTrailingZeroes(QByteArray& text);

    // One surface vertex: its position in the box [0, e]³ (drawing axes) and its colour (0 to 255/256).
    struct Vertex {
        float x, y, z;
        float r, g, b;
    };
    // The vertex of a data point for box edge e; false when a drawn range is empty.
    bool SurfaceVertex(float X, float Y, float Z, float e, Vertex& out) const;
    // Position along the colour ramp (0 = DataColor1, 1 = DataColor2) for the colour axis's share t0.
    double ColorRamp(double t0) const;

    // One drawn cell: the data points A, B, C, D in drawing order, each (X, Y, Z).
    using Cell = std::array<std::array<float, 3>, 4>;
    // Calls f(cell) for every cell of the index window that is drawn (those cut away are skipped).
    template <class F>
    void ForEachCell(F f) const;
    std::vector<Cell> Cells() const;

    // One tick of a row: its value, its position along the edge in label units (model units / 0.3)
    // and its label, which is drawn only when Labelled.
    struct Tick {
        double Value;
        double Pos;
        QByteArray Text;
        bool Labelled;
    };
    static constexpr float LabelScale = 0.3f;
    static constexpr float TickLength = 0.2f;
    static constexpr float LabelMargin = 0.5f;
    static constexpr int MaxTicks = 100;  // for the three rows together
    // The tick rows of data X, Y and Z for box edge e (empty for GCornerNone).
    std::array<std::vector<Tick>, 3> TickRows(float e) const;

    // The view: the base view times the user's turns and shifts.
    QMatrix4x4 View;
    static QMatrix4x4 BaseView();
    // Turns by Angle degrees about the data axis (X, Y, Z) through the box centre.
    void RotateView(double Angle, double X, double Y, double Z);
    // Moves by (X, Y, Z) along the box's current data axes.
    void ShiftView(double X, double Y, double Z);
    void ResetView() { View = BaseView(); }

    // The keyboard. What the control must do after the table's own change of state.
    struct KeyAction {
        enum Kind { None, Rotate, Shift, Refresh, Reset, ShowControlPage } kind = None;
        double a = 0, x = 0, y = 0, z = 0;  // Rotate: angle and axis; Shift: x, y, z
    };
    // The Windows virtual-key code of a key: keypad keys carry Qt::KeypadModifier, their NumLock-off
    // twins are the navigation keys; 0 for keys the table does not know.
    static int VirtualKey(int key, Qt::KeyboardModifiers modifiers);
    // Applies the key table: toggles, zoom and corner change here, the rest is returned. keypadOnly
    // takes only the numeric keypad's codes (not their navigation twins, not Enter).
    KeyAction TakeKey(int key, Qt::KeyboardModifiers modifiers, bool keypadOnly);

protected:
    QColor DataColor1{255, 0, 255};
    QColor DataColor2{255, 255, 255};
};

template <class F>
void tGraph3DModel::ForEachCell(F f) const {
    if (!Data || !XValues || !YValues) return;
    const int xs = XStep > 0 ? XStep : 1;
    const int ys = YStep > 0 ? YStep : 1;
    for (int i = XFrom; i <= XTo - xs; i += xs) {
        for (int j = YFrom; j <= YTo - ys; j += ys) {
            const float x0 = XValues[i], x1 = XValues[i + xs];
            const float y0 = YValues[j], y1 = YValues[j + ys];
            const Cell cell{{{x0, y0, Data[i][j]},
                             {x1, y0, Data[i + xs][j]},
                             {x1, y1, Data[i + xs][j + ys]},
                             {x0, y1, Data[i][j + ys]}}};
            if (CutActive) {
                bool any = false;
                for (const auto& p : cell) {
                    if (InsideCube(p[0], p[1], p[2])) {
                        any = true;
                        break;
                    }
                }
                if (!any) continue;
            }
            f(cell);
        }
    }
}
