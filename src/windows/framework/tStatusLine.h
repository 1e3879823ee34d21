#pragma once
// A window's status line: a status bar whose message ("<caption> = <value>", written again with
// every run of values) is drawn from glyphs kept between paints, pixel for pixel as the bar draws it
// itself. The caption is shaped once; the value, a number, is laid together from its characters'
// glyphs without shaping (TextRunCache). Where that would not give the bar's own pixels (a text of
// another kind, a caption whose glyphs the number beside it would move, widgets on the bar, a
// right-to-left bar) the bar draws the message itself.
#include <QFont>
#include <QStatusBar>
#include <QString>
#include <memory>

class QPainter;
class TextRunCache;

class tStatusLine : public QStatusBar {
public:
    explicit tStatusLine(QWidget* parent = nullptr);
    ~tStatusLine() override;

    // As showMessage(text). When the message was last drawn as a caption and a value, a text that
    // is the same caption with another value repaints only the part of the line the values take: the
    // caption's pixels stay as they are.
    void ShowMessage(const QString& text);

    // For tests: whether the message was drawn from the kept glyphs at its last paint.
    bool LastPaintComposed() const { return composed_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The caption's advance when a caption followed by a number draws, from its glyphs, the pixels the
    // whole text drawn at once gives (checked once for each caption, font and resolution); -1 if not.
    qreal CaptionAdvance(QPainter& painter, const QString& caption);
    // The first column, from the message's left, that a value after the caption may draw on and that
    // the caption does not (found in the check of CaptionAdvance, for its caption); -1 if none.
    static int ValueColumn(QPainter& painter, const QRect& box, const QString& caption, qreal advance);
    // Draws the caption only where the painted part of the line reaches it.
    bool DrawComposed(QPainter& painter, const QRect& box, const QString& text, const QRect& painted);
    // The caption (advance wide) and the number after it, laid out as one line of box: false, with
    // nothing drawn, when the number cannot be laid together or does not fit.
    static bool DrawCaptionAndNumber(TextRunCache& glyphs, QPainter& painter, const QRect& box,
                                     const QString& caption, qreal advance, const QString& number);
    static void DrawCaption(TextRunCache& glyphs, QPainter& painter, const QRect& box, const QString& caption,
                            qreal advance);

    std::unique_ptr<TextRunCache> glyphs_;
    QString caption_;
    QFont captionFont_;
    int captionDpi_ = 0;
    qreal captionRatio_ = 0;
    qreal captionAdvance_ = -1;
    int captionValueColumn_ = -1;
    bool composed_ = false;
    // The caption of the last paint drawn composed, and the column from which a new value after it
    // changes pixels (the line's own coordinates); -1 when the last paint was not composed.
    QString drawnCaption_;
    int valueLeft_ = -1;
};
