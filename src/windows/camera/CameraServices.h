#pragma once
// What the camera part gives the processing window: the photo sheet of its picture cells and the
// camera window's live frames for its photo.
// Installs the processing window's photo sheet factory and its photo grab start and stop.
void InstallCameraServices();
