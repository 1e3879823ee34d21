// Fuzz target of the processing set-up's save: the input is a scenario file, read as the chooser's edit
// operation reads it, loaded into the set-up dialog and saved back into the file (its processing
// sections, the editing mode's rows among them). Besides the sanitizers' findings it checks that what
// the save wrote reads back without complaint, and that loading and saving it again changes no byte:
// every key, row and cell the set-up writes comes back as it was written.
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "Dialogs.h"
#include "Exceptions.h"
#include "TField.h"
#include "TJvMemoryData.h"
#include "TfmProcessSetup.h"
#include "tScenarioReader.h"

namespace {

void Write(const QString& fileName, const QByteArray& bytes) {
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(bytes);
}

QByteArray Read(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) std::abort();
    return f.readAll();
}

// The file loaded into a fresh dialog and saved back into itself; the dialog's edit-mode rows as text.
QByteArray LoadAndSave(const QString& fileName, const tMyExperiment& experiment, QStringList& rows) {
    TfmProcessSetup dialog(nullptr);
    dialog.LoadExperiment(experiment);
    dialog.SaveToIni(fileName);
    TJvMemoryData& table = *dialog.jvmdTable;
    rows.clear();
    for (int n = 0; n < table.RecordCount(); ++n)
        for (int i = 0; i < table.FieldCount(); ++i) rows << table.Fields(i)->TextOf(table.StoredValue(n, i));
    return Read(fileName);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The dialog is a widget (the corpus replay test has its own application).
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "setup_save_fuzzer";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        // Qt keeps the fonts the text was laid out with in a cache of its own that only the
        // application's end frees: the cache is made now and the application deleted at exit before
        // it, so no font is left allocated.
        QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("x"));
        std::atexit([] { delete QCoreApplication::instance(); });
    }
    // Boxes the dialog might show take their default button.
    ScriptedAnswerer answers;
    static QTemporaryDir dir;
    static const QString fileName = dir.filePath(QStringLiteral("scn.ini"));
    Write(fileName, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    auto read = [](const QString& file) {
        std::map<int, tMyExperiment> experiments;
        tScenarioReader::LoadExperiment(experiments, 1, file);
        return experiments[1];
    };
    tMyExperiment experiment;
    try {
        experiment = read(fileName);
    } catch (const Exception&) {
        return 0;  // refused: the chooser does not edit it
    }
    QStringList rows, again;
    QByteArray saved, resaved;
    try {
        saved = LoadAndSave(fileName, experiment, rows);
    } catch (const Exception&) {
        return 0;  // a save refused with the program's own message
    }
    // A control character inside a value of the given file (a line break excepted) is written escaped
    // ("\xNN"), which reads back as that text: from then on the file is the set-up's own, and it is
    // the round trip of that one which must change nothing.
    const bool controlInValue = std::any_of(data, data + size, [](uint8_t c) {
        return c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A;
    });
    // The set-up's own file reads back and saves unchanged.
    try {
        resaved = LoadAndSave(fileName, read(fileName), again);
        if (controlInValue) {
            saved = resaved;
            rows = again;
            again.clear();
            resaved = LoadAndSave(fileName, read(fileName), again);
        }
    } catch (const Exception&) {
        std::abort();
    }
    if (resaved != saved || again != rows) std::abort();
    return 0;
}
