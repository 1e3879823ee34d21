// The largest scenario a person may choose: 100 charts of 1,000 curve types each (900,000 lines of
// charts, 31 MB) with a sensor and a table, chosen in the real program as a person does (the built
// program, in a copy of its program folder, offscreen, with a simulated hub whose V647 the scenario
// names): the start-up's chooser opens, the sensor is ticked and the scenario chosen. Timed from the
// chooser's showing until the program, its chosen scenario's windows made, has nothing left to do
// (the sensor's tick included), taken from the program's log (`-LOG`). Counters: `idle_pct`, the share
// of one core the program takes while it idles afterwards (10 s, measured as the difference of two
// runs, one idling and one not, without the log), and `shipped_idle_pct`, the same with a scenario of
// one chart (as a shipped one). Goals: the choice within 2 s on an idle machine; idling within 2 % of
// a core, as with a shipped scenario. Run once by the tests, the scenario holds 10 charts of 10 curve
// types and the idle spell is half a second.
// Release build: QT_QPA_PLATFORM=offscreen build-rel/bench/startup/bench_choose_charts
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "BenchOnce.h"
#include "ChartScenario.h"
#include "ProgramRun.h"

namespace {

const int kIdleMs = BenchOnce() ? 500 : 10000;

QByteArray Scenario(int charts, int functions) {
    return "[General]\r\nName=Charts\r\nSensorCount=1\r\n[Sensor0]\r\nName=V647\r\nFreq=10000\r\n"
           "[Process]\r\ntsTable.TabVisible=TRUE\r\ntsChart.TabVisible=TRUE\r\n" +
           ChartLines(charts, functions, "N", "_V647") +
           "[Table]\r\nFieldCount=2\r\nField0_Name=N\r\nField0_Type=AUTOINC\r\nField0_Visible=TRUE\r\n"
           "Field1_Name=_V647\r\nField1_Type=FLOAT\r\nField1_Visible=TRUE\r\n";
}

// A hub of one V647 at port 0, the stand-in driver's device file.
const char* const kHub =
    "[device]\nid = 4097\ntransport = ftdi\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = V647\nserial = 00000010\nwave = count\ndecimals = 0\nfreq = 10000\n"
    "min_freq = 1000\n"
    "[sensor]\nport = 1\nstate = NULL\n[sensor]\nport = 2\nstate = NULL\n[sensor]\nport = 3\nstate = NULL\n";

bool Write(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The times of day (ms) of the log's script lines, in order, with their texts.
std::vector<std::pair<double, QString>> ScriptLines(const QString& log) {
    QFile f(log);
    std::vector<std::pair<double, QString>> lines;
    if (!f.open(QIODevice::ReadOnly)) return lines;
    static const QRegularExpression line(QStringLiteral(R"((\d\d):(\d\d):(\d\d)\.(\d+) Script: (.*))"));
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QRegularExpressionMatch m = line.match(QString::fromLatin1(raw.trimmed()));
        if (!m.hasMatch()) continue;
        const double ms =
            ((m.captured(1).toInt() * 60 + m.captured(2).toInt()) * 60 + m.captured(3).toInt()) * 1000.0 +
            m.captured(4).toInt();
        lines.emplace_back(ms, m.captured(5));
    }
    return lines;
}

class Program {
public:
    // The program folder laid with the hub and the scenario; an error's text, or none.
    std::string Lay(const QByteArray& scenario) {
        if (!folder_.isValid() || !runtime_.isValid()) return "no temporary folder";
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (std::string error = LayProgramFolder(TARVEL_PROGRAM_FOLDER, folder_.path().toStdString());
            !error.empty())
            return error;
        QFile::remove(Path("libftd2xx.so"));
        if (!QFile::copy(QStringLiteral(TARVEL_STANDIN_FTDI), Path("libftd2xx.so")) ||
            !QDir(folder_.path()).mkpath(QStringLiteral("scenario")) ||
            !Write(Path("tarvel.cfg"),
                   "Timeout=300\r\nUseFTDI=1\r\nUseCDC=0\r\nExperimentsListFile1=experiments1.txt\r\n") ||
            !Write(Path("tarvel-sim.txt"), kHub) ||
            !Write(Path("experiments1.txt"), "7=scenario\\007scn.ini\r\n") ||
            !Write(Path("scenario/007scn.ini"), scenario))
            return "cannot lay out the program's files";
        return {};
    }

