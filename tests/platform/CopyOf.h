#pragma once
// A copy of a plot component made the way the windows make theirs: a new component of the class,
// given the source's settings by CloneComponent.
#include "CloneComponent.h"

template <class T, class Owner>
T* CopyOf(const T* source, Owner* owner) {
    auto* copy = new T(owner);
    CloneComponent(const_cast<T*>(source), copy);
    return copy;
}
