/*
 * Runs the camera window: a live preview on one tab, a video or picture file on the other.
 * Construct fills the camera and compressor lists and builds the capture graph; after that,
 * changes of device or compressor go through FCaptureManager, and the preview is fitted again.
 * Recording is a cycle: StartRecording opens FAviWriter, tmWineTimer adds frames to it, and
 * StopRecording closes it and opens the finished file on the file tab. FAviWriter being set is
 * what marks a recording, and UpdateActions derives the enabled state of the actions from it, the
 * chosen camera and the player's mode.
 */
#include "TfmCamera.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ActionList.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "LogFile.h"
#include "NamedControl.h"
#include "PictureFile.h"
#include "StringTable.h"
#include "TModMediaPlayer.h"
#include "TdxCaptureManager.h"
#include "TfmVideoCompress.h"
#include "Timer.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYPlot.h"
#include "tAviWriter.h"
#include "tFigureEditor.h"
#include "tPassReport.h"

namespace {

// Stands first in both the camera and the compressor list, so index 0 of cbCamera means that no
// camera is chosen.
const QString kNone = QStringLiteral("Отсутствует");

void Warn(const QString& text) {
    WarningBox(text);
}

// The program's error box for a failure that reaches no handler of its own.
void ShowError(const QString& message) {
    // The test compares character codes: a text ending in a letter or digit gets a full stop,
    // while one ending in ".", "!" or ")" stays as it is.
    QString text = message;
    if (!text.isEmpty() && text.back() > u'.') text += u'.';
    MessageBox(text, LoadStr(5100), MB_OK | MB_ICONERROR);
}

#define CAMERA_ACTION(member) TARVEL_ACTION(TfmCamera, member)
// Each row gives the action's member, its caption and its hint. What an action does is bound
// later, in BuildActions.
const tActionRow<TfmCamera> kCameraActions[] = {
    {CAMERA_ACTION(acViewStart), "&Пуск", "Запустить захват видео"},
    {CAMERA_ACTION(acViewStop), "&Стоп", "Остановить захват видео"},
    {CAMERA_ACTION(acViewRecord), "&Запись", "Записывает данные с камеры в файл"},
    {CAMERA_ACTION(acViewSave), "&Сохранить", "Сохранить изображение в файл"},
    {CAMERA_ACTION(acViewSync), "&Синхронизация", "Привязать запись видео к старту измерений"},
    {CAMERA_ACTION(acViewSetup), "&Настройки...", "Изменить настройки устройства видеозахвата"},
    {CAMERA_ACTION(acViewCompress), "&Сжатие...", "Выбор алгоритма сжатия"},
    {CAMERA_ACTION(acViewDisplay), "&Дисплей...", "Изменить настройки отображения устройства видеозахвата"},
    {CAMERA_ACTION(acViewSource), "", "Изменить параметры источника видео"},
    {CAMERA_ACTION(acVideoFileParam), "&Параметры видеофайла ", "Задать парамерты видеофайла для захвата"},
};

const tActionRow<TfmCamera> kControlActions[] = {
    {CAMERA_ACTION(acFileOpen), "&Открыть...", "Открыть файл для обработки"},
    {CAMERA_ACTION(acFileClose), "&Закрыть", "Закрыть файл и удалить все данные обработки"},
    {CAMERA_ACTION(acVideoPlay), "П&роигрывание", "Прогиграть открытый файл"},
    {CAMERA_ACTION(acVideoPause), "&Пауза", "Приостановить/возобновить проигрывание файла"},
    {CAMERA_ACTION(acVideoPlayStepBack), "П&роигрывание назад...", "Проиграть назад до точки останова"},
    {CAMERA_ACTION(acVideoPlayStep), "П&роигрывание до...", "Проиграть вперед до точки останова"},
    {CAMERA_ACTION(acVideoStop), "С&топ", "Остановить проигрывание файла"},
    {CAMERA_ACTION(acVideoBack), "Шаг &назад", "Переместиться на шаг назад"},
    {CAMERA_ACTION(acVideoStep), "Шаг &вперед", "Переместиться на шаг вперед"},
    {CAMERA_ACTION(acAddProcessSheet), "", ""},
    {CAMERA_ACTION(acDropProcessSheet), "", ""},
    {CAMERA_ACTION(acVideoStepSize), "&Длина шага...", "Задать длину шага"},
    {CAMERA_ACTION(acProcessInfo), "&Информация о файле...", "Вывести информацию об открытом файле"},
};
#undef CAMERA_ACTION

}  // namespace

