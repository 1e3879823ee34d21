#pragma once
// A command as a window's action list declares it: its name, caption and hint (the status tip and
// the tool tip).
struct tActionDef {
    const char* name;
    const char* caption;
    const char* hint;
};
