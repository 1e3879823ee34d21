#pragma once
// A sensor window that can stand for several sensors of an experiment at once (the combined sensor
// windows): the experiment's layout may bind one window of this kind to more than one of its sensors.
struct tMultiSensorWindow {};
