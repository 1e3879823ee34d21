/*
 * Aliases Qt's modifier and button types and holds line and point looks as plain values whose
 * equality covers every member, so one changed attribute makes two unequal.
 */
#pragma once
// Shared types of the plot components: shift states, mouse buttons, zoom/pan directions, line and
// point attributes.
#include <QColor>
#include <Qt>

using TShiftState = Qt::KeyboardModifiers;
// Each is a single flag, while a TShiftState can hold several, such as ssCtrl | ssShift, so test
// for one with &, not ==.
constexpr Qt::KeyboardModifier ssAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifier ssCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifier ssShift = Qt::ShiftModifier;

using TMouseButton = Qt::MouseButton;
constexpr Qt::MouseButton mbLeft = Qt::LeftButton;
constexpr Qt::MouseButton mbRight = Qt::RightButton;
constexpr Qt::MouseButton mbMiddle = Qt::MiddleButton;

enum TZoomPanDirection { zpdNone, zpdHorizontal, zpdVertical, zpdBoth };

struct TLineAttr {
    QColor Color{Qt::black};
    int Width = 1;
    Qt::PenStyle Style = Qt::SolidLine;
    bool Visible = true;
    bool operator==(const TLineAttr&) const = default;
};

enum TPointKind { ptEllipse, ptRectangle, ptTriangle, ptDiagCross, ptCustom };

struct TPointAttr {
    TPointKind Kind = ptEllipse;
    int Width = 5, Height = 5;
    QColor Color{Qt::red};
    QColor BorderColor{Qt::red};
    Qt::BrushStyle BrushStyle = Qt::SolidPattern;
    // Starts false, unlike the one in TLineAttr, so points must be switched on.
    bool Visible = false;
    bool operator==(const TPointAttr&) const = default;
};
