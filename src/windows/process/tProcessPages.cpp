#include "tProcessPages.h"

QString tProcessPages::Caption(int page) {
    static const char* const captions[] = {"Исх. данные", "Промеж. данные", "Таблица", "График",
                                           "Статистика"};
    return page >= 0 && page < 5 ? QString::fromUtf8(captions[page]) : QString();
}
