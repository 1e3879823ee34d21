/*
 * Offers the open measurement and camera windows as sensors and joins the chosen one with one of
 * three quantities into a field name. FillSensors has to run before exec, because a scripted
 * choice is looked up in the combo box. For such a choice exec takes the name apart by the
 * prefixes GetFieldName puts on, so the two must change together.
 */
#include "TfmSensor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "TfmCamera.h"
#include "TfmMeasureMDI.h"
#include "WholeCaptions.h"

std::optional<QString> TfmSensor::scriptedChoice_;

TfmSensor::TfmSensor(QWidget* owner) : TSetupDialog(owner) {
    setObjectName(QStringLiteral("fmSensor"));
    setWindowTitle(QStringLiteral("Настройки поля датчика"));
    auto* column = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Датчик"), this);
    auto* inner = new QVBoxLayout(group);
    cbSensor = new QComboBox(group);
    cbSensor->setObjectName(QStringLiteral("cbSensor"));
    inner->addWidget(cbSensor);
    auto radio = [group, inner](const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption, group);
        r->setObjectName(QString::fromLatin1(name));
        inner->addWidget(r);
        return r;
    };
    rbData = radio("rbData", QStringLiteral("Значение"));
    rbTime = radio("rbTime", QStringLiteral("Время"));
    rbAmp = radio("rbAmp", QStringLiteral("Амплитуда"));
    rbData->setChecked(true);
    column->addWidget(group);
    AddButtons(column);
    KeepTitleWhole(this);
}

QStringList TfmSensor::SensorEntries(const std::vector<QWidget*>& mdiChildren) {
    QStringList entries;
    for (QWidget* w : mdiChildren) {
        if (auto* measure = qobject_cast<TfmMeasureMDI*>(w))
            entries << measure->GetModelCode();
        else if (qobject_cast<TfmCamera*>(w))
            entries << QStringLiteral("Camera");
    }
    return entries;
}

void TfmSensor::FillSensors(const std::vector<QWidget*>& mdiChildren) {
    cbSensor->clear();
    cbSensor->addItems(SensorEntries(mdiChildren));
    // With no sensor open nothing is selected, and GetFieldName returns the prefix alone.
    if (cbSensor->count() > 0) cbSensor->setCurrentIndex(0);
}

QString TfmSensor::GetFieldName() const {
    const QString prefix = rbTime->isChecked()  ? QStringLiteral("_T_")
                           : rbAmp->isChecked() ? QStringLiteral("_AMP_")
                                                : QStringLiteral("_");
    return prefix + cbSensor->currentText();
}

int TfmSensor::exec() {
    if (!scriptedChoice_) return QDialog::exec();
    QString entry = *scriptedChoice_;
    // Cleared before it is tried, so a choice that fails cannot answer the next dialog as well.
    scriptedChoice_.reset();
    QRadioButton* quantity = rbData;
    // The longer prefixes are tested first, because "_T_F727" also begins with "_" and would leave
    // "T_F727" as the sensor. A name without a prefix is taken whole, as a value.
    if (entry.startsWith(QLatin1String("_T_"))) {
        quantity = rbTime;
        entry.remove(0, 3);
    } else if (entry.startsWith(QLatin1String("_AMP_"))) {
        quantity = rbAmp;
        entry.remove(0, 5);
    } else if (entry.startsWith(u'_')) {
        entry.remove(0, 1);
    }
    quantity->setChecked(true);
    // The entry must match exactly, letter case included; if two windows share a model code, the
    // first is taken.
    const int index = cbSensor->findText(entry);
    if (index < 0) {
        reject();
        return QDialog::Rejected;
    }
    cbSensor->setCurrentIndex(index);
    accept();
    return QDialog::Accepted;
}
