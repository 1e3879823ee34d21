// Fuzz target of the scenario reader: the input is a scenario file, read into an experiment entry and
// then laid into the chooser's tree. Besides the sanitizers' findings it checks that a refused file
// raises only the program's own exception and that the tree holds every visible entry once.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "Exceptions.h"
#include "tExperimentTree.h"
#include "tScenarioReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader takes files: one file in a folder of the run's own, rewritten for every input.
    static QTemporaryDir dir;
    static const QString fileName = dir.filePath(QStringLiteral("scenario.ini"));
    {
        QFile f(fileName);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    std::map<int, tMyExperiment> map;
    map[0].ParentID = 1;
    try {
        tScenarioReader::LoadExperiment(map, 1, fileName);
    } catch (const Exception&) {
        // a refused scenario keeps what was read before the error
    }
    if (map.count(1) != 1 || map[1].ID != 1) std::abort();
    if (map[1].Sensors.size() > size_t(tScenarioReader::kMaxSensorCount)) std::abort();
    const auto nodes = tExperimentTree::Build(map);
    size_t visible = 0;
    for (const auto& entry : map) visible += entry.second.Visible;
    if (nodes.size() != visible) std::abort();
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].parent >= int(i)) std::abort();
    return 0;
}
