#pragma once
// The kind of voltage (or current) a sensor measures, told by a letter in its "VOLTAGE" command and
// reply and in a scenario's "Voltage" key: "D" for direct, item 0 of a window's choice, and "A" for
// alternating, item 1.
#include <QString>

class QComboBox;

class tVoltageKind {
public:
    // The item of a letter: 0 for "D", 1 for "A", -1 for any other text.
    static int Item(const QString& letter);
    // "VOLTAGE=D" or "VOLTAGE=A" for an item; empty for any other item.
    static QString Command(int item);
    // Selects the item of a one-character reply; raises "Invalid voltage response" for any other
    // character. A reply of another length selects nothing.
    static void Select(QComboBox* box, const QString& reply);
};
