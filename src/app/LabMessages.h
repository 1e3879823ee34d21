#pragma once
// The program's own window messages: threads and windows tell the main window about events with them.
// Numbers are offsets from WM_APP, as the message hub and every poster expect.
#include <cstdint>

enum : uint32_t {
    WM_APP = 0x8000,
    WM_LAB_SEND_ERROR = WM_APP + 100,
    WM_LAB_RECEIVE_ERROR = WM_APP + 101,
    WM_LAB_PACKET_READY = WM_APP + 102,
    WM_LAB_LINE_MARKER_MOVED = WM_APP + 103,
    WM_LAB_STATIC_MARKER_MOVED = WM_APP + 104,
    WM_LAB_POINT_ADDED = WM_APP + 105,
    WM_LAB_CHOICE_CHANGED = WM_APP + 106,
    WM_LAB_POINT_MODE_CHANGED = WM_APP + 107,
    WM_LAB_SET_SERIAL = WM_APP + 108,
    WM_LAB_TUNE_SENSOR = WM_APP + 109,
    WM_LAB_CAMERA_NOTIFY = WM_APP + 110,
    WM_LAB_WINDOW_CLOSED = WM_APP + 500,
    WM_LAB_SUSPEND_ACTIONS = WM_APP + 501,
    WM_LAB_SET_FREQ = WM_APP + 1001,
    WM_LAB_SENSOR_LOST = WM_APP + 1002,
    WM_LAB_FORCED_STOP = WM_APP + 1003,
};

// wParam of WM_LAB_RECEIVE_ERROR; with RECEIVE_ERROR_OVERRUN (a measurement thread's queue is full)
// lParam is the device's number.
enum : int { RECEIVE_ERROR_START = 1, RECEIVE_ERROR_DATA = 2, RECEIVE_ERROR_OVERRUN = 3 };
