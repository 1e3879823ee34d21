#pragma once
// A choice that changes what a window's measured values mean: a quantity, a channel's kind, a unit the
// sensor converts to. The values a run left stay in the meaning they were measured in and the window
// knows no conversion of them, so they are never shown under the new one: a choice made while the
// window holds measured points asks first and, agreed, clears them (the curves, and with them the
// table and the export made from them); kept, the list shows its former item again and the choice
// sends nothing.
#include <functional>

class QComboBox;
class TfmMeasureMDI;

namespace quantitychoice {

// The question asked before measured points go.
inline constexpr const char16_t* kQuestion = u"Измеренные значения будут удалены. Продолжить?";

// Runs chosen on the user's choice of an item in box (the window's own changes of the index run
// nothing), after the question when the choice changes the item while the window holds points.
void Connect(TfmMeasureMDI* window, QComboBox* box, std::function<void()> chosen);
// Whether the window may take a new meaning: true when it holds no measured point, or when the user
// agrees to lose them (they are cleared, the markers hidden, the readouts and the status line emptied).
bool MayChange(TfmMeasureMDI* window);

}  // namespace quantitychoice
