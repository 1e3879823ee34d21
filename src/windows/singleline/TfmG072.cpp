#include "TfmG072.h"

#include <QComboBox>

TfmG072::TfmG072(QWidget* owner) : TfmG079(owner) {
    setObjectName(QStringLiteral("fmG072"));
}

QString TfmG072::RangeText(const QString& reply) const {
    return TfmG079::RangeText(reply == QStringLiteral("0,200000") ? QStringLiteral("0,180000") : reply);
}

void TfmG072::Init() {
    TfmG079::Init();
    // A sensor with fewer ranges keeps the one it reported: there is no third range to set.
    if (cbRange->count() <= kStartRange) return;
    cbRange->setCurrentIndex(kStartRange);
    cbRangeChange();
}

void TfmG072::OnReply(const QString& request, const QString& reply, bool showErrors) {
    // The top range ends at 180000, whatever the sensor says.
    if (request == QStringLiteral("MAX_VALUE=?") && cbRange->currentIndex() == kStartRange &&
        !reply.startsWith(QStringLiteral("CONNECT: Error"))) {
        TfmG079::OnReply(request, QStringLiteral("180000"), showErrors);
        return;
    }
    TfmG079::OnReply(request, reply, showErrors);
}
