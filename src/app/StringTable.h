#pragma once
// The program's string table: every user-visible text by number. The texts come from the files in
// resources/strings/ (compiled in); a language file may override single entries.
#include <QString>
#include <QStringList>

QString LoadStr(int id);
// Replaces one entry for the rest of the run (language files); an empty text restores the built-in.
void OverrideStr(int id, const QString& text);
// The built-in text of the entry a language file replaced with text; text itself where none did.
QString BuiltInStrOf(const QString& text);
// The active language's text of the entry whose built-in text is text (a text the sources write in the
// forms' own language); text itself where no entry has it.
QString ActiveStrOf(const QString& text);
// Counts the changes of the active texts (each OverrideStr), so a text worked out from them can be kept
// until the language changes.
unsigned StrGeneration();

// The entry with its "%s" and "%d" placeholders filled from args, in order.
QString LoadStrFmt(int id, const QStringList& args);
