/*
 * Runs one camera session and passes its frames through a shared tCaptureState to the preview
 * widget, to stills and to the recording. The session's callback calls Deliver; the widget and
 * GetFrame read the result with Latest. Changes of preview, rectangle or recording store a field
 * and call ConstructGraph, which takes the preview down and builds it again from the stored
 * settings, opening or closing the AVI file as capturing_ says. Separate mutexes guard the frame
 * and the writer, and no code here holds both at once.
 */
#include "TdxCaptureManager.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <mutex>

#include "TfmCaptureFormat.h"
#include "tAviWriter.h"

// What the frame thread and the manager share: the grabber's latest frame and the recording.
struct tCaptureState {
    std::mutex frameMutex;
    QImage frame;
    // Counts the frames kept and is not reset by Grab, so a viewer tells a new frame from the one
    // it drew by comparing numbers.
    uint64_t sequence = 0;
    bool grabbing = false;  // the live picture is on: frames are kept

    std::mutex recordMutex;
    tAviWriter* writer = nullptr;
    uint32_t written = 0;

    void Deliver(const QImage& image) {
        {
            // The inner block frees frameMutex before the writer is called, so a slow file write
            // does not hold up painting or a still.
            std::lock_guard<std::mutex> lock(frameMutex);
            if (grabbing) {
                frame = image;
                ++sequence;
            }
        }
        std::lock_guard<std::mutex> lock(recordMutex);
        // A frame the writer refuses (another size after a format change) is left out; the file
        // keeps the others.
        if (writer && AviWriterAddFrame(writer, &image) == AVIERR_OK) ++written;
    }
    QImage Latest(uint64_t* seq = nullptr) {
        std::lock_guard<std::mutex> lock(frameMutex);
        if (seq) *seq = sequence;
        return frame;
    }
    // Drops the stored frame when switching on as well as off, so a picture from before the switch
    // is not handed out.
    void Grab(bool on) {
        std::lock_guard<std::mutex> lock(frameMutex);
        grabbing = on;
        frame = QImage();
    }
};

