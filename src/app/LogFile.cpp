#include "LogFile.h"

#include <sys/file.h>

#include <QDateTime>
#include <QFile>
#include <cstdio>

#include "AppParams.h"
#include "Cp1251.h"
#include "Exceptions.h"
#include "StringTable.h"

tLogFile* LogFile = nullptr;

void LogLine(const QString& text) {
    if (LogFile) LogFile->WriteLine(text);
}

void FlushLog() {
    if (LogFile) LogFile->Flush();
}

tLogFile::tLogFile(const QString& fileName) {
    try {
        const bool existed = QFile::exists(fileName);
        lock_ = std::make_unique<QReadWriteLock>();
        if (FindCmdLineSwitch(QStringLiteral("LOG"))) {
            auto file = std::make_unique<QFile>(fileName);
            // Blocks go straight to the file: they are gathered here already.
            if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
                throw EFOpenError(LoadStr(6092).arg(existed ? LoadStr(6093) : LoadStr(6094), fileName,
                                                    file->errorString()));
            // Others may read the log while we run, but only one process writes it.
            if (::flock(file->handle(), LOCK_EX | LOCK_NB) != 0)
                throw EFOpenError(LoadStr(6095).arg(fileName));
            file_ = std::move(file);
            writer_ = std::thread([this] { WriterLoop(); });
        }
    } catch (const Exception& e) {
        Cleanup();
        throw Exception(e.Message());
    }
}

tLogFile::~tLogFile() {
    Cleanup();
}

void tLogFile::Cleanup() {
    if (writer_.joinable()) {
        {
            const std::lock_guard<std::mutex> guard(pendingMutex_);
            stopping_ = true;
        }
        pendingChanged_.notify_all();
        writer_.join();
    }
    Flush();
    file_.reset();
    lock_.reset();
}

void tLogFile::WriterLoop() {
    std::unique_lock<std::mutex> pending(pendingMutex_);
    for (;;) {
        pendingChanged_.wait(pending, [this] { return stopping_ || !pending_.isEmpty(); });
        if (stopping_) return;
        // The first line of a block is in: more may join it until it is due or full.
        pendingChanged_.wait_for(pending, kBlockDelay,
                                 [this] { return stopping_ || pending_.size() >= kBlockBytes; });
        if (stopping_) return;
        pending.unlock();
        Flush();
        pending.lock();
    }
}

bool tLogFile::WritePending() {
    QByteArray block;
    {
        const std::lock_guard<std::mutex> guard(pendingMutex_);
        block.swap(pending_);
    }
    if (block.isEmpty()) return true;
    return file_->write(block) == block.size() && file_->flush();
}

void tLogFile::ReportFailure(const char* what) {
    if (!failureReported_.exchange(true))
        std::fprintf(stderr, "tarvel: the debug log cannot be written: %s\n", what);
}

void tLogFile::Flush() {
    if (!lock_) return;
    QWriteLocker locker(lock_.get());
    if (!file_) return;
    if (!WritePending())
        ReportFailure(LoadStr(6096).arg(file_->fileName(), file_->errorString()).toLocal8Bit().constData());
}

void tLogFile::WriteText(const QString& text) {
    if (!lock_) return;
    QWriteLocker locker(lock_.get());
    if (!file_) return;
    const QByteArray bytes = cp1251::Encode(text);
    if (!WritePending() || file_->write(bytes) != bytes.size() || !file_->flush())
        throw EStreamError(LoadStr(6096).arg(file_->fileName(), file_->errorString()));
}

QString tLogFile::TimeStamp() {
    // Measuring writes hundreds of lines a second: each thread formats the local date and time down
    // to the second once a second, and puts the milliseconds after it.
    thread_local qint64 second = -1;
    thread_local QString head;  // "dd.MM.yyyy hh:mm:ss."
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 s = now / 1000;
    if (s != second) {
        head = QDateTime::fromMSecsSinceEpoch(s * 1000).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss."));
        second = s;
    }
    const int ms = static_cast<int>(now - s * 1000);
    QString stamp;
    stamp.reserve(head.size() + 3);
    stamp += head;
    stamp += QChar(u'0' + ms / 100);
    stamp += QChar(u'0' + ms / 10 % 10);
    stamp += QChar(u'0' + ms % 10);
    return stamp;
}

void tLogFile::WriteLine(const QString& text) {
    if (!file_) return;
    const QByteArray line = cp1251::Encode(TimeStamp() + u' ' + text + QStringLiteral("\r\n"));
    bool wake = false;
    {
        const std::lock_guard<std::mutex> guard(pendingMutex_);
        // The writer waits for a block's first line, and then for a full block.
        wake = pending_.isEmpty() ||
               (pending_.size() < kBlockBytes && pending_.size() + line.size() >= kBlockBytes);
        // Copied, not shared: the waiting block never holds a buffer another thread still owns.
        pending_.append(line.constData(), line.size());
    }
    if (wake) pendingChanged_.notify_one();
}
