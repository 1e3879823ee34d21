#pragma once
// The debug log: time-stamped lines appended to "<program>.log", written only with the LOG switch.
// Any thread may write; lines are gathered in memory and written in blocks (at the latest 100 ms after
// the first line of a block, or as soon as 64 KiB are waiting), so a stream of per-packet lines costs
// one write a block instead of one a line. Lines never interleave and keep their order; whatever is
// waiting is written before the log closes and whenever Flush is called (before a message box).
#include <QByteArray>
#include <QReadWriteLock>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class QFile;

class tLogFile {
public:
    explicit tLogFile(const QString& fileName);
    virtual ~tLogFile();
    tLogFile(const tLogFile&) = delete;
    tLogFile& operator=(const tLogFile&) = delete;

    virtual void Cleanup();
    // Writes the text as it is, in Windows-1251, after the lines still waiting; raises EStreamError
    // when the write fails.
    virtual void WriteText(const QString& text);
    // One line: time stamp, a blank, the text, CR LF. Never raises: a failed write is reported once on
    // the standard error and the lines are dropped, since measurement threads and library callbacks
    // write here.
    void WriteLine(const QString& text);
    // Writes the lines waiting now; never raises.
    void Flush();

    bool IsOpen() const { return file_ != nullptr; }
    static QString TimeStamp();

    // A block is written once this long has passed since its first line, or once it holds this much.
    static constexpr std::chrono::milliseconds kBlockDelay{100};
    static constexpr qsizetype kBlockBytes = 64 * 1024;

private:
    void WriterLoop();
    // Writes what is waiting; the caller holds lock_ for writing.
    bool WritePending();
    void ReportFailure(const char* what);

    std::unique_ptr<QReadWriteLock> lock_;  // the file
    std::unique_ptr<QFile> file_;
    std::atomic<bool> failureReported_{false};

    std::mutex pendingMutex_;  // pending_, stopping_
    std::condition_variable pendingChanged_;
    QByteArray pending_;
    bool stopping_ = false;
    std::thread writer_;
};

// The program's log, valid from just after start-up until just before the end.
extern tLogFile* LogFile;

// Writes a line when the log exists (for code that can run before or after it).
void LogLine(const QString& text);
// Writes the waiting lines when the log exists.
void FlushLog();
