#include "TfmID.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Device.h"
#include "Timer.h"
#include "tTypedNumber.h"

TfmID::TfmID(QWidget* owner, tDevice* device) : QDialog(owner), Device(device) {
    setObjectName(QStringLiteral("fmID"));
    setWindowTitle(QStringLiteral("ID"));
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    QCheckBox** boxes[] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4};
    for (int i = 0; i < 4; ++i) {
        auto* box = new QCheckBox(QString::number(i), this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        box->setChecked(true);
        row->addWidget(box);
        *boxes[i] = box;
    }
    SpeedButton1 = new QPushButton(QStringLiteral("Пуск"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setCheckable(true);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    row->addWidget(SpeedButton1);
    edTO = new QLineEdit(QStringLiteral("1000"), this);
    edTO->setObjectName(QStringLiteral("edTO"));
    edTO->setFixedWidth(60);
    row->addWidget(edTO);
    row->addStretch(1);
    column->addLayout(row);
    Memo1 = new QPlainTextEdit(QStringLiteral("Memo1"), this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumSize(420, 260);
    column->addWidget(Memo1, 1);

    Timer1 = new TTimer(this, 1000, false);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->Tag = 0;
    connect(Timer1, &TTimer::OnTimer, this, [this] { Timer1Timer(); });
}

const tTypedNumber& TfmID::PeriodField() {
    // Whole milliseconds up to a day, the longest period the program polls its sensors at.
    static const tTypedNumber field{QStringLiteral("Период опроса, мс"), 1, 86400000, 0};
    return field;
}

void TfmID::SpeedButton1Click() {
    // A period out of the field's range is refused with its box as the poll starts: the button comes
    // up again and nothing is asked.
    if (SpeedButton1->isChecked() && !PeriodField().Confirm(edTO)) {
        SpeedButton1->setChecked(false);
        Timer1->SetEnabled(false);
        return;
    }
    if (const std::optional<double> period = PeriodField().Read(edTO->text()))
        Timer1->SetInterval(static_cast<int>(*period));
    Timer1->SetEnabled(SpeedButton1->isChecked());
}

void TfmID::Timer1Timer() {
    int port = Timer1->Tag;
    if (port < 0 || port > 3) port = Timer1->Tag = 0;
    const QCheckBox* boxes[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4};
    if (boxes[port]->isChecked()) {
        const QString request = QStringLiteral("ID %1\r\n").arg(port);
        // A memo takes the line end inside the text as a line break of its own.
        Memo1->appendPlainText(QStringLiteral("<- :ID %1\n").arg(port));
        QString reply;
        // A failed request shows what arrived, which is nothing.
        if (!Device->SendTextRequest(request, 39, 1500, reply)) reply.clear();
        // The reply is a C string in its buffer.
        if (const qsizetype nul = reply.indexOf(QChar(u'\0')); nul >= 0) reply.truncate(nul);
        Memo1->appendPlainText(QStringLiteral("-> :") + reply);
    }
    ++Timer1->Tag;
}
