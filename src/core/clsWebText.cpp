#include "clsWebText.h"

#include "clsCharsets.h"
#include "libBytes.h"
#include "libCancel.h"
#include "libPieceKinds.h"
#include "libPieceTable.h"
#include "libHtml.h"
#include "libPageEncodings.h"
#include "libTranslate.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <vector>

// The memos below are asked once per tag and live in the program itself (the core is a static
// library): they are reached at a fixed offset from the thread pointer instead of through a call
// to __tls_get_addr each time.
#if defined(__GNUC__)
#define TL_TLS_LOCAL __attribute__((tls_model("initial-exec")))
#else
#define TL_TLS_LOCAL
#endif

namespace tl {

namespace {

// The extraction rules, in the order that decides which one wins: element list, "|", selector
// followed by ";|", attribute.
const char *const kTagsToExtract[] = {
    "img;area;applet;input;|*;|alt",
    "option;optgroup;|*;|label",
    "meta;|keywords;|content",
    "meta;|description;|content",
    "meta;|content-type;|content",
    "td;th;|*;|abbr",
    "table;|*;|summary",
    "object;|*;|standby",
    "input;|button;|value",
    "input;|submit;|value",
    "input;|reset;|value",
    "input;|text;|value",
    "param;|name=\"name\";|value",
    "*;|title;|title",
    "translated using|*;|sourceid",
    "html;|*;|dir",
    "isindex;|*;|prompt",
};

static_assert(std::size(kTagsToExtract) <= 32, "rules are looked up as bits");

// The element lists of the rules above as bytes, in the same order as tWebText's rules, which
// are made from the same lines: looked up for every tag of a page.
struct TRuleElements
{
    QByteArray sElements;
    bool bAnyElement = false;
};

const std::vector<TRuleElements> &ruleElements()
{
    static const std::vector<TRuleElements> elements = [] {
        std::vector<TRuleElements> list;
        for (const char *line : kTagsToExtract) {
            const QByteArray rule(line);
            TRuleElements e;
            e.sElements = rule.left(rule.indexOf('|'));
            e.bAnyElement = e.sElements.contains('*');
            list.push_back(e);
        }
        return list;
    }();
    return elements;
}

} // namespace

// The rules (as bits, by index) whose element list holds "name;": looked up for every tag of a
// page. Every text of an element list that ends with ";" is listed once with the rules whose
// lists hold it; any other name fits only the rules for any element.
quint32 rulesForElement(QByteArrayView name)
{
    struct TRuleIndex
    {
        QHash<QByteArray, quint32> keys;
        quint32 anyElement = 0;
    };
    static const TRuleIndex index = [] {
        TRuleIndex made;
        const std::vector<TRuleElements> &elements = ruleElements();
        for (size_t k = 0; k < elements.size(); ++k) {
            const QByteArray &list = elements[k].sElements;
            if (elements[k].bAnyElement)
                made.anyElement |= 1u << k;
            for (qsizetype from = 0; from < list.size(); ++from) {
                for (qsizetype end = list.indexOf(';', from); end >= 0;
                     end = list.indexOf(';', end + 1))
                    made.keys[list.mid(from, end - from)] |= 1u << k;
            }
        }
        return made;
    }();
    const auto hit = index.keys.constFind(QByteArray::fromRawData(name.data(), name.size()));
    return index.anyElement | (hit != index.keys.cend() ? *hit : 0);
}

namespace {

// A text of up to 15 bytes as two words, zero-padded, its length in the last byte: the key of
// the scanner's memos, compared and hashed a word at a time.
struct TShortKey
{
    quint64 iLow = 0;
    quint64 iHigh = ~quint64(0); // no text's: the mark of an empty place
    bool operator==(const TShortKey &) const = default;
};
constexpr qsizetype kShortKeyMax = 15;

// `available` bytes may be read from `data` (at least `length`).
TShortKey shortKey(const char *data, qsizetype length, qsizetype available)
{
    TShortKey key;
    if (available >= 16) {
        // Sixteen bytes read at once, those after the text cleared.
        std::memcpy(&key.iLow, data, sizeof key.iLow);
        std::memcpy(&key.iHigh, data + 8, sizeof key.iHigh);
        const auto keep = [](qsizetype bytes) {
            return bytes >= 8 ? ~quint64(0) : bytes <= 0 ? 0 : (quint64(1) << (8 * bytes)) - 1;
        };
        key.iLow &= keep(length);
        key.iHigh &= keep(length - 8) & (~quint64(0) >> 8);
    } else {
        char bytes[16] = {};
        if (length > 0)
            std::memcpy(bytes, data, size_t(length));
        std::memcpy(&key.iLow, bytes, sizeof key.iLow);
        std::memcpy(&key.iHigh, bytes + 8, sizeof key.iHigh);
    }
    key.iHigh |= quint64(length) << 56;
    return key;
}

// Where a memo of 2^bits places keeps a key: one of two places side by side, so that two keys
// a page keeps asking for in turn do not push each other out.
template <typename Slot, size_t N> Slot &slotFor(std::array<Slot, N> &places, const TShortKey &key)
{
    static_assert(std::has_single_bit(N));
    const quint64 mixed =
        (key.iLow * 0x9E3779B97F4A7C15ull) ^ ((key.iHigh + 1) * 0xC2B2AE3D27D4EB4Full);
    const size_t first = size_t(mixed ^ (mixed >> 29)) & (N - 1);
    Slot &a = places[first];
    if (a.key == key)
        return a;
    Slot &b = places[first ^ 1];
    if (b.key == key)
        return b;
    // Neither holds it: the caller fills an empty place, else the first one.
    return b.key == TShortKey() && !(a.key == TShortKey()) ? b : a;
}

} // namespace

// rulesForElement for every tag of a page, which names a few dozen elements: the answers for
// short names are remembered (per thread).
quint32 rulesForElementMemo(QByteArrayView name)
{
    struct TSlot
    {
        TShortKey key;
        quint32 iRules = 0;
    };
    thread_local TL_TLS_LOCAL std::array<TSlot, 256> remembered;
    if (name.size() > kShortKeyMax)
        return rulesForElement(name);
    const TShortKey key = shortKey(name.data(), name.size(), name.size());
    TSlot &slot = slotFor(remembered, key);
    if (slot.key == key)
        return slot.iRules;
    slot.iRules = rulesForElement(name);
    slot.key = key;
    return slot.iRules;
}

namespace {

// A plain substring test for the short texts of a tag: several per tag of the page.
bool containsBytes(QByteArrayView hay, QByteArrayView needle)
{
    return std::string_view(hay.data(), size_t(hay.size()))
               .find(std::string_view(needle.data(), size_t(needle.size()))) !=
           std::string_view::npos;
}

// First position at or after `from` of `needle` in the short text of a tag, or -1.
qsizetype indexInTag(QByteArrayView hay, QByteArrayView needle, qsizetype from)
{
    const size_t at =
        std::string_view(hay.data(), size_t(hay.size()))
            .find(std::string_view(needle.data(), size_t(needle.size())), size_t(from));
    return at == std::string_view::npos ? -1 : qsizetype(at);
}

} // namespace

bool hasDoubleSpace(QByteArrayView text)
{
    constexpr quint64 kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr quint64 kSpaces = 0x2020202020202020ull;
    // The top bit of each byte that is a space, and of no other.
    const auto spaces = [](quint64 word) {
        const quint64 t = word ^ kSpaces;
        return ~(((t & kLow7) + kLow7) | t | kLow7);
    };
    const char *data = text.data();
    const qsizetype size = text.size();
    qsizetype i = 0;
    for (; i + 9 <= size; i += 8) {
        quint64 here, next;
        std::memcpy(&here, data + i, sizeof here);
        std::memcpy(&next, data + i + 1, sizeof next);
        if (spaces(here) & spaces(next))
            return true;
    }
    for (; i + 1 < size; ++i) {
        if (data[i] == ' ' && data[i + 1] == ' ')
            return true;
    }
    return false;
}

bool isBlockTagMemo(QByteArrayView withBracket)
{
    struct TSlot
    {
        TShortKey key;
        bool bBlock = false;
    };
    thread_local TL_TLS_LOCAL std::array<TSlot, 512> remembered;

    // The answer depends on the bytes up to the first space: a start longer than a key holds
    // is asked afresh.
    const qsizetype head = std::min(withBracket.size(), kShortKeyMax);
    const auto *space = static_cast<const char *>(
        head == 0 ? nullptr : std::memchr(withBracket.data(), ' ', size_t(head)));
    if (!space && withBracket.size() > kShortKeyMax)
        return IsBlockTag(withBracket);
    const qsizetype length = space ? space - withBracket.data() + 1 : withBracket.size();
    const TShortKey key = shortKey(withBracket.data(), length, withBracket.size());
    TSlot &slot = slotFor(remembered, key);
    if (slot.key == key)
        return slot.bBlock;
    slot.bBlock = IsBlockTag(withBracket);
    slot.key = key;
    return slot.bBlock;
}

namespace {

// ASCII letters lower-cased into `out`, eight bytes at a time: every tag of a page is.
void lowerAsciiInto(QByteArrayView text, char *out)
{
    constexpr quint64 kOnes = 0x0101010101010101ull;
    constexpr quint64 kHigh = 0x8080808080808080ull;
    const char *in = text.data();
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, in + i, sizeof word);
        // The top bit of each byte from "A" to "Z": at least "A" and not above "Z" in its low
        // seven bits, and no top bit of its own.
        const quint64 low = word & ~kHigh;
        const quint64 fromA = low + kOnes * (0x80 - 'A');
        const quint64 aboveZ = low + kOnes * (0x80 - 'Z' - 1);
        const quint64 upper = fromA & ~aboveZ & ~word & kHigh;
        word |= upper >> 2;
        std::memcpy(out + i, &word, sizeof word);
    }
    for (; i < n; ++i) {
        const char c = in[i];
        out[i] = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
    }
}

