/*
 * Builds a tool window with one bold, centred label and places it by its owner; the label starts
 * empty, and TfmDatMeasureMDI writes lbData whenever it refreshes a visible window.
 */
#include "TfmData.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "TfmDatMeasureMDI.h"

TfmData::TfmData(TfmDatMeasureMDI* owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("fmData"));
    setWindowIcon(QApplication::windowIcon());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lbData = new QLabel(this);
    lbData->setObjectName(QStringLiteral("lbData"));
    lbData->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(32);
    f.setBold(true);
    lbData->setFont(f);
    layout->addWidget(lbData);
    resize(289, 197);
    // Comes after resize, so that the centring works from the final size.
    CentreOnOwner(this, owner);
}

TfmData::~TfmData() = default;
