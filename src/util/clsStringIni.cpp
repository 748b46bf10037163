/*
 * Keeps INI text in memory as an ordered vector of sections, each holding its entry lines
 * normalised at load. Loading splits on any line break, trims each line, skips blanks and ";"
 * comments, drops lines before the first header, and stores "key=value" trimmed around the "=".
 * Lookups ignore case and search from the end, so the last duplicate wins; writes replace that
 * entry or append a new one. Saving writes headers, entries and a blank line after each section,
 * with CR LF line ends. Integers and booleans are stored as decimal text.
 */
#include "clsStringIni.h"

#include "clsFiles.h"
#include "libErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tl {

namespace {

const QString sCrLf = QStringLiteral("\r\n");

// The reading rules trim every character up to U+0020, not only Unicode white space.
QString trimLow(QStringView s)
{
    // Trims every character at or below U+0020 from both ends: "\t key \x01" gives "key".
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b).toString();
}

// Key of an entry: the part before the first "=", or empty for a line without one.
QStringView entryKey(const QString &entry)
{
    // Splits at the first "=", so "a=b=c" has key "a" and value "b=c".
    const qsizetype eq = entry.indexOf(u'=');
    return eq < 0 ? QStringView() : QStringView(entry).left(eq);
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value cannot span lines in the file: a break written into it would start a new line that the
// next load reads as an entry or even a section header of its own.
QString singleLine(const QString &s)
{
    QString r = s;
    // CR LF is replaced before lone CR and LF, so "a\r\nb" becomes "a b" rather than "a  b".
    r.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    r.replace(u'\r', u' ');
    r.replace(u'\n', u' ');
    return r;
}

QStringList splitLines(const QString &s)
{
    QString t = s;
    // A trailing break leaves a final empty string, which the load skips.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t.split(u'\n');
}

} // namespace

// The arguments are ignored; the store starts empty.
TStringIni::TStringIni(const QString &, const QString &, const QString &) {}

TStringIni::~TStringIni() = default;

void TStringIni::Clear()
{
    vMemIni.clear();
}

void TStringIni::LoadFromFile(const QString &filename)
{
    QFile f(filename);
    // A missing file returns before LoadFromString clears, so the current content stays as it was.
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly))
        throw TFileError(QStringLiteral("Cannot read file %1").arg(filename));
    QByteArray data = f.readAll();
    // A UTF-8 byte-order mark is removed so it does not become part of the first line.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    LoadFromString(QString::fromUtf8(data));
}

void TStringIni::LoadFromString(const QString &s)
{
    LoadFromStringlist(splitLines(s));
}

void TStringIni::LoadFromStringlist(const QStringList &lines)
{
    Clear();
    for (const QString &raw : lines) {
        const QString line = trimLow(raw);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        // "[ a ]" opens a section named "a", and "[]" opens one with an empty name. A lone "[" is
        // not a header, because the size check needs two characters.
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
            vMemIni.push_back({trimLow(QStringView(line).mid(1, line.size() - 2)), {}});
            continue;
        }
        // Lines before the first header have no section to belong to and are dropped.
        if (vMemIni.empty())
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // A line without "=" is kept as it is, but lookups by key never match it.
        if (eq < 0)
            vMemIni.back().tsEntries.append(line);
        else
            vMemIni.back().tsEntries.append(trimLow(QStringView(line).left(eq)) + u'=' +
                                            trimLow(QStringView(line).mid(eq + 1)));
    }
}

void TStringIni::SaveToFile(const QString &filename) const
{
    const QFileInfo fi(filename);
    // The folder is created first because the atomic write needs to place its file next to the
    // target.
    if (!QDir().mkpath(fi.absolutePath()))
        throw TFileError(QStringLiteral("Cannot create folder %1").arg(fi.absolutePath()));
    // The serialised store already has the CR LF line ends SaveString writes; SaveString
    // replaces the file in one step, so a failed write leaves the old file whole.
    TFiles::SaveString(SaveToString(), filename, false);
}

QString TStringIni::SaveToString() const
{
    QStringList lines;
    SaveToStringlist(lines);
    QString s;
    for (const QString &line : std::as_const(lines))
        s += line + sCrLf;
    return s;
}

// Each section gives "[name]", its entries and then an empty line, so one section with "k=v" saves
// as "[s]\r\nk=v\r\n\r\n".
void TStringIni::SaveToStringlist(QStringList &lines) const
{
    for (const TSection &sec : vMemIni) {
        lines.append(u'[' + sec.sName + u']');
        lines.append(sec.tsEntries);
        lines.append(QString());
    }
}

