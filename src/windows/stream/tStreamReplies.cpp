/*
 * Converts a sensor's reply to a number, trimming it first.
 */
#include "tStreamReplies.h"

#include "Utils.h"

QString tStreamReplies::Trim(const QString& reply) {
    return TrimReply(reply);
}

double tStreamReplies::Number(const QString& reply) {
    return StrToFloatAnySep(Trim(reply));
}
