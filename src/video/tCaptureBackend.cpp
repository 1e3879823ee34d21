#include "tCaptureBackend.h"

#include <QFileInfo>
#include <mutex>

#include "CameraLibraryApi.h"
#include "Exceptions.h"
#include "LogFile.h"
#include "Paths.h"
#include "tQtCaptureBackend.h"
#include "tSimCaptureBackend.h"

std::shared_ptr<tCaptureBackend> CaptureBackend() {
    static std::mutex mutex;
    static std::shared_ptr<tCaptureBackend> backend;
    static QString folder;
    std::lock_guard<std::mutex> lock(mutex);
    if (backend && folder == ProgramFolder()) return backend;
    folder = ProgramFolder();
    backend.reset();
    // The camera library is looked for in the program folder only: it stands in for cameras that are
    // not there, so the system never offers one by itself.
    const QString library = ProgramFile(QString::fromLatin1(CAMERA_LIBRARY_FILE));
    if (QFileInfo(library).isFile()) {
        try {
            backend = std::make_shared<tSimCaptureBackend>(library);
        } catch (const Exception& e) {
            LogLine(e.Message());
        }
    }
    if (!backend) backend = std::make_shared<tQtCaptureBackend>();
    return backend;
}
