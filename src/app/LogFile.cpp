#include "LogFile.h"

#include <sys/file.h>

#include <QDateTime>
#include <QFile>
#include <cstdio>

#include "AppParams.h"
#include "Cp1251.h"
#include "Exceptions.h"

tLogFile* LogFile = nullptr;

void LogLine(const QString& text) {
    if (LogFile) LogFile->WriteLine(text);
}

tLogFile::tLogFile(const QString& fileName) {
    try {
        const bool existed = QFile::exists(fileName);
        lock_ = std::make_unique<QReadWriteLock>();
        if (FindCmdLineSwitch(QStringLiteral("LOG"))) {
            auto file = std::make_unique<QFile>(fileName);
            if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
                throw EFOpenError(QStringLiteral("Cannot %1 file \"%2\". %3")
                                      .arg(existed ? QStringLiteral("open") : QStringLiteral("create"),
                                           fileName, file->errorString()));
            // Others may read the log while we run, but only one process writes it.
            if (::flock(file->handle(), LOCK_EX | LOCK_NB) != 0)
                throw EFOpenError(
                    QStringLiteral("Cannot open file \"%1\". The file is in use by another process")
                        .arg(fileName));
            file_ = std::move(file);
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
    file_.reset();
    lock_.reset();
}

void tLogFile::WriteText(const QString& text) {
    if (!lock_) return;
    QWriteLocker locker(lock_.get());
    if (!file_) return;
    const QByteArray bytes = cp1251::Encode(text);
    if (file_->write(bytes) != bytes.size() || !file_->flush())
        throw EStreamError(QStringLiteral("Stream write error: %1").arg(file_->errorString()));
}

QString tLogFile::TimeStamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
}

void tLogFile::WriteLine(const QString& text) {
    if (!file_) return;
    const QString line = TimeStamp() + u' ' + text + QStringLiteral("\r\n");
    try {
        WriteText(line);
    } catch (const Exception& e) {
        if (!failureReported_.exchange(true))
            std::fprintf(stderr, "tarvel: the debug log cannot be written: %s\n", e.what());
    }
}
