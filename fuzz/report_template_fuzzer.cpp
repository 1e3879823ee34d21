// Fuzz target of the report template: the input is the template file a scenario names, loaded into the
// report's editor as the report window loads it, and the experiment, user and date placeholders are
// filled in. Besides the sanitizers' findings it checks that a refused file raises only the program's
// own exception and leaves the editor as it was, that a loaded one shows the text its rich text holds,
// that no placeholder is left as a word of its own once filled in, that a text without a
// placeholder's sign stays as it was, and that the text streamed into the loaded page and a picture
// inserted there are fitted to the page's text width, whatever page sizes the file states.
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "Exceptions.h"
#include "RtfPage.h"
#include "RtfReader.h"
#include "TJvRichEdit.h"
#include "TfrReport.h"

namespace {

const char* const kPlaceholders[] = {"%EXPERIMENT%", "%USER%", "%DATE%"};
// Values of letters only: a filled-in value cannot make a placeholder beside it a word of its own.
const char* const kValues[] = {"Опыт", "Ученик", "Дата"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The editor is a widget (the corpus replay test has its own application).
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "report_template_fuzzer";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        // Qt keeps the fonts the text was laid out with in a cache of its own that only the
        // application's end frees: the cache is made now and the application deleted at exit before
        // it, so no font is left allocated.
        QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("x"));
        std::atexit([] { delete QCoreApplication::instance(); });
    }
    static QTemporaryDir dir;
    static const QString fileName = dir.filePath(QStringLiteral("Template.rtf"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile f(fileName);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(bytes);
    }

    TJvRichEdit editor(nullptr);
    editor.setPlainText(QStringLiteral("before"));
    try {
        editor.LoadRtf(fileName);
    } catch (const Exception&) {
        if (editor.toPlainText() != QLatin1String("before")) std::abort();
        return 0;
    }
    QTextDocument alone;
    QTextCursor cursor(&alone);
    ReadRtf(bytes, cursor);
    const QString loaded = editor.toPlainText();
    if (loaded != alone.toPlainText()) std::abort();

    for (size_t i = 0; i < std::size(kPlaceholders); ++i)
        TfrReport::ReplacePlaceholder(&editor, QString::fromLatin1(kPlaceholders[i]),
                                      QString::fromUtf8(kValues[i]));
    for (const char* p : kPlaceholders)
        if (!editor.document()->find(QString::fromLatin1(p), 0, QTextDocument::FindWholeWords).isNull())
            std::abort();
    if (!loaded.contains(u'%') && editor.toPlainText() != loaded) std::abort();

    // Inserted into the loaded page as a processing page, a plot or a photo is: the same rich text
    // streamed in at the end, then a picture wider than any page, which is fitted to the page's text.
    editor.moveCursor(QTextCursor::End);
    try {
        editor.InsertRtfAtSelection(bytes);
    } catch (const Exception&) {
    }
    QImage wide(20000, 1, QImage::Format_RGB32);
    wide.fill(Qt::white);
    editor.moveCursor(QTextCursor::End);
    editor.InsertImage(wide);
    const double limit = editor.PageTextWidth();
    if (!(limit >= 1440 / 15.0 && limit <= RtfPage::kMaxTwips / 15.0)) std::abort();
    const QTextImageFormat inserted = editor.textCursor().charFormat().toImageFormat();
    if (inserted.isValid() && !(inserted.width() > 0 && inserted.width() <= limit + 1e-6)) std::abort();
    return 0;
}
