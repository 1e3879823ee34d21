#pragma once
// A message box whose text is Russian (the forms' own language: a text no language file translates)
// speaks Russian whole whatever language is active, rather than an English caption and buttons over a
// Russian text.
#include <QString>

class QMessageBox;

// Whether the text's first letter is Cyrillic.
bool IsRussianText(const QString& text);
// The caption a box with that text shows: for a Russian text, the string table's own text of an entry
// a language file replaced with caption; caption itself otherwise.
QString BoxCaptionFor(const QString& text, const QString& caption);
// Gives the box's standard buttons Qt's Russian captions (from Qt's installed Russian translation) when
// its text is Russian and Qt's texts are not; nothing where that translation is not installed.
void SpeakBoxTextsLanguage(QMessageBox* box, const QString& text);
