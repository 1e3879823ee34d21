#include "tLanguageManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTranslator>
#include <QWidget>
#include <optional>
#include <utility>

#include "BoxLanguage.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "LogFile.h"
#include "Paths.h"
#include "StringTable.h"
#include "TValueListEditor.h"
#include "TextFile.h"
#include "Tsp_XYPlot.h"

namespace {

// True the first time a name (in any letter case) is met.
bool Unseen(QSet<QString>& seen, const QString& name) {
    const QString key = name.toLower();
    if (seen.contains(key)) return false;
    seen.insert(key);
    return true;
}

const QString kHeader = QStringLiteral("Language");
const QString kStrings = QStringLiteral("Strings");
const char* const kTranslatedProperty = "tarvelLanguage";
// Qt's catalogues of the modules the program uses: standard buttons and boxes, the video player, the
// serial ports.
const char* const kQtCatalogues[] = {"qtbase", "qtmultimedia", "qtserialport"};

// "\n" breaks lines, "\t" is a tab and "\\" a backslash; the files hold one line per key.
QString Unescape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[++i];
        if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if (next == u'\\')
            out += u'\\';
        else
            out += c, out += next;
    }
    return out;
}

void SetCaption(QObject* target, const QString& text) {
    if (auto* action = qobject_cast<QAction*>(target)) {
        // A tip that only repeats the caption (an action without a hint of its own) follows it.
        const bool tipIsCaption = action->toolTip() == QString(action->text()).remove(u'&');
        action->setText(text);
        if (tipIsCaption) action->setToolTip(QString(text).remove(u'&'));
    } else if (auto* menu = qobject_cast<QMenu*>(target))
        menu->setTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(target))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(target))
        group->setTitle(text);
    else if (auto* widget = qobject_cast<QWidget*>(target))
        widget->setWindowTitle(text);
}

void SetText(QObject* target, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->setText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(target))
        memo->setPlainText(text);
    else
        SetCaption(target, text);
}

void SetHint(QObject* target, const QString& text) {
    if (auto* action = qobject_cast<QAction*>(target)) {
        // The tip of the action's tool buttons too.
        action->setStatusTip(text);
        action->setToolTip(text);
    } else if (auto* widget = qobject_cast<QWidget*>(target)) {
        widget->setToolTip(text);
        widget->setStatusTip(text);
    }
}

void SetProperty(QObject* target, const QString& property, const QString& value) {
    const QString p = property.toLower();
    if (p == QLatin1String("caption")) {
        SetCaption(target, value);
    } else if (p == QLatin1String("text")) {
        SetText(target, value);
    } else if (p == QLatin1String("hint")) {
        SetHint(target, value);
    } else if (p == QLatin1String("items")) {
        if (auto* box = qobject_cast<QComboBox*>(target)) {
            const QStringList items = value.split(u'\n');
            if (items.size() == box->count()) {
                // The same list in other words: each item keeps its place, its data and the choice
                // shown (none, while the device has not told its state), and no choice is reported.
                for (int i = 0; i < box->count(); ++i) box->setItemText(i, items[i]);
            } else {
                box->clear();
                box->addItems(items);
            }
        }
    } else {
        // Any other property the component has under that name.
        const QByteArray name = property.toLatin1();
        if (target->metaObject()->indexOfProperty(name.constData()) >= 0) target->setProperty(name, value);
    }
}

// Whether a component is the form's own, not a part of another form inside it (a sensor window in the
// main window's area, a dialog the form owns): each form takes its own section's texts. A menu of the
// form's (a pop-up window) is the form's own.
bool OwnComponent(const QObject* form, const QObject* component) {
    for (const QObject* p = component->parent(); p && p != form; p = p->parent()) {
        if (!p->isWidgetType()) continue;
        const auto* w = static_cast<const QWidget*>(p);
        if ((w->isWindow() && !qobject_cast<const QMenu*>(w)) || qobject_cast<const QMdiSubWindow*>(w))
            return false;
    }
    return true;
}

struct KnownLanguage {
    int id;
    QLocale::Language language;
    QLocale::Territory territory;
};

const KnownLanguage kKnown[] = {
    {1049, QLocale::Russian, QLocale::Russia},         {1033, QLocale::English, QLocale::UnitedStates},
    {2057, QLocale::English, QLocale::UnitedKingdom},  {1031, QLocale::German, QLocale::Germany},
    {1036, QLocale::French, QLocale::France},          {3082, QLocale::Spanish, QLocale::Spain},
    {1034, QLocale::Spanish, QLocale::Spain},          {1040, QLocale::Italian, QLocale::Italy},
    {1058, QLocale::Ukrainian, QLocale::Ukraine},      {1059, QLocale::Belarusian, QLocale::Belarus},
    {1087, QLocale::Kazakh, QLocale::Kazakhstan},      {1045, QLocale::Polish, QLocale::Poland},
    {1029, QLocale::Czech, QLocale::CzechRepublic},    {1091, QLocale::Uzbek, QLocale::Uzbekistan},
    {1068, QLocale::Azerbaijani, QLocale::Azerbaijan}, {1079, QLocale::Georgian, QLocale::Georgia},
    {1067, QLocale::Armenian, QLocale::Armenia},       {1063, QLocale::Lithuanian, QLocale::Lithuania},
    {1062, QLocale::Latvian, QLocale::Latvia},         {1061, QLocale::Estonian, QLocale::Estonia},
    {1055, QLocale::Turkish, QLocale::Turkey},         {2052, QLocale::Chinese, QLocale::China},
    {1041, QLocale::Japanese, QLocale::Japan},         {1043, QLocale::Dutch, QLocale::Netherlands},
};

}  // namespace