// The element name of a lower-cased tag read from after its "<" (a closing tag's "/" skipped):
// up to the first space or ">", empty when the tag has no ">".
QByteArrayView tagNameOf(QByteArrayView lowerTag)
{
    const qsizetype from = lowerTag.startsWith('/') ? 1 : 0;
    const char *begin = lowerTag.data() + from;
    const auto rest = size_t(lowerTag.size() - from);
    const auto *gt = static_cast<const char *>(rest ? std::memchr(begin, '>', rest) : nullptr);
    if (!gt)
        return {};
    const auto *space = static_cast<const char *>(std::memchr(begin, ' ', size_t(gt - begin)));
    return QByteArrayView(begin, (space ? space : gt) - begin);
}

} // namespace

bool IsUsableSourceId(const QString &id)
{
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String("..") ||
        id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\')))
        return false;
    for (const QChar c : id) {
        if (c.unicode() < 32)
            return false;
    }
    return true;
}

namespace {

// Calls fn(id) for each id of a source-id comment, in page order, until fn returns true.
template <typename Fn> void forEachSourceId(const QByteArray &page, Fn fn)
{
    if (indexOfBytes(page, "<!--Translated using ") < 0)
        return;
    for (qsizetype at = indexOfBytes(page, "[SourceID:"); at >= 0;
         at = indexOfBytes(page, "[SourceID:", at + 10)) {
        const qsizetype from = at + 10;
        const qsizetype close = page.indexOf(']', from);
        if (fn(close < 0 ? QString() : QString::fromUtf8(page.mid(from, close - from))))
            return;
    }
}

} // namespace

