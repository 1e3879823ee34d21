#pragma once
// A variable list that formulas read point by point: a fixed part read once, followed by entries
// whose values each point sets (a record's fields, a point's coordinates). The formulas see what they
// would see in the text of the fixed part followed by "<name>=<value>;" for each entry, read anew for
// every point.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "FormulaEvaluator.h"

class tPointVariables {
public:
    // fixed: the text of the fixed entries, empty or ending with ';'. names: the entries that follow.
    tPointVariables(const QString& fixed, const QStringList& names);
    // The entry of names[k], whose Value and HasValue a point sets; null when the list holds none for
    // it: a name the list reads as no name, one holding ';', '=' or a NUL, or any name after a fixed
    // text holding a NUL (the list ends there). A name too long for an entry has one that never takes
    // a value.
    tFormulaVariable* Entry(int k) { return at_[size_t(k)] < 0 ? nullptr : &list_[size_t(at_[size_t(k)])]; }
    // Sets the value of names[k] for the point: no value (has false) reads as the entry left out.
    void Set(int k, bool has, double value);
    const tFormulaVariable* List() const { return list_.data(); }

private:
    std::vector<tFormulaVariable> list_;  // closed by an end entry
    std::vector<int> at_;                 // by name: its index in list_, -1 for none
    std::vector<bool> valued_;            // by name: its entry can take a value
};

// Which entries of a variable list formulas may read: an entry whose name none of their texts holds
// (its Latin letters upper-cased, as the evaluator reads them) is never read, and its value need not
// be set.
class tFormulaReads {
public:
    // formulas: the formulas' texts as the evaluator takes them, one after another.
    explicit tFormulaReads(QByteArray formulas);
    bool Reads(const tFormulaVariable& entry) const;

private:
    QByteArray text_;
};