tLanguageManager::tLanguageManager() = default;

tLanguageManager::~tLanguageManager() = default;

tLanguageManager& tLanguageManager::Instance() {
    static tLanguageManager* manager = new tLanguageManager;
    return *manager;
}

void tLanguageManager::SetDefaultLanguageID(int id) {
    defaultID_ = id;
}

TIniFile tLanguageManager::ReadLanguageFile(const QString& fileName) {
    const QString inside = InsideProgramFolder(fileName);
    if (inside.isEmpty()) throw EFOpenError(OutsideProgramFolderText(fileName));
    TIniFile file(inside, textfile::ReadBounded(inside, kMaxFileBytes));
    if (!file.IsText()) throw EFOpenError(TIniFile::NotTextMessage(fileName));
    return file;
}

int tLanguageManager::ReadLanguageID(const QString& fileName) {
    const TIniFile file = ReadLanguageFile(fileName);
    const int id = file.ReadInteger(kHeader, QStringLiteral("ID"), 0);
    return id > 0 && id <= 0xFFFF ? id : 0;
}

void tLanguageManager::Refuse(const QString& message) {
    LogLine(message);
    refusals_.append(message);
}

QStringList tLanguageManager::TakeRefusals() {
    return std::exchange(refusals_, QStringList());
}

void tLanguageManager::ScanForLangFiles(const QString& folder, const QString& mask) {
    languages_.clear();
    const QDir dir(folder);
    for (const QString& name : dir.entryList({mask}, QDir::Files | QDir::Readable, QDir::Name)) {
        const QString path = dir.absoluteFilePath(name);
        // A file left out is named with what the menu then offers.
        const QString leftOut = LoadStr(6193);
        int id = 0;
        try {
            id = ReadLanguageID(path);
        } catch (const Exception& e) {
            Refuse(e.Message() + leftOut);
            continue;
        }
        if (id == 0) {
            Refuse(LoadStr(6194).arg(path) + leftOut);
            continue;
        }
        if (id == defaultID_) continue;
        bool repeated = false;
        for (const Entry& e : languages_) repeated = repeated || e.id == id;
        if (!repeated) languages_.push_back({id, path});
    }
}

int tLanguageManager::LanguageIDs(int index) const {
    if (index <= 0 || index > static_cast<int>(languages_.size())) return defaultID_;
    return languages_[static_cast<size_t>(index - 1)].id;
}

QString tLanguageManager::LanguageNames(int index) const {
    // A language file names its language by its own file name (English.lng); the forms' own language
    // goes by its name in that language.
    const QString file = LanguageFile(index);
    if (!file.isEmpty()) return QFileInfo(file).completeBaseName();
    return OwnNameOfLanguageID(LanguageIDs(index));
}

QString tLanguageManager::LanguageFile(int index) const {
    if (index <= 0 || index > static_cast<int>(languages_.size())) return QString();
    return languages_[static_cast<size_t>(index - 1)].file;
}

int tLanguageManager::IndexOfLanguageID(int id) const {
    for (int i = 0; i < LanguageCount(); ++i)
        if (LanguageIDs(i) == id) return i;
    return 0;
}

QString tLanguageManager::NameOfLanguageID(int id) {
    for (const KnownLanguage& k : kKnown)
        if (k.id == id)
            return QLocale::languageToString(k.language) + QStringLiteral(" (") +
                   QLocale::territoryToString(k.territory) + u')';
    return QStringLiteral("Language %1").arg(id);
}

QString tLanguageManager::OwnNameOfLanguageID(int id) {
    for (const KnownLanguage& k : kKnown)
        if (k.id == id) {
            const QString name = QLocale(k.language, k.territory).nativeLanguageName();
            if (!name.isEmpty()) return name.left(1).toUpper() + name.mid(1);
        }
    return NameOfLanguageID(id);
}

QLocale tLanguageManager::LocaleOfLanguageID(int id) {
    for (const KnownLanguage& k : kKnown)
        if (k.id == id) return QLocale(k.language, k.territory);
    return QLocale::c();
}

void tLanguageManager::LoadQtTranslationsOf(int id) {
    if (qApp) LoadQtTranslations(LocaleOfLanguageID(id));
}

void tLanguageManager::LoadQtTranslations(const QLocale& locale) {
    for (const auto& translator : qtTranslators_) QCoreApplication::removeTranslator(translator.get());
    qtTranslators_.clear();
    SetFileBoxLocale(locale);
    // Qt's own texts are English: other languages take them from the installed catalogues.
    if (locale.language() == QLocale::English || locale.language() == QLocale::C) return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : kQtCatalogues) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(locale, QString::fromLatin1(catalogue), QStringLiteral("_"), folder)) continue;
        QCoreApplication::installTranslator(translator.get());
        qtTranslators_.push_back(std::move(translator));
    }
}

