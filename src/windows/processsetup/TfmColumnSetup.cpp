/*
 * Edits one table column, with its type, title, value, format, switches and up to five footers,
 * and converts it to and from the Field<index>_ lines of a table definition. Footer settings live
 * in FFooterDefs under keys without the column prefix; the footer controls show just the selected
 * footer, and each edit is written there at once. LoadColumn fills the controls and FFooterDefs
 * before the dialog runs, and SaveColumn adds the prefix when writing them back. A column left by
 * Script makes the next exec fill in and confirm the dialog without showing it.
 */
#include "TfmColumnSetup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "StringList.h"
#include "StringTable.h"
#include "TfmSensor.h"
#include "Utils.h"

// Shared by all instances and good for one use: Script sets it and the next exec of whichever
// column dialog comes first takes it.
std::optional<TfmColumnSetup::ScriptedColumn> TfmColumnSetup::scripted_;

namespace {

// Footer 0's type is kept under Footer0_Type; once SaveColumn adds the prefix of column 2 it
// becomes Field2_Footer0_Type.
QString FooterKey(int j, const char* what) {
    return QStringLiteral("Footer") + QString::number(j) + u'_' + QLatin1String(what);
}

// A column's switch as its keys store it, capitalised.
QString CapitalTrueFalse(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

TfmColumnSetup::TfmColumnSetup(QWidget* owner) : TSetupDialog(owner) {
    setObjectName(QStringLiteral("fmColumnSetup"));
    setWindowTitle(QStringLiteral("Создание стоблца"));
    auto* column = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Столбец"), this);
    auto* form = new QFormLayout(group);
    auto edit = [group](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, group);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    cbColumnType = new QComboBox(group);
    cbColumnType->setObjectName(QStringLiteral("cbColumnType"));
    // List positions are compared with kNumber, kInput, kSensor, kFormula and kCameraPicture, so
    // the order of these items has to agree with those constants.
    for (const char* item :
         {"Номер", "Поле для ввода", "Значение от датчика", "Формула", "Изображение с камеры"})
        cbColumnType->addItem(QString::fromUtf8(item));
    cbColumnType->setCurrentIndex(kInput);
    form->addRow(QStringLiteral("Тип: "), cbColumnType);
    lbeCaption = edit("lbeCaption", QString());
    form->addRow(QStringLiteral("Заголовок: "), lbeCaption);
    lbeName = edit("lbeName", QString());
    lbeName->setMinimumHeight(lbeName->sizeHint().height() * 2);
    form->addRow(QStringLiteral("&Значение :"), lbeName);
    lbeFormat = edit("lbeFormat", QStringLiteral("0.000"));
    form->addRow(QStringLiteral("&Формат :"), lbeFormat);
    chReadOnly = new QCheckBox(QStringLiteral("Только для чтения"), group);
    chReadOnly->setObjectName(QStringLiteral("chReadOnly"));
    chVisible = new QCheckBox(QStringLiteral("Столбец видимый"), group);
    chVisible->setObjectName(QStringLiteral("chVisible"));
    chVisible->setChecked(true);
    form->addRow(chReadOnly);
    form->addRow(chVisible);

    auto* footers = new QHBoxLayout;
    lbeFooters = edit("lbeFooters", QStringLiteral("0"));
    lbeFooters->setReadOnly(true);
    udFooters = new QSpinBox(group);
    udFooters->setObjectName(QStringLiteral("udFooters"));
    // This range is the limit on footers: typing cannot pass it, and setValue in LoadColumn is
    // clamped to it, so a stored count of 9 makes 5 buttons.
    udFooters->setRange(0, 5);
    footers->addWidget(lbeFooters);
    footers->addWidget(udFooters);
    form->addRow(QStringLiteral("Нижних колонтитулов :"), footers);
    rgbFooters = new QGroupBox(QStringLiteral("Колонтитул"), group);
    rgbFooters->setObjectName(QStringLiteral("rgbFooters"));
    // The layout is needed before any footer exists, as AddFooterItem adds its buttons through
    // rgbFooters->layout().
    new QHBoxLayout(rgbFooters);
    footerGroup_ = new QButtonGroup(this);
    form->addRow(rgbFooters);
    cbFooterType = new QComboBox(group);
    cbFooterType->setObjectName(QStringLiteral("cbFooterType"));
    cbFooterType->addItem(QStringLiteral("Среднее"));
    cbFooterType->addItem(QStringLiteral("СКО"));
    form->addRow(QStringLiteral("Тип: "), cbFooterType);
    lbeFooterFormat = edit("lbeFooterFormat", QStringLiteral("0.000"));
    form->addRow(QStringLiteral("&Формат :"), lbeFooterFormat);
    // A new column has no footers, so there is nothing for these two controls to edit until the
    // count rises.
    SetFooterEditsEnabled(false);
    column->addWidget(group);
    AddButtons(column, false);

    // Only the user's own picks and typing run the handlers; the dialog's settings do not.
    connect(cbColumnType, &QComboBox::activated, this, [this] { cbColumnTypeChange(); });
    // Unlike activated, idClicked and textEdited, valueChanged also fires when code calls
    // setValue, so code that sets the count without wanting the handler has to block the spin
    // box's signals, as LoadColumn does.
    connect(udFooters, &QSpinBox::valueChanged, this, [this](int v) { udFootersChangingEx(v); });
    connect(footerGroup_, &QButtonGroup::idClicked, this, [this] { rgbFootersClick(); });
    connect(cbFooterType, &QComboBox::activated, this, [this] { cbFooterTypeChange(); });
    connect(lbeFooterFormat, &QLineEdit::textEdited, this, [this] { lbeFooterFormatChange(); });
    connect(bbOK, &QPushButton::clicked, this, [this] { bbOkClick(); });
}

void TfmColumnSetup::SetFooterEditsEnabled(bool on) {
    cbFooterType->setEnabled(on);
    lbeFooterFormat->setEnabled(on);
}

// Applies the defaults of the type now selected. Both boxes are enabled first because an earlier
// sensor or camera choice may have disabled them. Called for the user's pick and directly by a
// scripted exec.
void TfmColumnSetup::cbColumnTypeChange() {
    lbeFormat->setEnabled(true);
    lbeName->setEnabled(true);
    switch (cbColumnType->currentIndex()) {
        case kNumber:
            lbeFormat->setText(QStringLiteral("0"));
            break;
        case kInput:
        case kFormula:
            lbeFormat->setText(QStringLiteral("0.000"));
            break;
        case kSensor: {
            lbeFormat->setText(QStringLiteral("0.000"));
            TfmSensor chooser(this);
            // MdiChildren may be unset; the chooser then gets an empty window list instead of a
            // call through an empty function.
            chooser.FillSensors(MdiChildren ? MdiChildren() : std::vector<QWidget*>{});
            if (chooser.exec() == QDialog::Accepted) {
                lbeName->setText(chooser.GetFieldName());
                lbeName->setEnabled(false);
            } else {
                // Without a chosen sensor the column falls back to an input field, whose default
                // format, 0.000, is already in place. A scripted exec recognises the refusal by
                // this changed index.
                cbColumnType->setCurrentIndex(kInput);
            }
            break;
        }
        case kCameraPicture:
            lbeFormat->clear();
            lbeName->setText(QStringLiteral("_Camera_Photo"));
            lbeFormat->setEnabled(false);
            lbeName->setEnabled(false);
            break;
        default:
            break;
    }
}

// The position in footerItems_ is the footer's number in its keys; -1 means no button is checked,
// and the handlers then do nothing.
int TfmColumnSetup::SelectedFooter() const {
    for (size_t j = 0; j < footerItems_.size(); ++j)
        if (footerItems_[j]->isChecked()) return int(j);
    return -1;
}

void TfmColumnSetup::SelectFooter(int j) {
    if (j < 0 || j >= FooterItemCount()) return;
    footerItems_[size_t(j)]->setChecked(true);
    // setChecked does not emit idClicked, so the handler is called by hand to bring the footer's
    // type and format into the controls.
    rgbFootersClick();
}

// Captions count from 1 while ids and keys count from 0: the third button reads 3, has id 2 and
// edits the Footer2_ keys.
void TfmColumnSetup::AddFooterItem() {
    auto* item = new QRadioButton(QString::number(footerItems_.size() + 1), rgbFooters);
    footerGroup_->addButton(item, int(footerItems_.size()));
    rgbFooters->layout()->addWidget(item);
    footerItems_.push_back(item);
}

// Takes away the last button only, so the remaining positions still match their keys. The footer's
// lines in FFooterDefs stay, and raising the count again finds its former type and format.
void TfmColumnSetup::RemoveFooterItem() {
    if (footerItems_.empty()) return;
    QRadioButton* item = footerItems_.back();
    footerItems_.pop_back();
    footerGroup_->removeButton(item);
    delete item;
}

// Brings the buttons from footerCount_ to newValue one at a time, then selects the last one. Going
// from 1 to 3 adds buttons 2 and 3 and selects 3; going from 3 to 0 removes them all and disables
// the footer controls. An unchanged value only rewrites the shown and stored count.
void TfmColumnSetup::udFootersChangingEx(int newValue) {
    if (newValue > footerCount_) {
        while (footerCount_ < newValue) {
            AddFooterItem();
            ++footerCount_;
        }
        SetFooterEditsEnabled(true);
        SelectFooter(FooterItemCount() - 1);
    } else if (newValue < footerCount_) {
        while (footerCount_ > newValue) {
            RemoveFooterItem();
            --footerCount_;
        }
        if (FooterItemCount() > 0)
            SelectFooter(FooterItemCount() - 1);
        else
            SetFooterEditsEnabled(false);
    }
    lbeFooters->setText(QString::number(newValue));
    strlist::SetValue(FFooterDefs, QStringLiteral("FooterCount"), QString::number(newValue));
}

// Shows the selected footer's settings and stores defaults, AVG and 0.000, for whichever is
// missing, so a footer that has been selected has both lines. A type other than ERR_SQR shows as
// the first item, but a non-empty one stays stored as it was.
void TfmColumnSetup::rgbFootersClick() {
    const int j = SelectedFooter();
    if (j < 0) return;
    const QString type = strlist::Value(FFooterDefs, FooterKey(j, "Type"));
    cbFooterType->setCurrentIndex(type == QLatin1String("ERR_SQR") ? 1 : 0);
    if (type.isEmpty()) strlist::SetValue(FFooterDefs, FooterKey(j, "Type"), QStringLiteral("AVG"));
    QString format = strlist::Value(FFooterDefs, FooterKey(j, "DisplayFormat"));
    if (format.isEmpty()) {
        format = QStringLiteral("0.000");
        strlist::SetValue(FFooterDefs, FooterKey(j, "DisplayFormat"), format);
    }
    lbeFooterFormat->setText(format);
}

void TfmColumnSetup::cbFooterTypeChange() {
    const int j = SelectedFooter();
    if (j < 0) return;
    strlist::SetValue(FFooterDefs, FooterKey(j, "Type"),
                      cbFooterType->currentIndex() == 1 ? QStringLiteral("ERR_SQR") : QStringLiteral("AVG"));
}

// Stores the format at each keystroke, so switching footers loses nothing. If the box is left
// empty, 0.000 returns the next time that footer is selected.
void TfmColumnSetup::lbeFooterFormatChange() {
    const int j = SelectedFooter();
    if (j < 0) return;
    strlist::SetValue(FFooterDefs, FooterKey(j, "DisplayFormat"), lbeFooterFormat->text());
}

// A column needs a name: with an empty one the dialog warns, puts the focus on the box and stays
// open, its result unchanged.
void TfmColumnSetup::bbOkClick() {
    if (lbeName->text().isEmpty()) {
        MessageBox(LoadStr(6235), LoadStr(20001), MB_ICONWARNING | MB_LAB_STYLE);
        lbeName->setFocus();
        return;
    }
    accept();
}

// Sets the keys of column index in place, leaving the definition's other lines alone; for index 2
// they begin with Field2_. A negative index or a null definition writes nothing.
void TfmColumnSetup::SaveColumn(int index, QStringList* definition) const {
    if (index < 0 || !definition) return;
    const QString prefix = QStringLiteral("Field") + QString::number(index) + u'_';
    auto set = [&](const char* key, const QString& value) {
        strlist::SetValue(*definition, prefix + QLatin1String(key), value);
    };
    set("Name", lbeName->text());
    // Input, sensor and formula columns are all stored as Float, so the choice among those three
    // does not survive saving: LoadColumn shows each of them as a formula.
    const int kind = cbColumnType->currentIndex();
    set("Type", kind == kNumber          ? QStringLiteral("Autoinc")
                : kind == kCameraPicture ? QStringLiteral("Blob")
                                         : QStringLiteral("Float"));
    set("DisplayFormat", lbeFormat->text());
    set("DisplayLabel", lbeCaption->text());
    set("ReadOnly", CapitalTrueFalse(chReadOnly->isChecked()));
    set("Visible", CapitalTrueFalse(chVisible->isChecked()));
    set("FooterCount", lbeFooters->text());
    // FFooterDefs holds its keys without the column, so the prefix is joined on here: Footer1_Type
    // becomes Field2_Footer1_Type.
    for (const QString& line : FFooterDefs)
        strlist::SetValue(*definition, prefix + strlist::NameOf(line), strlist::ValueOf(line));
}

// Reads back what SaveColumn writes, comparing type and switches without regard to case. The
// footer buttons are rebuilt first, then the footer lines are copied, and only then is a footer
// selected.
void TfmColumnSetup::LoadColumn(int index, const QStringList* definition) {
    if (index < 0 || !definition) return;
    const QString prefix = QStringLiteral("Field") + QString::number(index) + u'_';
    auto get = [&](const char* key) { return strlist::Value(*definition, prefix + QLatin1String(key)); };
    lbeName->setText(get("Name"));
    const QString type = get("Type").toUpper();
    cbColumnType->setCurrentIndex(type == QLatin1String("AUTOINC") ? kNumber
                                  : type == QLatin1String("BLOB")  ? kCameraPicture
                                                                   : kFormula);
    lbeFormat->setText(get("DisplayFormat"));
    lbeCaption->setText(get("DisplayLabel"));
    chReadOnly->setChecked(get("ReadOnly").toUpper() == QLatin1String("TRUE"));
    chVisible->setChecked(get("Visible").toUpper() == QLatin1String("TRUE"));

    {
        // With its signals on, setValue would run udFootersChangingEx, which selects a footer and
        // stores default settings before the column's own lines have been read.
        const QSignalBlocker block(udFooters);
        udFooters->setValue(StrToIntDef(get("FooterCount"), 0));
    }
    while (FooterItemCount() > 0) RemoveFooterItem();
    footerCount_ = udFooters->value();
    for (int j = 0; j < footerCount_; ++j) AddFooterItem();
    lbeFooters->setText(QString::number(footerCount_));

    // The column's own footer lines: "Field", exactly this index, '_', a key beginning "Footer".
    for (const QString& line : *definition) {
        const QString name = strlist::NameOf(line);
        // The prefix ends in an underscore, so column 1 looks for Field1_ and does not pick up the
        // lines of Field10_.
        if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        const QString key = name.mid(prefix.size());
        if (key.startsWith(QLatin1String("Footer"), Qt::CaseInsensitive))
            strlist::SetValue(FFooterDefs, key, strlist::ValueOf(line));
    }
    if (footerCount_ > 0) {
        SetFooterEditsEnabled(true);
        // Comes after the copying because selecting a footer writes AVG and 0.000 where it finds
        // no lines; done earlier, it would show those instead of the stored settings.
        SelectFooter(0);
    }
}

void TfmColumnSetup::Script(int kind, const QString& value, const QString& caption) {
    scripted_ = ScriptedColumn{kind, value, caption};
}

// With no scripted column this is the ordinary modal dialog. Otherwise it takes the same steps a
// user would, through the same handlers, and returns Accepted only if bbOkClick accepts.
int TfmColumnSetup::exec() {
    if (!scripted_) return QDialog::exec();
    const ScriptedColumn column = *scripted_;
    // Cleared before anything can fail, so a script that is refused does not carry over to the
    // next dialog.
    scripted_.reset();
    // The early returns and a refusal in bbOkClick hand back this value; only accept replaces it.
    setResult(QDialog::Rejected);
    if (column.kind < 0 || column.kind >= cbColumnType->count()) return result();
    cbColumnType->setCurrentIndex(column.kind);
    // The sensor choice has to be in place before cbColumnTypeChange, which runs the chooser. That
    // handler is called directly because setCurrentIndex does not emit activated.
    if (column.kind == kSensor) TfmSensor::ScriptChoice(column.value);
    cbColumnTypeChange();
    // A differing index means the sensor chooser was not accepted and the type fell back to input,
    // so the script ends as rejected.
    if (cbColumnType->currentIndex() != column.kind) return result();
    // For sensor and camera columns the type handler has already filled in the name, which the
    // script's value must not overwrite.
    if (column.kind != kSensor && column.kind != kCameraPicture) lbeName->setText(column.value);
    lbeCaption->setText(column.caption);
    bbOkClick();
    return result();
}
