#pragma once
// The [Process] lines of charts at their bounds: `charts` charts, each of `functions` curve types with
// the eight keys the fitter reads, the last type chosen. Each chart's points read `x` and `y` when
// given.
#include <QByteArray>

inline QByteArray ChartLines(int charts, int functions, const QByteArray& x = {}, const QByteArray& y = {}) {
    QByteArray s = "ChartCount=" + QByteArray::number(charts) + "\r\n";
    s.reserve(qsizetype(charts) * functions * 330);
    for (int j = 0; j < charts; ++j) {
        const QByteArray c = "Chart" + QByteArray::number(j) + '_';
        s += c + "Name=Chart " + QByteArray::number(j) + "\r\n" + c +
             "FunctionCount=" + QByteArray::number(functions) + "\r\n" + c +
             "DefFunction=" + QByteArray::number(functions - 1) + "\r\n";
        if (!x.isEmpty()) s += c + "Points_X=" + x + "\r\n" + c + "Points_Y=" + y + "\r\n";
        for (int k = 0; k < functions; ++k) {
            const QByteArray f = c + "Function" + QByteArray::number(k);
            s += f + "=Y=A*X^" + QByteArray::number(k) + "\r\n";
            for (const char* suffix :
                 {"LineType", "InvX", "InvY", "Func", "FormatA", "FormatB", "InvA", "InvB"})
                s += f + '_' + suffix + "=X\r\n";
        }
    }
    return s;
}
