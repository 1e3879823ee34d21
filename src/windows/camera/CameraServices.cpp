#include "CameraServices.h"

#include <QLabel>

#include "TfmCamera.h"
#include "TfmImgProcess.h"
#include "TfmProcess.h"

void InstallCameraServices() {
    TfmProcess::NewPhotoSheet = [](QWidget* owner) -> tPhotoSheet* { return new TfmImgProcess(owner); };
    TfmProcess::StartPhotoGrab = [](QWidget* owner, QLabel* target) {
        if (!owner) return;
        const QList<TfmCamera*> cameras = owner->findChildren<TfmCamera*>();
        if (!cameras.isEmpty()) cameras.front()->StartPhotoGrab(target);
    };
    TfmProcess::StopPhotoGrab = [](QWidget* owner) {
        if (!owner) return;
        for (TfmCamera* camera : owner->findChildren<TfmCamera*>()) camera->StopPhotoGrab();
    };
}