// ---------------------------------------------------------------------------------------------

tCameraImage::tCameraImage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image1"));
}

// A null picture is allowed: paintEvent then draws nothing, and UpdateActions takes it as no file
// to close.
void tCameraImage::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void tCameraImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter p(this);
    p.drawImage(TfmCamera::PictureRect(picture_.size(), size()), picture_);
}

// ---------------------------------------------------------------------------------------------

TfmCamera::TfmCamera(QWidget* owner) : TfmMDI(owner) {
    // Stays true when Construct throws. The window then remains open without a capture manager or
    // player, which is why the handlers test those pointers, and the flag keeps the graph from
    // being built again.
    FConstructing = true;
    setObjectName(QStringLiteral("fmCamera"));
    setWindowTitle(QStringLiteral("Устройство видеозахвата"));
    BuildForm();
    BuildActions();
    try {
        Construct();
        FConstructing = false;
    } catch (const Exception& e) {
        ReleaseResources();
        Warn(e.Message());
    }
    UpdateActions();
    // Activation comes from the MDI area, so this is connected only when the window already sits
    // in a subwindow of one.
    if (QMdiSubWindow* sub = SubWindow())
        if (QMdiArea* area = sub->mdiArea())
            connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
                if (active && active == SubWindow()) FormActivate();
            });
}

TfmCamera::~TfmCamera() {
    RunDestruction();
}