// The live picture: the latest frame stretched over the widget, redrawn when a new one has come.
class tCapturePreview : public QWidget {
public:
    tCapturePreview(QWidget* parent, std::shared_ptr<tCaptureState> state)
        : QWidget(parent), state_(std::move(state)) {
        setObjectName(QStringLiteral("VideoWindow"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        auto* timer = new QTimer(this);
        // Only the number is read here; shown_ changes in paintEvent, so the request is repeated
        // until the new frame has been painted.
        connect(timer, &QTimer::timeout, this, [this] {
            uint64_t seq = 0;
            state_->Latest(&seq);
            if (seq != shown_) update();
        });
        timer->start(20);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The image and its number are taken under one lock, so shown_ matches the picture drawn.
        const QImage frame = state_->Latest(&shown_);
        if (frame.isNull())
            p.fillRect(rect(), Qt::black);
        else
            p.drawImage(rect(), frame);
    }

private:
    std::shared_ptr<tCaptureState> state_;
    uint64_t shown_ = 0;
};

TdxCaptureManager::TdxCaptureManager(QWidget* ownerWindow, const QRect& videoRect, bool preview)
    : backend_(CaptureBackend()),
      state_(std::make_shared<tCaptureState>()),
      owner_(ownerWindow),
      videoRect_(videoRect),
      preview_(preview) {}

// The session goes first, then the file is closed under recordMutex: a frame delivered late finds
// no writer. If the owner widget has already deleted the preview, view_ is null and the delete
// does nothing.
TdxCaptureManager::~TdxCaptureManager() {
    session_.reset();
    CloseRecording();
    delete view_.data();
}

QString TdxCaptureManager::DeviceName(const tCaptureDevice& device) {
    return device.Description + QStringLiteral("(Path:") + device.Id + u')';
}

// "Cam(Path:a)" and "Cam(Path:b)" become "Cam" and "Cam (2)". The last "(Path:" is the one cut at,
// so a description may contain that text itself; a name that starts with it stays whole instead of
// becoming empty.
QStringList TdxCaptureManager::ShownNames(const QStringList& deviceNames) {
    QStringList shown, descriptions;
    for (const QString& name : deviceNames) {
        const qsizetype path = name.lastIndexOf(QStringLiteral("(Path:"));
        if (path <= 0 || !name.endsWith(u')')) {
            shown << name;
            continue;
        }
        const QString description = name.left(path).trimmed();
        const qsizetype before = descriptions.count(description);
        descriptions << description;
        shown << (before == 0 ? description : QStringLiteral("%1 (%2)").arg(description).arg(before + 1));
    }
    return shown;
}

// With find set, returns the first match and leaves list alone. Otherwise it appends to list
// without clearing it and returns none, so entries the caller put in front keep their place.
std::optional<QString> TdxCaptureManager::EnumerateDevices(tCategory category, const QString& name,
                                                           QStringList* list, bool find) {
    if (category != tCategory::VideoInput) return std::nullopt;
    for (const tCaptureDevice& d : backend_->Devices()) {
        if (find) {
            if (name.isEmpty() || DeviceName(d) == name) return d.Id;
        } else if (list) {
            list->append(DeviceName(d));
        }
    }
    return std::nullopt;
}

void TdxCaptureManager::EnumVideoCaptureDevices(QStringList* list) {
    EnumerateDevices(tCategory::VideoInput, QString(), list, false);
}

void TdxCaptureManager::EnumVideoCompressDevices(QStringList* list) {
    EnumerateDevices(tCategory::VideoCompressor, QString(), list, false);
}

void TdxCaptureManager::EnumAudioCaptureDevices(QStringList* list) {
    EnumerateDevices(tCategory::AudioInput, QString(), list, false);
}

void TdxCaptureManager::EnumAudioCompressDevices(QStringList* list) {
    EnumerateDevices(tCategory::AudioCompressor, QString(), list, false);
}

// Leaves the writer alone, which lets a recording outlive a rebuild. Until built_ is set again,
// GetFrame returns E_FAIL and the sizes are 0.
void TdxCaptureManager::ResetGraph(bool releaseVideoDevice, bool) {
    state_->Grab(false);
    delete view_.data();
    built_ = false;
    if (releaseVideoDevice) {
        session_.reset();
        videoDevice_.reset();
    }
}

void TdxCaptureManager::CloseRecording() {
    std::lock_guard<std::mutex> lock(state_->recordMutex);
    if (state_->writer) AviWriterClose(state_->writer);
    state_->writer = nullptr;
}

HRESULT TdxCaptureManager::ConstructGraph(bool releaseVideoDevice, bool releaseAudioDevice) {
    ResetGraph(releaseVideoDevice, releaseAudioDevice);
    ++builds_;
    built_ = true;
    // The name is looked up only when no camera is held, so a newly stored name takes effect after
    // a build with releaseVideoDevice true.
    if (!videoDevice_)
        videoDevice_ = EnumerateDevices(tCategory::VideoInput, VideoCaptureDeviceName, nullptr, true);
    // A camera that went away is no failure: the capture simply has no picture.
    if (videoDevice_ && !session_) {
        // The callback holds the state weakly: once the manager has let go of it, a late frame is
        // dropped, while a delivery under way keeps the state alive until it returns.
        std::weak_ptr<tCaptureState> state = state_;
        session_ = backend_->Start(*videoDevice_, format_, [state](const QImage& frame) {
            if (auto s = state.lock()) s->Deliver(frame);
        });
        // Forgetting the identifier makes the next build search for the camera by name again.
        if (!session_) videoDevice_.reset();
    }
    if (preview_) ShowPreviewWindow();

    // CloseRecording locks recordMutex itself, so the lock below has to come after this branch: a
    // std::mutex must not be locked twice by one thread.
    if (!capturing_) {
        CloseRecording();
        return S_OK;
    }
    // A rebuild while recording goes on writing the same file: it is neither restarted nor emptied.
    std::lock_guard<std::mutex> lock(state_->recordMutex);
    if (!state_->writer) {
        const tCaptureFormat f = session_ ? session_->Format() : tCaptureFormat{};
        // Milliseconds per frame: 30 frames per second give 33, 15 give 67. Very high rates are
        // held at 1, and an unknown rate or a missing session gives 40, that is 25 frames per
        // second.
        const int period =
            f.FramesPerSecond > 0 ? std::max(1, int(std::lround(1000.0 / f.FramesPerSecond))) : 40;
        state_->writer = AviWriterOpen(CaptureFileName, period, nullptr);
        // Reset on opening and not on closing, so CapturedFrames still tells the count after the
        // recording has ended.
        state_->written = 0;
        if (!state_->writer) return AVIERR_FILEOPEN;
    }
    return S_OK;
}

HRESULT TdxCaptureManager::ShowPreviewWindow() {
    if (!preview_ || !videoDevice_ || !session_) return E_FAIL;
    // Comes before the owner check: without an owner widget there is no view, yet frames are kept
    // for GetFrame.
    state_->Grab(true);
    if (owner_ && !view_) {
        view_ = new tCapturePreview(owner_, state_);
        view_->setGeometry(videoRect_);
        view_->show();
    }
    return S_OK;
}

HRESULT TdxCaptureManager::SetPreview(bool preview) {
    preview_ = preview;
    return ConstructGraph(false, false);
}

HRESULT TdxCaptureManager::StartCapture() {
    if (capturing_) return S_OK;
    capturing_ = true;
    return ConstructGraph(false, false);
}

void TdxCaptureManager::StopCapture() {
    if (!capturing_) return;
    // Has to be cleared before the rebuild, since that is what sends ConstructGraph into the
    // branch that closes the file.
    capturing_ = false;
    ConstructGraph(false, false);
}

HRESULT TdxCaptureManager::SetVideoRect(const QRect& rect) {
    videoRect_ = rect;
    return ConstructGraph(false, false);
}

HRESULT TdxCaptureManager::GetFrame(QImage* bitmap) {
    if (!built_ || !bitmap) return E_FAIL;
    *bitmap = QImage();
    if (!videoDevice_ || !session_) return VFW_E_NOT_CONNECTED;
    *bitmap = state_->Latest();
    return S_OK;
}

// Also 0 while preview is off, because frames are kept only after ShowPreviewWindow has turned
// grabbing on.
int TdxCaptureManager::getWidth() {
    return built_ ? state_->Latest().width() : 0;
}

int TdxCaptureManager::getHeight() {
    return built_ ? state_->Latest().height() : 0;
}

// Returns at once: the file is opened inside ConstructGraph, so the answer is settled when
// StartCapture returns.
HRESULT TdxCaptureManager::WaitForCaptureStarted() {
    std::lock_guard<std::mutex> lock(state_->recordMutex);
    return state_->writer ? S_OK : VFW_E_TIMEOUT;
}

uint32_t TdxCaptureManager::CapturedFrames() const {
    std::lock_guard<std::mutex> lock(state_->recordMutex);
    return state_->written;
}

QWidget* TdxCaptureManager::PreviewWindow() const {
    return view_.data();
}

HRESULT TdxCaptureManager::DisplayVideoCapturePinPropertyPage(QWidget* owner) {
    if (!videoDevice_) return E_FAIL;
    const std::vector<tCaptureFormat> formats = backend_->Formats(*videoDevice_);
    if (formats.empty()) return E_FAIL;
    const tCaptureFormat current = session_ ? session_->Format() : format_;
    HRESULT result = S_FALSE;
    {
        TfmCaptureFormat dialog(owner, VideoCaptureDeviceName, formats, current);
        if (dialog.exec() == QDialog::Accepted && !dialog.Selected().IsNull()) {
            if (!(dialog.Selected() == current)) session_.reset();  // the camera restarts in the new format
            format_ = dialog.Selected();
            result = S_OK;
        }
    }
    // Runs after a cancel too; the session is then still there, so the camera stays open and only
    // the preview is rebuilt.
    ConstructGraph(false, false);
    return result;
}

HRESULT TdxCaptureManager::DisplayVideoCaptureDeviceProperty(QWidget*) {
    return E_FAIL;
}

HRESULT TdxCaptureManager::DisplayVideoCompressDeviceProperty(QWidget*) {
    return E_FAIL;
}
