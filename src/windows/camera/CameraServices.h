#pragma once
// What the camera part gives the processing window: the photo sheet of its picture cells and the
// camera windows' live frames for its photo. The main window hands these to the processing window.
class QLabel;
class QWidget;
class tPhotoSheet;

// The photo sheet the processing window opens on a picture cell.
tPhotoSheet* NewCameraPhotoSheet(QWidget* owner);
// The first camera window among the owner's windows starts copying its live picture into target.
void StartCameraPhotoGrab(QWidget* owner, QLabel* target);
// Every camera window among the owner's windows stops copying.
void StopCameraPhotoGrab(QWidget* owner);
