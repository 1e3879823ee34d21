/*
 * Offers a fixed list of millisecond periods, cut to the range the caller gives in microseconds.
 * The item texts are the only store of the periods: the constructor and GetPeriod convert them
 * with the same rounding, so a preselected period left alone comes back as the same number. The
 * dialog's size is set before the list is cut.
 */
#include "TfmSetFreq.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "Utils.h"
#include "WholeCaptions.h"

TfmSetFreq::TfmSetFreq(QWidget* owner, int period, int maxPeriod, int minPeriod) : TOkCancelDialog(owner) {
    setObjectName(QStringLiteral("fmSetFreq"));
    setWindowTitle(QStringLiteral("Период оцифровки"));
    setWindowIcon(QApplication::windowIcon());
    auto* layout = new QVBoxLayout(this);
    lbTimeout = new QLabel(QStringLiteral("&Выберите период оцифровки, мс :"), this);
    lbTimeout->setObjectName(QStringLiteral("lbTimeout"));
    cbTimeout = new QComboBox(this);
    cbTimeout->setObjectName(QStringLiteral("cbTimeout"));
    lbTimeout->setBuddy(cbTimeout);
    cbTimeout->addItems({"0.001", "0.002", "0.005", "0.01", "0.02", "0.05", "0.1", "0.2",  "0.5",  "1",   "2",
                         "5",     "10",    "20",    "50",   "100",  "200",  "500", "1000", "2000", "5000"});
    cbTimeout->setCurrentIndex(12);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    layout->addWidget(lbTimeout);
    layout->addWidget(cbTimeout);
    layout->addWidget(bevel);
    AddButtons(layout);
    // The form's 215 x 100, or what the label and the title need.
    setFixedSize(QSize(215, 100).expandedTo(sizeHint()));
    KeepTitleWhole(this);
    CentreOnOwner(this, owner);

    int selected = -1;
    // The index advances only past a kept item, since a removal moves the next one into the same
    // place.
    for (int i = 0; i < cbTimeout->count();) {
        // Rounding gives whole microseconds to compare exactly: "0.5" becomes 500.
        const int us = RoundToInt(StrToFloatAnySep(cbTimeout->itemText(i)) * 1000);
        if (us < minPeriod || us > maxPeriod) {
            cbTimeout->removeItem(i);
            continue;
        }
        if (us == period) selected = i;
        ++i;
    }
    // Still right after later removals, which touch only items behind it; -1 leaves nothing
    // chosen.
    cbTimeout->setCurrentIndex(selected);
}

TfmSetFreq::~TfmSetFreq() = default;

int TfmSetFreq::GetPeriod() {
    return RoundToInt(StrToFloatAnySep(cbTimeout->currentText()) * 1000);
}
