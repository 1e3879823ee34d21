/*
 * Reaches cameras through functions bound by name from a library loaded at run time. Devices and
 * formats are asked from the library on each call and not cached. A session gives the library its
 * own address as callback context, copies each frame for its handler and shares ownership of the
 * backend.
 */
#include "tSimCaptureBackend.h"

#include "Library.h"

namespace {

class tSimSession : public tCaptureSession {
public:
    tSimSession(std::shared_ptr<tSimCaptureBackend> owner, TarvelCameraCloseFn close, tCaptureFormat format,
                tFrameHandler handler)
        : owner_(std::move(owner)), close_(close), format_(format), handler_(std::move(handler)) {}
    // The handle is null when opening failed, and then there is nothing to close. The body runs
    // before the members go, so the handler and the library still exist during the close.
    ~tSimSession() override {
        if (session_) close_(session_);
    }
    tCaptureFormat Format() const override { return format_; }

    static void Frame(void* context, const unsigned char* rgb, int width, int height, int stride) {
        auto* self = static_cast<tSimSession*>(context);
        // This QImage constructor only wraps the library's buffer; copy() gives the handler pixels
        // of its own that outlast the callback. The stride is in bytes, so rows may be padded.
        self->handler_(QImage(rgb, width, height, stride, QImage::Format_RGB888).copy());
    }

    // Filled in after construction, because opening the camera needs the session's address first.
    void* session_ = nullptr;

private:
    std::shared_ptr<tSimCaptureBackend> owner_;  // keeps the library loaded while frames come
    TarvelCameraCloseFn close_;
    tCaptureFormat format_;
    tFrameHandler handler_;
};

}  // namespace

tSimCaptureBackend::tSimCaptureBackend(const QString& fileName)
    : library_(std::make_unique<tLibrary>(fileName)) {
    const tLibrary& l = *library_;
    l.Bind(count_, "TarvelCameraCount");
    l.Bind(device_, "TarvelCameraDevice");
    l.Bind(formatCount_, "TarvelCameraFormatCount");
    l.Bind(format_, "TarvelCameraFormat");
    l.Bind(open_, "TarvelCameraOpen");
    l.Bind(close_, "TarvelCameraClose");
}

tSimCaptureBackend::~tSimCaptureBackend() = default;

std::vector<tCaptureDevice> tSimCaptureBackend::Devices() {
    std::vector<tCaptureDevice> devices;
    const int n = count_();
    for (int i = 0; i < n; ++i) {
        char description[256] = {};
        char id[256] = {};
        if (device_(i, description, sizeof description, id, sizeof id) != 0) continue;
        devices.push_back({QString::fromUtf8(description), QString::fromUtf8(id)});
    }
    return devices;
}

int tSimCaptureBackend::IndexOf(const QString& id) {
    const std::vector<tCaptureDevice> devices = Devices();
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].Id == id) return int(i);
    return -1;
}

std::vector<tCaptureFormat> tSimCaptureBackend::Formats(const QString& id) {
    std::vector<tCaptureFormat> formats;
    const int index = IndexOf(id);
    if (index < 0) return formats;
    const int n = formatCount_(index);
    for (int f = 0; f < n; ++f) {
        int w = 0, h = 0, fps = 0;
        if (format_(index, f, &w, &h, &fps) == 0) formats.push_back({w, h, double(fps)});
    }
    return formats;
}

std::unique_ptr<tCaptureSession> tSimCaptureBackend::Start(const QString& id, const tCaptureFormat& format,
                                                           tFrameHandler handler) {
    const int index = IndexOf(id);
    if (index < 0) return nullptr;
    const std::vector<tCaptureFormat> formats = Formats(id);
    // The first format stands in when none is asked for or the asked one is not listed; a camera
    // without formats cannot start.
    int chosen = formats.empty() ? -1 : 0;
    for (size_t f = 0; f < formats.size() && !format.IsNull(); ++f)
        if (formats[f] == format) chosen = int(f);
    if (chosen < 0) return nullptr;
    // shared_from_this() needs the backend to be held by a std::shared_ptr already; otherwise it
    // throws.
    auto session = std::make_unique<tSimSession>(shared_from_this(), close_, formats[size_t(chosen)],
                                                 std::move(handler));
    session->session_ = open_(index, chosen, &tSimSession::Frame, session.get());
    if (!session->session_) return nullptr;
    return session;
}
