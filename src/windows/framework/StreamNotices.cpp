#include "StreamNotices.h"

#include <QCoreApplication>
#include <QPointer>

#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "LogFile.h"
#include "TfmMDI.h"

tStreamDecoder::tNotices StreamNotices(TfmMDI* window) {
    tStreamDecoder::tNotices notices;
    // Without the log the texts are not even formed: a garbled stream costs nothing.
    if (LogFile)
        notices.Error = [](const QString& text) {
            if (LogFile) LogFile->WriteLine(text);
        };
    const int channel = window->Tag;
    notices.SensorLost = [channel] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QCoreApplication::postEvent(app, new tLabMessageEvent(WM_LAB_SENSOR_LOST, channel, 0));
    };
    return notices;
}
