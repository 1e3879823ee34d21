#include "tTypedCommandText.h"

#include <algorithm>

#include "Dialogs.h"

const char* const tTypedCommandText::kRefusal =
    "Введённый текст содержит управляющий символ и не может быть передан датчику.";

bool tTypedCommandText::HasControlCharacter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

bool tTypedCommandText::Accept(const QString& text) {
    if (!HasControlCharacter(text)) return true;
    MessageBox(QString::fromUtf8(kRefusal), QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR | MB_LAB_STYLE);
    return false;
}
