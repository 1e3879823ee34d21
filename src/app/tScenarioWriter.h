#pragma once
// Writing scenario files and the lines of the experiment list file, for the chooser's add, edit and
// delete operations.
#include <QString>
#include <QStringList>
#include <map>

#include "Experiment.h"

class TIniFile;

class tScenarioWriter {
public:
    // The list path of a new scenario: ".\scenario\" + at least three digits of the id + "scn.ini".
    static QString ScenarioFileName(int id);
    // One more than the largest of 1 and every id in the map.
    static int NewId(const std::map<int, tMyExperiment>& experiments);
    // Every name=value line of the list as a key of the section, in list order.
    static void WriteSection(TIniFile* ini, const QString& section, const QStringList& values);
    // Appends "id=path" to the list file (created when absent), keeping its other lines.
    static void AppendToList(const QString& listFile, int id, const QString& path);
    // Removes the first line of the list file whose id is the given one and returns its path; the
    // file is left as it is and an empty text returned when no line has that id.
    static QString RemoveFromList(const QString& listFile, int id);
};
