#pragma once
// A message box whose text is Russian (the forms' own language: a text no language file translates)
// speaks Russian whole whatever language is active, rather than an English caption and buttons over a
// Russian text.
#include <QString>
#include <QtGlobal>

class QFileDialog;
class QLocale;
class QMessageBox;

// Whether the text's first letter is Cyrillic.
bool IsRussianText(const QString& text);
// The caption a box with that text shows: for a Russian text, the string table's own text of an entry
// a language file replaced with caption; caption itself otherwise.
QString BoxCaptionFor(const QString& text, const QString& caption);
// Gives the box's standard buttons Qt's Russian captions (from Qt's installed Russian translation) when
// its text is Russian and Qt's texts are not; nothing where that translation is not installed.
void SpeakBoxTextsLanguage(QMessageBox* box, const QString& text);

// A file box's list speaks the interface language too: Qt writes the list's sizes and dates in the
// machine's conventions and its types in the machine's language (English in a lab's default setup),
// whatever language Qt's own texts of the box speak.

// The interface language the file boxes' lists follow; set along with Qt's translations.
void SetFileBoxLocale(const QLocale& locale);
// Gives the box its caption and its filters' names in the active language (the sources write them in
// the forms' own language, and the string table holds each; a name no entry holds stays as written),
// and the columns of its list as wide as their headers and texts; in Russian, also gives the box's
// list Russian sizes, types (a folder's "Папка", a file's type as the system's file types name it in
// Russian) and dates; in any other language the list keeps Qt's texts.
void SpeakFileBoxLanguage(QFileDialog* box);
// A filter list "Текстовые файлы (*.txt);;Все файлы (*.*)" with each filter's name in the active
// language, its patterns as they are.
QString FileBoxFilterInLanguage(const QString& filter);
// A file's size as a Russian list shows it: "12 байт", "2,93 КБ", "1,50 МБ" (by 1024).
QString RussianFileSize(qint64 bytes);
