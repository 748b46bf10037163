/*
 * Answers lookups over the charset catalogue, a text resource read once into a list of lines that
 * every tCharsets shares. Each charset line has the form name=value: the value's bracket field 1
 * is the info text, field 2 a font charset number, and field 3 holds the web ids in angle
 * brackets. Group sections start with a bracketed header line. Lookups by id match the part before
 * '=' without regard to case. Reverse lookups search each lower-cased line for a bracketed or
 * angled needle and return the name of the first line that matches.
 */
#include "clsCharsets.h"

#include "charsetsShared.h"
#include "clsHtmlEntities.h"
#include "libResources.h"
#include "libStrings.h"

namespace tl {

namespace {

// A line without '=' gives an empty view.
QStringView lineName(QStringView line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QStringView() : line.left(eq);
}

QStringView lineValue(QStringView line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QStringView() : line.mid(eq + 1);
}

// An empty name returns -1 at once; otherwise it would match every line without '=', whose
// lineName is also empty.
qsizetype indexOfName(const QStringList &lines, QStringView name)
{
    if (name.isEmpty())
        return -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lineName(lines[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Compares whole lines without regard to case, which is how section headers are found.
qsizetype indexOfLine(const QStringList &lines, QStringView text)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (QStringView(lines[i]).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Name of the first line whose lower-cased text contains `needle` (already lower case).
QString nameOfLineContaining(const QStringList &lines, const QString &needle)
{
    // Lower-casing the whole line lets the needle match anywhere on it; the first hit in catalogue
    // order wins.
    for (const QString &line : lines) {
        if (line.toLower().contains(needle))
            return lineName(line).toString();
    }
    return {};
}

// Fields 1, 2, 3 ... of a value, up to the first empty one.
QStringList leadingFields(QStringView value, QString (*field)(QStringView, int))
{
    QStringList fields;
    // The loop stops at the first empty field, so a gap hides every later field: fields "a", ""
    // and "c" give just "a".
    for (int n = 1;; ++n) {
        QString text = field(value, n);
        if (text.isEmpty())
            return fields;
        fields << text;
    }
}

// Calls fn(line) for each charset line of a group's section, in catalogue order.
template <typename Fn>
void forEachGroupLine(const QStringList &lines, const QString &langGroup, Fn fn)
{
    // The group is trimmed and the header compared without case, so " cyrillic" finds
    // "[Cyrillic]".
    const qsizetype header = indexOfLine(lines, QString(u'[' + langGroup.trimmed() + u']'));
    if (header < 0)
        return;
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        // A section ends at an empty line or at the next header; a missing header means fn is
        // never called.
        if (lines[i].isEmpty() || lines[i].startsWith(u'['))
            break;
        fn(lines[i]);
    }
}

} // namespace

namespace {

const QStringList &catalogue()
{
    // The lambda runs once, on first use of the function-local static, and the lines are then
    // shared read-only.
    static const QStringList lines = [] {
        const QByteArray text = LoadResource(QStringLiteral("alphabets"));
        // The resource is read as Latin-1 and split on CRLF only.
        QStringList split = QString::fromLatin1(text).split(QStringLiteral("\r\n"));
        // The file ends with a line break; that is not an extra empty line.
        if (!split.isEmpty() && split.last().isEmpty())
            split.removeLast();
        return split;
    }();
    return lines;
}

const THtmlEntities &pageEntities()
{
    // One entity table, built on first use, serves every instance.
    static const THtmlEntities entities(esLatin1 | esExtended);
    return entities;
}

} // namespace

// tsAlphabets is initialised from the shared catalogue, and vHtmlEntities points to the static
// entity table, which outlives every instance.
tCharsets::tCharsets() : tsAlphabets(catalogue()), vHtmlEntities(&pageEntities()) {}

tCharsets::~tCharsets() = default;

QString tCharsets::GetInfo(const QString &id) const
{
    const qsizetype i = indexOfName(tsAlphabets, id);
    // An unknown id gives an empty string.
    return i < 0 ? QString() : BracketField(lineValue(tsAlphabets[i]), 1);
}

QString tCharsets::GetWebId(const QString &id) const
{
    const qsizetype i = indexOfName(tsAlphabets, id);
    // The first angle field of bracket field 3 is the charset's main web id; GetWebIds returns all
    // of them.
    return i < 0 ? QString() : AngleField(BracketField(lineValue(tsAlphabets[i]), 3), 1);
}

QString tCharsets::GetGroup(const QString &id) const
{
    // Walks back from the charset's line to the nearest header and returns that header's first
    // bracket field; for an unknown id i starts at -1 and the loop does not run.
    for (qsizetype i = indexOfName(tsAlphabets, id); i >= 0; --i) {
        if (tsAlphabets[i].startsWith(u'['))
            return BracketField(tsAlphabets[i], 1);
    }
    return {};
}

QString tCharsets::GetIdFromInfo(const QString &info) const
{
    // The info is trimmed, lower-cased and bracketed, so " Western " is searched as "[western]".
    return nameOfLineContaining(tsAlphabets, u'[' + info.trimmed().toLower() + u']');
}

QString tCharsets::GetIdFromWebId(const QString &webId) const
{
    // The web id is trimmed, lower-cased and put in angle brackets.
    return nameOfLineContaining(tsAlphabets, u'<' + webId.trimmed().toLower() + u'>');
}

int tCharsets::GetFontCharsetForGroup(const QString &group) const
{
    // The group name is matched without case but untrimmed, unlike in forEachGroupLine.
    const qsizetype header = indexOfLine(tsAlphabets, QString(u'[' + group + u']'));
    if (header < 0)
        return -1;
    // Returns the first line whose bracket field 2 reads as a non-negative integer, scanning until
    // an empty line; -1 when none does.
    for (qsizetype i = header + 1; i < tsAlphabets.size() && !tsAlphabets[i].isEmpty(); ++i) {
        bool ok = false;
        const int value = BracketField(tsAlphabets[i], 2).toInt(&ok);
        if (ok && value >= 0)
            return value;
    }
    return -1;
}

QString tCharsets::GetIdFromFontCharset(int fontCharset) const
{
    // The number is searched in brackets, so 204 becomes "[204]".
    return nameOfLineContaining(tsAlphabets, u'[' + QString::number(fontCharset) + u']');
}

QStringList tCharsets::GetLangList() const
{
    // The value of the "Groups" line lists the group names as bracket fields.
    const qsizetype i = indexOfName(tsAlphabets, u"Groups");
    if (i < 0)
        return {};
    return leadingFields(lineValue(tsAlphabets[i]), BracketField);
}

QStringList tCharsets::GetCsetList(const QString &langGroup) const
{
    QStringList infos;
    forEachGroupLine(tsAlphabets, langGroup,
                     [&](const QString &line) { infos << BracketField(line, 1); });
    return infos;
}

QStringList tCharsets::GetIdList(const QString &langGroup) const
{
    QStringList ids;
    forEachGroupLine(tsAlphabets, langGroup,
                     [&](const QString &line) { ids << lineName(line).toString(); });
    return ids;
}

QStringList tCharsets::GetWebIds(const QString &id) const
{
    const qsizetype i = indexOfName(tsAlphabets, id);
    if (i < 0)
        return {};
    // Every leading angle field of bracket field 3 is one of the charset's web ids, collected up
    // to the first empty field.
    return leadingFields(BracketField(lineValue(tsAlphabets[i]), 3), AngleField);
}

} // namespace tl
