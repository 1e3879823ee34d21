#include "TfmV843.h"

#include <QComboBox>
#include <QToolButton>

#include "FormatFloat.h"
#include "StringTable.h"
#include "Utils.h"
#include "tEnteredInput.h"
#include "tTypedNumber.h"

namespace {
// The button's caption before the potential, in the language in use.
QString OffsetPrefix() {
    return LoadStr(5380) + u' ';
}
}  // namespace

TfmV843::TfmV843(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmV843"));
    sbSHE = new QToolButton(cbMDI);
    sbSHE->setObjectName(QStringLiteral("sbSHE"));
    sbSHE->setText(OffsetPrefix() + FormatFloat(QStringLiteral("0.000"), FPotentialOffset));
    connect(sbSHE, &QToolButton::clicked, this, [this] { sbSHEClick(); });
    tEnteredInput::AddToBar(this, sbSHE);
    LockWhileMeasuring({sbSHE});
}

void TfmV843::AddValues(std::vector<double>* values, unsigned char channel, int zero) {
    // Only the linear mode gives the potential itself.
    if (values && cbInterpol->currentIndex() == 0)
        for (double& v : *values) v += FPotentialOffset;
    TfmCalibratedSensor::AddValues(values, channel, zero);
}

void TfmV843::sbSHEClick() {
    QString text = FormatFloat(QStringLiteral("0.000"), FPotentialOffset);
    // The potential of the reference electrode, within half a volt either way (a millionth of the end
    // beyond it still taken).
    static const tTypedNumber potential{QStringLiteral("Потенциал, В"), -0.5, 0.5, 3, 1e-6};
    double offset = 0;
    if (!potential.Ask(LoadStr(20005), QStringLiteral("Введите потенциал, В:"), text, &offset)) return;
    FPotentialOffset = offset;
    sbSHE->setText(OffsetPrefix() + tEnteredInput::WithPoint(QStringLiteral("0.000"), offset));
}

QJsonObject TfmV843::State() const {
    return {{QStringLiteral("offset"), sbSHE->text()}};
}
