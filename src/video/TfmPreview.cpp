/*
 * Shows a camera's live picture in a fixed 640 by 480 dialog and hands out stills from it. The
 * constructor picks the camera, asking only when there are several, and builds the capture; it
 * throws when there is no camera or the choice is declined, so a constructed dialog has its
 * capture manager. GrabFrame then reads the manager's latest frame.
 */
#include "TfmPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QTimer>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "Exceptions.h"
#include "StringTable.h"
#include "TdxCaptureManager.h"
#include "TfmVideoSelect.h"

namespace {
const QString kNone = QStringLiteral("Отсутствует");
QString Declined() { return LoadStr(6337); }
}  // namespace

TfmPreview::TfmPreview(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("fmPreview"));
    setWindowTitle(QStringLiteral("Предпросмотр"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pnPreview = new QWidget(this);
    pnPreview->setObjectName(QStringLiteral("pnPreview"));
    pnPreview->setFixedSize(640, 480);
    pnPreview->setAutoFillBackground(true);
    QPalette black = pnPreview->palette();
    black.setColor(QPalette::Window, Qt::black);
    pnPreview->setPalette(black);
    layout->addWidget(pnPreview);
    // The size is settled and fixed before centring, which depends on it.
    adjustSize();
    setFixedSize(size());
    CentreOnOwner(this, QApplication::activeWindow());

    FCaptureManager = std::make_unique<TdxCaptureManager>(pnPreview, pnPreview->rect(), true);
    try {
        QStringList names{kNone};
        FCaptureManager->EnumVideoCaptureDevices(&names);
        // The list starts with kNone, so one entry means no camera and two mean a single camera,
        // taken without asking.
        if (names.size() == 1) throw Exception(Declined());
        if (names.size() == 2) {
            FCaptureManager->SetVideoCaptureDeviceName(names[1]);
        } else {
            TfmVideoSelect select(this);
            // ShownNames keeps the order, so the index chosen in the box also fits names, whose
            // full entries tell identical cameras apart.
            QStringList shown = TdxCaptureManager::ShownNames(names);
            shown.front() = ActiveStrOf(kNone);  // "no camera" in the active language
            select.cbSource->addItems(shown);
            select.cbSource->setCurrentIndex(0);
            if (select.exec() != QDialog::Accepted || select.cbSource->currentIndex() <= 0)
                throw Exception(Declined());
            FCaptureManager->SetVideoCaptureDeviceName(names[select.cbSource->currentIndex()]);
        }
        FCaptureManager->SetVideoCompressDeviceName(kNone);
        // If the camera does not start, the build still returns and the dialog opens with its
        // black panel.
        FCaptureManager->ConstructGraph(true, true);
    } catch (...) {
        FCaptureManager.reset();
        throw;
    }
}

TfmPreview::~TfmPreview() = default;

// The result code is dropped: until the first frame has come, the caller gets an empty image.
void TfmPreview::GrabFrame(QImage* bitmap) {
    if (FCaptureManager) FCaptureManager->GetFrame(bitmap);
}

void TfmPreview::done(int result) {
    QDialog::done(result);
    if (QWidget* owner = parentWidget()) owner->window()->activateWindow();
}

void TfmPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // In a scripted run no one is there to close the window: it closes itself once it has shown a
    // frame, or after five seconds without one. An empty script names none, as everywhere else.
    if (qEnvironmentVariableIsEmpty("TARVEL_TEST_SCRIPT")) return;
    auto* timer = new QTimer(this);
    // Shared with the lambda, because the count must outlive this call.
    auto ticks = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, this, [this, timer, ticks] {
        // 100 ticks of 50 ms make the five seconds; a tick counts only while no frame has come.
        if ((FCaptureManager && FCaptureManager->getWidth() > 0) || ++*ticks >= 100) {
            timer->stop();
            accept();
        }
    });
    timer->start(50);
}
