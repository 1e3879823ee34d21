#pragma once
// The keys of the program settings file that count, size or time something, each with the range its
// use can bear and its default. Every reader of such a key reads it here, so a value past its bound,
// or one that is no number, gives way to the same default everywhere; the start-up names each such
// value once (Check).
#include <QString>
#include <QStringList>

#include "tBoundedInt.h"

class tSettings;

class tProgramSettings {
public:
    // The bound of a key of the table; a key the table lacks is a programming error (std::out_of_range).
    static const tBoundedInt& Bound(const QString& key);
    // The key's value held within its bound; the default without settings.
    static int Int(tSettings* settings, const QString& key);
    // The notes on every value of the table the settings hold past its bound or as no number.
    static QStringList Check(tSettings& settings);
};
