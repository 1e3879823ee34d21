// Fuzz target of the experiment list: the input is a chapter's list file in a program folder that holds
// a few scenarios (a group, two experiments, a hidden one, a broken one, one in a folder two levels
// down), and the chapter is read as the chooser reads it, paths resolved without regard to letter case,
// and laid into the chooser's tree. Besides the sanitizers' findings it checks that every usable entry
// names an existing file, that each list entry is either used or named as a problem, that problems name
// lines of the file in order, that the tree holds every visible experiment once, below its parent, and
// that a list written in UTF-8 is refused whole.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "Cp1251.h"
#include "Exceptions.h"
#include "Paths.h"
#include "StringList.h"
#include "tExperimentTree.h"
#include "tScenarioReader.h"

namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(bytes);
}

// The program folder with its scenarios, made once per run.
const QString& Folder() {
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString p = dir.path();
        SetProgramPath(p + QStringLiteral("/tarvel"));
        Write(p + QStringLiteral("/scenario/100scn.ini"),
              "[General]\r\nID=100\r\nParentID=-1\r\nName=Group\r\n");
        Write(p + QStringLiteral("/scenario/101scn.ini"),
              "[General]\r\nParentID=100\r\nName=One\r\nSensorCount=1\r\n[Sensor0]\r\nName=T045\r\nID=0\r\n"
              "Min=0\r\nMax=100\r\n[Sensor0_Params]\r\nRange=1\r\n");
        Write(p + QStringLiteral("/scenario/102scn.ini"),
              "[General]\r\nParentID=100\r\nName=Two\r\nSensorCount=2\r\n[Sensor0]\r\nName=V347\r\n"
              "AltSensor=Alt\r\n[Alt]\r\nName=V348\r\n[Sensor1]\r\nName=D012\r\nFreq=1000\r\n");
        Write(p + QStringLiteral("/scenario/hidden.ini"),
              "[General]\r\nName=Hidden\r\nVisible=0\r\nSensorCount=0\r\n");
        Write(p + QStringLiteral("/scenario/broken.ini"), "Name=No general section\r\n");
        Write(p + QStringLiteral("/Chapter/Deep/Er/103SCN.INI"),
              "[General]\r\nParentID=103\r\nName=Deep\r\nSensorCount=1\r\n[Sensor0]\r\nName=F547\r\n");
        return p;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString& folder = Folder();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString listFile = folder + QStringLiteral("/experiments.txt");
    Write(listFile, bytes);
    // A list written in UTF-8 is refused whole, by both readers, with the encoding named.
    if (cp1251::LooksLikeUtf8(bytes)) {
        std::map<int, tMyExperiment> none;
        std::vector<tScenarioReader::ListProblem> noProblems;
        for (int reader = 0; reader < 2; ++reader) {
            try {
                if (reader == 0)
                    tScenarioReader::ReadList(listFile, folder, &noProblems);
                else
                    tScenarioReader::ReadChapter(listFile, folder, none, noProblems);
                std::abort();
            } catch (const EFOpenError& e) {
                if (!e.Message().contains(QStringLiteral("UTF-8"))) std::abort();
            }
        }
        if (!none.empty() || !noProblems.empty()) std::abort();
        return 0;
    }
    const qsizetype lineCount = strlist::SplitLines(cp1251::Decode(bytes)).size();

    std::vector<tScenarioReader::ListProblem> listProblems;
    const std::vector<tScenarioReader::ListEntry> entries =
        tScenarioReader::ReadList(listFile, folder, &listProblems);
    std::map<int, tMyExperiment> experiments;
    std::vector<tScenarioReader::ListProblem> problems;
    tScenarioReader::ReadChapter(listFile, folder, experiments, problems);

    std::set<int> ids;
    for (const auto& entry : entries) {
        if (entry.id == -1 || entry.line < 1 || entry.line > lineCount) std::abort();
        if (!QFileInfo(tScenarioReader::ResolvePath(folder, entry.path)).isFile()) std::abort();
        if (!QFileInfo(tScenarioReader::ScenarioPath(folder, entry.path)).isFile()) std::abort();
        ids.insert(entry.id);
    }
    // Every entry is either the one used for its id or a problem; so is every other line with text.
    if (problems.size() != listProblems.size() + entries.size() - experiments.size()) std::abort();
    for (size_t i = 0; i < problems.size(); ++i) {
        if (problems[i].line < 1 || problems[i].line > lineCount || problems[i].text.isEmpty()) std::abort();
        if (i > 0 && problems[i].line < problems[i - 1].line) std::abort();
    }
    size_t visible = 0;
    for (const auto& [id, e] : experiments) {
        if (e.ID != id || !ids.count(id) || e.ParentID == id) std::abort();
        if (e.Sensors.size() > size_t(tScenarioReader::kMaxSensorCount)) std::abort();
        visible += e.Visible;
    }
    const auto nodes = tExperimentTree::Build(experiments);
    if (nodes.size() != visible) std::abort();
    std::set<int> placed;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].parent >= int(i) || !placed.insert(nodes[i].id).second) std::abort();
        if (!experiments.count(nodes[i].id)) std::abort();
    }
    return 0;
}
