/*
 * Keeps the page keywords of a rich-text file in a map property on the text document, holding just
 * the ones that were stated. State fills the map during reading, Of lays it over the default page,
 * and Keywords turns it back into control words.
 */
#include "RtfPage.h"

#include <QTextDocument>
#include <QVariantMap>
#include <algorithm>

namespace {

// The stated keywords live on the document as a property: keyword -> twips.
constexpr const char* kProperty = "rtfPage";
constexpr const char* kKeywords[] = {"paperw", "paperh", "margl", "margr", "margt", "margb"};

QVariantMap Stated(const QTextDocument& document) {
    return document.property(kProperty).toMap();
}

}  // namespace

int RtfPage::TextWidth() const {
    // The default page gives 12240 - 1800 - 1800 = 8640 twips; margins wider than the paper would
    // give a negative width without the lower bound.
    return std::max(1440, paperWidth - marginLeft - marginRight);
}

RtfPage RtfPage::Of(const QTextDocument& document) {
    const QVariantMap stated = Stated(document);
    RtfPage page;
    // Must stay in the order of kKeywords, as the loop pairs the two by index.
    int* fields[] = {&page.paperWidth,  &page.paperHeight, &page.marginLeft,
                     &page.marginRight, &page.marginTop,   &page.marginBottom};
    for (int i = 0; i < 6; ++i) {
        const QVariant v = stated.value(QString::fromLatin1(kKeywords[i]));
        if (v.isValid()) *fields[i] = v.toInt();
    }
    return page;
}

bool RtfPage::State(QTextDocument& document, const QByteArray& keyword, int twips) {
    const auto known = std::find_if(std::begin(kKeywords), std::end(kKeywords),
                                    [&keyword](const char* k) { return keyword == k; });
    if (known == std::end(kKeywords)) return false;
    // Relies on the two paper sizes standing first in kKeywords.
    const bool paper = known - std::begin(kKeywords) < 2;
    // Still returns true, so the caller treats the keyword as handled; a valid value stored
    // earlier stays.
    if (paper ? twips <= 0 : twips < 0) return true;
    QVariantMap stated = Stated(document);
    stated.insert(QString::fromLatin1(keyword), std::min(twips, kMaxTwips));
    document.setProperty(kProperty, stated);
    return true;
}

void RtfPage::Forget(QTextDocument& document) {
    document.setProperty(kProperty, QVariant());
}

QByteArray RtfPage::Keywords(const QTextDocument& document) {
    const QVariantMap stated = Stated(document);
    QByteArray out;
    // Walking kKeywords rather than the map gives the fixed order, as the map sorts by name. No
    // delimiter follows the last number, so a digit written directly after it would be read as
    // part of it.
    for (const char* keyword : kKeywords) {
        const QVariant v = stated.value(QString::fromLatin1(keyword));
        if (v.isValid()) out += '\\' + QByteArray(keyword) + QByteArray::number(v.toInt());
    }
    return out;
}
