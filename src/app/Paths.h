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
// A file that data names for opening or deleting (a scenario's program or document, a list's scenario
// file): a relative name is taken from the program folder, then ".." and links are resolved. Empty
// when the result lies outside the program folder; such a file is never opened or deleted.
QString InsideProgramFolder(const QString& name);
// The refusal shown for a file that lies outside the program folder.
QString OutsideProgramFolderText(const QString& name);
