#pragma once
// Which measurement window a sensor's model code opens: the ordered dispatch table, tried from the
// top, then the two rules for codes that are not in it. Each row is the whole registration of its
// window class: the codes, the class with its constructor, and the condition.
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;
class TfmMeasureMDI;

// What must hold besides the code for a row to win.
enum class tWindowCondition {
    None,
    DateWithoutDot,   // the row's date text has no "."
    DateWithDot,      // the row's date text has a "."
    ZorvikBox,        // the row's device identifies itself as "Zorvik-Box"
    MultiSensorRule,  // characters 2..4 of the code are not an integer (any code)
    AnyCode,          // the last resort (any code)
};

struct tSensorWindowRow {
    QStringList Codes;  // empty for the two rules
    QString ClassName;
    tWindowCondition Condition = tWindowCondition::None;
    // Constructs the window of the class, with the main window as owner.
    TfmMeasureMDI* (*Create)(QWidget* owner) = nullptr;
};

class tSensorWindowTable {
public:
    // Every row, in the order they are tried.
    static const std::vector<tSensorWindowRow>& Rows();
    // The row that a code opens: dateText is the row's date column, deviceName the identification name
    // of the row's device (empty when there is none). Every code has a row.
    static const tSensorWindowRow& Choose(const QString& code, const QString& dateText,
                                          const QString& deviceName);
    // Characters 2 to 4 of the code as a decimal integer, -1 when they are none.
    static int CodeNumber(const QString& code);
};
