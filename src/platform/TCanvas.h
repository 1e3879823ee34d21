#pragma once
// A drawing surface over a QPainter with a current Font, Pen and Brush: the program's legend boxes,
// custom points and grid cells set them and then draw. A rectangle's right and bottom are exclusive.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QPoint>

class QPainter;
class QRect;
class QString;
class SymbolStamp;

class TCanvas {
public:
    explicit TCanvas(QPainter& painter);

    QFont Font;
    QColor FontColor{Qt::black};  // text colour, set with the font
    QPen Pen;
    QBrush Brush;  // Qt::NoBrush for a clear brush

    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    void Rectangle(const QRect& r);  // filled with Brush, framed with Pen
    void FillRect(const QRect& r);   // filled with Brush only
    void Ellipse(const QRect& r);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void TextOut(int x, int y, const QString& text);  // background from Brush unless clear
    void DrawFocusRect(const QRect& r);
    QPainter& Painter() { return painter_; }
    // Where the painter draws straight into an image's pixels, a stamp that sets symbols and lines
    // there with the Pen and Brush the canvas is given; none otherwise.
    SymbolStamp* Stamp() const { return stamp_; }
    void SetStamp(SymbolStamp* stamp) { stamp_ = stamp; }

private:
    void Apply();
    QPainter& painter_;
    QPoint pen_pos_;
    SymbolStamp* stamp_ = nullptr;
};
