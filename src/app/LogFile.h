#pragma once
// The debug log: time-stamped lines appended to "<program>.log", written only with the LOG switch.
// Any thread may write; each line is one write under the lock, so lines never interleave.
#include <QReadWriteLock>
#include <QString>
#include <atomic>
#include <memory>

class QFile;

class tLogFile {
public:
    explicit tLogFile(const QString& fileName);
    virtual ~tLogFile();
    tLogFile(const tLogFile&) = delete;
    tLogFile& operator=(const tLogFile&) = delete;

    virtual void Cleanup();
    // Writes the text as it is, in Windows-1251; raises EStreamError when the write fails.
    virtual void WriteText(const QString& text);
    // One line: time stamp, a blank, the text, CR LF. Never raises: a failed write is reported once on
    // the standard error and the line is dropped, since measurement threads and library callbacks
    // write here.
    void WriteLine(const QString& text);

    bool IsOpen() const { return file_ != nullptr; }
    static QString TimeStamp();

private:
    std::unique_ptr<QReadWriteLock> lock_;
    std::unique_ptr<QFile> file_;
    int fd_ = -1;
    std::atomic<bool> failureReported_{false};
};

// The program's log, valid from just after start-up until just before the end.
extern tLogFile* LogFile;

// Writes a line when the log exists (for code that can run before or after it).
void LogLine(const QString& text);
