#include "CommaText.h"

namespace {
bool IsBlank(QChar c) {
    return c.unicode() <= u' ';
}
}  // namespace

QStringList SplitCommaText(const QString& text) {
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && IsBlank(text[i])) ++i;
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != u',' && !IsBlank(text[i])) item += text[i++];
        }
        items << item;
        while (i < n && IsBlank(text[i])) ++i;
        if (i < n && text[i] == u',') {
            ++i;
            while (i < n && IsBlank(text[i])) ++i;
            // A comma at the end still ends an item: an empty one follows it.
            if (i >= n) items << QString();
        }
    }
    return items;
}