void TfmCamera::BuildForm() {
    resize(1011, 613);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    delete layout->takeAt(1);  // the base's stretch below the control bar

    cbCamera = new QComboBox(cbMDI);
    cbCamera->setObjectName(QStringLiteral("cbCamera"));
    cbCamera->setFixedWidth(181);
    static_cast<QHBoxLayout*>(cbMDI->layout()->itemAt(0)->layout())->insertWidget(0, cbCamera);
    // Qt emits activated only for a choice made by the user. A setCurrentIndex in code does not
    // reach the handler, so Construct calls cbCameraChange itself.
    connect(cbCamera, &QComboBox::activated, this, [this] { cbCameraChange(); });

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    layout->addWidget(pcMain, 1);

    tsCamera = new QWidget;
    tsCamera->setObjectName(QStringLiteral("tsCamera"));
    auto* cameraLayout = new QVBoxLayout(tsCamera);
    cameraLayout->setContentsMargins(0, 0, 0, 0);
    scbCamera = new QWidget(tsCamera);
    scbCamera->setObjectName(QStringLiteral("scbCamera"));
    scbCamera->setAutoFillBackground(true);
    QPalette black = scbCamera->palette();
    black.setColor(QPalette::Window, Qt::black);
    scbCamera->setPalette(black);
    cameraLayout->addWidget(scbCamera);
    pnCamera = new QWidget(scbCamera);
    pnCamera->setObjectName(QStringLiteral("pnCamera"));
    pnCamera->setAutoFillBackground(true);
    pnCamera->setPalette(black);
    pcMain->addTab(tsCamera, ActiveStrOf(QStringLiteral("&Камера")));
    // The pages are plain widgets, so their resizing is seen through eventFilter, here for
    // tsCamera and below for pnView.
    tsCamera->installEventFilter(this);

    tsFile = new QWidget;
    tsFile->setObjectName(QStringLiteral("tsFile"));
    auto* fileLayout = new QHBoxLayout(tsFile);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    auto* slH = new QSplitter(Qt::Horizontal, tsFile);
    slH->setObjectName(QStringLiteral("slH"));
    fileLayout->addWidget(slH);
    pnFile = new QWidget(slH);
    pnFile->setObjectName(QStringLiteral("pnFile"));
    pnFile->resize(481, pnFile->height());
    auto* pnFileLayout = new QVBoxLayout(pnFile);
    pnFileLayout->setContentsMargins(0, 0, 0, 0);
    pnView = new QWidget(pnFile);
    pnView->setObjectName(QStringLiteral("pnView"));
    pnFileLayout->addWidget(pnView, 1);
    Image1 = new tCameraImage(pnView);
    pnMedia = new QWidget(pnView);
    pnMedia->setObjectName(QStringLiteral("pnMedia"));
    // This panel is handed to the player as its display. It stays hidden with no size at first,
    // since the picture itself is drawn by Image1.
    pnMedia->setGeometry(0, 0, 0, 0);
    pnMedia->hide();
    pnView->installEventFilter(this);
    pnControl = new QWidget(pnFile);
    pnControl->setObjectName(QStringLiteral("pnControl"));
    auto* controlLayout = new QVBoxLayout(pnControl);
    controlLayout->setContentsMargins(0, 0, 0, 0);
    pbNavigate = new QProgressBar(pnControl);
    pbNavigate->setObjectName(QStringLiteral("pbNavigate"));
    pbNavigate->setTextVisible(false);
    pbNavigate->setRange(0, 0);
    controlLayout->addWidget(pbNavigate);
    tbViewControl = new QToolBar(pnControl);
    tbViewControl->setObjectName(QStringLiteral("tbViewControl"));
    controlLayout->addWidget(tbViewControl);
    pnFileLayout->addWidget(pnControl);
    // The figure tools and lists take the right side.
    pnProcess = new QWidget(slH);
    pnProcess->setObjectName(QStringLiteral("pnProcess"));
    BuildFigureTools();
    pcMain->addTab(tsFile, ActiveStrOf(QStringLiteral("&Файл")));
    pcMain->setCurrentWidget(tsCamera);

    stbCamera = new QWidget(this);
    stbCamera->setObjectName(QStringLiteral("stbCamera"));
    auto* statusLayout = new QHBoxLayout(stbCamera);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        stbPanels[i] = new QLabel(stbCamera);
        stbPanels[i]->setFixedWidth(50);
        stbPanels[i]->setFrameShape(QFrame::StyledPanel);
        if (i > 0) stbPanels[i]->setAlignment(Qt::AlignCenter);
        statusLayout->addWidget(stbPanels[i]);
    }
    statusLayout->addStretch(1);
    layout->addWidget(stbCamera);

    tm = new TTimer(this, 500, false);
    tmUpdate = new TTimer(this, 100, false);
    tmGrabFrame = new TTimer(this, 100, false);
    tmPlayBack = new TTimer(this, 100, false);
    tmResize = new TTimer(this, 1000, false);
    tmWineTimer = new TTimer(this, 100, false);
    connect(tm, &TTimer::OnTimer, this, [this] { Guard([this] { tmTimer(); }); });
    connect(tmPlayBack, &TTimer::OnTimer, this, [this] { Guard([this] { tmPlayBackTimer(); }); });
    connect(tmResize, &TTimer::OnTimer, this, [this] { tmResizeTimer(); });
    connect(tmWineTimer, &TTimer::OnTimer, this, [this] { tmWineTimerTimer(); });
    connect(tmGrabFrame, &TTimer::OnTimer, this, [this] { GrabPhoto(); });
}

