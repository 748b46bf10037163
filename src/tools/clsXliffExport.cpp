#include "clsXliffExport.h"

#include "clsTransDoc.h"
#include "clsWebText.h"
#include "libXliffInline.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// How far into a page its language is looked for: the html element and the head's meta
// elements stand near the top.
constexpr qsizetype kLanguageSearchBytes = 64 * 1024;

QString bcp47(QString tag)
{
    tag.replace(u'_', u'-');
    return tag;
}

QString stateOf(TSegStatus status, TXliffVersion version)
{
    const bool v12 = version == TXliffVersion::V12;
    switch (status) {
    case statUntranslated:
        return v12 ? u"new"_s : u"initial"_s;
    case statProtected:
        return u"final"_s;
    case statTranslated:
    case statPartial:
        break;
    }
    return u"translated"_s;
}

// Writes the structure with indentation, the texts of sources and targets exactly: a line break
// or space added there would become part of the translation.
class TXliffWriter
{
public:
    explicit TXliffWriter(QByteArray *out) : w(out) { w.setAutoFormatting(true); }

    QXmlStreamWriter &xml() { return w; }

    void inlineElement(const QString &name, const QString &text, TXliffVersion version,
                       const QXmlStreamAttributes &attributes = {})
    {
        w.writeStartElement(name);
        w.writeAttributes(attributes);
        w.setAutoFormatting(false);
        for (const TInlinePart &part : inlineParts(text)) {
            switch (part.iKind) {
            case TInlinePart::TKind::Text:
                w.writeCharacters(part.sText);
                break;
            case TInlinePart::TKind::Placeholder:
                if (version == TXliffVersion::V12) {
                    w.writeEmptyElement(u"x"_s);
                    w.writeAttribute(u"id"_s, QString::number(part.iNumber));
                } else {
                    w.writeEmptyElement(u"ph"_s);
                    w.writeAttribute(u"id"_s, QString::number(part.iNumber));
                    // The markup stands where it stands: other tools keep it like the grid's
                    // protected marks.
                    w.writeAttribute(u"canDelete"_s, u"no"_s);
                }
                break;
            case TInlinePart::TKind::Character:
                // A character XML cannot carry: 2.1 has an element for it, 1.2 a placeholder
                // of a private kind that this reader turns back into the character.
                if (version == TXliffVersion::V12) {
                    w.writeEmptyElement(u"x"_s);
                    w.writeAttribute(u"id"_s, u"c"_s + QString::number(part.iNumber));
                    w.writeAttribute(u"ctype"_s, kCharCtypePrefix + hexCode(part.iCode));
                } else {
                    w.writeEmptyElement(u"cp"_s);
                    w.writeAttribute(u"hex"_s, hexCode(part.iCode));
                }
                break;
            }
        }
        w.writeEndElement();
        w.setAutoFormatting(true);
    }

private:
    QXmlStreamWriter w;
};

} // namespace

QStringList XliffUnitIds(TTransDoc &doc)
{
    QStringList ids;
    ids.reserve(doc.SegCount());
    QHash<QByteArray, int> seen;
    for (int i = 0; i < doc.SegCount(); ++i) {
        const QByteArray hash =
            QCryptographicHash::hash(doc.DisplaySrcText(i).toUtf8(), QCryptographicHash::Sha1)
                .toHex()
                .left(10);
        const int occurrence = ++seen[hash];
        ids << u"u"_s + QString::fromLatin1(hash) + u'-' + QString::number(occurrence);
    }
    return ids;
}

QString PageLanguage(const TTransDoc &doc)
{
    const tWebText *web = doc.webText();
    if (!web)
        return {};
    // The markup around a language tag is ASCII in every charset a page may be read in.
    const QString head = QString::fromLatin1(web->sPageBytes.left(kLanguageSearchBytes));
    static const QRegularExpression htmlLang(
        uR"(<html\b[^>]*?\s(?:xml:)?lang\s*=\s*["']?\s*([A-Za-z]{1,8}(?:[-_][A-Za-z0-9]{1,8})*))"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression metaLang(
        uR"(<meta\b[^>]*?http-equiv\s*=\s*["']?content-language["']?[^>]*?content\s*=\s*["']?\s*([A-Za-z]{1,8}(?:[-_][A-Za-z0-9]{1,8})*))"_s,
        QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpression *re : {&htmlLang, &metaLang}) {
        const QRegularExpressionMatch m = re->match(head);
        if (m.hasMatch())
            return bcp47(m.captured(1));
    }
    return {};
}

