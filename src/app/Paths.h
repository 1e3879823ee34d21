#pragma once
// The program folder: the executable's folder, where the settings file, the log, the language files
// and the stand-in driver libraries lie. Tests point it at a folder of their own.
#include <QString>

// The program's own path ("/opt/tarvel/tarvel"); files beside it share its base name.
QString ProgramPath();
QString ProgramFolder();
void SetProgramPath(const QString& path);
// The path with its extension replaced (or added): ChangeFileExt("/a/tarvel", ".cfg").
QString ChangeFileExt(const QString& path, const QString& ext);
// A file in the program folder.
QString ProgramFile(const QString& name);