QString sourceIdInPage(const QByteArray &page)
{
    QString found;
    forEachSourceId(page, [&found](const QString &id) {
        if (!IsUsableSourceId(id))
            return false;
        found = id;
        return true;
    });
    return found;
}

tWebText::tWebText() : sCharsets(std::make_unique<tCharsets>())
{
    sWebTextVersion = QStringLiteral("1.0");
    sDefaultEncoding = QStringLiteral("8859_1");
    for (const char *line : kTagsToExtract) {
        const QString rule = QString::fromLatin1(line);
        tsTagsToExtract << rule;
        const QStringList parts = rule.split(QLatin1Char('|'));
        TRule r;
        r.sElements = parts.value(0);
        r.sSelector = parts.value(1);
        r.sSelector.chop(1); // the ";" that closes the selector
        r.sAttribute = parts.value(2);
        if (r.sSelector != QLatin1String("*"))
            r.sTypeName = r.sSelector.section(QLatin1Char('='), 0, 0);
        r.sAttributeBytes = r.sAttribute.toLatin1();
        r.sTypeNameBytes = r.sTypeName.toLatin1();
        // A "*" selector lets the element alone qualify, provided the attribute occurs.
        r.sMatchBytes = (r.sSelector == QLatin1String("*") ? r.sAttribute : r.sSelector).toLatin1();
        aRules << r;
    }
    Reset();
}

tWebText::~tWebText() = default;

void tWebText::Reset()
{
    bErr = false;
    sErr.clear();
    bAskOnErr = true;
    sSourceEncoding = sDefaultEncoding;
    sTextEncoding = sDefaultEncoding;
    bHasSourceId = false;
    bHasLanguageId = false;
    bHasHtmlDir = false;
    bHasHtml5Charset = false;
    bContainsScript = false;
    sSourceId.clear();
    bShortPhrases = true;
    tsExtracted.clear();
}

