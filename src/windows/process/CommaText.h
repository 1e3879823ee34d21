#pragma once
// A row of values in the scenario's comma text: items are separated by commas or by
// blanks outside double quotes, and double quotes group an item (a doubled quote inside stands for
// one). Two commas in a row give an empty item between them; a comma at the end gives an empty last
// item.
#include <QString>
#include <QStringList>

QStringList SplitCommaText(const QString& text);
