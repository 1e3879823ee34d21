/*
 * Turns a page's controls into script lines and the sensor's replies back into controls. Derived
 * pages register index choices and request ticks while they are constructed; saving, restoring,
 * querying, applying and parsing then just walk those two lists. A choice travels as the item's
 * position, so the item order is part of the exchange with the sensor, while the item text is free
 * to be translated.
 */
#include "TfrSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

#include "StringList.h"
#include "StringTable.h"
#include "Tsp_Axis.h"
#include "Utils.h"
#include "tMultiSensorInfo.h"

TfrSettings::TfrSettings(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frSettings"));
    resize(320, 240);
    setFocusPolicy(Qt::TabFocus);
    form_ = new QFormLayout(this);
}

// Without choices the caller's list is left as it was, not cleared. Otherwise it is replaced with
// one query per choice, such as "1,RANGE=?".
void TfrSettings::GetQueryScript(QStringList* lines) {
    if (!lines || choices_.empty()) return;
    lines->clear();
    for (const tIndexChoice& c : choices_) lines->append(QStringLiteral("1,") + c.key + QStringLiteral("=?"));
}

void TfrSettings::SaveState() {
    for (tIndexChoice& c : choices_) c.saved = c.combo->currentIndex();
    // Requests are one-time actions, so a tick from an earlier opening must not be sent again.
    for (const auto& [check, line] : requests_) check->setChecked(false);
}

void TfrSettings::RestoreState() {
    for (const tIndexChoice& c : choices_) SelectItem(c.combo, c.saved);
    for (const auto& [check, line] : requests_) check->setChecked(false);
}

// The order matters: chosen values, then the queries that read their effect, then ticked requests.
// With item 1 chosen and the zero box ticked, a magnetic field page gives "0,RANGE=1",
// "39,MIN_VALUE=?", "39,MAX_VALUE=?", "0,ZERO". A page with neither choices nor requests leaves
// the list untouched.
void TfrSettings::GetApplyScript(QStringList* lines) {
    if (!lines || (choices_.empty() && requests_.empty())) return;
    lines->clear();
    for (const tIndexChoice& c : choices_)
        if (c.combo->currentIndex() >= 0)
            lines->append(QStringLiteral("0,") + c.key + u'=' + QString::number(c.combo->currentIndex()));
    lines->append(FApplyQueries);
    for (const auto& [check, line] : requests_)
        if (check->isChecked()) lines->append(line);
}

// Text that is not a number selects item 0, while a number outside the list clears the choice.
// Choices without a settings name keep their current item.
void TfrSettings::LoadSettings(const QStringList& values) {
    for (const tIndexChoice& c : choices_)
        if (!c.setting.isEmpty())
            SelectItem(c.combo, StrToIntDef(strlist::Value(values, c.setting).trimmed(), 0));
}

bool TfrSettings::ParseReply(const QString& request, const QString& reply) {
    for (const tIndexChoice& c : choices_) {
        int index = 0;
        if (request == c.key + QStringLiteral("=?") && DigitIndex(reply, c.combo->count(), index))
            SelectItem(c.combo, index);
    }
    // The result is false even when a reply was used, so it does not tell the caller whether a
    // control changed.
    return false;
}

void TfrSettings::SetChannel(const tMultiSensorInfo& channel, const QString& code, int number) {
    // The page names the channel as the channel list does.
    FChannelName = channel.OwnName ? Tsp_Axis::ShownCaptionOf(channel.Name) : channel.Name;
    FHardwareCode = code;
    FChannel = number;
}

QString TfrSettings::GetTabCaption() const {
    return QString::number(FChannel) + QStringLiteral(": ") + FChannelName + QStringLiteral("(") +
           FHardwareCode + QStringLiteral(")");
}

// True means the reply is one character long, not that it names an item. With 4 items "2" gives 2,
// "7" gives true with -1, which clears the choice, and "12" gives false, which leaves the combo
// alone. A list can therefore be addressed up to index 9.
bool TfrSettings::DigitIndex(const QString& reply, int count, int& index) {
    if (reply.size() != 1) return false;
    index = reply.at(0).unicode() - u'0';
    if (index < 0 || index >= count) index = -1;
    return true;
}

// An index outside the list becomes -1, no choice, which GetApplyScript then leaves out.
void TfrSettings::SelectItem(QComboBox* combo, int index) {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

QComboBox* TfrSettings::AddCombo(const QString& label, const char* name, const QStringList& items,
                                 int selected) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::fromLatin1(name));
    // The captions and the items in the active language.
    for (const QString& item : items) combo->addItem(ActiveStrOf(item));
    // Has to come after the items: Qt makes the first item added to an empty combo current, which
    // would undo a -1.
    combo->setCurrentIndex(selected);
    form_->addRow(ActiveStrOf(label), combo);
    return combo;
}

QCheckBox* TfrSettings::AddCheck(const QString& caption, const char* name) {
    auto* check = new QCheckBox(ActiveStrOf(caption), this);
    check->setObjectName(QString::fromLatin1(name));
    form_->addRow(check);
    return check;
}

// The line is stored as given and is sent unchanged when the box is ticked at apply time.
QCheckBox* TfrSettings::AddRequestCheck(const QString& caption, const char* name, const QString& line) {
    QCheckBox* check = AddCheck(caption, name);
    requests_.emplace_back(check, line);
    return check;
}

QComboBox* TfrSettings::AddIndexChoice(const QString& label, const char* name, const QStringList& items,
                                       int selected, const QString& key, const QString& setting) {
    QComboBox* combo = AddCombo(label, name, items, selected);
    choices_.push_back({combo, key, setting});
    return combo;
}
