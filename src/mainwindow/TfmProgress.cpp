/*
 * Builds the panel's widgets once and leaves the text and the bar's range and value to the caller
 * through the public pointers; each show places the panel afresh.
 */
#include "TfmProgress.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TfmProgress::TfmProgress(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("fmProgress"));
    setWindowTitle(QStringLiteral("Прогресс"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    setFixedSize(434, 65);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);

    auto* column = new QVBoxLayout(Panel1);
    column->setContentsMargins(6, 0, 6, 6);
    column->setSpacing(0);
    lbText = new QLabel(Panel1);
    lbText->setObjectName(QStringLiteral("lbText"));
    lbText->setAlignment(Qt::AlignCenter);
    lbText->setFixedHeight(33);
    column->addWidget(lbText);
    pb = new QProgressBar(Panel1);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setTextVisible(false);
    // The fixed height of 65 less the 2-pixel frame on both sides, the label's 33 and the bottom
    // margin of 6 leaves 22 for the bar's row.
    column->addWidget(pb, 1);
}

void TfmProgress::showEvent(QShowEvent* event) {
    if (QWidget* owner = parentWidget()) {
        // The owner may be a nested widget, so its top-level window is taken; that frame is in
        // screen coordinates, as move() needs here.
        const QRect r = owner->window()->frameGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}
