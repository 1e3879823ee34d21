#include "TfrSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

#include "tMultiSensorInfo.h"

TfrSettings::TfrSettings(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frSettings"));
    resize(320, 240);
    setFocusPolicy(Qt::TabFocus);
    form_ = new QFormLayout(this);
}

void TfrSettings::GetQueryScript(QStringList*) {}
void TfrSettings::SaveState() {}
void TfrSettings::RestoreState() {}
void TfrSettings::GetApplyScript(QStringList*) {}
void TfrSettings::LoadSettings(const QStringList&) {}
bool TfrSettings::ParseReply(const QString&, const QString&) {
    return false;
}

void TfrSettings::SetChannel(const tMultiSensorInfo& channel, const QString& code, int number) {
    FChannelName = channel.Name;
    FHardwareCode = code;
    FChannel = number;
}

QString TfrSettings::GetTabCaption() const {
    return QString::number(FChannel) + QStringLiteral(": ") + FChannelName + QStringLiteral("(") +
           FHardwareCode + QStringLiteral(")");
}

bool TfrSettings::DigitIndex(const QString& reply, int count, int& index) {
    if (reply.size() != 1) return false;
    index = reply.at(0).unicode() - u'0';
    if (index < 0 || index >= count) index = -1;
    return true;
}

void TfrSettings::SelectItem(QComboBox* combo, int index) {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

QComboBox* TfrSettings::AddCombo(const QString& label, const char* name, const QStringList& items,
                                 int selected) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    combo->setCurrentIndex(selected);
    form_->addRow(label, combo);
    return combo;
}

QCheckBox* TfrSettings::AddCheck(const QString& caption, const char* name) {
    auto* check = new QCheckBox(caption, this);
    check->setObjectName(QString::fromLatin1(name));
    form_->addRow(check);
    return check;
}
