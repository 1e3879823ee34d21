// The stand-in camera library: the [camera] sections of the device file beside it (else beside the
// executable) are its cameras, each sending numbered frames at its rate from a thread of its own.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CameraLibraryApi.h"
#include "SimCamera.h"
#include "StandInConfig.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Reads the device file again on each call, so an index is only meaningful while the file keeps
// its cameras in the same order.
std::vector<sim::CameraConfig> Cameras() {
    std::vector<std::string> errors;
    const std::string path = sim::StandInConfigPath(reinterpret_cast<const void*>(&Cameras));
    std::vector<sim::CameraConfig> cameras = sim::LoadCameras(path, &errors);
    for (const std::string& e : errors) std::fprintf(stderr, "%s: %s\n", path.c_str(), e.c_str());
    return cameras;
}

void CopyText(const std::string& text, char* out, int size) {
    if (!out || size <= 0) return;
    // One byte is kept for the terminator: size 5 copies at most 4 characters.
    const size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// One open camera: the constructor starts its thread and the destructor ends it, so the object's
// lifetime is the time in which frames arrive.
class Session {
public:
    Session(int camera, sim::CameraFormat format, TarvelCameraFrameFn frame, void* context)
        : camera_(camera), format_(format), frame_(frame), context_(context), thread_([this] { Run(); }) {}
    ~Session() {
        {
            // Setting the flag under the mutex keeps it from slipping in between the thread's
            // check and its wait, where the wake-up would be lost.
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        // Waits for a frame callback in progress, so no frame comes after closing. The callback
        // itself must not close the session, as the thread would then join itself.
        thread_.join();
    }

private:
    void Run() {
        const int stride = format_.width * 3;
        // One buffer serves every frame, so a callback that wants to keep the pixels must copy
        // them before it returns.
        std::vector<uint8_t> rgb(size_t(stride) * size_t(format_.height));
        // Whole microseconds: 30 frames per second give 33333.
        const auto period = std::chrono::microseconds(1000000 / format_.fps);
        auto due = std::chrono::steady_clock::now();
        for (uint32_t number = 0;; ++number) {
            sim::PaintCameraFrame(number, camera_, format_.width, format_.height, stride, rgb.data());
            frame_(context_, rgb.data(), format_.width, format_.height, stride);
            // Counting from the last due time rather than from now keeps painting and callback
            // time from adding up. After a slow callback the next frames follow at once until the
            // schedule is caught up.
            due += period;
            std::unique_lock<std::mutex> lock(mutex_);
            // True only when stopping; a time-out returns false and the loop goes on to the next
            // frame.
            if (wake_.wait_until(lock, due, [this] { return stop_; })) return;
        }
    }

    int camera_;
    sim::CameraFormat format_;
    TarvelCameraFrameFn frame_;
    void* context_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest is set
};

}  // namespace

EXPORT int TarvelCameraCount(void) {
    return int(Cameras().size());
}

EXPORT int TarvelCameraDevice(int index, char* description, int descriptionSize, char* id, int idSize) {
    const std::vector<sim::CameraConfig> cameras = Cameras();
    if (index < 0 || size_t(index) >= cameras.size()) return -1;
    CopyText(cameras[size_t(index)].name, description, descriptionSize);
    CopyText(cameras[size_t(index)].id, id, idSize);
    return 0;
}

EXPORT int TarvelCameraFormatCount(int index) {
    const std::vector<sim::CameraConfig> cameras = Cameras();
    if (index < 0 || size_t(index) >= cameras.size()) return 0;
    return int(cameras[size_t(index)].formats.size());
}

EXPORT int TarvelCameraFormat(int index, int format, int* width, int* height, int* framesPerSecond) {
    const std::vector<sim::CameraConfig> cameras = Cameras();
    if (index < 0 || size_t(index) >= cameras.size()) return -1;
    const std::vector<sim::CameraFormat>& formats = cameras[size_t(index)].formats;
    if (format < 0 || size_t(format) >= formats.size()) return -1;
    if (width) *width = formats[size_t(format)].width;
    if (height) *height = formats[size_t(format)].height;
    if (framesPerSecond) *framesPerSecond = formats[size_t(format)].fps;
    return 0;
}

EXPORT void* TarvelCameraOpen(int index, int format, TarvelCameraFrameFn frame, void* context) {
    const std::vector<sim::CameraConfig> cameras = Cameras();
    if (!frame || index < 0 || size_t(index) >= cameras.size()) return nullptr;
    const std::vector<sim::CameraFormat>& formats = cameras[size_t(index)].formats;
    if (format < 0 || size_t(format) >= formats.size()) return nullptr;
    // The caller owns the session and gives it back through TarvelCameraClose. The first frame can
    // arrive before this call returns.
    return new Session(index, formats[size_t(format)], frame, context);
}

EXPORT void TarvelCameraClose(void* session) {
    delete static_cast<Session*>(session);
}
