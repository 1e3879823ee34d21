#pragma once
// The page headers and footers of a rich-text document (\header, \footer and their left, right and
// first-page kinds). The editor does not show them, but a report keeps those of its template: reading
// a file keeps each such group on the text document as it stands in the file, with the names of the
// fonts and the colours it refers to; writing puts every group back, its font and colour numbers made
// to name the same fonts and colours in the written file's own tables.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

class QTextDocument;

namespace rtfheaders {

// True for the control words that open a header or footer group.
bool IsHeaderWord(const QByteArray& word);

// The group that opens at `open` (its "{") in `rtf`, up to and with its closing "}"; the rest of the
// text when the group is not closed.
QByteArray GroupAt(const QByteArray& rtf, int open);

// Keeps one header or footer group on the document, with the file's font table (number -> name) and
// colour table (entry 0 the automatic colour). A later group of the same kind replaces an earlier one.
void Keep(QTextDocument& document, const QByteArray& word, const QByteArray& group,
          const QMap<int, QString>& fonts, const QList<QColor>& colors);
// Forgets the groups kept, before another file is read into the document.
void Forget(QTextDocument& document);

// Every group kept, in the order read, its \f numbers renumbered by fontIndex (a font's name -> its
// number in the written table) and its colour numbers by colorIndex (a colour -> its number; the
// automatic colour stays 0). Empty when none is kept.
QByteArray Groups(const QTextDocument& document, const std::function<int(const QString&)>& fontIndex,
                  const std::function<int(const QColor&)>& colorIndex);

}  // namespace rtfheaders
