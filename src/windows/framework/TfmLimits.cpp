/*
 * Asks for the two ends of an axis and gives them back only when both are numbers in range and the
 * lower is below the upper. Ask fills the fields, runs the dialog and reads the texts again after
 * OK; bbOKClick stands between, keeping the dialog open on the first bad field. ReadLimit and
 * Refusal offer a similar check, with its message, for a single text without the dialog.
 */
#include "TfmLimits.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <optional>

#include "Dialogs.h"
#include "FormatFloat.h"
#include "NumberFormat.h"
#include "StringTable.h"
#include "Utils.h"
#include "tTypedNumber.h"

TfmLimits::TfmLimits(QWidget* owner) : TOkCancelDialog(owner) {
    setObjectName(QStringLiteral("fmLimits"));
    // The axis's name follows the caption: the caption is the active language's entry.
    setWindowTitle(ActiveStrOf(QStringLiteral("Ось ")));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    gbLimits = new QGroupBox(QStringLiteral("Пределы вдоль оси"), this);
    gbLimits->setObjectName(QStringLiteral("gbLimits"));
    auto* form = new QFormLayout(gbLimits);
    lbeLow = new QLineEdit(gbLimits);
    lbeLow->setObjectName(QStringLiteral("lbeLow"));
    lbeHigh = new QLineEdit(gbLimits);
    lbeHigh->setObjectName(QStringLiteral("lbeHigh"));
    form->addRow(QStringLiteral("&Нижний предел :"), lbeLow);
    form->addRow(QStringLiteral("&Верхний предел :"), lbeHigh);
    // The captions by name, for the language files.
    form->labelForField(lbeLow)->setObjectName(QStringLiteral("lbLow"));
    form->labelForField(lbeHigh)->setObjectName(QStringLiteral("lbHigh"));
    layout->addWidget(gbLimits);
    AddButtons(layout, false);
    connect(bbOK, &QPushButton::clicked, this, [this] { bbOKClick(); });
    setFixedSize(270, 162);
    CentreOnOwner(this, owner);
}

TfmLimits::~TfmLimits() = default;

void TfmLimits::bbOKClick() {
    // Each limit any number an axis can hold, with either decimal separator.
    static const tTypedNumber lowField{QStringLiteral("Нижний предел"), -kLargestLimit, kLargestLimit, 6};
    static const tTypedNumber highField{QStringLiteral("Верхний предел"), -kLargestLimit, kLargestLimit, 6};
    // Doubles as the verdict: still null after the checks, both limits are good.
    QLineEdit* focus = nullptr;
    QString failure;
    const std::optional<double> low = lowField.Read(lbeLow->text());
    const std::optional<double> high = highField.Read(lbeHigh->text());
    if (!low) {
        focus = lbeLow;
        failure = lowField.Refusal(lbeLow->text());
    } else if (!high) {
        focus = lbeHigh;
        failure = highField.Refusal(lbeHigh->text());
    } else if (*low >= *high) {
        // Equal limits are refused too, since an axis needs a span: 5 and 5 fail, 5 and 6 pass.
        // Both values are known to exist at this point.
        focus = lbeLow;
        failure = LoadStr(1011);
    }
    if (!focus) {
        accept();
        return;
    }
    // Set before the message appears, so the person is back in the field at fault once it closes.
    focus->setFocus();
    MessageBox(failure, LoadStr(20001), MB_ICONWARNING | MB_LAB_STYLE);
}

QString TfmLimits::Refusal(tLimitText read) {
    // Everything else, Taken included, gets the message with the range, so this is meant for a
    // read that failed.
    if (read == tLimitText::NoNumber) return LoadStr(1010);
    return LoadStrFmt(1013,
                      {QString::number(-kLargestLimit, 'f', 0), QString::number(kLargestLimit, 'f', 0)});
}

TfmLimits::tLimitText TfmLimits::ReadLimit(const QString& text, double& value) {
    double v = 0;
    if (TryStrToFloatAnySep(text, &v)) {
        // Written as a negated "within", so that NaN, for which both comparisons are false, is
        // refused as well. The caller's value is changed only when the text is taken.
        if (!(v >= -kLargestLimit && v <= kLargestLimit)) return tLimitText::Beyond;
        value = v;
        return tLimitText::Taken;
    }
    // A number written right that no double holds is too large, not no number.
    static const QRegularExpression number(
        QStringLiteral(R"(^ *[+-]?(\d+([.,]\d*)?|[.,]\d+)([eE][+-]?\d+)? *$)"));
    // "1e999" has the form of a number and is Beyond; "12abc" has not and is NoNumber.
    return number.match(text).hasMatch() ? tLimitText::Beyond : tLimitText::NoNumber;
}

bool TfmLimits::Ask(QWidget* owner, const QString& axis, const QString& format, double& low, double& high) {
    TfmLimits dialog(owner);
    dialog.setWindowTitle(dialog.windowTitle() + u' ' + axis);
    // The limits pass through the display format, so OK without an edit can still round them: 1.26
    // shown with "0.0" comes back as 1.3.
    dialog.lbeLow->setText(FormatFloat(format, low));
    dialog.lbeHigh->setText(FormatFloat(format, high));
    // On cancel the caller's low and high stay as they were.
    if (dialog.exec() != QDialog::Accepted) return false;
    // Needs no check of its own: bbOKClick accepts only after reading both texts as numbers.
    low = StrToFloatAnySep(dialog.lbeLow->text());
    high = StrToFloatAnySep(dialog.lbeHigh->text());
    return true;
}
