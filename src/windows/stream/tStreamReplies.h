#pragma once
// Reading a sensor's text replies: blanks and control characters trimmed from both ends, the decimal
// point either '.' or ','.
#include <QString>

class tStreamReplies {
public:
    static QString Trim(const QString& reply);
    // The trimmed reply as a number; raises the number parser's conversion error when it is none.
    static double Number(const QString& reply);
};
