/*
 * Builds one variable list in which only some values change from point to point, so the fixed text
 * is parsed once. The constructor lays out the fixed entries, one per usable name and the end
 * entry. Set then writes values in place through at_, while tFormulaReads tells which entries the
 * formulas could need.
 */
#include "tPointVariables.h"

#include <algorithm>
#include <utility>

#include "Cp1251.h"

tPointVariables::tPointVariables(const QString& fixed, const QStringList& names) {
    const QByteArray fixedText = cp1251::Encode(fixed);
    const auto parsed = ParseFormulaVariables(fixedText.constData());
    for (size_t k = 0; parsed[k].Length != 0; ++k) list_.push_back(parsed[k]);
    // A NUL ends the list's text: nothing after it is read.
    const bool open = !fixedText.contains('\0');
    for (const QString& name : names) {
        // Every name gets a slot, even a refused one, so k stays aligned: after two fixed entries,
        // "A", "B;C", "D" give at_ 2, -1, 3.
        at_.push_back(-1);
        valued_.push_back(false);
        if (!open || name.contains(u';') || name.contains(u'=') || name.contains(QChar(0))) continue;
        const auto entry = ParseFormulaVariables(cp1251::Encode(name + QStringLiteral("=0;")).constData());
        if (entry[0].Length == 0) continue;
        at_.back() = int(list_.size());
        valued_.back() = entry[0].HasValue;
        list_.push_back(entry[0]);
        list_.back().HasValue = false;
        list_.back().Value = 0;
    }
    list_.push_back(tFormulaVariable{});
}

void tPointVariables::Set(int k, bool has, double value) {
    const int at = at_[size_t(k)];
    if (at < 0) return;
    tFormulaVariable& entry = list_[size_t(at)];
    entry.HasValue = has && valued_[size_t(k)];
    entry.Value = entry.HasValue ? value : 0;
}

tFormulaReads::tFormulaReads(QByteArray formulas) : text_(std::move(formulas)) {
    for (char& ch : text_)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
}

// A substring test may err only towards true: "X" is found in "EXP(1)".
bool tFormulaReads::Reads(const tFormulaVariable& entry) const {
    // A name too long for the entry is held in part: a text holding that part may read it.
    const int length = std::min(entry.Length, int(sizeof entry.Name) - 1);
    return text_.contains(QByteArrayView(entry.Name, length));
}
