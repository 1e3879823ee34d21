/*
 * Builds the whole about dialog in its constructor: the framed logo and three labels, the OK
 * button below them, and last the texts. The logo is painted in memory. The description, version
 * and legal notice are read from the version block of one file, so they follow whatever that file
 * carries.
 */
#include "TfmAbout.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Paths.h"
#include "StringTable.h"
#include "Utils.h"

namespace {

// The program's logo, drawn rather than shipped: a plot trace over the name.
QPixmap Logo() {
    QPixmap pm(191, 96);
    pm.fill(QColor(0x1E, 0x5A, 0x9C));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xFF, 0xC8, 0x3C), 3));
    QPolygonF trace;
    // The curve is a sine that fades to the right: 36 points around y = 30, with a swing of 16 *
    // exp(-x / 160). Its first dip, near x = 66, reaches about y = 41 and so stays above the
    // name's box, which begins at y = 44.
    for (int x = 8; x <= 183; x += 5)
        trace << QPointF(x, 30 - 16 * std::sin(x / 14.0) * std::exp(-x / 160.0));
    p.drawPolyline(trace);
    QFont f(QStringLiteral("Tahoma"));
    // A size in pixels keeps the name fitting the fixed 191 by 96 picture whatever the screen's
    // resolution.
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 44, 191, 44), Qt::AlignCenter, QStringLiteral("Тарвел"));
    return pm;
}

}  // namespace

TfmAbout::TfmAbout(QWidget* owner, const QString& programFile) : QDialog(owner) {
    setObjectName(QStringLiteral("fmAbout"));
    setWindowTitle(QStringLiteral("О программе..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(235, 279);

    // Every widget gets a parent, so the dialog deletes them all with itself.
    auto* pnMain = new QFrame(this);
    pnMain->setObjectName(QStringLiteral("pnMain"));
    pnMain->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* pnLogo = new QFrame(pnMain);
    pnLogo->setObjectName(QStringLiteral("pnLogo"));
    pnLogo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    imLogo = new QLabel(pnLogo);
    imLogo->setObjectName(QStringLiteral("imLogo"));
    // The same size as the pixmap Logo() returns; change both together or the picture is cut or
    // padded.
    imLogo->setFixedSize(191, 96);
    imLogo->setPixmap(Logo());
    auto* logoLayout = new QVBoxLayout(pnLogo);
    logoLayout->setContentsMargins(2, 2, 2, 2);
    logoLayout->addWidget(imLogo);

    lbFileName = new QLabel(pnMain);
    lbFileName->setObjectName(QStringLiteral("lbFileName"));
    lbFileName->setAlignment(Qt::AlignCenter);
    lbFileName->setWordWrap(true);
    lbVersion = new QLabel(pnMain);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setAlignment(Qt::AlignCenter);
    lbCopyright = new QLabel(pnMain);
    lbCopyright->setObjectName(QStringLiteral("lbCopyright"));
    lbCopyright->setAlignment(Qt::AlignCenter);
    lbCopyright->setWordWrap(true);

    auto* panel = new QVBoxLayout(pnMain);
    panel->addWidget(pnLogo, 0, Qt::AlignHCenter);
    panel->addWidget(lbFileName);
    panel->addWidget(lbVersion);
    panel->addWidget(lbCopyright);
    // Takes the spare height, so the labels stay close under the logo.
    panel->addStretch();

    bnOk = new QPushButton(QStringLiteral("OK"), this);
    bnOk->setObjectName(QStringLiteral("bnOk"));
    bnOk->setDefault(true);
    connect(bnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(pnMain, 1);
    layout->addWidget(bnOk, 0, Qt::AlignHCenter);

    const QString file = programFile.isEmpty() ? ProgramPath() : programFile;
    lbFileName->setText(GetFileVersionString(file, QStringLiteral("FileDescription")));
    lbCopyright->setText(GetFileVersionString(file, QStringLiteral("LegalCopyright")));
    QString version = GetFileVersionString(file, QStringLiteral("FileVersion"));
    // Only the version has a placeholder; an empty description or notice leaves its label blank.
    if (version.isEmpty()) version = QStringLiteral("<?>.<?>.<?>.<?>");
    lbVersion->setText(LoadStr(5002) + version);
    if (owner) setWindowIcon(owner->windowIcon());
}
