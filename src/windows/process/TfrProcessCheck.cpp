/*
 * Compares a typed answer with an expected value and shows the outcome as the entry's background
 * colour. The expected value is held in a tCheckText, which takes either text or a number and
 * reports each change through a callback. That callback and the entry's textChanged signal both
 * lead to edChange, so the colour follows whichever side changes. A match also disables the whole
 * frame and then calls OnAccepted.
 */
#include "TfrProcessCheck.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <bit>
#include <cmath>

#include "Dialogs.h"
#include "NumberFormat.h"
#include "Utils.h"
#include "tDecimalPoint.h"

const QColor TfrProcessCheck::kSilver(192, 192, 192);
const QColor TfrProcessCheck::kYellow(255, 255, 0);
const QColor TfrProcessCheck::kLime(0, 255, 0);
const QColor TfrProcessCheck::kRed(255, 0, 0);

tCheckText::tCheckText(QObject* owner, std::function<void()> changed)
    : QObject(owner), changed_(std::move(changed)) {}

// Formats a stored number only on first read, using the separator saved by SetNumber, then keeps
// the result until the next change.
const QString& tCheckText::text() const {
    if (due_) {
        const tDecimalPoint separator(separator_);
        text_ = FloatToStr(std::bit_cast<double>(bits_));
        due_ = false;
    }
    return text_;
}

void tCheckText::setText(const QString& text) {
    // Reading through text() also clears due_, so a pending number cannot later overwrite the text
    // assigned below.
    if (text == this->text()) return;
    text_ = text;
    number_ = false;
    if (changed_) changed_();
}

void tCheckText::SetNumber(double value, QChar separator) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    // Comparing bit patterns lets a repeated NaN count as unchanged, while 0.0 and -0.0 count as
    // different. After setText has cleared number_, even the same number is stored again.
    if (number_ && bits == bits_ && separator == separator_) return;
    number_ = due_ = true;
    bits_ = bits;
    separator_ = separator;
    if (changed_) changed_();
}

TfrProcessCheck::TfrProcessCheck(QWidget* owner) : QFrame(owner) {
    setFrameShape(QFrame::NoFrame);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QFrame(this);
    inner->setObjectName(QStringLiteral("pnCheck0"));
    inner->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(inner);
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(2, 2, 2, 2);
    lbCheck = new QLabel(QStringLiteral(" Y = "), inner);
    lbCheck->setObjectName(QStringLiteral("lbCheck"));
    QFont bold(QStringLiteral("Tahoma"));
    bold.setBold(true);
    lbCheck->setFont(bold);
    lbCheck->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbCheck->installEventFilter(this);
    edValue = new QLineEdit(inner);
    edValue->setObjectName(QStringLiteral("edValue"));
    edValue->setFixedWidth(41);
    edValue->installEventFilter(this);
    // Must exist before textChanged is connected, because edChange reads both edCheck and edValue.
    edCheck = new tCheckText(this, [this] { edChange(); });
    edCheck->setObjectName(QStringLiteral("edCheck"));
    row->addWidget(lbCheck);
    row->addWidget(edValue);
    row->addStretch();
    connect(edValue, &QLineEdit::textChanged, this, [this] { edChange(); });
    SetColor(kSilver);
}

void TfrProcessCheck::SetCaption(const QString& caption) {
    lbCheck->setText(caption);
    // The entry is fixed at 41 pixels, so a caption 30 pixels wide gives 30 + 41 + 16 = 87.
    setFixedWidth(lbCheck->sizeHint().width() + edValue->width() + 8 + 8);
}

void TfrProcessCheck::SetColor(const QColor& c) {
    // The entry keeps its palette while its colour stays (each new expected value sets it again).
    if (c == color_) return;
    color_ = c;
    QPalette p = edValue->palette();
    p.setColor(QPalette::Base, c);
    edValue->setPalette(p);
}

void TfrProcessCheck::edChange() {
    if (edCheck->isEmpty()) {
        SetColor(kSilver);
        return;
    }
    if (edValue->text().isEmpty()) {
        SetColor(kYellow);
        return;
    }
    double expected = 0, answer = 0;
    const bool expectedOk = TryStrToFloatAnySep(edCheck->text(), &expected);
    const bool answerOk = TryStrToFloatAnySep(edValue->text(), &answer);
    // The bound is strict: a difference equal to Precision is red, as is input that fails to
    // parse.
    if (expectedOk && answerOk && std::fabs(answer - expected) < Precision) {
        SetColor(kLime);
        setEnabled(false);
        if (OnAccepted) OnAccepted();
        return;
    }
    SetColor(kRed);
}

void TfrProcessCheck::lbCheckDblClick() {
    MessageBox(lbCheck->text() + edCheck->text(), QString(), MB_OK | MB_LAB_STYLE);
}

bool TfrProcessCheck::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbCheck && event->type() == QEvent::MouseButtonDblClick) {
        lbCheckDblClick();
        return true;
    }
    if (watched == edValue && event->type() == QEvent::KeyPress) {
        // A typed '.' or ',' becomes the locale's decimal separator.
        auto* key = static_cast<QKeyEvent*>(event);
        const QString t = key->text();
        if (t == QLatin1String(".") || t == QLatin1String(",")) {
            // insert() replaces any selection and emits textChanged, so the answer is checked
            // again; returning true keeps the typed character from being added as well.
            edValue->insert(QString(DecimalSeparator()));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
