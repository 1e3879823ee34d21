#include "tStatusLine.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <cmath>

#include "TextRunCache.h"

namespace {
// How the bar lays its message out, and where (left to right, without a size grip or widgets).
constexpr int kMessageFlags = Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine;
constexpr int kMessageLeft = 6;
QRect MessageBox(const QWidget& bar) {
    return QRect(kMessageLeft, 0, bar.width() - 12 - kMessageLeft, bar.height());
}

// The characters a number is written with: a value at the end of the message begins after the
// last other one.
bool InNumber(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.' || c == u',' || c == u'E';
}

// A number that holds each of its characters, to check a caption against.
const QString kSampleNumber = QStringLiteral("-1234567890.5E+6,7");
}  // namespace

tStatusLine::tStatusLine(QWidget* parent) : QStatusBar(parent), glyphs_(std::make_unique<TextRunCache>(16)) {}

tStatusLine::~tStatusLine() = default;

void tStatusLine::ShowMessage(const QString& text) {
    // The same caption as drawn last, followed by a value now and before.
    const QString old = currentMessage();
    auto sameCaption = [this](const QString& t) {
        if (t.size() <= drawnCaption_.size() || !t.startsWith(drawnCaption_)) return false;
        for (qsizetype i = drawnCaption_.size(); i < t.size(); ++i)
            if (!InNumber(t[i])) return false;
        return true;
    };
    if (valueLeft_ < 0 || text == old || !updatesEnabled() || !isVisible() || !sameCaption(old) ||
        !sameCaption(text))
        return showMessage(text);
    // The bar asks for its whole message to be repainted; the line asks for the values' part alone.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    showMessage(text);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    const QRect box = MessageBox(*this);
    update(QRect(valueLeft_, 0, box.x() + box.width() - valueLeft_, height()));
}

void tStatusLine::paintEvent(QPaintEvent* event) {
    composed_ = false;
    valueLeft_ = -1;
    const QString text = currentMessage();
    bool plain = !text.isEmpty() && !isSizeGripEnabled() && layoutDirection() == Qt::LeftToRight;
    // Widgets on the bar have frames of their own and take the message's room.
    for (const QObject* child : children())
        if (child->isWidgetType()) plain = false;
    if (!plain) return QStatusBar::paintEvent(event);
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &opt, &p, this);
    p.setPen(palette().windowText().color());
    const QRect box = MessageBox(*this);
    composed_ = DrawComposed(p, box, text, event->rect());
    if (!composed_) p.drawText(box, kMessageFlags, text);
}

bool tStatusLine::DrawComposed(QPainter& painter, const QRect& box, const QString& text,
                               const QRect& painted) {
    qsizetype start = text.size();
    while (start > 0 && InNumber(text[start - 1])) --start;
    // A value after a caption that ends in a space ("<caption> = "), or a value alone.
    if (start == text.size() || (start > 0 && text[start - 1] != u' ')) return false;
    const QString caption = text.left(start);
    for (const QChar c : caption)
        if (!c.isPrint()) return false;
    const qreal advance = caption.isEmpty() ? 0 : CaptionAdvance(painter, caption);
    if (advance < 0 || advance > box.width()) return false;
    const int valueLeft = caption.isEmpty() || captionValueColumn_ < 0 ? -1 : box.x() + captionValueColumn_;
    // A paint that starts right of the caption's pixels leaves the caption out: it would be clipped
    // away whole.
    const bool withCaption = valueLeft < 0 || painted.left() < valueLeft;
    if (!DrawCaptionAndNumber(*glyphs_, painter, box, withCaption ? caption : QString(), advance,
                              text.mid(start)))
        return false;
    drawnCaption_ = caption;
    valueLeft_ = valueLeft;
    return true;
}

bool tStatusLine::DrawCaptionAndNumber(TextRunCache& glyphs, QPainter& painter, const QRect& box,
                                       const QString& caption, qreal advance, const QString& number) {
    // The value starts where the caption's advance ends, which may fall inside a pixel: the painter is
    // moved by that part of a pixel, the boxes stand on whole ones.
    const int whole = int(std::floor(advance)), room = int(std::ceil(advance));
    const QRect value(box.x() + whole, box.y(), box.width() - room, box.height());
    const qreal inside = advance - whole;
    if (inside > 0) painter.translate(inside, 0);
    const bool drawn = glyphs.DrawNumberInBox(painter, painter.fontMetrics(), value, Qt::AlignLeft, number);
    if (inside > 0) painter.translate(-inside, 0);
    if (!drawn || caption.isEmpty()) return drawn;
    DrawCaption(glyphs, painter, box, caption, advance);
    return true;
}

