#pragma once
// The interface languages: entry 0 is the forms' own language, the others come from the language
// files of a folder. A language file is an ini file: its [Language] section names the language by
// its Windows identifier (ID=1033); every other section is a form by its object name, whose keys
// "component.property" give the texts of that form's components (Caption, Hint, Text, Items; "\n"
// breaks lines and list items); the section [Strings] replaces string-table entries by number. A form
// takes the sections of the forms it is made from before its own (a class TfmName's form is fmName):
// the sensor windows' common parts are translated once, under fmMeasureMDI.
// Making a language active translates every form as it is first shown (a form shown while it is being
// made, under another name, again once it is made), for the rest of the run, and
// loads Qt's own texts (standard buttons, file and input boxes) in that language.
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "IniFile.h"

class QTranslator;
class QWidget;

class tLanguageManager : public QObject {
    Q_OBJECT
public:
    static tLanguageManager& Instance();
    ~tLanguageManager() override;

    void SetDefaultLanguageID(int id);
    // Replaces the file entries by the language files matching mask directly in folder (no
    // subfolders), in name order; a file without a language identifier, or repeating one, is left out,
    // and one refused or without an identifier is named among the refusals.
    void ScanForLangFiles(const QString& folder, const QString& mask);

    int LanguageCount() const { return static_cast<int>(languages_.size()) + 1; }
    int LanguageIDs(int index) const;
    // The menu's name of a language: a file's language by the file's own name ("English" for
    // English.lng), the forms' own language by its name in itself ("Русский").
    QString LanguageNames(int index) const;
    QString LanguageFile(int index) const;
    // The entry of an identifier; 0 when no entry has it.
    int IndexOfLanguageID(int id) const;

    // Makes the language active: its string-table entries replace the built-in ones, the forms on
    // the screen are translated now and later forms when they are first shown, and Qt's translations
    // for the language replace the previous ones. An identifier missing from the list activates the
    // forms' own language.
    void SetLanguageID(int id);
    int LanguageID() const { return activeID_; }
    // The active language's conventions (dates in texts the program writes).
    QLocale Locale() const { return LocaleOfLanguageID(activeID_); }
    // The Qt translation files loaded for the active language, by path.
    QStringList QtTranslationFiles() const;
    // Before any language is made active (the start screen, before a chapter makes the stored one
    // active): Qt's own texts in the language of that identifier, as SetLanguageID would load them.
    void LoadQtTranslationsOf(int id);

    // Applies the active language's texts of the form's section to the form and its components.
    void Translate(QWidget* form);
    // The name the system gives a Windows language identifier ("English (United States)").
    static QString NameOfLanguageID(int id);
    // The name a language gives itself ("Русский"); NameOfLanguageID for one the program does not know.
    static QString OwnNameOfLanguageID(int id);
    // The locale of a Windows language identifier; the C locale for one the program does not know.
    static QLocale LocaleOfLanguageID(int id);
    // Reads the identifier from a language file's header; 0 when it has none. Raises as
    // ReadLanguageFile does.
    static int ReadLanguageID(const QString& fileName);
    // A language file lies in the program folder (after ".." and links) and is a regular file of at
    // most kMaxFileBytes; otherwise EFOpenError with the refusal, and nothing is read.
    static TIniFile ReadLanguageFile(const QString& fileName);
    static constexpr qint64 kMaxFileBytes = 16 << 20;
    // The refusals of language files since the last call: a file left out of the scan, or the active
    // language's file refused when it was read (the forms then keep their own language).
    QStringList TakeRefusals();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    tLanguageManager();
    struct Entry {
        int id;
        QString file;
    };
    void RestoreStrings();
    void Refuse(const QString& message);
    void LoadQtTranslations(const QLocale& locale);

    int defaultID_ = 1049;
    int activeID_ = 1049;
    std::vector<Entry> languages_;
    // The active language's texts: form name (lower case) -> "component.property" lines.
    QHash<QString, QStringList> forms_;
    std::vector<int> overridden_;
    bool filtering_ = false;
    std::vector<std::unique_ptr<QTranslator>> qtTranslators_;
    QStringList refusals_;
};
