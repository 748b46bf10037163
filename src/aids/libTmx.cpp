/*
 * Reads and writes TMX translation memories with Qt's streaming XML classes. ReadTmx walks tmx,
 * header and body in one pass, skipping unknown elements at every level; readTu and readSeg turn
 * each tu into a list of language variants and note every language once. TmxPairs then picks a
 * source text and a target text per unit by SameLanguage. WriteTmx builds the whole document in
 * memory, leaves out pairs that XML cannot carry, and only then hands the bytes to SaveReplacing.
 */
#include "libTmx.h"

#include "buildinfo.h"
#include "clsHtmlEntities.h"
#include "libAidsMessages.h"
#include "libTranslate.h"
#include "libErrors.h"
#include "libSafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamEntityResolver>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tl {

namespace {

// TMX files name their DTD but rarely ship it; the entities a DTD would declare are HTML's.
class THtmlEntityResolver : public QXmlStreamEntityResolver
{
public:
    // UnEscape gives back an unknown reference unchanged, which is how such a name is recognised.
    // The ampersand is then returned as "&amp;", so the replacement text is not itself taken for
    // another reference.
    QString resolveUndeclaredEntity(const QString &name) override
    {
        // An unknown name stays in the text as it was written.
        const QString reference = u'&' + name + u';';
        const QString text = vEntities.UnEscape(reference);
        return text == reference ? QStringLiteral("&amp;") + name + u';' : text;
    }

private:
    THtmlEntities vEntities{esBasic | esLatin1 | esExtended};
};

// Always throws: the message names the file, and the parser's detail follows as a paragraph of its
// own when there is one.
[[noreturn]] void notTmx(const QString &filename, const QString &detail)
{
    QString message = translateFormat(QStringLiteral("The file %s is not a valid TMX file."),
                                    {FileNameOf(filename)});
    if (!detail.isEmpty())
        message += QStringLiteral("\n\n") + detail;
    throw TError(message);
}

bool isCodeElement(QStringView name)
{
    return name == u"bpt" || name == u"ept" || name == u"it" || name == u"ph" || name == u"ut";
}

// The text of a seg element, the reader standing on its start tag.
QString readSeg(QXmlStreamReader &xml)
{
    QString text;
    int depth = 0;
    // codeDepth counts the open elements inside a native-code element, the code element included,
    // and text is dropped while it is above zero. Other inline elements such as hi only raise
    // depth, so their text stays: <seg>a<ph>{b}</ph>c</seg> gives "ac".
    int codeDepth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (codeDepth > 0 || isCodeElement(xml.name()))
                ++codeDepth;
            break;
        case QXmlStreamReader::EndElement:
            // At depth zero the end tag is the seg's own, so reading stops on it and the caller
            // carries on after the seg.
            if (depth == 0)
                return text;
            --depth;
            if (codeDepth > 0)
                --codeDepth;
            break;
        case QXmlStreamReader::Characters:
        // text() of an entity reference holds its replacement text, so both kinds of token add to
        // the segment.
        case QXmlStreamReader::EntityReference:
            if (codeDepth == 0)
                text += xml.text();
            break;
        default:
            break;
        }
    }
    return text;
}

QString languageOf(const QXmlStreamReader &xml)
{
    const QXmlStreamAttributes attrs = xml.attributes();
    // xml:lang is looked up by the XML namespace URI, which the prefix xml always stands for. A
    // plain lang attribute is the fallback when xml:lang is missing or empty.
    const QStringView lang =
        attrs.value(QStringLiteral("http://www.w3.org/XML/1998/namespace"), QStringLiteral("lang"));
    return (lang.isEmpty() ? attrs.value(QStringLiteral("lang")) : lang).toString().trimmed();
}

void noteLanguage(TTmxContent &tmx, const QString &lang)
{
    // Codes that SameLanguage treats as equal, such as "en_US" and "en-us", are kept once, as
    // first written.
    for (const QString &known : tmx.tsLanguages)
        if (SameLanguage(known, lang))
            return;
    tmx.tsLanguages.append(lang);
}

TTmxUnit readTu(QXmlStreamReader &xml, TTmxContent &tmx)
{
    TTmxUnit unit;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"tuv") {
            xml.skipCurrentElement();
            continue;
        }
        const QString lang = languageOf(xml);
        // Only the first seg of a tuv is taken. A variant without a language is read but not kept,
        // so a unit can come out empty and is still appended.
        bool haveSeg = false;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"seg" && !haveSeg) {
                const QString text = readSeg(xml);
                if (!lang.isEmpty()) {
                    unit.append({lang, text});
                    noteLanguage(tmx, lang);
                }
                haveSeg = true;
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    return unit;
}

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool fitsXml(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A high surrogate followed by a low one is a character outside the basic plane and is
        // allowed; any other surrogate stands alone and cannot be written.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || !isXmlChar(c.unicode()))
            return false;
    }
    return true;
}

// Character data with CR and LF as references: a reader turns raw line breaks into single LFs.
void writeText(QXmlStreamWriter &xml, const QString &text)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        if (i > from)
            xml.writeCharacters(text.mid(from, i - from));
        // For "a\r\nb" this writes a, &#13;, &#10;, b, so both breaks read back as they were.
        xml.writeEntityReference(c == u'\r' ? QStringLiteral("#13") : QStringLiteral("#10"));
        from = i + 1;
    }
    if (from < text.size())
        xml.writeCharacters(text.mid(from));
}

