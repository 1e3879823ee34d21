#pragma once
// The points of a chart with error bars as a plot pass hands them to the processing window: each
// point's symbol and bars, the bars of the points on one pixel each drawn.
#include <QPen>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "TfmProcess.h"
#include "Tsp_Axis.h"
#include "Tsp_XYDataSeries.h"

class QPainter;
class SymbolStamp;
class TCanvas;

// The pixels the error bars of one pass cover, over the plot's field and a margin round it (the area):
// for each pixel with points, how far their bars reach from it along its row and its column. A bar goes
// through the pixel of its point, so the bars on a row or a column are the stretches each such pixel's
// reach spans, found in one sweep over the area; each pixel is set once, however many bars cross it.
// Kept by the window from pass to pass: memory touched for the first time is dear.
class tErrorBarCover {
public:
    // Starts a pass over `area`, whatever an earlier pass left; false (none kept) for an empty area or
    // one too large.
    bool Begin(const QRect& area);
    // The pass the cover serves now: a pass that began after another takes it from that one.
    uint32_t Pass() const { return pass_; }
    // A point's bars, ends included, in the pixels the painter would join (left and right on the row of
    // `at`, top and bottom on its column). False where the point lies outside the area, its bars do not
    // go through it (a bar of no finite length) or reach further than kFar pixels from it within the
    // area: they are drawn apart.
    bool Add(QPoint at, int left, int right, int top, int bottom) {
        const int ax = at.x() - area_.left(), ay = at.y() - area_.top();
        if (unsigned(ax) >= unsigned(width_) || unsigned(ay) >= unsigned(height_)) return false;
        // The reaches within the area; one below zero where the bar does not go through the point.
        const int toLeft = std::min(at.x() - std::min(left, right), ax);
        const int toRight = std::min(std::max(left, right) - at.x(), width_ - 1 - ax);
        const int up = std::min(at.y() - std::min(top, bottom), ay);
        const int down = std::min(std::max(top, bottom) - at.y(), height_ - 1 - ay);
        if ((unsigned(toLeft) >= unsigned(kFar)) | (unsigned(toRight) >= unsigned(kFar)) |
            (unsigned(up) >= unsigned(kFar)) | (unsigned(down) >= unsigned(kFar)))
            return false;
        const uint32_t reach = uint32_t(toLeft + 1) | uint32_t(toRight + 1) << 8 | uint32_t(up + 1) << 16 |
                               uint32_t(down + 1) << 24;
        bands_[size_t(ay >> bandShift_)].push_back(uint32_t(ay * width_ + ax) | uint64_t(reach) << 32);
        return true;
    }
    // Sets the covered pixels with the stamp's pen, a level line for each stretch of a row, and clears
    // the cover for the next pass.
    void Lay(SymbolStamp& stamp);

private:
    static constexpr int kFar = 255;  // (a reach and one more fit a byte)
    QRect area_;
    int width_ = 0, height_ = 0;
    uint32_t pass_ = 0;
    // The bars of a pass by bands of rows, each a pixel's place in the area (row by row) and its reach
    // each way, plus one, a byte each (left, right, up, down from the lowest): taken band by band
    // where they lie, each band's part of the reaches small enough to stay in the processor's cache (a
    // cloud's points come in no order of their pixels, and taking each at once where it lies costs a
    // miss of the caches every time).
    std::vector<std::vector<uint64_t>> bands_;
    int bandShift_ = 0;  // a band's rows: 1 << bandShift_
    // The farthest reach of each pixel's bars each way, plus one (0: none), a byte each in one word
    // (left, right, up, down from the lowest, as a band's entry holds them), the area's pixels row by
    // row: a bar taken touches one place of the cover, not four. Clear between passes.
    std::vector<uint32_t> reaches_;
    std::vector<uint8_t> runs_;      // a column's reach running on along a sweep
    std::vector<uint8_t> row_;       // a row's pixels covered (0 or 1), to whole 64-pixel words
    std::vector<uint64_t> covered_;  // a bit for each pixel of the area covered by an upward reach
    int words_ = 0;                  // 64-pixel words of a row
};

// The drawing of chart j's points with their error bars for one pass over a canvas, handed the points
// a block at a time (null at the pass's end): the symbol's size, the axes' mapping and the points' bars
// are looked up once for all points of the pass. Of the points on one pixel the pass hands the first
// and, marked again, those whose bars may differ; each point's bars are drawn, the symbol once. Where
// the symbol and the bars are all of the pen's one opaque colour and go straight into the pixels, the
// order they are drawn in changes no pixel: the bars go into the window's cover and are set together
// at the pass's end. Otherwise each point is drawn as it comes, and the bars of the points handed again
// over everything at the pass's end, as the painter draws them over those.
class tErrorBarPass {
public:
    // cover: the window's, null to draw each point as it comes (a single point drawn on its own);
    // ends: whether the pass will be told its end.
    tErrorBarPass(TfmProcess::tPointErrors* errors, Tsp_XYDataSeries* series, TCanvas& canvas,
                  tErrorBarCover* cover, bool ends);
    void operator()(const tCustomPoint* points, int count);

private:
    // The ends of a point's bars, in pixels: left and right on its row, top and bottom on its column.
    struct tEnds {
        QPoint left, right, top, bottom;
    };
    std::pair<double, double> BarOf(const tCustomPoint& p);
    tEnds Ends(const tCustomPoint& p);
    void Symbol(QPoint at);
    void Bars(const tEnds& e);
    void End();

    Tsp_XYDataSeries* series_;
    TfmProcess::tPointErrors* errors_;
    QPainter* painter_;
    SymbolStamp* stamp_;
    int width_, height_;  // of the symbol
    bool bars_;           // without a plot the points have no bars
    Tsp_Axis::Map x_{}, y_{};
    bool followed_ = false;  // the equal points found (at the first point with a place in the store)
    tErrorBarCover* cover_ = nullptr;
    uint32_t pass_ = 0;    // of the cover, while it serves this pass
    bool ends_ = false;
    std::vector<tCustomPoint> again_;  // without the cover: the points handed again, for the pass's end
};
