#pragma once
// Copies the settings of one component onto another of the same class: every setting, not the
// name; a control also gets the source's parent.
// Plots copy axes, zoom and events but no series; series copy settings and plot but no points.
// Different classes raise "Типы клонируемых объектов не совместимы.".
class QObject;

void CloneComponent(QObject* source, QObject* target);