const TStringIni::TSection *TStringIni::findSection(const QString &section) const
{
    for (auto it = vMemIni.rbegin(); it != vMemIni.rend(); ++it)
        if (sameName(it->sName, section))
            return &*it;
    return nullptr;
}

TStringIni::TSection *TStringIni::findSection(const QString &section)
{
    // The non-const overload reuses the const search, so both find the same section.
    return const_cast<TSection *>(std::as_const(*this).findSection(section));
}

qsizetype TStringIni::findEntry(const TSection &sec, const QString &key)
{
    for (qsizetype i = sec.tsEntries.size() - 1; i >= 0; --i) {
        const QString &entry = sec.tsEntries[i];
        if (entry.contains(u'=') && sameName(entryKey(entry), key))
            return i;
    }
    return -1;
}

QString TStringIni::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const TSection *sec = findSection(section);
    if (!sec)
        return def;
    const qsizetype i = findEntry(*sec, key);
    if (i < 0)
        return def;
    const QString &entry = sec->tsEntries[i];
    // The value is everything after the first "=".
    return entry.mid(entry.indexOf(u'=') + 1);
}

void TStringIni::WriteString(const QString &section, const QString &key, const QString &value)
{
    TSection *sec = findSection(section);
    if (!sec) {
        // A new section is added at the end with its line breaks replaced by spaces.
        vMemIni.push_back({singleLine(section), {}});
        sec = &vMemIni.back();
    }
    const QString entry = singleLine(key) + u'=' + singleLine(value);
    const qsizetype i = findEntry(*sec, key);
    if (i < 0)
        sec->tsEntries.append(entry);
    else
        sec->tsEntries[i] = entry;
}

int TStringIni::ReadInteger(const QString &section, const QString &key, int def) const
{
    const QString s = ReadString(section, key, QString());
    bool ok = false;
    // "0x1F" gives 31 and "0xFFFFFFFF" gives -1, while "0x", "0x-1" and "0x100000000" give def. A
    // missing key reads as "", which fails the decimal parse and also gives def.
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QStringView digits = QStringView(s).mid(2);
        // Hexadecimal is read as the 32 bits of the value, so 0xFFFFFFFF is -1.
        const qulonglong v = digits.toULongLong(&ok, 16);
        if (ok && !digits.isEmpty() && digits[0] != u'+' && digits[0] != u'-' && v <= 0xFFFFFFFFull)
            return static_cast<int>(static_cast<quint32>(v));
        return def;
    }
    const int v = s.toInt(&ok, 10);
    return ok ? v : def;
}

void TStringIni::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

bool TStringIni::ReadBool(const QString &section, const QString &key, bool def) const
{
    // Any nonzero integer reads as true; text that is not a number gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TStringIni::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TStringIni::DeleteKey(const QString &section, const QString &key)
{
    TSection *sec = findSection(section);
    if (!sec)
        return;
    // Every entry of the key goes, so an earlier duplicate does not surface in its place.
    for (qsizetype i = findEntry(*sec, key); i >= 0; i = findEntry(*sec, key))
        sec->tsEntries.removeAt(i);
}

void TStringIni::EraseSection(const QString &section)
{
    // Every section of the name goes, so an earlier duplicate does not surface in its place.
    std::erase_if(vMemIni, [&](const TSection &sec) { return sameName(sec.sName, section); });
}

void TStringIni::ReadSection(const QString &section, QStringList &keys) const
{
    keys.clear();
    // Keys come in stored order, duplicates included; lines without "=" are skipped.
    if (const TSection *sec = findSection(section))
        for (const QString &entry : sec->tsEntries)
            if (entry.contains(u'='))
                keys.append(entryKey(entry).toString());
}

void TStringIni::ReadSections(QStringList &sections) const
{
    sections.clear();
    for (const TSection &sec : vMemIni)
        sections.append(sec.sName);
}

void TStringIni::ReadSectionValues(const QString &section, QStringList &entries) const
{
    entries.clear();
    // Includes lines without "=", exactly as they were stored.
    if (const TSection *sec = findSection(section))
        entries = sec->tsEntries;
}

bool TStringIni::SectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool TStringIni::ValueExists(const QString &section, const QString &key) const
{
    const TSection *sec = findSection(section);
    return sec && findEntry(*sec, key) >= 0;
}

} // namespace tl
