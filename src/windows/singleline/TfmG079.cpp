#include "TfmG079.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPointer>
#include <QVBoxLayout>

#include "DeviceTypes.h"
#include "Utils.h"

namespace {

bool IsErrorReply(const QString& reply) {
    return reply.startsWith(QStringLiteral("CONNECT: Error"));
}

}  // namespace

TfmG079::TfmG079(QWidget* owner) : TfmDatSensor(owner) {
    setObjectName(QStringLiteral("fmG079"));
    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    auto* secondRow = static_cast<QHBoxLayout*>(bar->itemAt(1)->layout());
    cbRange = new QComboBox(cbMDI);
    cbRange->setObjectName(QStringLiteral("cbRange"));
    cbRange->setMinimumContentsLength(12);
    secondRow->insertWidget(secondRow->count() - 1, cbRange);
    connect(cbRange, &QComboBox::activated, this, [this] { cbRangeChange(); });
    // A sensor that named no range leaves the list greyed after a run too.
    LockWhileMeasuring(cbRange, [this] { return cbRange->count() > 0; });
    using W = TfmG079;
    AddCommandHandler(QStringLiteral("RANGE"), &W::OnGetRange);
    AddCommandHandler(QStringLiteral("MINMAX"), &W::OnGetMinMax);
}

void TfmG079::Init() {
    TfmDatSensor::Init();
    QPointer<TfmG079> self(this);
    // The sensor refuses the first number past its last range; a sensor that never refuses, or no
    // sensor at all, ends the asking too.
    for (int i = 0; self && i < kMaxRanges && cbRange->isEnabled() && cbRange->currentIndex() < 0; ++i) {
        replied_ = false;
        SendCommand(QStringLiteral("MINMAX=") + QString::number(i), CMD_REPLY_TEXT);
        if (!self || !replied_) break;
    }
}

QString TfmG079::RangeText(const QString& reply) const {
    const qsizetype comma = reply.indexOf(u',');
    if (comma < 0) return reply + QStringLiteral("..");
    return reply.left(comma) + QStringLiteral("..") + reply.mid(comma + 1, 39);
}

void TfmG079::OnGetMinMax(const QString&, const QString& reply, bool& handled) {
    handled = true;
    if (cbRange->currentIndex() >= 0) return;
    cbRange->addItem(RangeText(TrimReply(reply)));
    // Until the sensor names its range the list keeps no selection (adding would select the first).
    cbRange->setCurrentIndex(-1);
}

void TfmG079::ClearRanges() {
    cbRange->clear();
    cbRange->setCurrentIndex(-1);
    cbRange->setEnabled(false);
}

void TfmG079::OnGetRange(const QString&, const QString& reply, bool& handled) {
    handled = true;
    if (reply.size() == 1) {
        // The range number as a byte value, not a digit.
        const int n = reply.at(0).unicode();
        if (n < 128 && n < cbRange->count())
            cbRange->setCurrentIndex(n);
        else
            ClearRanges();
    }
    if (!cbRange->isEnabled()) return;
    QPointer<TfmG079> self(this);
    SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
}

void TfmG079::OnReply(const QString& request, const QString& reply, bool showErrors) {
    replied_ = true;
    if (IsErrorReply(reply)) {
        if (request.startsWith(QStringLiteral("MINMAX")) && cbRange->currentIndex() < 0) {
            // The first number the sensor refuses ends the discovery; no box for it.
            if (cbRange->count() > 0)
                SendCommand(QStringLiteral("RANGE=?"), CMD_REPLY_BYTE);
            else
                cbRange->setEnabled(false);
            return;
        }
        if (request.startsWith(QStringLiteral("RANGE"))) {
            QPointer<TfmG079> self(this);
            TfmDatSensor::OnReply(request, reply, showErrors);
            if (self) ClearRanges();
            return;
        }
    }
    TfmDatSensor::OnReply(request, reply, showErrors);
}

void TfmG079::cbRangeChange() {
    SendCommand(QStringLiteral("RANGE=") + QString::number(cbRange->currentIndex()), CMD_REPLY_NONE);
}

QJsonObject TfmG079::State() const {
    QJsonArray ranges;
    for (int i = 0; i < cbRange->count(); ++i) ranges.append(cbRange->itemText(i));
    return QJsonObject{{QStringLiteral("ranges"), ranges},
                       {QStringLiteral("range"), cbRange->currentIndex()},
                       {QStringLiteral("min"), FMinY},
                       {QStringLiteral("max"), FMaxY}};
}
