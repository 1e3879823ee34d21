#pragma once
// Text the user types for a device command goes out as typed, but a text holding a control character
// (a line break, a tab, any character below the blank, or DEL) is refused with a message: the sensor
// would take it as the end of the command or as a command of its own.
#include <QString>

class tTypedCommandText {
public:
    static bool HasControlCharacter(const QString& text);
    // True when the text may be sent; otherwise the user is told why not and false is returned.
    static bool Accept(const QString& text);
};
