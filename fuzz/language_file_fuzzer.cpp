// Fuzz target of the interface language files: the input is a language file in the program folder; the
// folder is scanned for languages as the main window does, the file's language is made active, which
// translates a form with one component of each kind the files name, and the forms' own language is made
// active again. Besides the sanitizers' findings it checks that the scan offers the file exactly when
// it is text whose header holds a usable identifier, and names it among the refusals when it is
// not text or has no identifier, that the language becomes the active one, and that going back
// to the forms' own language restores every string-table entry the file replaced.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

#include "IniFile.h"
#include "Paths.h"
#include "StringTable.h"
#include "tLanguageManager.h"

namespace {

constexpr int kFormsLanguage = 1049;

// A form as the program builds them: named components of the kinds a language file translates.
std::unique_ptr<QWidget> MakeForm() {
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("fmFuzz"));
    auto* column = new QVBoxLayout(form.get());
    auto add = [&](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        column->addWidget(w);
    };
    add(new QPushButton(QStringLiteral("OK"), form.get()), "btOk");
    add(new QLabel(QStringLiteral("Text"), form.get()), "lbText");
    add(new QGroupBox(QStringLiteral("Box"), form.get()), "gbBox");
    add(new QLineEdit(form.get()), "edText");
    add(new QPlainTextEdit(form.get()), "meText");
    auto* combo = new QComboBox(form.get());
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    add(combo, "cbList");
    auto* action = new QAction(QStringLiteral("Action"), form.get());
    action->setObjectName(QStringLiteral("acAction"));
    auto* menu = new QMenu(QStringLiteral("Menu"), form.get());
    menu->setObjectName(QStringLiteral("mnMenu"));
    menu->addAction(action);
    return form;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Forms want a widget application (the corpus replay test has its own).
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "language_file_fuzzer";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
    }
    static QTemporaryDir dir;
    // Language files are read from the program folder only.
    static const bool inFolder = (SetProgramPath(dir.filePath(QStringLiteral("tarvel"))), true);
    (void)inFolder;
    const QString file = dir.filePath(QStringLiteral("Fuzz.lng"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // The entries the file may replace, as they are before it is read.
    std::map<int, QString> before;
    for (const QString& line : TIniFile(file).ReadSectionValues(QStringLiteral("Strings"))) {
        bool ok = false;
        const int number = line.section(u'=', 0, 0).trimmed().toInt(&ok);
        if (ok) before.emplace(number, LoadStr(number));
    }

    const auto form = MakeForm();
    tLanguageManager& languages = tLanguageManager::Instance();
    languages.SetDefaultLanguageID(kFormsLanguage);
    languages.ScanForLangFiles(dir.path(), QStringLiteral("*.lng"));
    // A file that is no text is refused unread; one without an identifier is named as none.
    const bool text = TIniFile(file).IsText();
    const int id = text ? tLanguageManager::ReadLanguageID(file) : 0;
    if (languages.TakeRefusals().size() != (id == 0 ? 1 : 0)) std::abort();
    const bool offered = id > 0 && id != kFormsLanguage;
    if (languages.LanguageCount() != (offered ? 2 : 1)) std::abort();
    if (offered && (languages.LanguageIDs(1) != id || languages.IndexOfLanguageID(id) != 1)) std::abort();
    languages.LanguageNames(languages.LanguageCount() - 1);

    languages.SetLanguageID(languages.LanguageIDs(languages.LanguageCount() - 1));
    if (languages.LanguageID() != (offered ? id : kFormsLanguage)) std::abort();
    languages.Translate(form.get());
    languages.SetLanguageID(kFormsLanguage);
    if (languages.LanguageID() != kFormsLanguage) std::abort();
    for (const auto& [number, text] : before)
        if (LoadStr(number) != text) std::abort();
    // Within its bound and in the program folder, the file offered is never refused when made active.
    if (!languages.TakeRefusals().isEmpty()) std::abort();
    return 0;
}
