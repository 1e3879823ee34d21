/*
 * Puts three read-only readings above the inherited parameter list and turns a double click on one
 * into a zero level there. The object name of each reading is also the key of its row, which ties
 * the click handler and the check on OK together. Double clicks arrive through the event filter,
 * and accept hands over to the base class only once the levels present have passed.
 */
#include "TfmSetZero.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>

#include "Dialogs.h"
#include "TValueListEditor.h"
#include "tTypedNumber.h"

TfmSetZero::TfmSetZero(QWidget* owner) : TfmCorrector(owner) {
    setObjectName(QStringLiteral("fmSetZero"));
    setWindowTitle(QStringLiteral("Установка уровней"));
    setSizeGripEnabled(false);
    auto* form = new QFormLayout;
    auto edit = [this, form](const char* name, const char* label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->installEventFilter(this);
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    ZERO_X = edit("ZERO_X", "X: ");
    ZERO_Y = edit("ZERO_Y", "Y: ");
    ZERO_Z = edit("ZERO_Z", "Z: ");
    if (auto* column = qobject_cast<QBoxLayout*>(layout())) column->insertLayout(0, form);
    adjustSize();
    setFixedSize(size());
}

TfmSetZero::~TfmSetZero() = default;

bool TfmSetZero::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick)
        for (QLineEdit* e : {ZERO_X, ZERO_Y, ZERO_Z})
            if (watched == e) {
                // The event is consumed here, so the field does not also select a word of its
                // text.
                ZERO_XDblClick(e);
                return true;
            }
    return TfmCorrector::eventFilter(watched, event);
}

void TfmSetZero::ZERO_XDblClick(QLineEdit* sender) {
    if (!sender) return;
    const QString key = sender->objectName();
    const QString text = sender->text();
    if (text.isEmpty()) {
        // Without a reading there is no level to keep; a negative row means none was set.
        const int row = RowOf(key);
        if (row >= 0) vleData->removeRow(row);
        return;
    }
    vleData->SetValue(key, text);
    // A row added now is no more editable in its key than the others.
    if (QTableWidgetItem* k = vleData->item(RowOf(key), 0)) k->setFlags(k->flags() & ~Qt::ItemIsEditable);
}

void TfmSetZero::accept() {
    // A zero level is a reading of its axis: any number the data-entry modes take.
    constexpr double kLargestLevel = 1e9;
    for (QLineEdit* reading : {ZERO_X, ZERO_Y, ZERO_Z}) {
        const QString key = reading->objectName();
        const int row = RowOf(key);
        // A missing row is allowed: that axis simply has no zero level.
        if (row < 0) continue;
        const tTypedNumber level{key, -kLargestLevel, kLargestLevel, 6};
        const QTableWidgetItem* value = vleData->item(row, 1);
        // A row without a value item counts as empty text and is refused.
        const QString text = value ? value->text() : QString();
        if (level.Read(text)) continue;
        vleData->setCurrentCell(row, 1);
        vleData->setFocus();
        WarningBox(level.Refusal(text));
        // Leaving before the base accept keeps the dialog open; with Y and Z both wrong, only Y is
        // reported.
        return;
    }
    TfmCorrector::accept();
}
