#pragma once
// What a write into the processing table undoes when it ends, on every path out of it: the table's
// controls disabled for the write come back, and the record that was current becomes current again.
#include "Exceptions.h"
#include "TJvMemoryData.h"

class tTableScope {
public:
    // Only the controls: the write may leave the position where it ends.
    struct ControlsOff {
        TJvMemoryData* t;
        explicit ControlsOff(TJvMemoryData* table) : t(table) { t->DisableControls(); }
        ~ControlsOff() { t->EnableControls(); }
        ControlsOff(const ControlsOff&) = delete;
        ControlsOff& operator=(const ControlsOff&) = delete;
    };

    // The controls off for a walk that only reads: coming back where it began, nobody hears of it.
    struct ReadingOff {
        TJvMemoryData* t;
        explicit ReadingOff(TJvMemoryData* table) : t(table) { t->DisableControls(); }
        ~ReadingOff() { t->EnableControlsAfterReading(); }
        ReadingOff(const ReadingOff&) = delete;
        ReadingOff& operator=(const ReadingOff&) = delete;
    };

    // Only the position: the current record is put back where it was.
    struct KeepPosition {
        TJvMemoryData* t;
        TBookmark mark;
        explicit KeepPosition(TJvMemoryData* table) : t(table), mark(table->GetBookmark()) {}
        ~KeepPosition() {
            try {
                if (mark != 0 && t->State() == dsBrowse) t->GotoBookmark(mark);
            } catch (const Exception&) {
                // The record went meanwhile: the position stays where the work left it.
            }
            t->FreeBookmark(mark);
        }
        KeepPosition(const KeepPosition&) = delete;
        KeepPosition& operator=(const KeepPosition&) = delete;
    };
};
