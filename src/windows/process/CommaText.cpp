/*
 * Splits comma text into owned strings, one per item ForEachCommaItem yields.
 */
#include "CommaText.h"

QStringList SplitCommaText(const QString& text) {
    QStringList items;
    ForEachCommaItem(text, [&items](QStringView item) {
        items << (item.isEmpty() ? QString() : item.toString());
    });
    return items;
}