void tWebText::LoadFromFile(const QString &filename, bool shortPhrases)
{
    sFileName = filename;
    // Read whole: a 0x1A byte is page content here, not an end-of-file mark.
    QFile f(filename);
    if (!f.open(QIODevice::ReadOnly)) {
        Reset();
        bErr = true;
        sErr = Translate(QStringLiteral("Could not open HTML file")) + QLatin1Char(' ') +
               QFileInfo(filename).fileName();
        return;
    }
    loadFromBytes(f.readAll(), shortPhrases, filename);
}

void tWebText::loadFromBytes(const QByteArray &raw, bool shortPhrases, const QString &fileName)
{
    if (!fileName.isEmpty())
        sFileName = fileName;
    bErr = false;
    sErr.clear();
    bHasSourceId = false;
    sSourceId.clear();
    bHasLanguageId = false;
    bHasDeclaration = false;
    bHasHtmlDir = false;
    bHasHtml5Charset = false;
    bContainsScript = false;
    bErrorShown = false;
    tsExtracted.clear();

    // Each step over the whole page runs at hundreds of megabytes a second; between them the
    // caller is asked whether to go on.
    TCancelPoint cancelPoint(vCancelCheck);
    bLFOnly = !raw.contains('\r');
    sPageBytes = hasNormalLineBreaks(raw) ? raw : normaliseLineBreaks(raw);
    sSource = sPageBytes;
    cancelPoint.ask();
    if (sPageBytes.size() < 2)
        return;

    // A page of nothing but white space (a lone line break, say) has no pieces.
    if (std::all_of(sPageBytes.cbegin(), sPageBytes.cend(), [](char c) { return uchar(c) <= 32; }))
        return;

    bShortPhrases =
        shortPhrases || indexOfBytes(sPageBytes, "TransloomOptions=\"[NoCrInsert]\"") >= 0;
    iTerminateBelow = bShortPhrases ? 32 : 10;
    detectEncoding();
    cancelPoint.ask();
    scan();
    if (bErr)
        return;

    // Asked per type rather than per piece: a page has a handful of types.
    std::vector<signed char> typeIsDirection;
    for (qsizetype i = 0; i < tsExtracted.size() && !bHasHtmlDir; ++i) {
        const quint16 type = tsExtracted.typeId(i);
        if (type >= typeIsDirection.size())
            typeIsDirection.resize(type + 1u, -1);
        if (typeIsDirection[type] < 0)
            typeIsDirection[type] = tsExtracted.kind(i).isHtmlDirection() ? 1 : 0;
        bHasHtmlDir = typeIsDirection[type] == 1;
    }
    findSourceId();
}

// The id in the comment that saved pages carry. A page may hold several such comments (one
// whose id was refused, and the one that replaced it); the first usable id counts.
void tWebText::findSourceId()
{
    forEachSourceId(sSource, [this](const QString &id) {
        bHasSourceId = true;
        if (sSourceId.isEmpty())
            sSourceId = id;
        if (!IsUsableSourceId(id))
            return false;
        sSourceId = id;
        return true;
    });
}

// Decides the page's charset: a declaration in the specified forms wins; a page without one is
// read by its byte-order mark, its HTML5 charset meta element, or as UTF-8 when its bytes are
// valid UTF-8 with non-ASCII content, else in the default charset. Pages declared in an encoding
// whose catalogue row points at a related table are decoded with a decoder of their own and
// scanned as UTF-8.
void tWebText::detectEncoding()
{
    const TPageEncoding enc = detectPageEncoding(*sCharsets, sPageBytes, sDefaultEncoding);
    sSourceEncoding = enc.sCharsetId;
    bHasLanguageId = enc.bDeclared;
    bHasDeclaration = enc.bDeclarationFound;
    bHasHtml5Charset = enc.bHtml5Charset;
    sTextEncoding = sSourceEncoding;
    sSource = sPageBytes;
    int fails = 0;
    if (needsOwnDecoder(enc.sWebId)) {
        const bool bom = hasUtf8Bom(sPageBytes);
        const QString text =
            decodeWebCharset(bom ? sPageBytes.mid(kUtf8Bom.size()) : sPageBytes, enc.sWebId, fails);
        sSource = text.toUtf8();
        sTextEncoding = QStringLiteral("utf_8");
        return;
    }
    // Latin 1 and windows-1252 pages are read as browsers read them.
    sTextEncoding = browserTableFor(sPageBytes, sSourceEncoding);
    if (sTextEncoding.isEmpty()) {
        sSource = decodeWindows1252(sPageBytes, fails).toUtf8();
        sTextEncoding = QStringLiteral("utf_8");
    }
}