void TfmCamera::BuildActions() {
    alCamera = new TActionList(this);
    alCamera->setObjectName(QStringLiteral("alCamera"));
    AddActions(alCamera, this, kCameraActions);
    alControl = new TActionList(this);
    alControl->setObjectName(QStringLiteral("alControl"));
    AddActions(alControl, this, kControlActions);
    // Everything starts disabled; UpdateActions, which the constructor calls after Construct,
    // turns on what the state permits.
    for (TActionList* list : {alCamera, alControl})
        for (QAction* a : list->Actions()) a->setEnabled(false);
    acViewRecord->setCheckable(true);
    acViewSync->setCheckable(true);
    for (QAction* hidden :
         {acViewStart, acViewStop, acViewDisplay, acVideoFileParam, acAddProcessSheet, acDropProcessSheet})
        hidden->setVisible(false);

    tbMDI->addActions({acViewStart, acViewStop, acViewRecord, acViewSave});
    tbMDI->addSeparator();
    tbMDI->addAction(acViewSync);
    QAction* separator1 = tbMDI->addSeparator();
    separator1->setObjectName(QStringLiteral("tbSeparator1"));
    tbMDI->addActions({acViewSetup, acViewCompress, acViewDisplay, acViewSource, acVideoFileParam});
    tbViewControl->addActions({acFileOpen, acFileClose});
    tbViewControl->addSeparator();
    tbViewControl->addActions({acVideoPlay, acVideoPause, acVideoPlayStepBack, acVideoPlayStep, acVideoStop});
    tbViewControl->addSeparator();
    tbViewControl->addActions({acVideoBack, acVideoStep});
    tbViewControl->addSeparator()->setVisible(false);
    tbViewControl->addActions({acAddProcessSheet, acDropProcessSheet});
    tbViewControl->addSeparator();
    tbViewControl->addActions({acVideoStepSize, acProcessInfo});

    // Binds an action to a method and runs it inside Guard, so a failure in any of these handlers
    // ends in an error box and does not leave the action's signal.
    auto bind = [this](TActionList* list, QAction* action, void (TfmCamera::*run)()) {
        list->SetExecute(action, [this, run](QAction*) { Guard([this, run] { (this->*run)(); }); });
    };
    alCamera->SetExecute(acViewRecord, [this](QAction* sender) {
        if (!sender) return;
        // Each press starts or stops a recording, whatever the mark the click gave it; the mark then
        // shows whether one runs (a cancelled save box or a file that cannot be made leaves it off).
        const QPointer<QAction> mark(sender);
        Guard([this] { acViewRecordExecute(); });
        if (mark) mark->setChecked(Recording());
    });
    bind(alCamera, acViewSave, &TfmCamera::acViewSaveExecute);
    bind(alCamera, acViewSetup, &TfmCamera::acViewSetupExecute);
    bind(alCamera, acViewSource, &TfmCamera::acViewSourceExecute);
    bind(alCamera, acViewCompress, &TfmCamera::acViewCompressExecute);
    for (QAction* a : {acViewDisplay, acVideoFileParam, acViewSync}) alCamera->SetExecute(a, [](QAction*) {});
    bind(alControl, acFileOpen, &TfmCamera::acFileOpenExecute);
    bind(alControl, acFileClose, &TfmCamera::acFileCloseExecute);
    bind(alControl, acVideoPlay, &TfmCamera::acVideoPlayExecute);
    bind(alControl, acVideoPause, &TfmCamera::acVideoPauseExecute);
    bind(alControl, acVideoStop, &TfmCamera::acVideoStopExecute);
    bind(alControl, acVideoStep, &TfmCamera::acVideoStepExecute);
    bind(alControl, acVideoBack, &TfmCamera::acVideoBackExecute);
    bind(alControl, acVideoPlayStep, &TfmCamera::acVideoPlayStepExecute);
    bind(alControl, acVideoPlayStepBack, &TfmCamera::acVideoPlayStepBackExecute);
    bind(alControl, acVideoStepSize, &TfmCamera::acVideoStepSizeExecute);
    bind(alControl, acProcessInfo, &TfmCamera::acProcessInfoExecute);

    // Whichever action asks for its update, the state of all of them is worked out again, as they
    // depend on the same few values.
    for (TActionList* list : {alCamera, alControl})
        for (QAction* a : list->Actions()) list->SetUpdate(a, [this](QAction*) { UpdateActions(); });
}

