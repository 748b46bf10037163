#include "libNoTranslate.h"

#include "libBytes.h"
#include "libPieceKinds.h"

#include <QRegularExpression>

#include <algorithm>
#include <cctype>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

struct TTag
{
    QByteArray sName; // lower case; empty when the piece holds no start or end tag
    bool bEnd = false;
    bool bEmpty = false; // a void element, or written as <x/>
    int iTranslate = -1; // translate="yes" 1, "no" 0, not given -1
    bool bNoTranslateClass = false;
};

bool isVoidElement(const QByteArray &name)
{
    static const QList<QByteArray> voids = {
        "area", "base",  "br",     "col",   "embed", "hr",       "img",   "input",   "link",
        "meta", "param", "source", "track", "wbr",   "basefont", "frame", "isindex", "keygen"};
    return voids.contains(name);
}

// Elements whose end tag pages leave out: the next one of the same name ends the open one.
bool endsItsKind(const QByteArray &name)
{
    static const QList<QByteArray> kinds = {"p",  "li", "dt",     "dd",      "tr",
                                            "td", "th", "option", "optgroup"};
    return kinds.contains(name);
}

// Both attributes that matter hold the word, in any case: most tags are passed over at once.
bool mentionsTranslate(QByteArrayView markup)
{
    return indexOfNoCase(markup, "translate", 0) >= 0;
}

TTag readTag(const QByteArray &markup)
{
    TTag tag;
    qsizetype lt = 0;
    while (lt < markup.size() && uchar(markup[lt]) <= 32)
        ++lt;
    if (lt >= markup.size() || markup[lt] != '<')
        return tag;
    qsizetype p = lt + 1;
    if (p < markup.size() && markup[p] == '/') {
        tag.bEnd = true;
        ++p;
    }
    const qsizetype nameStart = p;
    while (p < markup.size() && (std::isalnum(uchar(markup[p])) || markup[p] == '-' ||
                                 markup[p] == ':' || markup[p] == '_'))
        ++p;
    tag.sName = markup.mid(nameStart, p - nameStart).toLower();
    if (tag.sName.isEmpty() || !std::isalpha(uchar(tag.sName[0]))) {
        tag.sName.clear();
        return tag;
    }
    if (tag.bEnd)
        return tag;
    const QByteArray rest = markup.mid(p);
    tag.bEmpty = isVoidElement(tag.sName) || rest.trimmed().endsWith("/>");
    if (!mentionsTranslate(rest))
        return tag;
    // The markup characters of attribute syntax are ASCII in every charset a page is read in.
    const QString attributes = QString::fromLatin1(rest);
    static const QRegularExpression translate(
        uR"re((?:^|\s)translate\s*=\s*["']?\s*(yes|no)\b)re"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cls(
        uR"re((?:^|\s)class\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"_s,
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = translate.match(attributes); m.hasMatch())
        tag.iTranslate = m.captured(1).compare(u"yes", Qt::CaseInsensitive) == 0 ? 1 : 0;
    if (const QRegularExpressionMatch m = cls.match(attributes); m.hasMatch()) {
        const QString value = m.captured(1) + m.captured(2) + m.captured(3);
        // Compiled once: made afresh for every tag with a class, it was a sixth of a count.
        static const QRegularExpression space(u"\\s+"_s);
        tag.bNoTranslateClass = value.split(space, Qt::SkipEmptyParts).contains(u"notranslate"_s);
    }
    return tag;
}

struct TOpenElement
{
    QByteArray sName;
    bool bTranslate;
};

} // namespace

QList<int> KeepNoTranslatePieces(TPieceTable &pieces)
{
    QList<int> kept;
    // A page that never names the attribute or the class keeps all its pieces as they are.
    // Most pages do not: the table's buffers are searched whole first, and the pieces one by one
    // only when the word is somewhere in them.
    bool mentioned = false;
    for (const QByteArrayView buffer : pieces.buffers())
        mentioned = mentioned || mentionsTranslate(buffer);
    if (mentioned) {
        mentioned = false;
        for (qsizetype i = 0; i < pieces.size() && !mentioned; ++i)
            mentioned = mentionsTranslate(pieces.view(i));
    }
    if (!mentioned)
        return kept;
    const quint16 keptType = pieces.idOfType(kKeptPieceType);
    QList<TOpenElement> open;
    const auto translating = [&open] { return open.isEmpty() || open.last().bTranslate; };
    const auto keep = [&](qsizetype i) {
        const TPieceKind kind = pieces.kind(i);
        if (kind.isHtmlDirection() || kind.isContentType())
            return;
        pieces.setType(i, keptType);
        kept.append(int(i));
    };

    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const TPieceKind kind = pieces.kind(i);
        if (!kind.isMarkup()) {
            if ((kind.isText() || kind.isAttributeValue()) && !translating())
                keep(i);
            continue;
        }
        // A tag with a value taken out is three pieces: up to the value, the value, the rest.
        qsizetype value = -1;
        QByteArray markup = pieces[i];
        if (kind.isTagBeforeValue() && i + 2 < pieces.size() &&
            pieces.kind(i + 1).isAttributeValue() && pieces.kind(i + 2).isTagAfterValue()) {
            value = i + 1;
            markup += pieces[i + 1] + pieces[i + 2];
        }
        const TTag tag = readTag(markup);
        if (!tag.sName.isEmpty() && tag.bEnd) {
            for (qsizetype k = open.size() - 1; k >= 0; --k) {
                if (open[k].sName == tag.sName) {
                    open.resize(k);
                    break;
                }
            }
        } else if (!tag.sName.isEmpty()) {
            if (endsItsKind(tag.sName) && !open.isEmpty() && open.last().sName == tag.sName)
                open.removeLast();
            const bool on = tag.iTranslate == 1     ? true
                            : tag.iTranslate == 0   ? false
                            : tag.bNoTranslateClass ? false
                                                    : translating();
            if (value >= 0 && !on)
                keep(value);
            if (!tag.bEmpty)
                open.append({tag.sName, on});
        }
        if (value >= 0)
            i = value + 1;
    }
    return kept;
}

} // namespace tl
