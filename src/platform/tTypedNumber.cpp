#include "tTypedNumber.h"

#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "Dialogs.h"
#include "FormatFloat.h"
#include "StringTable.h"
#include "Utils.h"

namespace {

// How much of a refused text a box shows: a pasted text may be of any length.
constexpr int kShownLength = 40;

const QString kBindingName = QStringLiteral("tTypedNumberField");

// A control character shows as '?', so that the box keeps one line per line of its own.
QString Shown(const QString& text) {
    QString t = text.trimmed();
    for (QChar& c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u'?';
    return t.size() > kShownLength ? t.left(kShownLength) + QStringLiteral("...") : t;
}

// The watcher of one bound field: the range, the last accepted text and the check at the end of typing.
class tBinding : public QObject {
public:
    tBinding(QLineEdit* edit, const tTypedNumber& number) : QObject(edit), Number(number), Edit(edit) {
        setObjectName(kBindingName);
        Accepted = edit->text();
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this] { Check(); });
        // A text the program sets (a window's own default, a value read from a file) leaves the edit
        // unmodified: a good one is the field's accepted text from then on.
        QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (Edit && !Edit->isModified() && Number.Read(text)) Accepted = text;
        });
    }

    // Whether the field's text is taken; a refused one gives way to the last accepted text, then its box.
    bool Check() {
        if (!Edit || Checking) return true;
        const QString text = Edit->text();
        if (Number.Read(text)) {
            Accepted = text;
            return true;
        }
        // The box takes the keyboard, which ends the field's typing once more: that pass finds the
        // accepted text back in place.
        Checking = true;
        Edit->setText(Accepted);
        WarningBox(Number.Refusal(text));
        Checking = false;
        return false;
    }

    const tTypedNumber Number;
    QPointer<QLineEdit> Edit;
    QString Accepted;
    bool Checking = false;
};

tBinding* BindingOf(QLineEdit* edit) {
    for (QObject* child : edit->children())
        if (child->objectName() == kBindingName)
            if (auto* b = dynamic_cast<tBinding*>(child)) return b;
    return nullptr;
}

}  // namespace

std::optional<double> tTypedNumber::Read(const QString& text) const {
    if (std::any_of(text.begin(), text.end(),
                    [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
        return std::nullopt;
    const QString t = text.trimmed();
    double v = 0;
    if (Decimals == 0) {
        static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
        if (!whole.match(t).hasMatch()) return std::nullopt;
        bool ok = false;
        v = t.toDouble(&ok);
        if (!ok) return std::nullopt;
    } else if (!TryStrToFloatAnySep(t, &v)) {
        return std::nullopt;
    }
    if (!std::isfinite(v) || IsLess(v, Min, Tolerance) || IsGreater(v, Max, Tolerance)) return std::nullopt;
    return v;
}

QString tTypedNumber::Range() const {
    auto number = [this](double v) {
        return Decimals == 0 ? QString::number(static_cast<qlonglong>(v))
                             : FormatFloat(QStringLiteral("0.") + QString(Decimals, u'#'), v);
    };
    return (Decimals == 0 ? LoadStr(6179) : LoadStr(6180)).arg(number(Min), number(Max));
}

QString tTypedNumber::Refusal(const QString& text) const {
    // One multi-argument arg(), so a '%' in the typed text is never taken for a place marker.
    if (text.trimmed().isEmpty()) return LoadStr(6181).arg(ActiveStrOf(Field), Range());
    return LoadStr(6182).arg(ActiveStrOf(Field), Shown(text), Range());
}

bool tTypedNumber::Confirm(QLineEdit* edit) const {
    if (!edit || Read(edit->text())) return true;
    edit->setFocus();
    edit->selectAll();
    WarningBox(Refusal(edit->text()));
    return false;
}

bool tTypedNumber::Ask(const QString& caption, const QString& prompt, QString& text, double* value) const {
    QString typed = text;
    for (;;) {
        if (!InputQuery(caption, prompt, typed)) return false;
        if (const std::optional<double> v = Read(typed)) {
            text = typed;
            if (value) *value = *v;
            return true;
        }
        WarningBox(Refusal(typed));
    }
}

void tTypedNumber::Bind(QLineEdit* edit) const {
    if (!edit) return;
    delete BindingOf(edit);
    new tBinding(edit, *this);
}

bool tTypedNumber::FieldsAccepted(QWidget* root) {
    if (!root) return true;
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        if (tBinding* b = BindingOf(edit); b && !b->Check()) return false;
    return true;
}

void tTypedNumber::Accept(QLineEdit* edit) {
    if (tBinding* b = edit ? BindingOf(edit) : nullptr) b->Accepted = edit->text();
}