void tWebText::addPiece(QByteArrayView text, quint16 type)
{
    appendToPiece(text);
    setPieceType(type);
    startNewPiece();
}

void tWebText::scan()
{
    const QByteArray &s = sSource;
    const qsizetype n = s.size();
    startNewPiece();
    xError = ScanRunning;
    iPreCount = 0;
    qsizetype pos = (n > 2 && hasUtf8Bom(s)) ? kUtf8Bom.size() : 0;
    TCancelPoint cancelPoint(vCancelCheck);
    // Pages hold up to a piece for every 8 to 16 bytes: room for that much up front, so that
    // the lists do not move megabytes around while they grow (memory that stays unused is never
    // touched). Most pieces are the page's bytes as they stand and point into it; the few that
    // differ (white space collapsed, quotes added) are copied.
    tsExtracted.setSource(s);
    tsExtracted.reserve(n / 8, n / 16);
    // Now and then the pieces made so far tell how many the whole page will have: the room for
    // those is asked for in huge pages (a little less, as a huge page the pieces only begin to
    // fill would count whole).
    constexpr qsizetype kForecastStep = 512 << 10;
    qsizetype nextForecast = 32 << 10;

    while (xError != ScanEndOfText && !bErr) {
        cancelPoint.poll();
        if (pos >= nextForecast) {
            tsExtracted.adviseHugeRoom(tsExtracted.size() * (n - pos) / pos * 15 / 16 +
                                       tsExtracted.size());
            nextForecast = pos + kForecastStep;
        }
        // White space joins the last piece.
        const qsizetype blank = pos;
        while (pos < n && uchar(s[pos]) <= 32)
            ++pos;
        if (pos > blank)
            appendToPiece(QByteArrayView(s).sliced(blank, pos - blank));
        if (pos >= n) {
            xError = ScanEndOfText;
            break;
        }
        const qsizetype c = pos;
        // Every marker below starts with "<": running text is passed over at once, and a tag
        // is compared only with the markers that begin with its next byte.
        const bool lt = s[c] == '<';
        const char next = lt && c + 1 < n ? s[c + 1] : '\0';
        const char nextLetter = char(next | 0x20); // an ASCII letter in lower case

        if (nextLetter == 'p' && startsWithNoCase(s, c, "<pre")) {
            ++iPreCount;
            iTerminateBelow = 32;
        } else if (next == '/' && startsWithNoCase(s, c, "</pre")) {
            --iPreCount;
            if (iPreCount < 1 && !bShortPhrases)
                iTerminateBelow = 10;
        }

        const char *endMarker = nullptr;
        if (next == '%')
            endMarker = "%>";
        else if (next == '!' && startsWithNoCase(s, c, "<!--"))
            endMarker = "-->";
        else if (nextLetter == 's' && startsWithNoCase(s, c, "<script"))
            endMarker = "</script>";
        else if (nextLetter == 's' && startsWithNoCase(s, c, "<style"))
            endMarker = "</style>";
        if (endMarker) {
            bContainsScript = true;
            const qsizetype found = indexOfNoCase(s, endMarker, c);
            startNewPiece();
            setPieceType(TPieceTable::ptScript);
            if (found >= 0) {
                const qsizetype end = found + qsizetype(qstrlen(endMarker));
                appendToPiece(QByteArrayView(s).sliced(c, end - c));
                pos = end;
            } else {
                // A block without its end marker: its "<" stays in a piece of its own and the
                // rest of the page is extracted as ordinary text and tags.
                xError = ScanOpenBlock;
                appendToPiece('<');
                pos = c + 1;
            }
            continue;
        }

        if (s[c] == '<' && !(c + 1 < n && s[c + 1] == '<')) {
            pos = scanTag(c);
            continue;
        }

        // Running text: up to a "<" or a character below iTerminateBelow.
        qsizetype end = c + 1;
        while (end < n && uchar(s[end]) >= iTerminateBelow && s[end] != '<')
            ++end;
        scanText(c, end);
        pos = end;
    }
}

