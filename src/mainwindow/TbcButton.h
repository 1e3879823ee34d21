#pragma once
// A picture button: it draws one of four pictures by its state (active under the mouse, passive,
// pushed, disabled) and may take its outline from a mask picture. The caption is not drawn.
#include <QImage>
#include <QRegion>
#include <QWidget>

class TbcButton : public QWidget {
    Q_OBJECT
public:
    enum State { Active = 0, Passive = 1, Pushed = 2, Disabled = 3 };

    explicit TbcButton(QWidget* parent = nullptr);

    void SetGlyphActive(const QImage& glyph);
    void SetGlyphPassive(const QImage& glyph);
    void SetGlyphPushed(const QImage& glyph);
    void SetGlyphDisabled(const QImage& glyph);
    const QImage& GlyphPassive() const { return glyphPassive_; }
    const QImage& GlyphDisabled() const { return glyphDisabled_; }

    // The pixels of the mask's bottom-left colour are cut out of the button.
    void SetMask(const QImage& mask);

    void SetEnabled(bool enabled) { setEnabled(enabled); }
    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

    State GetState() const { return state_; }
    // The glyph of the current state.
    const QImage* get_current_glyph() const;
    // The region of the mask's pixels that differ from its bottom-left pixel; empty for an empty mask.
    static QRegion calc_rgn(const QImage& mask);

    int Tag = 0;
    // How often the button has drawn itself (tests).
    int PaintCount = 0;

signals:
    void OnClick(TbcButton* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetState(State state);
    void OnMaskChanged();

    QImage glyphActive_, glyphPassive_, glyphPushed_, glyphDisabled_, mask_;
    State state_ = Passive;
};
