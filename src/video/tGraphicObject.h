#pragma once
// The measuring figures placed over a video frame or a still picture: a point, a segment, an angle, a
// circle and the coordinate frame. Coordinates are integer pixels of the figure layer, x to the right
// and y downwards. Each figure draws itself, tells the region it covers (hit tests and the selection
// frame), moves, rescales with the picture, names the end that still follows the mouse while it is
// being placed, and writes its measured values as one list row.
#include <QColor>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>

class QTreeWidgetItem;
class TCanvas;
class tAxis;
class tPoint;

// The column names under which figure rows go into the processing table ("_Camera_Point_" + name and
// so on), in the order of the values of a row: the caption first, then one sub-item per column.
extern const QStringList PointColumns;
extern const QStringList LineColumns;
extern const QStringList AngleColumns;
extern const QStringList CircleColumns;

class tGraphicObject {
public:
    tGraphicObject() = default;
    tGraphicObject(const tGraphicObject&) = default;
    tGraphicObject& operator=(const tGraphicObject&) = default;
    virtual ~tGraphicObject() = default;

    // Maps the figure from one picture rectangle to another (both non-empty).
    virtual void Rescale(const QRect& from, const QRect& to) = 0;
    // Draws the figure with pens of the colour; a selected figure gets a red frame around its region.
    virtual void Draw(TCanvas& canvas, const QColor& colour) const;
    virtual bool IsComplete() const { return Complete; }
    virtual QRegion GetRegion() const { return QRegion(); }
    virtual void Move(int dx, int dy);
    bool HitTest(int x, int y) const;
    // The texts of the figure's list row: the row number (index + 1), the frame, the time and the
    // figure's own values, measured in the frame (screen pixels without one).
    virtual QStringList ListTexts(int index, const tAxis* frame) const;
    // Writes ListTexts into a list row: column 0 the caption, column i the sub-item i - 1.
    void ToListItem(QTreeWidgetItem* item, const tAxis* frame) const;
    // The figure or the part of it under (x, y), or null when the figure is not hit.
    virtual tGraphicObject* FindAt(int x, int y);
    // The end point that still follows the mouse while the figure is being placed, or null.
    virtual tPoint* GetFreePoint() { return nullptr; }
    void SetComplete(bool complete) { Complete = complete; }

    bool Complete = false;
    bool Selected = false;
    double Time = 0;  // days
    int Frame = 0;

protected:
    void DrawSelection(TCanvas& canvas) const;
};

// The time of a figure as its list shows it: whole seconds (at least two digits), a point and the
// milliseconds ("04.800", "75.500").
QString FigureTimeText(double days);
// A number of a figure row ("0.0###").
QString FigureNumberText(double value);