void TfmCamera::Construct() {
    // The player pulls no picture itself: the window reads the frames from the file.
    FPlayer = new TModMediaPlayer(this);
    // The player control is a child of pnView but hidden and without buttons; the toolbar actions
    // drive it instead. Its notifications come back through MediaPlayer1Notify.
    FPlayer->setParent(pnView);
    FPlayer->setGeometry(3, 2, 29, 20);
    FPlayer->SetVisibleButtons(0);
    FPlayer->SetDisplay(pnMedia);
    FPlayer->hide();
    FPlayer->OnNotify = [this](TModMediaPlayer*) { Guard([this] { MediaPlayer1Notify(); }); };

    FCaptureManager = new TdxCaptureManager(pnCamera, pnCamera->rect(), true);
    FVideoCompress = new TfmVideoCompress(this);

    QStringList cameras;
    FCaptureManager->EnumVideoCaptureDevices(&cameras);
    // The list shows each camera's name as a person reads it; the device's own name, which the
    // manager looks the camera up by, goes with the entry.
    cbCamera->clear();
    // "No camera" reads in the active language; the name the manager is given stays the same.
    cbCamera->addItem(ActiveStrOf(kNone), kNone);
    const QStringList shown = TdxCaptureManager::ShownNames(cameras);
    for (qsizetype i = 0; i < cameras.size(); ++i) cbCamera->addItem(shown[i], cameras[i]);
    // With at least one camera found, the list has two or more entries and the first real camera,
    // index 1, is chosen; otherwise index 0, no camera, remains.
    cbCamera->setCurrentIndex(cbCamera->count() >= 2 ? 1 : 0);
    // FConstructing is still true here, so this only passes the device name on and starts the
    // fitting timer. The graph is built once, below, when the compressor is known as well.
    cbCameraChange();

    QStringList compressors;
    FCaptureManager->EnumVideoCompressDevices(&compressors);
    FVideoCompress->lbVideoCompress->clear();
    FVideoCompress->lbVideoCompress->addItem(kNone);
    FVideoCompress->lbVideoCompress->addItems(compressors);
    FVideoCompress->lbVideoCompress->setCurrentRow(0);
    FCaptureManager->SetVideoCompressDeviceName(FVideoCompress->GetCompressorName());
    FCaptureManager->ConstructGraph(true, true);

    acViewSync->setVisible(false);
    // BuildActions keeps no field for this separator, so it is found by the object name given
    // there. It is hidden together with acViewSync, which it follows on the bar.
    const QList<QAction*> items = tbMDI->actions();
    const auto separator = std::find_if(items.begin(), items.end(), [](const QAction* a) {
        return a->objectName() == QLatin1String("tbSeparator1");
    });
    if (separator == items.end()) NoSuchControl(tbMDI, QStringLiteral("tbSeparator1"));
    (*separator)->setVisible(false);
}

// Each pointer is cleared once its object is gone, so a second call finds nothing to free and
// methods that run later see null. An open recording is closed first, with no report of a failure.
void TfmCamera::ReleaseResources() {
    if (FAviWriter) {
        AviWriterClose(FAviWriter);
        FAviWriter = nullptr;
    }
    delete FCaptureManager;
    FCaptureManager = nullptr;
    StopPhotoGrab();
    if (Figures) Figures->ClearFigures(false);
    delete FPlayer;
    FPlayer = nullptr;
}

