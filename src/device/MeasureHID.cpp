// The USB HID read loop waits for the HID transport.
#include "Exceptions.h"
#include "MeasureThread.h"

void tMeasureThread::ExecuteHID() {
    throw Exception(QStringLiteral("tMeasureThread::ExecuteHID: USB HID devices are not supported yet"));
}