QStringList tLanguageManager::QtTranslationFiles() const {
    QStringList files;
    for (const auto& translator : qtTranslators_) files.append(translator->filePath());
    return files;
}

void tLanguageManager::RestoreStrings() {
    for (int id : overridden_) OverrideStr(id, QString());
    overridden_.clear();
}

void tLanguageManager::SetLanguageID(int id) {
    const int index = IndexOfLanguageID(id);
    activeID_ = LanguageIDs(index);
    forms_.clear();
    RestoreStrings();
    const QString fileName = LanguageFile(index);
    std::optional<TIniFile> read;
    if (!fileName.isEmpty()) {
        try {
            read.emplace(ReadLanguageFile(fileName));
        } catch (const Exception& e) {
            // Changed since the scan: the forms keep their own language.
            Refuse(e.Message() + LoadStr(6195).arg(OwnNameOfLanguageID(defaultID_)));
            activeID_ = defaultID_;
        }
    }
    if (read) {
        const TIniFile& file = *read;
        // One pass over each section: a key's first line gives its text, as a lookup by key would,
        // and a section named again is the first one of that name.
        QSet<QString> seenSections;
        for (const QString& section : file.ReadSections()) {
            if (section.compare(kHeader, Qt::CaseInsensitive) == 0) continue;
            if (!Unseen(seenSections, section)) continue;
            QStringList lines;
            QSet<QString> seenKeys;
            for (const QString& line : file.ReadSectionValues(section))
                if (Unseen(seenKeys, line.left(line.indexOf(u'=')))) lines.append(line);
            if (section.compare(kStrings, Qt::CaseInsensitive) == 0) {
                for (const QString& line : lines) {
                    bool ok = false;
                    const int number = line.section(u'=', 0, 0).trimmed().toInt(&ok);
                    if (!ok) continue;
                    OverrideStr(number, Unescape(line.section(u'=', 1)));
                    overridden_.push_back(number);
                }
                continue;
            }
            QStringList& form = forms_[section.toLower()];
            form.append(lines);
        }
    }
    if (qApp) LoadQtTranslations(Locale());
    if (!filtering_ && qApp) {
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) Translate(w);
    // The plots open now show their axes' captions in the new language at once, and the value lists
    // their own keys (the quantities they name as the axes do).
    if (qApp)
        for (QWidget* w : QApplication::allWidgets())
            if (qobject_cast<Tsp_XYPlot*>(w) || qobject_cast<TValueListEditor*>(w)) {
                QEvent changed(QEvent::LanguageChange);
                QCoreApplication::sendEvent(w, &changed);
            }
}

void tLanguageManager::Translate(QWidget* form) {
    if (!form || form->objectName().isEmpty()) return;
    form->setProperty(kTranslatedProperty, activeID_);
    // A form takes the texts of the forms it is made from, the most general first, then its own: every
    // sensor window those of the sensor windows' common form. The form of a class TfmName is fmName.
    QStringList sections;
    for (const QMetaObject* m = form->metaObject(); m; m = m->superClass()) {
        const QString name = QString::fromLatin1(m->className());
        if (name.startsWith(QLatin1String("Tfm"))) sections.prepend(name.mid(1));
    }
    sections.append(form->objectName());
    sections.removeDuplicates();
    for (const QString& section : sections) {
        const auto it = forms_.constFind(section.toLower());
        if (it == forms_.constEnd()) continue;
        for (const QString& line : *it) {
            const qsizetype eq = line.indexOf(u'=');
            const QString key = line.left(eq);
            const QString value = Unescape(line.mid(eq + 1));
            const qsizetype dot = key.lastIndexOf(u'.');
            const QString component = dot < 0 ? QString() : key.left(dot);
            const QString property = key.mid(dot + 1);
            if (component.isEmpty() || component.compare(section, Qt::CaseInsensitive) == 0) {
                SetProperty(form, property, value);
                continue;
            }
            // Every component of that name: a part each page of the form makes under one name (a
            // chart's tool buttons) takes the text on each page.
            for (QObject* target : form->findChildren<QObject*>(component))
                if (OwnComponent(form, target)) SetProperty(target, property, value);
        }
    }
}

bool tLanguageManager::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        const bool form = w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (form && w->property(kTranslatedProperty).toInt() != activeID_) {
            Translate(w);
            // A form that its base class's constructor shows has not its own name yet (a sensor
            // window shows in its frame before its model's constructor names it and makes its
            // components): once the construction has ended it is translated under the name it then
            // has.
            const QString shownAs = w->objectName();
            QMetaObject::invokeMethod(
                this,
                [this, late = QPointer<QWidget>(w), shownAs] {
                    if (late && late->objectName() != shownAs) Translate(late);
                },
                Qt::QueuedConnection);
        }
    }
    return false;
}