void tWebText::scanText(qsizetype start, qsizetype end)
{
    // White space that waits in an untyped piece after earlier running text (a TAB, or the line
    // break between two lines of a pre element) stays a piece of its own: joined to this run it
    // would be trimmed away with the sentence and glue the lines together.
    if (tsExtracted.size() >= 2 && lastPieceType() == TPieceTable::ptNone &&
        tsExtracted.lastSize() > 0)
        setPieceType(TPieceTable::ptInlineWs);
    startNewPiece();

    // Spaces at the end move to `trailing`; then line feeds go, carriage returns become spaces
    // and runs of spaces one space, and a space left at the end moves too. Most runs need none
    // of it and share the page's bytes; the others are copied once.
    const QByteArrayView run = QByteArrayView(sSource).sliced(start, end - start);
    qsizetype last = run.size();
    while (last > 0 && run[last - 1] == ' ')
        --last;
    // No line break and no two spaces in a row.
    const bool plain = last == 0 || (!std::memchr(run.data(), '\r', size_t(last)) &&
                                     !std::memchr(run.data(), '\n', size_t(last)) &&
                                     !hasDoubleSpace(run.first(last)));
    // Views into the page where the bytes stand as they are, so that the pieces point into it.
    QByteArrayView text = run.first(last);
    QByteArrayView trailing = run.sliced(last);
    QByteArray collapsed;
    QByteArray movedSpaces;
    if (!plain) {
        collapsed.resize(last);
        char *out = collapsed.data();
        qsizetype size = 0;
        for (qsizetype i = 0; i < last; ++i) {
            char c = run[i];
            if (c == '\n')
                continue;
            if (c == '\r')
                c = ' ';
            if (c == ' ' && size > 0 && out[size - 1] == ' ')
                continue;
            out[size++] = c;
        }
        if (size > 0 && out[size - 1] == ' ') {
            --size;
            movedSpaces = QByteArray(trailing.size() + 1, ' ');
            trailing = movedSpaces;
        }
        collapsed.truncate(size);
        text = collapsed;
    }

    // Each pass takes the first "&nbsp;", or failing that the first "&nbsp"; the positions are
    // remembered so that a run full of entities is not searched again from its start.
    // Most runs hold no "&" at all.
    const bool ampersand = !text.isEmpty() && std::memchr(text.data(), '&', size_t(text.size()));
    qsizetype from = 0;
    qsizetype nextFull = ampersand ? indexOfNoCase(text, "&nbsp;", 0) : -1;
    qsizetype nextShort =
        nextFull >= 0 ? nextFull : (ampersand ? indexOfNoCase(text, "&nbsp", 0) : -1);
    while (nextShort >= 0) {
        if (nextFull >= 0 && nextFull < from)
            nextFull = indexOfNoCase(text, "&nbsp;", from);
        if (nextShort < from)
            nextShort = indexOfNoCase(text, "&nbsp", from);
        if (nextShort < 0)
            break;
        const qsizetype at = nextFull >= 0 ? nextFull : nextShort;
        const qsizetype len = nextFull >= 0 ? 6 : 5;
        QByteArrayView before = text.sliced(from, at - from);
        if (!before.isEmpty()) {
            const bool spacesOnly =
                before.size() <= 10 &&
                std::all_of(before.begin(), before.end(), [](char c) { return c == ' '; });
            if (spacesOnly) {
                addPiece(before, TPieceTable::ptInline0);
            } else {
                // Spaces before the entity stay a piece of their own: kept in the running
                // text they would be trimmed away with the sentence.
                qsizetype kept = before.size();
                while (kept > 0 && before[kept - 1] == ' ')
                    --kept;
                addPiece(before.first(kept), TPieceTable::ptText1);
                if (kept < before.size())
                    addPiece(before.sliced(kept), TPieceTable::ptInline0);
            }
        }
        qsizetype after = at + len;
        while (after < text.size() && uchar(text[after]) <= 32)
            ++after;
        addPiece(text.sliced(at, after - at), TPieceTable::ptNbsp1);
        from = after;
    }
    text = text.sliced(from);

    if (text.isEmpty()) {
        addPiece(trailing, TPieceTable::ptInline2);
    } else if (bShortPhrases) {
        addPiece(trailing, TPieceTable::ptInline1);
        addPiece(text, TPieceTable::ptText2);
    } else {
        // Inside pre elements as well: white space shows there, and spaces moved in front of
        // the text would glue its last word to the markup that follows.
        addPiece(text, TPieceTable::ptText2);
        addPiece(trailing, TPieceTable::ptInline1NonStrict);
    }
    startNewPiece();
}

