/*
 * Finds the pair of stage gains whose product lies nearest a wanted amplification and shows the
 * pair, its product and the error. Each change of the coefficient's text, the "=" button and the
 * end of editing all lead to sbCalcGainClick, which checks the text, searches with BestPair and
 * selects the result in two disabled lists. The selected rows are the result: SelectedGain works
 * from their indexes, so the rows must stay in the order of FirstGain and SecondGain.
 */
#include "TfmGain.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "Dialogs.h"
#include "FormatFloat.h"
#include "StringTable.h"
#include "Utils.h"
#include "tTypedNumber.h"

namespace {
// These texts are both the list's items and the source of SecondGain's numbers, so the gain shown
// and the gain calculated cannot differ.
const char* const kSecondGains[] = {"17.5", "25", "35", "50", "70", "100", "140", "200"};
constexpr int kFirstCount = 128;
// Must match the number of texts above; a larger count would make BestPair read past the array.
constexpr int kSecondCount = 8;
}  // namespace

TfmGain::TfmGain(QWidget* owner) : TOkCancelDialog(owner) {
    setObjectName(QStringLiteral("fmGain"));
    setWindowTitle(QStringLiteral("Расчет усилителя"));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* coeffRow = new QHBoxLayout;
    lbeCoeff = new QLineEdit(this);
    lbeCoeff->setObjectName(QStringLiteral("lbeCoeff"));
    sbCalcGain = new QPushButton(QStringLiteral("="), this);
    sbCalcGain->setObjectName(QStringLiteral("sbCalcGain"));
    // An auto-default button in a dialog can be pressed by the Enter key; this one must not be.
    sbCalcGain->setAutoDefault(false);
    coeffRow->addWidget(lbeCoeff, 1);
    coeffRow->addWidget(sbCalcGain);
    form->addRow(QStringLiteral("&Коэффициент (70..1280) :"), coeffRow);
    // The caption's key takes the focus to the coefficient's field (and shows underlined, not as "&").
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(coeffRow))) label->setBuddy(lbeCoeff);

    cbFirstGain = new QComboBox(this);
    cbFirstGain->setObjectName(QStringLiteral("cbFirstGain"));
    // Row i holds FirstGain(i), so the row number is the stage's index.
    for (int i = 0; i < kFirstCount; ++i) cbFirstGain->addItem(QString::number(FirstGain(i), 'f', 3));
    cbSecondGain = new QComboBox(this);
    cbSecondGain->setObjectName(QStringLiteral("cbSecondGain"));
    for (const char* g : kSecondGains) cbSecondGain->addItem(QString::fromLatin1(g));
    // Disabling stops the user only; sbCalcGainClick can still change the selection.
    cbFirstGain->setEnabled(false);
    cbSecondGain->setEnabled(false);
    auto* stages = new QHBoxLayout;
    stages->addWidget(cbFirstGain);
    stages->addWidget(cbSecondGain);
    form->addRow(stages);

    edError = new QLineEdit(QStringLiteral("<?\?\?>"), this);
    edError->setObjectName(QStringLiteral("edError"));
    edError->setReadOnly(true);
    form->addRow(edError);

    udOffset = new QSpinBox(this);
    udOffset->setObjectName(QStringLiteral("udOffset"));
    udOffset->setRange(0, 255);
    udOffset->setValue(0);
    form->addRow(QStringLiteral("&Смещение :"), udOffset);
    // The captions by name, for the language files.
    form->labelForField(coeffRow)->setObjectName(QStringLiteral("lbCoeff"));
    form->labelForField(udOffset)->setObjectName(QStringLiteral("lbOffset"));
    layout->addLayout(form);
    AddButtons(layout);

    connect(sbCalcGain, &QPushButton::clicked, this, [this] { sbCalcGainClick(); });
    connect(lbeCoeff, &QLineEdit::textChanged, this, [this] { sbCalcGainClick(); });
    // Enter or leaving the field ends the edit. Only when the focus has gone does a bad text get
    // its warning, which the calls made during typing hold back.
    connect(lbeCoeff, &QLineEdit::editingFinished, this, [this] { sbCalcGainClick(); });
    adjustSize();
    setFixedSize(size());
    CentreOnOwner(this, owner);
}

TfmGain::~TfmGain() = default;

// The gains rise by a constant ratio: index 0 gives 4.000, 1 gives 4.015 and 127 gives 6.400. The
// 127.0 matters, as an integer division would give 0 for each index below 127.
double TfmGain::FirstGain(int index) {
    // Written with three decimals in the list, and read back from there.
    return QString::number(4.0 * std::pow(1.6, index / 127.0), 'f', 3).toDouble();
}

double TfmGain::SecondGain(int index) {
    return QString::fromLatin1(kSecondGains[index]).toDouble();
}

double TfmGain::BestPair(double wanted, int* first, int* second) {
    // Larger than any error possible for 70 .. 1280, as the products run from 70 to 1280 too, so
    // some pair is always taken. For 4000 the nearest product is 2720 away: the result would be
    // pair 0, 0 and an error of 2048.
    double best = 2048.0;
    *first = *second = 0;
    for (int i = 0; i < kFirstCount; ++i)
        for (int j = 0; j < kSecondCount; ++j) {
            const double d = std::abs(FirstGain(i) * SecondGain(j) - wanted);
            if (d < best) {
                best = d;
                *first = i;
                *second = j;
            }
        }
    return best;
}

double TfmGain::SelectedGain() const {
    const int i = cbFirstGain->currentIndex();
    const int j = cbSecondGain->currentIndex();
    // A list without a selection has index -1, which must not reach the gain table.
    return i < 0 || j < 0 ? 0.0 : FirstGain(i) * SecondGain(j);
}

void TfmGain::sbCalcGainClick() {
    // While the user types, a text that is not yet a valid amplification is left alone.
    auto refuse = [this](const QString& text) {
        // While "500" is typed, "5" and "50" are below 70 and pass silently, leaving the previous
        // result on show.
        if (lbeCoeff->hasFocus()) return;
        WarningBox(text);
        lbeCoeff->setFocus();
    };
    // The amplifications the two stages' pairs come near.
    static const tTypedNumber coefficient{QStringLiteral("Коэффициент"), 70, 1280, 1};
    const std::optional<double> typed = coefficient.Read(lbeCoeff->text());
    if (!typed) {
        refuse(coefficient.Refusal(lbeCoeff->text()));
        return;
    }
    const double wanted = *typed;
    int first = 0, second = 0;
    const double error = BestPair(wanted, &first, &second);
    // Both rows are set before the text is built, because SelectedGain reads them. For 70 the pair
    // is 0, 0: 4.000 times 17.5 is 70, with an error of 0.
    cbFirstGain->setCurrentIndex(first);
    cbSecondGain->setCurrentIndex(second);
    edError->setText(FormatFloat(QStringLiteral("0.000"), SelectedGain()) + QStringLiteral(" (Error=") +
                     FormatFloat(QStringLiteral("0.000"), error) + u')');
}
