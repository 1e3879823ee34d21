#pragma once
// The page of a rich-text document: paper size and margins in twips (1440 to the inch), as the
// document's page keywords \paperw \paperh \margl \margr \margt \margb state them. Reading a file keeps
// the keywords it states on the text document, writing puts them back, so a report keeps its
// template's page. A keyword a file leaves out takes the rich-text format's default: Letter paper,
// 1.25 in left and right, 1 in top and bottom.
#include <QByteArray>

class QTextDocument;

class RtfPage {
public:
    int paperWidth = 12240;
    int paperHeight = 15840;
    int marginLeft = 1800;
    int marginRight = 1800;
    int marginTop = 1440;
    int marginBottom = 1440;

    // The width between the left and right margins; a page whose margins leave less than an inch
    // is taken as an inch wide.
    int TextWidth() const;

    // The page the document states, the defaults where it states nothing.
    static RtfPage Of(const QTextDocument& document);
    // The most twips a page side, a margin or a picture's side may measure: 100,000 (about 69 in,
    // beyond the largest paper). Larger values read from a file are taken as this.
    static constexpr int kMaxTwips = 100000;

    // Keeps a page keyword read from a file on the document; true when `keyword` is one. Paper sizes
    // must be positive and margins not negative: other values are left out, as if not stated; values
    // beyond kMaxTwips are kept as kMaxTwips.
    static bool State(QTextDocument& document, const QByteArray& keyword, int twips);
    // Forgets what the document stated, before another file is read into it.
    static void Forget(QTextDocument& document);
    // The keywords the document states, in the order above ("\paperw11906\paperh16838..."); empty
    // when it states none.
    static QByteArray Keywords(const QTextDocument& document);
};