qsizetype tWebText::scanTag(qsizetype lt)
{
    const char *s = sSource.constData();
    const qsizetype n = sSource.size();
    // The "<" goes into the piece with the first part of the tag (extractFromTag).
    startNewPiece();

    // The closing ">" is the first one outside quotes; the first ">" of all, which may stand
    // inside quotes, is noted on the way.
    char quote = 0;
    qsizetype close = -1;
    qsizetype firstGt = -1;
    for (qsizetype p = lt + 1; p < n; ++p) {
        const char ch = s[p];
        if (quote) {
            if (ch == quote)
                quote = 0;
            else if (ch == '>' && firstGt < 0)
                firstGt = p;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == '>') {
            close = p;
            if (firstGt < 0)
                firstGt = p;
            break;
        }
    }
    // The tag, read from after its "<", through its ">": the page's bytes, only read.
    QByteArrayView tag;
    qsizetype next;
    if (close < 0) {
        xError = ScanEndOfText;
        tag = QByteArrayView(s + lt + 1, n - lt - 1);
        next = n;
    } else {
        tag = QByteArrayView(s + lt + 1, close - lt);
        next = close + 1;
    }

    // A ">" inside quotes together with markup and a line break: most likely a string that was
    // never closed. Cut the tag at its first ">" and go on after it.
    qsizetype faultyAt = -1;
    const auto holds = [&tag](char c) { return std::memchr(tag.data(), c, size_t(tag.size())); };
    if (firstGt >= 0 && firstGt < lt + tag.size() && holds('<') && holds('=') &&
        (holds('\r') || holds('\n'))) {
        xError = ScanFaultyTag;
        tag = tag.first(firstGt - lt - 1);
        faultyAt = firstGt;
        next = faultyAt + 1;
    }

    extractFromTag(lt, tag);

    if (faultyAt >= 0) {
        appendToPiece('>');
        reportError(ScanFaultyTag, lt, faultyAt);
    }
    return next;
}

void tWebText::extractFromTag(qsizetype lt, QByteArrayView tag)
{
    // Lower-cased on the stack: a page has a tag every few dozen bytes.
    QVarLengthArray<char, 512> lower(tag.size());
    lowerAsciiInto(tag, lower.data());
    const QByteArrayView lc(lower.constData(), lower.size());
    // The tag with its "<" is the page's own bytes from lt on: the tag is always read from there.
    const QByteArrayView withBracket = QByteArrayView(sSource).sliced(lt, tag.size() + 1);
    // The tag's piece types, shared by every piece of the page rather than made per tag.
    const quint16 firstType =
        isBlockTagMemo(withBracket) ? TPieceTable::ptCode3 : TPieceTable::ptInline3;
    const auto typeOf = [firstType](char digit) { return quint16(firstType + (digit - '3')); };
    const QByteArrayView name = tagNameOf(lc);

    // The element fits a rule whose list holds "name;" anywhere, as a substring.
    const TRule *rule = nullptr;
    for (quint32 fits = rulesForElementMemo(name); fits != 0; fits &= fits - 1) {
        const int k = std::countr_zero(fits);
        if (containsBytes(lc, aRules[k].sMatchBytes)) {
            rule = &aRules[k];
            break;
        }
    }
    if (!rule) {
        appendToPiece(withBracket);
        setPieceType(typeOf('3'));
        return;
    }

    // Find the attribute followed by "=": an earlier word that merely contains the name (in a
    // URL, say) is blanked out and the search goes on.
    const QByteArray &attr = rule->sAttributeBytes;
    qsizetype v = -1;
    for (qsizetype a = indexInTag(lc, attr, 0); a >= 0;) {
        qsizetype q = a + attr.size();
        while (q < lc.size() && uchar(lc[q]) <= 32)
            ++q;
        if (q < lc.size() && lc[q] == '=') {
            ++q;
            while (q < lc.size() && uchar(lc[q]) <= 32)
                ++q;
            v = q;
            break;
        }
        // Everything up to and including the character that was not "=" is passed over.
        a = q + 1 < lc.size() ? indexInTag(lc, attr, q + 1) : -1;
    }
    if (v < 0) {
        appendToPiece(withBracket);
        setPieceType(typeOf('4'));
        return;
    }
    if (v >= tag.size() || (v + 1 < tag.size() && (tag[v + 1] == '"' || tag[v + 1] == '\''))) {
        appendToPiece(withBracket);
        setPieceType(typeOf('5'));
        return;
    }

    const bool quoted = tag[v] == '"' || tag[v] == '\'';
    qsizetype valueStart, valueEnd;
    if (quoted) {
        valueStart = v + 1;
        const auto *end = static_cast<const char *>(
            std::memchr(tag.data() + valueStart, tag[v], size_t(tag.size() - valueStart)));
        valueEnd = end ? end - tag.data() : tag.size();
    } else {
        valueStart = v;
        valueEnd = v;
        while (valueEnd < tag.size() && uchar(tag[valueEnd]) > 32 && tag[valueEnd] != '<' &&
               tag[valueEnd] != '>' && tag[valueEnd] != '"' && tag[valueEnd] != '\'')
            ++valueEnd;
    }

    // Line feeds go and other control characters become spaces; a value without them stays
    // the page's bytes.
    QByteArrayView value = QByteArrayView(tag).sliced(valueStart, valueEnd - valueStart);
    QByteArray cleaned;
    if (std::any_of(value.begin(), value.end(), [](char ch) { return uchar(ch) < 32; })) {
        cleaned.reserve(value.size());
        for (const char ch : value) {
            if (ch != '\n')
                cleaned += uchar(ch) < 32 ? ' ' : ch;
        }
        value = cleaned;
    }
    if (value.contains('>') && value.contains('<')) {
        // Markup inside an attribute value: the whole tag stays one piece that nobody
        // translates, so nothing of it can be lost.
        xError = ScanMarkupInValue;
        appendToPiece(withBracket);
        setPieceType(typeOf('3'));
        reportError(ScanMarkupInValue, lt, lt + 1 + valueEnd);
        return;
    }

    appendToPiece(withBracket.first(valueStart + 1));
    if (!quoted)
        appendToPiece('"');
    setPieceType(typeOf('6'));

    startNewPiece();
    appendToPiece(value);
    setPieceType(tsExtracted.idOfTagType(rule->sTypeName.isEmpty() ? name : rule->sTypeNameBytes));

    startNewPiece();
    if (!quoted)
        appendToPiece('"');
    appendToPiece(QByteArrayView(tag).sliced(valueEnd));
    setPieceType(typeOf('7'));
}

