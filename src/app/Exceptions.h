#pragma once
// The program's exception classes. Every failure the program reports to the user is an Exception
// carrying its message text; EAbort ends an operation silently.
#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// Silent abort: shown by no error box.
class EAbort : public Exception {
public:
    explicit EAbort(QString message = QStringLiteral("Operation aborted")) : Exception(std::move(message)) {}
};

// A file could not be opened.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A stream or file system error while reading or writing.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// A text is not a valid number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A list index out of range.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A failed system call; the message ends with the system's own text.
class EOSError : public Exception {
public:
    using Exception::Exception;
};
