// Fuzz target of the rich-text reader: the input is read into a fresh document, which is written back
// and read again. Besides the sanitizers' findings it checks that what the writer makes reads without
// complaint and gives the same text.
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

#include "Exceptions.h"
#include "RtfReader.h"
#include "RtfWriter.h"

namespace {

QString Read(const QByteArray& rtf, QTextDocument& doc) {
    QTextCursor cursor(&doc);
    ReadRtf(rtf, cursor);
    return doc.toPlainText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // documents with pictures and fonts want a GUI application (the corpus replay test has its own)
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "rtf_fuzzer";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
    const QByteArray rtf(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    QString text;
    try {
        text = Read(rtf, doc);
    } catch (const EConvertError&) {
        return 0;  // not rich text at all
    }
    QTextDocument again;
    try {
        if (Read(WriteRtf(doc), again) != text) std::abort();
    } catch (const EConvertError&) {
        std::abort();
    }
    return 0;
}
