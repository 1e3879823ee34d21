/*
 * Takes file times and the current time as nanoseconds since the epoch, so the two can be compared
 * directly.
 */
#include "tFileStamp.h"

#include <sys/stat.h>
#include <QFile>
#include <ctime>

tFileStamp tFileStamp::Of(const QString& fileName) {
    struct stat st {};
    tFileStamp stamp;
    // Any failure of stat, not just a missing file, leaves exists false and the other fields zero.
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.size = qint64(st.st_size);
    stamp.inode = quint64(st.st_ino);
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

qint64 tFileStamp::NowNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
