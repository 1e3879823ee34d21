/*
 * Lets the user set a step length in seconds or in frames, each edit converting into the other
 * through the frame rate. Typing in one edit moves udFrames and rewrites the other edit with its
 * signals blocked, so the change does not echo back. The radio buttons decide which edit accepts
 * typing and which one OK checks. Frames then gives the step in frames, whichever edit was used.
 */
#include "TfmVideoStep.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>

#include "Dialogs.h"
#include "FormatFloat.h"
#include "Utils.h"
#include "tTypedNumber.h"

TfmVideoStep::TfmVideoStep(QWidget* owner, int frameCount, int framesPerSecond) : TOkCancelDialog(owner) {
    setObjectName(QStringLiteral("fmVideoStep"));
    setWindowTitle(QStringLiteral("Длительность шага"));
    setWindowIcon(QApplication::windowIcon());
    FFramesPerSecond = std::max(1, framesPerSecond);
    FFrameCount = frameCount;

    auto* layout = new QVBoxLayout(this);
    auto* lbStep = new QLabel(QStringLiteral("Длительность одного шага составляет :"), this);
    lbStep->setObjectName(QStringLiteral("lbStep"));
    layout->addWidget(lbStep);
    auto* grid = new QGridLayout;
    rbTime = new QRadioButton(QStringLiteral("Секунд"), this);
    rbTime->setObjectName(QStringLiteral("rbTime"));
    rbFrames = new QRadioButton(QStringLiteral("Кадров"), this);
    rbFrames->setObjectName(QStringLiteral("rbFrames"));
    edTime = new QLineEdit(QStringLiteral("1"), this);
    edTime->setObjectName(QStringLiteral("edTime"));
    edFrames = new QLineEdit(QStringLiteral("1"), this);
    edFrames->setObjectName(QStringLiteral("edFrames"));
    grid->addWidget(rbTime, 0, 0);
    grid->addWidget(edTime, 0, 1);
    grid->addWidget(rbFrames, 1, 0);
    grid->addWidget(edFrames, 1, 1);
    layout->addLayout(grid);
    AddButtons(layout, false);
    connect(bbOK, &QPushButton::clicked, this, [this] { bbOKClick(); });
    setFixedSize(sizeHint());

    udFrames.Min = 1;
    // A step is limited by the whole video and by 60 seconds of it: 3000 frames at 25 per second
    // give min(3000, 1500) = 1500. A video of no frames still gets the range 1 to 1.
    udFrames.Max = std::max(1, std::min(frameCount, 60 * FFramesPerSecond));
    udFrames.Position = 1;
    udTime.Min = 1;
    udTime.Max = std::max(1, std::min(RoundToInt(double(frameCount) / FFramesPerSecond), 60));
    udTime.Position = 1;
    connect(edFrames, &QLineEdit::textChanged, this, [this] { edFramesChange(); });
    connect(edTime, &QLineEdit::textChanged, this, [this] { edTimeChange(); });
    connect(rbTime, &QRadioButton::toggled, this, [this] { RadioChange(); });
    connect(rbFrames, &QRadioButton::toggled, this, [this] { RadioChange(); });
    rbFrames->setChecked(true);
    RadioChange();
    CentreOnOwner(this, owner);
}

void TfmVideoStep::SetFrames(int frames) {
    udFrames.Position = std::clamp(frames, udFrames.Min, udFrames.Max);
    // With the signal blocked, edFramesChange does not run and edTime keeps its text.
    const QSignalBlocker block(edFrames);
    edFrames->setText(QString::number(udFrames.Position));
}

// A typed time needs no case of its own, since edTimeChange has already put its frame count into
// edFrames.
int TfmVideoStep::Frames() const {
    bool ok = false;
    const int typed = edFrames->text().trimmed().toInt(&ok);
    return ok ? std::clamp(typed, udFrames.Min, udFrames.Max) : udFrames.Position;
}

tTypedNumber TfmVideoStep::FramesField() const {
    return {QStringLiteral("Кадров"), double(udFrames.Min), double(udFrames.Max), 0};
}

tTypedNumber TfmVideoStep::TimeField() const {
    // The times, to the millisecond, whose frames lie within the counter's range.
    const double fps = FFramesPerSecond;
    // The least rounds up and the most rounds down, so both ends stay within the frame range. At
    // 30 frames per second one frame is 33.3 ms, raised to 0.034 s; that is 1.02 frames, truncated
    // to 1, while 0.033 would truncate to 0.
    return {QStringLiteral("Секунд"), std::ceil(udFrames.Min * 1000 / fps) / 1000,
            std::floor(udFrames.Max * 1000 / fps) / 1000, 3};
}

void TfmVideoStep::bbOKClick() {
    // The edit that is typed into holds the step; a text out of its range is refused, never bounded.
    const bool time = rbTime->isChecked();
    if (!(time ? TimeField().Confirm(edTime) : FramesField().Confirm(edFrames))) return;
    accept();
}

// The edit not chosen is read-only, not disabled or cleared, so it goes on showing the value
// converted from the other.
void TfmVideoStep::RadioChange() {
    const bool time = rbTime->isChecked();
    edTime->setReadOnly(!time);
    edFrames->setReadOnly(time);
    edTime->setBackgroundRole(time ? QPalette::Base : QPalette::Button);
    edFrames->setBackgroundRole(time ? QPalette::Button : QPalette::Base);
}

void TfmVideoStep::edFramesChange() {
    bool ok = false;
    const int frames = edFrames->text().trimmed().toInt(&ok);
    if (!ok) return;
    udFrames.Position = std::clamp(frames, udFrames.Min, udFrames.Max);
    // Without the block, one frame at 30 per second would write 0.033, and edTimeChange would turn
    // that into 0 frames.
    const QSignalBlocker block(edTime);
    edTime->setText(FormatFloat(QStringLiteral("0.000"), double(frames) / FFramesPerSecond));
}

void TfmVideoStep::edTimeChange() {
    double seconds = 0;
    if (!TryStrToFloatAnySep(edTime->text().trimmed(), &seconds)) return;
    // A time of more frames than a count holds follows no further: OK refuses it.
    const double count = std::trunc(FFramesPerSecond * seconds);
    // The negated comparison also turns away NaN; the cast below is defined only for values that
    // fit an int. At 25 per second, 2.5 seconds make 62.5, truncated to 62 frames.
    if (!(std::fabs(count) <= INT_MAX)) return;
    const int frames = int(count);
    udFrames.Position = std::clamp(frames, udFrames.Min, udFrames.Max);
    const QSignalBlocker block(edFrames);
    edFrames->setText(QString::number(frames));
}
