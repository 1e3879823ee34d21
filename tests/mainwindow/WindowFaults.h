#pragma once
// What a window or a dialog shows wrongly, read off its widgets and off the texts their own painting
// draws: captions cut by their parents or lying under a button, tick labels overlapping, table cells
// showing neither their whole text nor its start and "…", commands a tool bar does not reach.
#include <QApplication>
#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QStringList>
#include <QTextItem>
#include <climits>
#include <vector>

class TDBGridEh;
class QWidget;

// What captions of top (a window or a dialog) do not show whole, cut by their parents or lying under
// a button that stands over them.
QStringList CutCaptions(QWidget* top);

// Every text a widget paints and where it stands, recorded as the widget's own painting draws it onto
// this device (nothing reaches the screen).
class TextRecorder : public QPaintDevice {
public:
    struct Painted {
        QString text;
        QRectF rect;  // the text's advance and height, in the device's pixels
    };
    explicit TextRecorder(QSize size) : size_(size), engine_(this) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    std::vector<Painted> texts;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return INT_MAX;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(QPaintDevice::devicePixelRatioFScale());
            default:
                return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* owner) : QPaintEngine(AllFeatures), owner_(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyTransform) transform_ = state.transform();
        }
        // Nothing but the texts is recorded.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawEllipse(const QRect&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawPoints(const QPoint*, int) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            const QRectF r(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            owner_->texts.push_back({item.text(), transform_.mapRect(r)});
        }
        Type type() const override { return User; }

    private:
        TextRecorder* owner_;
        QTransform transform_;
    };
    QSize size_;
    mutable Engine engine_;
};

// The texts a view's part paints inside each rectangle, in the order they stand, and where they stand.
struct ShownText {
    QString text;
    QRectF rect;
};
ShownText TextIn(const TextRecorder& rec, const QRect& cell);

// Whether a shown text stands inside its cell (or column title), as far as its painting is not cut
// off there: a text wider than its cell is clipped, and a centred one loses both its ends.
inline bool StandsWithin(const ShownText& shown, const QRect& cell) {
    return shown.rect.left() >= cell.left() - 0.5 && shown.rect.right() <= cell.right() + 1.5;
}

// Whether a shown text is the whole value or its start followed by "…" (never its end, nor a part
// cut out of its middle).
inline bool WholeOrStart(QString shown, QString value) {
    shown.remove(u'\n');
    value.remove(u'\n');
    if (shown == value) return true;
    return shown.endsWith(u'…') && shown.size() >= 1 && value.startsWith(shown.chopped(1));
}

// What a grid paints wrongly: a cell or column title that shows neither its whole text nor its start
// and "…" (with whole, not its whole text), or whose text stands outside its cell.
QStringList CellFaults(TDBGridEh* grid, bool whole = false);

// Every caption of every page of the tab widgets, each page shown in turn.
QStringList CaptionFaults(QWidget* top);

// What the tool bars of top show wrongly: a command (a button or a field) neither on its bar nor in the
// bar's "»" menu, or a button with neither caption nor picture.
QStringList ToolBarFaults(QWidget* top);

// The program's font, as its entry sets it, for the time of a test.
struct ProgramFont {
    ProgramFont() { QApplication::setFont(QFont(QStringLiteral("Tahoma"))); }
    ~ProgramFont() { QApplication::setFont(was); }
    QFont was = QApplication::font();
};
