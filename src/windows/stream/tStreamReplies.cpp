#include "tStreamReplies.h"

#include "Utils.h"

QString tStreamReplies::Trim(const QString& reply) {
    qsizetype b = 0, e = reply.size();
    while (b < e && reply.at(b).unicode() <= 0x20) ++b;
    while (e > b && reply.at(e - 1).unicode() <= 0x20) --e;
    return reply.mid(b, e - b);
}

double tStreamReplies::Number(const QString& reply) {
    return StrToFloatAnySep(Trim(reply));
}
