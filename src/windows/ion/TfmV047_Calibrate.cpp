/*
 * Builds a dialog of two captioned forms, one for the coefficients A and B and one for the ends of
 * a range. The constructor does all the work and leaves the four edits in public members, from
 * which a caller reads the typed text.
 */
#include "TfmV047_Calibrate.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <utility>

TfmV047_Calibrate::TfmV047_Calibrate(QWidget* owner) : TOkCancelDialog(owner) {
    setObjectName(QStringLiteral("fmV047_Calibrate"));
    setWindowTitle(QStringLiteral("Коэффициенты"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // A caption over a form of two labelled edits.
    auto group = [this, layout](const QString& caption, std::pair<const char*, const char*> first,
                                std::pair<const char*, const char*> second, QLineEdit*& edit1,
                                QLineEdit*& edit2) {
        layout->addWidget(new QLabel(caption, this));
        auto* form = new QFormLayout;
        // Each edit is stored through its address, so the loop fills the dialog's own members and
        // not copies of them.
        for (auto [edit, row] : {std::pair{&edit1, first}, std::pair{&edit2, second}}) {
            *edit = new QLineEdit(this);
            (*edit)->setObjectName(QString::fromLatin1(row.first));
            // The form makes the edit its label's buddy, so the & in a label gives that edit a
            // keyboard shortcut.
            form->addRow(QString::fromUtf8(row.second), *edit);
        }
        layout->addLayout(form);
    };
    group(QStringLiteral("Введите коэффициенты калибровочной зависимости\r\n"
                         "показателя активности электрода (Y=A·X+B):"),
          {"edA", "A = "}, {"edB", "B = "}, edA, edB);
    group(QStringLiteral("Область значений функции:"), {"edFrom", "&От :"}, {"edTo", "До :"}, edFrom, edTo);
    AddButtons(layout);
}
