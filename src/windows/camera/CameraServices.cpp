/*
 * Gives callers the photo sheet and the live photo feed without the camera classes; for the feed,
 * a null owner or one without camera windows means nothing is done.
 */
#include "CameraServices.h"

#include <QLabel>

#include "TfmCamera.h"
#include "TfmImgProcess.h"

tPhotoSheet* NewCameraPhotoSheet(QWidget* owner) {
    return new TfmImgProcess(owner);
}

void StartCameraPhotoGrab(QWidget* owner, QLabel* target) {
    if (!owner) return;
    const QList<TfmCamera*> cameras = owner->findChildren<TfmCamera*>();
    if (!cameras.isEmpty()) cameras.front()->StartPhotoGrab(target);
}

void StopCameraPhotoGrab(QWidget* owner) {
    if (!owner) return;
    for (TfmCamera* camera : owner->findChildren<TfmCamera*>()) camera->StopPhotoGrab();
}
