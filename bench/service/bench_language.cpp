// Reading a language file when its language is made active: 2,500 to 50,000 lines in sections of 100
// keys (goal: a 25,000-line file in under 1 s, growing linearly with the file). Run on the offscreen
// platform:
//   QT_QPA_PLATFORM=offscreen build-rel/bench/service/bench_language
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tLanguageManager.h"

namespace {

void BM_ActivateLanguageFile(benchmark::State& state) {
    QTemporaryDir dir;
    const int lines = int(state.range(0));
    {
        QFile file(QDir(dir.path()).filePath(QStringLiteral("Big.lng")));
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the language file");
            return;
        }
        QByteArray text = "[Language]\r\nID=1033\r\n";
        for (int i = 0; i < lines; ++i) {
            if (i % 100 == 0) text += "[TfmForm" + QByteArray::number(i / 100) + "]\r\n";
            text += "Component" + QByteArray::number(i) + ".Caption=Text " + QByteArray::number(i) + "\r\n";
        }
        file.write(text);
    }
    tLanguageManager& manager = tLanguageManager::Instance();
    manager.ScanForLangFiles(dir.path(), QStringLiteral("*.lng"));
    for (auto _ : state) {
        manager.SetLanguageID(1033);
        manager.SetLanguageID(1049);  // back to the forms' own language, which reads nothing
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_ActivateLanguageFile)->Arg(2500)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
