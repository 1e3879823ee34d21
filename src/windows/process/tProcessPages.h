#pragma once
// The five pages of the processing window and its set-up dialog: source data, intermediate data,
// table, chart and statistics, in this order.
#include <QString>
#include <QTabWidget>
#include <array>

class tProcessPages {
public:
    // The five pages added to tabs with their captions, named by names.
    template <class Page>
    static void Add(QTabWidget* tabs, const std::array<const char*, 5>& names, Page*& source,
                    Page*& temp, Page*& table, Page*& chart, Page*& stat) {
        Page** pages[] = {&source, &temp, &table, &chart, &stat};
        for (int i = 0; i < 5; ++i) {
            *pages[i] = new Page(tabs);
            (*pages[i])->setObjectName(QString::fromLatin1(names[size_t(i)]));
            tabs->addTab(*pages[i], Caption(i));
        }
    }
    // The caption of page 0..4; empty for any other number.
    static QString Caption(int page);
};
