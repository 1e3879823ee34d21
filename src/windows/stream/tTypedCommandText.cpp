/*
 * Refuses typed text with a control character before it is sent; an empty text passes, since it
 * has no character that could match.
 */
#include "tTypedCommandText.h"

#include <algorithm>

#include "Dialogs.h"
#include "StringTable.h"

bool tTypedCommandText::HasControlCharacter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

bool tTypedCommandText::Accept(const QString& text) {
    if (!HasControlCharacter(text)) return true;
    MessageBox(LoadStr(6390), LoadStr(20000), MB_OK | MB_ICONERROR | MB_LAB_STYLE);
    return false;
}
