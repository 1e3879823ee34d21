/*
 * Builds the help window of the plot's property dialog from fixed labels and two read-only texts,
 * and centres it on its owner each time it is shown. Ok only hides it, so the single instance made
 * by the property dialog serves every request. The texts describe keys and clicks that the plot
 * and the property dialog handle, so a change there has to be repeated here by hand.
 */
#include "TGG3DHelp.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Dialogs.h"

namespace {

// A borderless read-only text in the window's own background colour.
QPlainTextEdit* MakeText(QWidget* parent, const QString& name, const QStringList& lines, const QRect& place) {
    auto* text = new QPlainTextEdit(parent);
    text->setObjectName(name);
    text->setReadOnly(true);
    text->setFrameShape(QFrame::NoFrame);
    // Without wrapping and scroll bars, whatever exceeds the given rectangle is cut off, so long
    // texts have to be split into lines by the caller, as the last hint is.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->viewport()->setAutoFillBackground(false);
    text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // With the default margin removed, the text starts exactly at the corner of its rectangle.
    text->document()->setDocumentMargin(0);
    text->setPlainText(lines.join(u'\n'));
    text->setGeometry(place);
    return text;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    return label;
}

}  // namespace

TGG3DHelp::TGG3DHelp(QWidget* owner) : QDialog(owner, Qt::Tool) {
    setObjectName(QStringLiteral("GG3DHelp"));
    setWindowTitle(QStringLiteral("3D Graph Help"));
    setFixedSize(248, 227);
    // A narrow font, so that the keypad lines with their runs of blanks fit the window's width.
    QFont narrow(QStringLiteral("Liberation Sans"));
    narrow.setPixelSize(11);
    setFont(narrow);
    setModal(false);

    Label1 =
        MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("Numeric keypad usage:"), {8, 6, 232, 16});
    Memo1 = MakeText(
        this, QStringLiteral("Memo1"),
        {QStringLiteral("Rotate:"), QStringLiteral("     X - <7>,<9>      Y - <4>,<6>      Z - <1>,<3>"),
         QStringLiteral("Invert:     X - <8>             Y - <5>             Z - <2>"),
         QStringLiteral("Shift: <Ctrl> + <7>,<9>   <4>,<6>   <1>,<3>"), QStringLiteral("Zoom: <+>,<->"),
         QStringLiteral("Use <Alt> for smaller step."),
         QStringLiteral("Reset: <*>,  Fill: </>, TickCorner <.>")},
        {10, 22, 236, 104});
    Label2 = MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("Hints:"), {8, 128, 232, 16});
    // The click is picked up by the property dialog's eventFilter.
    Label3 = MakeLabel(this, QStringLiteral("Label3"),
                       QStringLiteral("Click on X, Y or Z label to change axis color."), {10, 146, 236, 16});
    Memo2 = MakeText(
        this, QStringLiteral("Memo2"),
        {QStringLiteral("Right click on rotation arrow to rotate with smaller "), QStringLiteral("step.")},
        {10, 164, 236, 30});
    OKButton = new QPushButton(QStringLiteral("Ok"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setGeometry(86, 200, 75, 24);
    connect(OKButton, &QPushButton::clicked, this, &TGG3DHelp::OKButtonClick);
}

void TGG3DHelp::OKButtonClick() {
    // Nothing is deleted, because the owner keeps its pointer and shows the same window again.
    hide();
}

void TGG3DHelp::showEvent(QShowEvent* event) {
    // Done at every show, so the window follows an owner that has been moved since the last time.
    CentreOnOwner(this, parentWidget());
    QDialog::showEvent(event);
}
