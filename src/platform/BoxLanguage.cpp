#include "BoxLanguage.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include "StringTable.h"

namespace {

// Qt's standard buttons' own texts, in the context Qt translates them in.
const char* const kButtonContext = "QPlatformTheme";

// Qt's Russian catalogue, read once; null where it is not installed.
const QTranslator* RussianQt() {
    static const QTranslator* russian = [] {
        auto* t = new QTranslator;
        if (t->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            return t;
        delete t;
        return static_cast<QTranslator*>(nullptr);
    }();
    return russian;
}

}  // namespace

bool IsRussianText(const QString& text) {
    for (const QChar c : text)
        if (c.isLetter()) return c.script() == QChar::Script_Cyrillic;
    return false;
}

QString BoxCaptionFor(const QString& text, const QString& caption) {
    return IsRussianText(text) ? BuiltInStrOf(caption) : caption;
}

void SpeakBoxTextsLanguage(QMessageBox* box, const QString& text) {
    if (!box || !IsRussianText(text)) return;
    const QTranslator* russian = RussianQt();
    if (!russian) return;
    struct Known {
        QMessageBox::StandardButton button;
        const char* source;
    };
    static const Known known[] = {{QMessageBox::Ok, "OK"},        {QMessageBox::Cancel, "Cancel"},
                                  {QMessageBox::Yes, "&Yes"},     {QMessageBox::No, "&No"},
                                  {QMessageBox::Abort, "Abort"},  {QMessageBox::Retry, "Retry"},
                                  {QMessageBox::Ignore, "Ignore"}};
    for (const Known& k : known)
        if (QAbstractButton* b = box->button(k.button)) {
            const QString own = russian->translate(kButtonContext, k.source);
            // (Russian already where the active language's catalogue is Russian)
            if (!own.isEmpty() && b->text() != own) b->setText(own);
        }
}
