/*
 * Lays out a fixed-size dialog with a drawn hub picture beside a set of tabs, one per device. The
 * constructor builds a hidden first page whose list, vleHub, serves as the pattern: AddDeviceTab
 * takes the options, row height and scroll bar policy of each new list from it. The widgets of the
 * dialog itself stand at absolute positions, so showEvent has to enlarge and move them by hand
 * when the shown list is too low for its rows.
 */
#include "TfmInfo.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "TValueListEditor.h"

namespace {

// Both the row order and the keys: AddDeviceTab fills the rows by index 0 to 4, so a change of
// order here must be matched there.
const char* const kRows[] = {"Имя", "Версия", "Дата", "Количество портов", "Серийный номер"};

// A sensor hub seen from the front, drawn rather than shipped: the case, its lamp and four sockets.
QPixmap HubPicture() {
    // The same 94 by 147 as the imHub label, so the picture fills it without scaling.
    QPixmap pm(94, 147);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x3A, 0x48), 2));
    p.setBrush(QColor(0xDD, 0xE4, 0xEC));
    p.drawRoundedRect(QRectF(14, 8, 66, 131), 8, 8);
    p.setBrush(QColor(0x2E, 0xB8, 0x4A));
    p.drawEllipse(QPointF(47, 24), 5, 5);
    p.setBrush(QColor(0x30, 0x3A, 0x48));
    // The tops lie at 44, 67, 90 and 113; the last socket ends at 127, above the lower edge of the
    // case at 139.
    for (int i = 0; i < 4; ++i) p.drawRoundedRect(QRectF(31, 44 + i * 23, 32, 14), 3, 3);
    p.setPen(QPen(QColor(0x30, 0x3A, 0x48), 3));
    p.drawLine(QPointF(47, 139), QPointF(47, 147));
    return pm;
}

// A disabled list is only there to be read: it keeps the colours of an enabled one.
void KeepEnabledColours(QWidget* w) {
    // Works on a copy of the palette and gives the disabled group the active colour of each listed
    // role; other roles keep their disabled look.
    QPalette pal = w->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::WindowText, QPalette::Button,
                                     QPalette::ButtonText, QPalette::Window})
        pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
    w->setPalette(pal);
}

}  // namespace

TfmInfo::TfmInfo(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("fmInfo"));
    setWindowTitle(QStringLiteral("Концентратор"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(474, 233);

    bvMain = new QFrame(this);
    bvMain->setObjectName(QStringLiteral("bvMain"));
    bvMain->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bvMain->setGeometry(8, 8, 458, 184);

    bvFrame = new QFrame(this);
    bvFrame->setObjectName(QStringLiteral("bvFrame"));
    bvFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bvFrame->setGeometry(16, 16, 102, 155);
    imHub = new QLabel(this);
    imHub->setObjectName(QStringLiteral("imHub"));
    imHub->setGeometry(20, 20, 94, 147);
    imHub->setPixmap(HubPicture());

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 174, 102, 14);

    pcDevice = new QTabWidget(this);
    pcDevice->setObjectName(QStringLiteral("pcDevice"));
    pcDevice->setGeometry(126, 16, 332, 168);

    ts0 = new QWidget;
    ts0->setObjectName(QStringLiteral("ts0"));
    vleHub = new TValueListEditor(ts0);
    vleHub->setObjectName(QStringLiteral("vleHub"));
    vleHub->SetTitles(QStringLiteral("Параметр"), QStringLiteral("Значение"));
    vleHub->setColumnWidth(0, 130);
    // Rows as high as their text, so that all five show on the page.
    vleHub->verticalHeader()->setDefaultSectionSize(vleHub->fontMetrics().height() + 2);
    vleHub->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KeepEnabledColours(vleHub);
    // The rows must exist before the measuring below, which asks each key cell for its width.
    for (const char* key : kRows) vleHub->SetValue(QString::fromUtf8(key), QString());
    // The names' column as wide as the longest name needs, and no narrower than the form's 130.
    int widest = 130;
    // A widest name of 150 pixels gives a column of 151; when every name fits, the column stays at
    // 130.
    for (int r = 0; r < vleHub->rowCount(); ++r)
        widest = std::max(widest, vleHub->sizeHintForIndex(vleHub->model()->index(r, 0)).width() + 1);
    vleHub->setColumnWidth(0, widest);
    vleHub->setEnabled(false);
    auto* templateLayout = new QVBoxLayout(ts0);
    templateLayout->setContentsMargins(0, 0, 0, 0);
    templateLayout->addWidget(vleHub);
    pcDevice->addTab(ts0, QStringLiteral("ts0"));
    // The hidden page still counts as tab 0, so device pages start at index 1.
    pcDevice->setTabVisible(0, false);

    bbOk = new QPushButton(QStringLiteral("OK"), this);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbOk->setGeometry(391, 200, 75, 25);
    bbOk->setDefault(true);
    connect(bbOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfmInfo::AddDeviceTab(const QString& caption, const tDeviceInfo& info) {
    // The count includes the template page: the first device gets 1 and the names "ts1" and
    // "vle1".
    const int n = pcDevice->count();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ts%1").arg(n));
    auto* list = new TValueListEditor(page);
    list->setObjectName(QStringLiteral("vle%1").arg(n));
    list->AssignOptions(*vleHub);
    list->verticalHeader()->setDefaultSectionSize(vleHub->verticalHeader()->defaultSectionSize());
    list->setVerticalScrollBarPolicy(vleHub->verticalScrollBarPolicy());
    list->setEnabled(false);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    pcDevice->addTab(page, caption);
    // The template page never shows, not even while it is the only one.
    if (pcDevice->currentWidget() == ts0) pcDevice->setCurrentWidget(page);

    list->SetValue(QString::fromUtf8(kRows[0]), info.Name);
    list->SetValue(QString::fromUtf8(kRows[1]), info.Version);
    list->SetValue(QString::fromUtf8(kRows[2]), info.Date);
    list->SetValue(QString::fromUtf8(kRows[3]), QString::number(info.PortCount));
    list->SetValue(QString::fromUtf8(kRows[4]), info.Serial);
}

void TfmInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the page on top is measured. The lists of all devices have the same rows, so its need
    // stands for the others.
    auto* list = pcDevice->currentWidget() ? pcDevice->currentWidget()->findChild<TValueListEditor*>() : nullptr;
    if (!list) return;
    const QScrollBar* across = list->horizontalScrollBar();
    // The height that shows everything: both frame edges, the header, all rows, and the horizontal
    // scroll bar if the list has it out.
    const int needed = 2 * list->frameWidth() + list->horizontalHeader()->sizeHint().height() +
                       list->verticalHeader()->length() + (across->isVisibleTo(list) ? across->height() : 0);
    // If 140 is needed and the list has 132, the lack is 8 and the dialog grows from 233 to 241.
    // Once the list is high enough, a later show changes nothing.
    const int lack = needed - list->height();
    if (lack <= 0) return;
    for (QWidget* w : {static_cast<QWidget*>(bvMain), static_cast<QWidget*>(pcDevice)})
        w->resize(w->width(), w->height() + lack);
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(bbOk)}) w->move(w->x(), w->y() + lack);
    setFixedSize(width(), height() + lack);
}