QByteArray XliffFromDocument(TTransDoc &doc, const TXliffExportOptions &options)
{
    const bool v12 = options.iVersion == TXliffVersion::V12;
    QString source = bcp47(options.sSourceLanguage.trimmed());
    if (source.isEmpty())
        source = PageLanguage(doc);
    if (source.isEmpty())
        source = QString::fromUtf16(kUnknownLanguage);
    QString target = bcp47(options.sTargetLanguage.trimmed());
    const QString original = QFileInfo(doc.sDocFilename).fileName();
    const QStringList ids = XliffUnitIds(doc);

    // Which units carry a target: translated ones, and untranslated ones whose text was changed
    // all the same (a memory's suggestion); an untranslated target equal to its source is the
    // page's own text, not a translation.
    QList<bool> withTarget;
    bool anyTarget = false;
    for (int i = 0; i < doc.SegCount(); ++i) {
        const bool has = doc.ReadSegStatus(i) != statUntranslated ||
                         doc.DisplayTgtText(i) != doc.DisplaySrcText(i);
        withTarget << has;
        anyTarget = anyTarget || has;
    }
    // 2.1 requires the target language wherever a target stands.
    if (!v12 && target.isEmpty() && anyTarget)
        target = QString::fromUtf16(kUnknownLanguage);

    QByteArray out;
    TXliffWriter writer(&out);
    QXmlStreamWriter &w = writer.xml();
    w.writeStartDocument();
    if (v12) {
        w.writeDefaultNamespace(QString::fromUtf16(kXliff12Namespace));
        w.writeStartElement(u"xliff"_s);
        w.writeAttribute(u"version"_s, u"1.2"_s);
        w.writeStartElement(u"file"_s);
        w.writeAttribute(u"original"_s, original);
        w.writeAttribute(u"source-language"_s, source);
        if (!target.isEmpty())
            w.writeAttribute(u"target-language"_s, target);
        w.writeAttribute(u"datatype"_s, doc.dtDocType == dtHtml ? u"html"_s : u"plaintext"_s);
        w.writeAttribute(u"tool-id"_s, u"transloom"_s);
        w.writeStartElement(u"header"_s);
        w.writeEmptyElement(u"tool"_s);
        w.writeAttribute(u"tool-id"_s, u"transloom"_s);
        w.writeAttribute(u"tool-name"_s, u"Transloom"_s);
        if (!options.sToolVersion.isEmpty())
            w.writeAttribute(u"tool-version"_s, options.sToolVersion);
        w.writeEndElement(); // header
        w.writeStartElement(u"body"_s);
    } else {
        w.writeDefaultNamespace(QString::fromUtf16(kXliff2Namespace));
        w.writeStartElement(u"xliff"_s);
        w.writeAttribute(u"version"_s, u"2.1"_s);
        w.writeAttribute(u"srcLang"_s, source);
        if (!target.isEmpty())
            w.writeAttribute(u"trgLang"_s, target);
        w.writeStartElement(u"file"_s);
        w.writeAttribute(u"id"_s, u"f1"_s);
        w.writeAttribute(u"original"_s, original);
        // A 2.1 file holds at least a unit or a group: a page without units has an empty group.
        if (doc.SegCount() == 0) {
            w.writeEmptyElement(u"group"_s);
            w.writeAttribute(u"id"_s, u"g1"_s);
        }
    }

    for (int i = 0; i < doc.SegCount(); ++i) {
        const TSegStatus status = doc.ReadSegStatus(i);
        const QString state = stateOf(status, options.iVersion);
        const QString row = QString::number(i + 1);
        if (v12) {
            w.writeStartElement(u"trans-unit"_s);
            w.writeAttribute(u"id"_s, ids[i]);
            w.writeAttribute(u"resname"_s, row);
            w.writeAttribute(u"approved"_s, status == statProtected ? u"yes"_s : u"no"_s);
            writer.inlineElement(u"source"_s, doc.DisplaySrcText(i), options.iVersion);
            if (withTarget[i]) {
                QXmlStreamAttributes attributes;
                attributes.append(u"state"_s, state);
                writer.inlineElement(u"target"_s, doc.DisplayTgtText(i), options.iVersion,
                                     attributes);
            }
            w.writeEndElement(); // trans-unit
        } else {
            w.writeStartElement(u"unit"_s);
            w.writeAttribute(u"id"_s, ids[i]);
            w.writeAttribute(u"name"_s, row);
            w.writeStartElement(u"segment"_s);
            w.writeAttribute(u"state"_s, state);
            writer.inlineElement(u"source"_s, doc.DisplaySrcText(i), options.iVersion);
            if (withTarget[i])
                writer.inlineElement(u"target"_s, doc.DisplayTgtText(i), options.iVersion);
            w.writeEndElement(); // segment
            w.writeEndElement(); // unit
        }
    }
    w.writeEndDocument();
    out += '\n';
    return out;
}

} // namespace tl
