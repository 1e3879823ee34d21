#pragma once
// The functions of a camera library that the program binds by name at run time; the simulated
// cameras of sim/ are such a library. Texts are UTF-8; frames are RGB, three bytes a pixel, rows top
// down, handed over on the library's own thread.
extern "C" {
// Cameras now present.
typedef int (*TarvelCameraCountFn)(void);
// Description and identifier of camera `index` into the buffers, each ended by a zero; 0 on success.
typedef int (*TarvelCameraDeviceFn)(int index, char* description, int descriptionSize, char* id, int idSize);
// Formats that camera `index` offers; the first is its own.
typedef int (*TarvelCameraFormatCountFn)(int index);
typedef int (*TarvelCameraFormatFn)(int index, int format, int* width, int* height, int* framesPerSecond);
typedef void (*TarvelCameraFrameFn)(void* context, const unsigned char* rgb, int width, int height,
                                    int stride);
// Starts camera `index` in one of its formats; frames go to `frame` until the session is closed.
// Null when there is no such camera or format.
typedef void* (*TarvelCameraOpenFn)(int index, int format, TarvelCameraFrameFn frame, void* context);
// Stops the session; no frame arrives once it has returned.
typedef void (*TarvelCameraCloseFn)(void* session);
}

// The file of the library, looked for in the program folder only.
inline const char* const CAMERA_LIBRARY_FILE = "libtarvelcam.so";
