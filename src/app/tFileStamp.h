#pragma once
// What tells one state of a file from another without reading it: a rewrite changes its size, its
// times or (replaced whole) its inode. File times move in coarse steps (a clock tick, two seconds on
// some file systems), so a stamp vouches for the content read with it only when the file was last
// written well before that reading.
#include <QString>

struct tFileStamp {
    bool exists = false;
    qint64 size = 0;
    quint64 inode = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const tFileStamp&) const = default;

    // The file's stamp now; a file that is not there has exists false.
    static tFileStamp Of(const QString& fileName);
    // The wall clock in nanoseconds, on the scale of the file times.
    static qint64 NowNs();
    // A file written within this span of its reading may have been written again after it with the
    // same stamp.
    static constexpr qint64 kStepNs = 2'000'000'000;
    // Whether the content read at readNs (taken after this stamp) is the file's content for as long
    // as the file keeps this stamp.
    bool Vouches(qint64 readNs) const { return modifiedNs + kStepNs < readNs; }
};