void writeTuv(QXmlStreamWriter &xml, const QString &lang, const QString &text)
{
    xml.writeStartElement(QStringLiteral("tuv"));
    xml.writeAttribute(QStringLiteral("xml:lang"), lang);
    xml.writeStartElement(QStringLiteral("seg"));
    writeText(xml, text);
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace

bool SameLanguage(const QString &a, const QString &b)
{
    // The lengths must match first because the comparison goes unit by unit: "pt_BR" matches
    // "PT-br", but "pt" never matches "pt-BR".
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        QChar x = a.at(i).toLower(), y = b.at(i).toLower();
        if (x == u'_')
            x = u'-';
        if (y == u'_')
            y = u'-';
        if (x != y)
            return false;
    }
    return true;
}

TTmxContent ReadTmx(const QString &filename)
{
    QFile file(filename);
    // isFile turns a folder or a missing name into the same read error as a failed open.
    if (!QFileInfo(filename).isFile() || !file.open(QIODevice::ReadOnly))
        throw TError(
            translateFormat(QStringLiteral("Could not read the file %s."), {FileNameOf(filename)}));
    THtmlEntityResolver resolver;
    QXmlStreamReader xml(&file);
    xml.setEntityResolver(&resolver);

    TTmxContent tmx;
    // The root must be tmx; an empty or non-XML file fails here, with the parser's message when it
    // has one.
    if (!xml.readNextStartElement() || xml.name() != u"tmx")
        notTmx(filename, xml.hasError() ? xml.errorString() : QString());
    while (xml.readNextStartElement()) {
        if (xml.name() == u"header") {
            tmx.sSrcLang = xml.attributes().value(QStringLiteral("srclang")).toString().trimmed();
            xml.skipCurrentElement();
        } else if (xml.name() == u"body") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"tu")
                    tmx.vUnits.append(readTu(xml, tmx));
                else
                    xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // A parse error ends the loops above, since readNextStartElement then returns false; it is
    // reported here with the position where parsing stopped.
    if (xml.hasError())
        notTmx(filename, QStringLiteral("%1 (%2:%3)")
                             .arg(xml.errorString())
                             .arg(xml.lineNumber())
                             .arg(xml.columnNumber()));
    return tmx;
}

QList<TTextPair> TmxPairs(const TTmxContent &tmx, const QString &srcLang, const QString &tgtLang,
                          int *skipped)
{
    QList<TTextPair> pairs;
    int without = 0;
    for (const TTmxUnit &unit : tmx.vUnits) {
        const TTmxVariant *src = nullptr;
        const TTmxVariant *tgt = nullptr;
        // A variant is tried as source before target. With equal source and target languages, the
        // first matching variant becomes the source and the second the target; later variants of a
        // language already found are ignored.
        for (const TTmxVariant &variant : unit) {
            if (!src && SameLanguage(variant.sLang, srcLang))
                src = &variant;
            else if (!tgt && SameLanguage(variant.sLang, tgtLang))
                tgt = &variant;
        }
        if (src && tgt)
            pairs.append({src->sText, tgt->sText});
        else
            ++without;
    }
    if (skipped)
        *skipped = without;
    return pairs;
}

void WriteTmx(const QString &filename, const QString &srcLang, const QString &tgtLang,
              const QList<TTextPair> &pairs, int *skipped)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE tmx SYSTEM \"tmx14.dtd\">"));
    xml.writeStartElement(QStringLiteral("tmx"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.4"));
    // writeEmptyElement leaves the element open for attributes, so the calls below fill header,
    // which is closed by the next start element.
    xml.writeEmptyElement(QStringLiteral("header"));
    xml.writeAttribute(QStringLiteral("creationtool"), QString::fromUtf8(buildinfo::sProductName));
    xml.writeAttribute(QStringLiteral("creationtoolversion"),
                       QString::fromUtf8(buildinfo::sProductVersion));
    xml.writeAttribute(QStringLiteral("datatype"), QStringLiteral("plaintext"));
    xml.writeAttribute(QStringLiteral("segtype"), QStringLiteral("sentence"));
    xml.writeAttribute(QStringLiteral("adminlang"), QStringLiteral("en-us"));
    xml.writeAttribute(QStringLiteral("srclang"), srcLang);
    xml.writeAttribute(QStringLiteral("o-tmf"), QStringLiteral("CSV"));
    xml.writeStartElement(QStringLiteral("body"));
    int left = 0;
    for (const TTextPair &pair : pairs) {
        // Both texts are checked before anything of the pair is written, so a left-out pair leaves
        // no partial tu behind.
        if (!fitsXml(pair.first) || !fitsXml(pair.second)) {
            ++left;
            continue;
        }
        xml.writeStartElement(QStringLiteral("tu"));
        writeTuv(xml, srcLang, pair.first);
        writeTuv(xml, tgtLang, pair.second);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    if (skipped)
        *skipped = left;
    QString reason;
    // Nothing reaches the disk when the writer reports an error. Otherwise SaveReplacing replaces
    // the file without keeping a backup.
    if (xml.hasError() || !SaveReplacing(filename, data, false, &reason))
        throw TError(
            translateFormat(QStringLiteral("Could not write the file %s."), {FileNameOf(filename)}));
}

} // namespace tl
