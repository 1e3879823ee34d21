#include "tProcessPages.h"

#include "StringTable.h"

QString tProcessPages::Caption(int page) {
    static const char* const captions[] = {"Исх. данные", "Промеж. данные", "Таблица", "График",
                                           "Статистика"};
    // In the active language (the string table's entry of the Russian caption).
    return page >= 0 && page < 5 ? ActiveStrOf(QString::fromUtf8(captions[page])) : QString();
}