void tStatusLine::DrawCaption(TextRunCache& glyphs, QPainter& painter, const QRect& box,
                              const QString& caption, qreal advance) {
    // Right-aligned in a box of whole pixels, the caption starts at the box's left edge.
    const int room = int(std::ceil(advance));
    const qreal over = room - advance;
    if (over > 0) painter.translate(-over, 0);
    glyphs.DrawRightInBox(painter, QRect(box.x(), box.y(), room, box.height()), caption);
    if (over > 0) painter.translate(over, 0);
}

qreal tStatusLine::CaptionAdvance(QPainter& painter, const QString& caption) {
    const QPaintDevice* device = painter.device();
    const int dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
    const qreal ratio = device->devicePixelRatioF();
    if (caption == caption_ && painter.font() == captionFont_ && dpiY == captionDpi_ &&
        ratio == captionRatio_)
        return captionAdvance_;
    caption_ = caption;
    captionFont_ = painter.font();
    captionDpi_ = dpiY;
    captionRatio_ = ratio;
    captionAdvance_ = -1;
    captionValueColumn_ = -1;
    const QFontMetricsF fm(painter.font(), device);
    const qreal advance = fm.horizontalAdvance(caption);
    // The caption followed by a number, drawn whole as the bar draws it and composed, must give the
    // same pixels (the same glyphs, places and line height): checked once, in an image of the
    // painter's resolution.
    const QRect box(0, 0, int(std::ceil(advance + fm.horizontalAdvance(kSampleNumber))) + 8, height());
    auto image = [&] {
        QImage i((QSizeF(box.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        i.setDevicePixelRatio(ratio);
        i.setDotsPerMeterX(qRound(dpiX / 0.0254));
        i.setDotsPerMeterY(qRound(dpiY / 0.0254));
        i.fill(Qt::white);
        return i;
    };
    QImage whole = image(), composed = image();
    {
        QPainter p(&whole);
        p.setFont(painter.font());
        p.drawText(box, kMessageFlags, caption + kSampleNumber);
    }
    {
        QPainter p(&composed);
        p.setFont(painter.font());
        TextRunCache glyphs(2);
        if (!DrawCaptionAndNumber(glyphs, p, box, caption, advance, kSampleNumber)) return -1;
    }
    if (whole != composed) return -1;
    captionAdvance_ = advance;
    captionValueColumn_ = ValueColumn(painter, box, caption, advance);
    return advance;
}

int tStatusLine::ValueColumn(QPainter& painter, const QRect& box, const QString& caption, qreal advance) {
    // The caption's pixels, and those of every character a value may begin with, each drawn alone
    // where the composed line draws it, in images of the painter's resolution: the caption's must all
    // stand left of the values'. (A value's later characters stand further right still.)
    const QPaintDevice* device = painter.device();
    const qreal ratio = device->devicePixelRatioF();
    // (the line's box stands on whole pixels of the device, as the images' box does)
    if (kMessageLeft * ratio != std::floor(kMessageLeft * ratio)) return -1;
    QImage captionInk((QSizeF(box.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    captionInk.setDevicePixelRatio(ratio);
    captionInk.setDotsPerMeterX(qRound(device->logicalDpiX() / 0.0254));
    captionInk.setDotsPerMeterY(qRound(device->logicalDpiY() / 0.0254));
    captionInk.fill(Qt::white);
    QImage valueInk = captionInk.copy();
    {
        QPainter p(&captionInk);
        p.setFont(painter.font());
        TextRunCache glyphs(2);
        DrawCaption(glyphs, p, box, caption, advance);
    }
    {
        QPainter p(&valueInk);
        p.setFont(painter.font());
        TextRunCache glyphs(2);
        for (const QChar c : kSampleNumber)
            if (!DrawCaptionAndNumber(glyphs, p, box, QString(), advance, QString(c))) return -1;
    }
    // The leftmost or rightmost column of device pixels that holds ink, -1 for none.
    auto column = [](const QImage& image, bool rightmost) {
        int found = -1;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (line[x] != 0xffffffffu && (found < 0 || (rightmost ? x > found : x < found))) found = x;
        }
        return found;
    };
    const int captionRight = column(captionInk, true), valueLeft = column(valueInk, false);
    if (captionRight < 0 || valueLeft < 0) return -1;
    // In the line's own (logical) columns, a column to spare on either side.
    const int left = int(std::floor(valueLeft / ratio)) - 1;
    const int captionEnd = int(std::floor(captionRight / ratio)) + 1;
    return captionEnd < left ? left : -1;
}