    // One run: the chooser answered, the window waited for, then `idleMs` of idling before the end.
    Outcome Run(int idleMs, bool log) {
        QFile::remove(Path("tarvel.log"));
        const QByteArray script =
            "0 wait chooser\n+0 check 0\n+0 experiment 7\n"
            "+0 wait idle\n+" +
            QByteArray::number(idleMs) + " quit\n";
        if (!Write(Path("script.txt"), script)) return {false, "cannot write the script"};
        std::vector<std::string> arguments{"-ID:1"};
        if (log) arguments.push_back("-LOG");
        return Start(Path("tarvel").toStdString(), arguments, folder_.path().toStdString(),
                     {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime_.path().toStdString(),
                      "TARVEL_TEST_ANSWERS=", "TARVEL_TEST_SCRIPT=" + Path("script.txt").toStdString()});
    }

    // The choice's time from the logged run: from the chooser's showing to the program idle with the
    // chosen scenario's windows, the sensor's tick included. Negative when the log does not tell.
    double ChoiceMs() const {
        const auto lines = ScriptLines(Path("tarvel.log"));
        double opened = -1, checked = -1, idle = -1;
        for (const auto& [ms, text] : lines) {
            if (text.contains(QLatin1String("wait chooser: met"))) opened = ms;
            if (text.contains(QLatin1String("check 0:"))) checked = ms;
            if (text.contains(QLatin1String("wait idle: met"))) idle = ms;
        }
        if (opened < 0 || checked < opened || idle < checked) return -1;
        return idle - opened;
    }

    QString Path(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }

private:
    QTemporaryDir folder_;
    QTemporaryDir runtime_;
};

// The share of one core the program takes idling, from a run that idles and one that does not.
bool IdleShare(benchmark::State& state, Program& program, double& percent) {
    const Outcome quick = program.Run(0, false);
    const Outcome idling = program.Run(kIdleMs, false);
    if (!quick.ok || !idling.ok) {
        state.SkipWithError((quick.ok ? idling.error : quick.error).c_str());
        return false;
    }
    percent = 100 * (idling.cpuSeconds - quick.cpuSeconds) / (idling.wallSeconds - quick.wallSeconds);
    return true;
}

void BM_ChooseChartsAtTheirBounds(benchmark::State& state) {
    const int charts = BenchOnce() ? 10 : 100, functions = BenchOnce() ? 10 : 1000;
    Program program, shipped;
    for (auto [p, error] : {std::pair{&program, program.Lay(Scenario(charts, functions))},
                            std::pair{&shipped, shipped.Lay(Scenario(1, 5))}})
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    // A first run fills the file cache.
    if (const Outcome first = program.Run(0, true); !first.ok) {
        state.SkipWithError(first.error.c_str());
        return;
    }
    double idle = 0, shippedIdle = 0, cpu = 0;
    for (auto _ : state) {
        const Outcome run = program.Run(0, true);
        const double ms = program.ChoiceMs();
        if (!run.ok || ms < 0) {
            state.SkipWithError(run.ok ? "the log does not tell the choice" : run.error.c_str());
            return;
        }
        state.SetIterationTime(ms / 1000);
        cpu += run.cpuSeconds;
        double share = 0, shippedShare = 0;
        if (!IdleShare(state, program, share) || !IdleShare(state, shipped, shippedShare)) return;
        idle += share;
        shippedIdle += shippedShare;
    }
    const double n = double(state.iterations());
    state.counters["idle_pct"] = idle / n;
    state.counters["shipped_idle_pct"] = shippedIdle / n;
    state.counters["run_cpu_ms"] = 1000 * cpu / n;
    state.SetLabel(std::to_string(charts) + " charts x " + std::to_string(functions) +
                   " curve types, a sensor");
}

}  // namespace

BENCHMARK(BM_ChooseChartsAtTheirBounds)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(BenchOnce() ? 1 : 3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
