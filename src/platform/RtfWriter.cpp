#include "RtfWriter.h"

#include <QBuffer>
#include <QImage>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <cmath>

#include "Cp1251.h"

namespace {

QByteArray Escape(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(u);
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u == 0xA0) {
            out += "\\~";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            const QByteArray b = cp1251::Encode(QString(c));
            if (b.size() == 1 && b != "?")
                out += "\\'" + b.toHex();
            else
                out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + "?";
        }
    }
    return out;
}

}  // namespace

QByteArray WriteRtf(const QTextDocument& document) {
    QStringList fonts{document.defaultFont().family()};
    QList<QColor> colors;
    auto fontIndex = [&](const QString& family) {
        int i = fonts.indexOf(family);
        if (i < 0) {
            fonts << family;
            i = fonts.size() - 1;
        }
        return i;
    };
    auto colorIndex = [&](const QColor& c) {
        int i = colors.indexOf(c);
        if (i < 0) {
            colors << c;
            i = colors.size() - 1;
        }
        return i + 1;
    };

    QByteArray body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        body += "\\pard";
        const Qt::Alignment a = block.blockFormat().alignment();
        if (a & Qt::AlignHCenter)
            body += "\\qc";
        else if (a & Qt::AlignRight)
            body += "\\qr";
        else if (a & Qt::AlignJustify)
            body += "\\qj";
        else
            body += "\\ql";
        body += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            if (f.isImageFormat()) {
                const QTextImageFormat img = f.toImageFormat();
                const QImage image =
                    document.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
                if (image.isNull()) continue;
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG");
                const double w = img.width() > 0 ? img.width() : image.width();
                const double h = img.height() > 0 ? img.height() : image.height();
                body += "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
                        QByteArray::number(image.height()) + "\\picwgoal" +
                        QByteArray::number(std::lround(w * 15)) + "\\pichgoal" +
                        QByteArray::number(std::lround(h * 15)) + "\n";
                const QByteArray hex = png.toHex();
                for (int i = 0; i < hex.size(); i += 128) body += hex.mid(i, 128) + "\n";
                body += "}";
                continue;
            }
            const QStringList families = f.fontFamilies().toStringList();
            const QString family = families.isEmpty() ? document.defaultFont().family() : families.first();
            double pt = f.fontPointSize();
            if (pt <= 0) pt = document.defaultFont().pointSizeF();
            body += "{\\f" + QByteArray::number(fontIndex(family)) + "\\fs" +
                    QByteArray::number(std::lround(pt * 2));
            if (f.fontWeight() >= QFont::Bold) body += "\\b";
            if (f.fontItalic()) body += "\\i";
            if (f.fontUnderline()) body += "\\ul";
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                body += "\\cf" + QByteArray::number(colorIndex(f.foreground().color()));
            body += ' ' + Escape(frag.text()) + "}";
        }
        if (block.next().isValid()) body += "\\par\n";
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset204 " + Escape(fonts[i]) + ";}";
    out += "}\n{\\colortbl ;";
    for (const QColor& c : colors)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
               QByteArray::number(c.blue()) + ";";
    out += "}\n" + body + "\n}\n";
    return out;
}
