/*
 * Shows a camera's formats as a list of readable lines and gives back the chosen one. Rows and
 * formats_ share their order, so the row number alone leads Selected to the format; sorting the
 * list would break that.
 */
#include "TfmCaptureFormat.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "Dialogs.h"
#include "StringTable.h"
#include "WholeCaptions.h"

TfmCaptureFormat::TfmCaptureFormat(QWidget* owner, const QString& cameraName,
                                   const std::vector<tCaptureFormat>& formats, const tCaptureFormat& current)
    : TOkCancelDialog(owner), formats_(formats) {
    setObjectName(QStringLiteral("fmCaptureFormat"));
    setWindowTitle(cameraName);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Формат видеопотока:"), this);
    label->setObjectName(QStringLiteral("lbFormat"));
    layout->addWidget(label);
    lbFormats = new QListWidget(this);
    lbFormats->setObjectName(QStringLiteral("lbFormats"));
    for (const tCaptureFormat& f : formats_) lbFormats->addItem(FormatText(f));
    // If several entries equal the current format, the last one is selected; if none does, no row
    // is set here.
    for (size_t i = 0; i < formats_.size(); ++i)
        if (formats_[i] == current) lbFormats->setCurrentRow(int(i));
    KeepEntriesWhole(lbFormats);
    label->setBuddy(lbFormats);
    layout->addWidget(lbFormats);
    AddButtons(layout);
    connect(lbFormats, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto update = [this] { bbOK->setEnabled(lbFormats->currentRow() >= 0); };
    connect(lbFormats, &QListWidget::currentRowChanged, this, update);
    // The row was set before the signal was connected, so the button's first state has to be
    // worked out by hand.
    update();
    resize(300, 280);
    CentreOnOwner(this, owner);
}

tCaptureFormat TfmCaptureFormat::Selected() const {
    const int row = lbFormats->currentRow();
    return row >= 0 && size_t(row) < formats_.size() ? formats_[size_t(row)] : tCaptureFormat{};
}

// A rate within 0.01 of a whole number is shown whole: 30.001 gives "30", while 29.97 is 0.03 away
// and keeps two decimals. The text is passed to ActiveStrOf with its placeholders, before the
// numbers go in.
QString TfmCaptureFormat::FormatText(const tCaptureFormat& f) {
    const double fps = f.FramesPerSecond;
    const QString rate = std::abs(fps - std::round(fps)) < 0.01 ? QString::number(std::lround(fps))
                                                                : QString::number(fps, 'f', 2);
    return ActiveStrOf(QStringLiteral("%1 x %2, %3 кадр/с")).arg(f.Width).arg(f.Height).arg(rate);
}