// Qt does not support exceptions that leave a slot, so handlers run through here. An Exception is
// shown and not thrown on, and the code after the Guard call runs in both cases; exceptions of
// other types pass through.
void TfmCamera::Guard(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

// alCamera is searched first, so it would win if both lists held the name; Execute looks in the
// same order.
QAction* TfmCamera::Action(const QString& name) const {
    if (QAction* a = alCamera->Find(name)) return a;
    return alControl->Named(name);
}

bool TfmCamera::Execute(const QString& name) {
    if (alCamera->Find(name)) return alCamera->Trigger(name);
    return alControl->Trigger(name);
}

bool TfmCamera::Recording() const {
    // The open file, not the check mark: a click marks "Запись" before its handler runs.
    return FAviWriter != nullptr;
}

void TfmCamera::UpdateActions() {
    // A window whose construction failed has no manager and counts as having no camera chosen.
    // During a recording only acViewRecord of the camera actions stays enabled, since it is also
    // the way to stop.
    const bool chosen = FCaptureManager && cbCamera->currentIndex() != 0;
    const bool recording = Recording();
    auto set = [](QAction* action, bool enabled) { action->setEnabled(enabled); };
    set(acViewRecord, chosen);
    set(acViewSave, chosen && !recording);
    set(acViewSetup, chosen && !recording);
    set(acViewCompress, chosen && !recording);
    set(acViewSource, chosen && !recording);
    set(acViewDisplay, chosen && !recording);
    set(acVideoFileParam, chosen && !recording);
    set(acViewSync, !recording);
    set(acViewStart, false);
    set(acViewStop, false);

    const bool open = VideoOpen();
    const int mode = Mode();
    const bool stopped = mode == mpStopped, paused = mode == mpPaused, playing = mode == mpPlaying;
    // The player is asked for position and length only while a video is open. At position 0 of
    // 100, stopped, the steps forward are enabled and the steps back are not; at 100 it is the
    // other way round. A pause with tmPlayBack running does not permit another play back.
    const int position = open ? Position() : 0;
    const int length = open ? Length() : 0;
    set(acFileOpen, FPlayer != nullptr);
    set(acFileClose, !Image1->Picture().isNull());
    set(acVideoPlay, stopped || paused);
    set(acVideoPause, playing || paused);
    set(acVideoStop, playing || paused);
    set(acVideoStep, open && position < length && (stopped || paused));
    set(acVideoBack, open && position > 0 && (stopped || paused));
    set(acVideoPlayStep, open && position < length && (stopped || paused));
    set(acVideoPlayStepBack, open && position > 0 && (stopped || (paused && !tmPlayBack->Enabled())));
    set(acVideoStepSize, stopped || paused);
    set(acProcessInfo, open);
    set(acAddProcessSheet, false);
    set(acDropProcessSheet, false);
}

// --- the live side ----------------------------------------------------------------------------

void TfmCamera::cbCameraChange() {
    if (!FCaptureManager) return;
    // The entry's data holds the device's own name, which can differ from the caption; the caption
    // serves only when an entry carries no data.
    const QVariant device = cbCamera->currentData();
    FCaptureManager->SetVideoCaptureDeviceName(device.isValid() ? device.toString()
                                                                : cbCamera->currentText());
    if (!FConstructing) FCaptureManager->ConstructGraph(true, false);
    LayoutStatusBar();
    pcMain->setCurrentWidget(tsCamera);
    // An interval of 1000 marks a fit that is still due: the next tick of tmResize runs FitPreview
    // and then sets the interval to 100.
    tmResize->SetInterval(1000);
    tmResize->SetEnabled(true);
}

// Centres pnCamera in the tab at 95% of the largest size that keeps the frame's proportions. A 640
// x 480 frame in a 1000 x 600 tab is limited by its height: 600 / 480 = 1.25, times 0.95 is
// 1.1875, so the preview is about 760 x 570 with margins of about 120 and 15.
void TfmCamera::FitPreview() {
    if (!FCaptureManager) return;
    const int w = FCaptureManager->getWidth(), h = FCaptureManager->getHeight();
    // A size of zero means there is no frame format to fit, and it would also divide by zero
    // below.
    if (w == 0 || h == 0) return;
    const double W = tsCamera->width(), H = tsCamera->height();
    const double s = 0.95 * std::min(W / w, H / h);
    const int left = int((W - s * w) * 0.5), top = int((H - s * h) * 0.5);
    const int right = int(left + s * w), bottom = int(top + s * h);
    pnCamera->setGeometry(left, top, right - left, bottom - top);
    // The video itself is moved by the next tick, which passes the new rectangle to the manager.
    tmResize->SetEnabled(true);
}

void TfmCamera::tmResizeTimer() {
    if (!FConstructing && FCaptureManager) {
        // At 100 the panel has been fitted already and only the video rectangle is passed on.
        // Fitting here every time would be needless, as FitPreview starts this timer itself.
        if (tmResize->Interval() != 100) FitPreview();
        FCaptureManager->SetVideoRect(pnCamera->rect());
    }
    // This must come after FitPreview, which enables the timer again; in the other order it would
    // keep ticking.
    tmResize->SetEnabled(false);
    tmResize->SetInterval(100);
}

void TfmCamera::FormActivate() {
    // Starts the timer only while the first fit after a camera change is still due; once the
    // interval is 100, activating the window changes nothing.
    if (tmResize->Interval() != 100) tmResize->SetEnabled(true);
}

// Without a manager the image is left as it was, so callers pass an empty one and test it for
// null.
void TfmCamera::GetFrame(QImage* bitmap) {
    if (FCaptureManager && bitmap) FCaptureManager->GetFrame(bitmap);
}

void TfmCamera::acViewSetupExecute() {
    if (!FCaptureManager) return;
    // A cancelled choice is no failure.
    if (IsFailure(FCaptureManager->DisplayVideoCapturePinPropertyPage(this)))
        Warn(LoadStr(6300));
    // The property page may have changed the frame size, so the preview is fitted again, whether
    // or not the page succeeded.
    FitPreview();
}

void TfmCamera::acViewSourceExecute() {
    if (!FCaptureManager) return;
    if (FCaptureManager->DisplayVideoCaptureDeviceProperty(this) != S_OK)
        Warn(LoadStr(6301));
    FitPreview();
}

void TfmCamera::acViewCompressExecute() {
    if (!FCaptureManager) return;
    // Taken before the dialog opens, because the selection can change in it and
    // ShowCompressorSettings gives the manager a compressor at once. A cancel has to put the
    // earlier name back, and the graph is rebuilt in either case.
    const QString remembered = FVideoCompress->GetCompressorName();
    if (FVideoCompress->exec() == QDialog::Accepted)
        FCaptureManager->SetVideoCompressDeviceName(FVideoCompress->GetCompressorName());
    else
        FCaptureManager->SetVideoCompressDeviceName(remembered);
    if (!FConstructing) FCaptureManager->ConstructGraph(false, false);
    FitPreview();
}

void TfmCamera::ShowCompressorSettings(const QString& compressorName) {
    if (!FCaptureManager || FConstructing) return;
    FCaptureManager->SetVideoCompressDeviceName(compressorName);
    FCaptureManager->ConstructGraph(false, false);
    if (FCaptureManager->DisplayVideoCompressDeviceProperty(FVideoCompress) != S_OK)
        Warn(
            LoadStr(6302));
    FitPreview();
}

void TfmCamera::acViewRecordExecute() {
    if (!Recording()) {
        StartRecording();
        return;
    }
    const QString failure = StopRecording();
    if (!failure.isEmpty()) Warn(failure);
}

void TfmCamera::StartRecording() {
    QString name;
    // Repeats only when the writer reports that another file may be chosen. A cancelled save box
    // or any other failure returns with FAviWriter null, so no recording has begun.
    for (;;) {
        if (!SaveFileDialog(
                name, QStringLiteral("Сохранить как"),
                QStringLiteral("AVI-файлы (*.avi);;Архивы изображений (*.bpz *.jpz);;Все файлы (*.*)"),
                QStringLiteral("avi")))
            return;
        // An old file of that name stays as it was until the recording is finished.
        QString failure;
        bool another = false;
        FAviWriter = AviWriterOpen(name, 100, nullptr, &failure, &another);
        if (FAviWriter) break;
        // Nothing would be written: the recording does not start. Where the old file could not be kept
        // while it is written over, another file is asked for.
        Warn(failure + LoadStr(6303));
        if (!another) return;
    }
    // Kept for StopRecording, which opens this file once it is complete, and for the failure text
    // of tmWineTimerTimer.
    FRecordFileName = name;
    tmWineTimer->SetInterval(100);
    tmWineTimer->SetEnabled(true);
    acViewRecord->setChecked(true);
    // Another camera could deliver frames of another size, which the recording leaves out, so the
    // choice is locked until StopRecording.
    cbCamera->setEnabled(false);
    tm->SetInterval(100);
    tm->SetEnabled(true);
    UpdateActions();
}

void TfmCamera::tmWineTimerTimer() {
    if (!FAviWriter) return;
    QImage frame;
    GetFrame(&frame);
    if (frame.isNull()) return;  // no frame has come yet
    const HRESULT hr = AviWriterAddFrame(FAviWriter, &frame);
    // Read before StopRecording, which closes the writer and clears the pointer.
    if (hr == AVIERR_OK || hr == AVIERR_BADPARAM) return;  // a frame of another size is left out
    // The file keeps the frames written so far, where they can be finished; the recording ends.
    const QString reason = FAviWriter->File->errorString();
    QString text = LoadStr(6304)
                       .arg(QDir::toNativeSeparators(FRecordFileName), reason);
    QString failure;
    // Stopping also disables this timer, so a write error is reported once and not at every
    // following tick.
    Guard([this, &failure] { failure = StopRecording(); });
    text += failure.isEmpty() ? LoadStr(6305)
                              : LoadStr(6306);
    // The frame's tick is no place to wait for the person: the box is shown once it is over.
    ReportAfterPass(this, text, tPassReportKind::Warning);
}

// Ends the recording and returns the reason if the file could not be finished, or an empty text.
// The timer goes off before the writer is closed, so no tick adds a frame to a closing file. It
// can also run with no writer open, and then only resets the controls.
QString TfmCamera::StopRecording() {
    acViewRecord->setChecked(false);
    tmWineTimer->SetEnabled(false);
    QString failure;
    if (FAviWriter) {
        AviWriterClose(FAviWriter, &failure);
        FAviWriter = nullptr;
    }
    cbCamera->setEnabled(true);
    UpdateActions();
    // The file shown so far is closed first, to make room for the new recording; that one is
    // opened only when it was finished without a failure.
    alControl->Execute(acFileClose);
    if (failure.isEmpty()) OpenVideo(FRecordFileName);
    UpdateActions();
    return failure;
}

void TfmCamera::acViewSaveExecute() {
    QString name;
    if (!SaveFileDialog(name, QStringLiteral("Сохранить как"),
                        QStringLiteral("BMP-файлы (*.bmp);;Все файлы (*.*)"), QStringLiteral("bmp")))
        return;
    // The file tab is emptied before the frame is written: the chosen name may be that of the file
    // open there, and the saved picture is shown in its place.
    alControl->Execute(acFileClose);
    pcMain->setCurrentWidget(tsFile);
    if (FPlayer) {
        FPlayer->Close();
        FPlayer->setEnabled(false);
    }
    QImage frame;
    GetFrame(&frame);
    try {
        // A missing frame takes the same way out as a failed write. Its empty message adds no
        // second line to the warning.
        if (frame.isNull()) throw Exception(QString());
        WritePictureFile(name, frame);
    } catch (const Exception& e) {
        QString text = LoadStr(6307)
                           .arg(QDir::toNativeSeparators(name));
        if (!e.Message().isEmpty()) text += QStringLiteral("\r\n") + e.Message();
        Warn(text);
        return;
    }
    OpenPicture(name);
}

void TfmCamera::LayoutStatusBar() {
    if (!stbCamera) return;  // not built yet
    const QFontMetrics metrics(stbCamera->font());
    int others = 0;
    // Panels 2 and 1 get 1.2 times the width of their text, and panel 0 takes what is left, never
    // less than 0. In a bar 1000 wide with texts of 50 and 100 they get 60 and 120, and panel 0
    // gets 820.
    for (int i = 2; i >= 1; --i) {
        const int width = int(1.2 * metrics.horizontalAdvance(stbPanels[i]->text()));
        stbPanels[i]->setFixedWidth(width);
        others += width;
    }
    stbPanels[0]->setFixedWidth(std::max(0, stbCamera->width() - others));
}

QString TfmCamera::PanelText(int panel) const {
    return stbPanels[panel]->text();
}

void TfmCamera::resizeEvent(QResizeEvent* event) {
    TfmMDI::resizeEvent(event);
    LayoutStatusBar();
}

void TfmCamera::closeEvent(QCloseEvent* event) {
    // A running recording is finished before the base handles the close, so its file is completed.
    // Guard keeps an Exception from stopping the close itself.
    if (Recording())
        Guard([this] {
            const QString failure = StopRecording();
            if (!failure.isEmpty()) Warn(failure);
        });
    TfmMDI::closeEvent(event);
}

bool TfmCamera::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == tsCamera) tsCameraResize();
        if (watched == pnView) pnViewResize();
    }
    // The resize is only observed here; the base decides whether the event goes on to the widget.
    return TfmMDI::eventFilter(watched, event);
}
