#pragma once
// A label that can be drawn rotated (90 = reading upwards) and carries a Tag; the dependency window
// keeps a curve's name and range in it (its kept text), apart from the text it shows.
#include <QLabel>

class TJvLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    int Angle() const { return angle_; }
    void SetAngle(int degrees);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // What the program reads back from the label: the text kept, or the text shown where none is kept.
    // The dependency window keeps a curve's name as stored and its range, shows the name as a person
    // reads it (ShownName: in the active language, a name a device, a scenario or a person wrote as
    // written), and tells two curves of one name apart by their windows (Source: "4 : F727").
    QString KeptText() const { return kept_.isNull() ? text() : kept_; }
    void SetKept(const QString& kept, const QString& shownName, bool written, const QString& source);
    QString ShownName() const { return shown_name_; }
    void SetShownName(const QString& name) { shown_name_ = name; }
    bool Written() const { return written_; }
    QString Source() const { return source_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int angle_ = 0;
    int tag_ = 0;
    QString kept_;
    QString shown_name_;
    bool written_ = false;
    QString source_;
};
