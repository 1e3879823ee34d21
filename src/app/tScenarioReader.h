#pragma once
// Reading the experiment list file of a chapter and the scenario ini files it names into the
// experiment map. List files come from Windows machines: their paths use backslashes and any letter
// case, so a path is looked up without regard to case when the exact name does not exist.
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "Experiment.h"

class TIniFile;

class tScenarioReader {
public:
    struct ListEntry {
        int id = -1;
        QString path;  // as written in the list file
        int line = 0;  // its line number in the list file, from 1
    };
    // A list line that cannot be used, and the text naming it.
    struct ListProblem {
        int line = 0;
        QString text;
    };

    // More sensor sections than any set-up can hold make a scenario broken rather than a reason to
    // fill the memory.
    static constexpr int kMaxSensorCount = 1000;

    // The most each count of the processing sections may give; a count past its bound, or one that is
    // no number, gives way to its default with a note. Each is far above what a lesson asks for and
    // low enough that the window it builds stays quick and small.
    static constexpr int kMaxCharts = 100;         // chart pages
    static constexpr int kMaxFunctions = 1000;     // a chart's fit functions, a column's linearizations
    static constexpr int kMaxStrokes = 100;        // hatch strokes per segment of an area
    static constexpr int kMaxTicks = 1000;         // labelled ticks of a chart axis, as many as it draws
    static constexpr int kMaxFields = 1000;        // table or statistics columns
    static constexpr int kMaxRecords = 1000000;    // stored rows of a table
    static constexpr int kMaxFooters = 5;          // footer rows, as many as a grid shows
    static constexpr int kMaxChecks = 100;         // answer checks under the table
    static constexpr int kMaxPeriod = 1000000000;  // a sensor's sampling period in microseconds
    // The most cells (fields times stored rows) a table or statistics section may ask for: each count
    // within its bound can still multiply into more memory and time than choosing the experiment can
    // take. The budget is a million rows of five fields (or five thousand rows of the most fields),
    // 40 MB of stored values: on a shared 8-core machine (Release) a table at it, its rows given in a
    // 40–53 MB file, chooses in 1.0–1.9 s with at most 288 MB resident for the whole program, the
    // widest one with a footer under every column and as wide statistics in 2.5–2.9 s (see
    // docs/experiments.md). A RecordCount past it for its FieldCount gives way to 0 with a note, as a
    // count past its own bound does.
    static constexpr int kMaxTableCells = 5000000;
    // The largest scenario file read: room for the cell budget's rows of numbers of up to eight
    // characters, and a bound for a list line that names something no scenario is (a device, a pipe, a
    // huge file). Its lines are held as text while the experiment can be chosen.
    static constexpr qint64 kMaxScenarioBytes = qint64(64) << 20;
    // An experiment list holds a line per scenario; a file past this size is no list and is refused.
    static constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;

    // The existing file a list path names: backslashes read as '/', a relative path taken from the
    // folder, each part matched without regard to case when the exact one is absent. Empty when no
    // such file exists.
    static QString ResolvePath(const QString& folder, const QString& path);
    // The same for a file that may not exist yet: its folders are found as above and the file name
    // kept as written when no file matches. Empty when a folder is missing.
    static QString ResolveNewPath(const QString& folder, const QString& path);

    // The usable lines of a list file, in file order: an integer id other than -1 before the first
    // "=", and a path after it naming an existing file (resolved against folder). Every other line
    // is skipped; each skipped line that is neither blank nor of id -1 is added to problems. Raises
    // EFOpenError when the list file cannot be read or is written in UTF-8 (the refusal names the
    // encoding the program reads).
    static std::vector<ListEntry> ReadList(const QString& listFile, const QString& folder,
                                           std::vector<ListProblem>* problems = nullptr);
    // How a problem names a list entry: the list file's name, the line number and the path.
    static QString EntryName(const QString& listFile, const ListEntry& entry);
    // How much of a line that is no entry a problem text shows.
    static constexpr int kShownLineLength = 60;

    // The file a list path names, for reading and for writing: found as ResolveNewPath finds it; in a
    // folder that does not exist, the path as written, taken from folder, so that writing there fails
    // with the file's name.
    static QString ScenarioPath(const QString& folder, const QString& listPath);
    // LoadExperiment, with the text of a refusal returned rather than raised; empty when it was read.
    // The notes on values replaced by their defaults go to notes when the scenario can be used. An
    // experiment held from an earlier reading of the same file (held), whose file still has the stamp
    // it was read with, is taken as it is with its notes, its lines shared rather than read anew: a
    // chooser opened again while an experiment is chosen holds its lines once.
    static QString ReadScenario(std::map<int, tMyExperiment>& experiments, int id, const QString& fileName,
                                QStringList* notes = nullptr, const tMyExperiment* held = nullptr);
    // A chapter as the chooser offers it: the usable entries of the list file (ReadList, relative
    // paths taken from folder) with their scenarios read into experiments. Of the lines with one id the
    // first whose scenario reads without an error is used; a broken scenario leaves no entry in
    // experiments. The list's unusable lines, the broken scenarios and the repeats of an id already
    // used are added to problems, in line order, as are the notes on values replaced in the usable
    // scenarios (counted in noteCount when it is given). The experiments of an earlier reading (held)
    // are taken again where their files are unchanged (ReadScenario). Raises EFOpenError when the
    // list file cannot be read.
    static void ReadChapter(const QString& listFile, const QString& folder,
                            std::map<int, tMyExperiment>& experiments, std::vector<ListProblem>& problems,
                            size_t* noteCount = nullptr, const std::map<int, tMyExperiment>* held = nullptr);

    // Reads one scenario file into the map entry of the id, which is reset first. Raises Exception
    // with the text to show; the entry then keeps what was read before the error. A scenario is
    // broken when it has no General section, is its own parent, gives a sensor count that is no
    // number, negative or above kMaxSensorCount, lacks a sensor or alternative section it names, or
    // links alternatives in a circle. A count or period past its bound is replaced by its default, and
    // the note naming it goes to notes when they are given.
    static void LoadExperiment(std::map<int, tMyExperiment>& experiments, int id, const QString& fileName,
                               QStringList* notes = nullptr);

    // One sensor (or alternative) section and its "_Params" section.
    static void LoadSensor(const TIniFile& ini, const QString& section, tMySensor& sensor,
                           QStringList* notes = nullptr);
};
