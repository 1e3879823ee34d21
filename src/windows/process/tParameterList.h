#pragma once
// A parameter list: a name column and a value column, filled from "name=value" lines.
#include <QStringList>

class TValueListEditor;

class tParameterList {
public:
    // The titles "Параметр" and "Значение"; a value is edited on a double click, F2 or a typed key.
    static void SetUp(TValueListEditor* list);
    // A row for each line: "name=value", or a line without '=' as a name with an empty value.
    static void Fill(TValueListEditor* list, const QStringList& lines);
};
