// Replays a committed fuzz corpus through its fuzz target's checks: no fuzzing, the same inputs every
// run. Compiled once and linked into each target's replay test; the test's environment names the
// corpus's folder in TARVEL_CORPUS.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(FuzzCorpus, EveryInputRunsCleanly) {
    const QString folder = qEnvironmentVariable("TARVEL_CORPUS");
    ASSERT_FALSE(folder.isEmpty()) << "TARVEL_CORPUS names no corpus folder";
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << "no corpus in " << folder.toStdString();
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray data = f.readAll();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())),
            0);
    }
}