bool tWebText::reportError(TScanError error, qsizetype lt, qsizetype stop)
{
    if (!bAskOnErr || !vErrorHandler) {
        bErr = true;
        sErr = Translate(QStringLiteral("Web page contains HTML errors"));
        return false;
    }
    if (bErrorShown)
        return true;

    const qsizetype from = std::max<qsizetype>(0, lt - 25);
    const qsizetype to = std::min(sSource.size(), stop + 101);
    THtmlErrorReport report;
    report.iError = error;
    report.sFileName = sFileName;
    report.sBefore = decodeBytes(sSource.mid(from, lt - from));
    report.sFaulty = decodeBytes(sSource.mid(lt, stop - lt));
    report.sMarker = QStringLiteral("\u00ABERROR") + QString::number(error);
    report.sAfter = decodeBytes(sSource.mid(stop, to - stop));
    if (!vErrorHandler->ContinueAfterHtmlError(report)) {
        bErr = true;
        sErr.clear();
        return false;
    }
    bErrorShown = true;
    return true;
}

QString tWebText::decodeBytes(const QByteArray &bytes)
{
    int fails = 0;
    return sCharsets->DecodeCharset(bytes, sTextEncoding, fails);
}

void tWebText::SetPieceText(int i, const QString &text)
{
    SetPieceUtf8(i, text.toUtf8());
}

void tWebText::SetPieceUtf8(int i, QByteArray utf8)
{
    if (i < 0 || i >= tsExtracted.size())
        return;
    if (tsExtracted.kind(i).isAttributeValue()) {
        // The piece before a value ends with the quote that encloses it (the scanner adds double
        // quotes around an unquoted value): that quote inside the value would end it early.
        const QByteArrayView before = tsExtracted.view(i - 1 >= 0 ? i - 1 : i);
        const char quote = before.endsWith('\'') ? '\'' : '"';
        if (utf8.contains(quote)) {
            detachSlice(utf8);
            utf8.replace(quote, quote == '\'' ? "&#39;" : "&quot;");
        }
    }
    tsExtracted.setText(i, utf8, true);
}

QString tWebText::PieceText(int i)
{
    if (i < 0 || i >= tsExtracted.size())
        return {};
    if (PieceIsTranslated(i))
        return QString::fromUtf8(tsExtracted.view(i));
    return decodeBytes(tsExtracted[i]);
}

} // namespace tl
