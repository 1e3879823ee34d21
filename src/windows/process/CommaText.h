#pragma once
// A row of values in the scenario's comma text: items are separated by commas or by
// blanks outside double quotes, and double quotes group an item (a doubled quote inside stands for
// one). Two commas in a row give an empty item between them; a comma at the end gives an empty last
// item.
#include <QString>
#include <QStringView>

// Each item handed to item(QStringView) in turn without a copy of its own: a view into the text, or
// into a text of the moment for a quoted item with a doubled quote.
template <typename F>
void ForEachCommaItem(QStringView text, const F& item) {
    auto blank = [](QChar c) { return c.unicode() <= u' '; };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && blank(text[i])) ++i;
    while (i < n) {
        if (text[i] == u'"') {
            const qsizetype first = ++i;
            while (i < n && text[i] != u'"') ++i;
            if (i + 1 < n && text[i + 1] == u'"') {
                // A doubled quote: the item is made afresh.
                QString unquoted = text.mid(first, i - first).toString();
                while (i < n) {
                    if (text[i] == u'"') {
                        if (i + 1 < n && text[i + 1] == u'"') {
                            unquoted += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    unquoted += text[i++];
                }
                item(QStringView(unquoted));
            } else {
                item(text.mid(first, i - first));
                if (i < n) ++i;
            }
        } else {
            const qsizetype first = i;
            while (i < n && text[i] != u',' && !blank(text[i])) ++i;
            item(text.mid(first, i - first));
        }
        while (i < n && blank(text[i])) ++i;
        if (i < n && text[i] == u',') {
            ++i;
            while (i < n && blank(text[i])) ++i;
            // A comma at the end still ends an item: an empty one follows it.
            if (i >= n) item(QStringView());
        }
    }
}
