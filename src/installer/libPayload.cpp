#include "libPayload.h"

#include "libBytes.h"
#include "libTranslate.h"

#include <array>

namespace tl::payload {

namespace {

using namespace Qt::StringLiterals;

// Kept apart so that no complete marker text stands in the program's own image. The pieces are
// separate arrays (each ends with its own terminating zero in the image) and are joined only
// in memory.
constexpr char sPieceData[] = "d>a>t>a>";
constexpr char sPieceStart[] = "s>t>a>r>t";
constexpr char sPieceEnd[] = "e>n>d";
constexpr char sPieceCrypt[] = "c>r>y>p>t";

// The scramble key shared with the builder. It only hides the payload from casual scanners and
// keeps it from being cut short unnoticed; it is no secret and protects nothing.
constexpr std::array<uchar, iScrambleKeyLength> scrambleKey = {
    0xCF, 0x13, 0xCB, 0x54, 0xB2, 0xAE, 0x4F, 0x7A, 0xE4, 0x54, 0x6F, 0x78, 0x5B,
    0x04, 0xCE, 0x22, 0x64, 0xD7, 0x98, 0xE4, 0x3B, 0x83, 0x2C, 0xA9, 0x65, 0x70,
    0x3C, 0x77, 0x31, 0x19, 0xDE, 0xA1, 0x12, 0xA3, 0xAD, 0x35, 0x99, 0x70, 0x17,
    0xDF, 0xAB, 0x17, 0x5F, 0xE3, 0xDA, 0x71, 0xC2, 0x16, 0xA0};

QString faultLine(TPayloadFault fault)
{
    switch (fault) {
    case TPayloadFault::NoControlInformation:
        return u"Can't find control information (damaged installer?)"_s;
    case TPayloadFault::NotTerminated:
        return u"Control information not terminated (damaged installer?)"_s;
    case TPayloadFault::Checksum:
        return u"Checksum error (damaged installer?)"_s;
    case TPayloadFault::Failed:
        break;
    }
    return u"Failed to initialise (damaged installer?)"_s;
}

// Windows-1252 at 0x80-0x9F; the five unassigned bytes read as the C1 controls of Latin-1.
constexpr std::array<char16_t, 32> cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QByteArray StartMarker()
{
    return QByteArray(sPieceData) + sPieceStart;
}

QByteArray EndMarker()
{
    return QByteArray(sPieceData) + sPieceEnd;
}

QByteArray ScrambledMarker()
{
    return QByteArray(sPieceData) + sPieceCrypt;
}

void Scramble(char *data, qsizetype size, qsizetype keyPhase)
{
    qsizetype k = keyPhase % iScrambleKeyLength;
    for (qsizetype i = 0; i < size; ++i) {
        data[i] = char(uchar(data[i]) ^ scrambleKey[size_t(k)]);
        if (++k == iScrambleKeyLength)
            k = 0;
    }
}

uchar XorOf(QByteArrayView bytes)
{
    uchar x = 0;
    for (const char c : bytes)
        x ^= uchar(c);
    return x;
}

TPayloadError::TPayloadError(TPayloadFault fault) : TError(FaultMessage(fault)), eFault(fault) {}

QString FaultMessage(TPayloadFault fault)
{
    return Translate(faultLine(fault)) + u"\n\n"_s +
           Translate(u"Part of the installer seems to be missing.\\rMaybe the download did not "
                     u"finish - try downloading again."_s);
}

TControlInformation ReadControlInformation(QByteArray &image, bool bAcceptBadChecksum)
{
    TControlInformation info;
    qsizetype start = image.indexOf(StartMarker());
    if (start < 0) {
        start = image.indexOf(ScrambledMarker());
        if (start < 0)
            throw TPayloadError(TPayloadFault::NoControlInformation);
        info.bScrambled = true;
        const qsizetype first = start + ScrambledMarker().size();
        info.iScrambledFrom = first;
        char *data = image.data(); // detaches once, before the loop
        Scramble(data + first, image.size() - first);
        if (XorOf(QByteArrayView(image).sliced(first)) != 0 && !bAcceptBadChecksum)
            throw TPayloadError(TPayloadFault::Checksum);
    }

    // Bytes above 31 make up the lines, CR ends one, every other control byte is dropped.
    const QByteArray endMarker = EndMarker();
    QByteArray line;
    for (qsizetype i = start; i < image.size(); ++i) {
        const uchar c = uchar(image[i]);
        if (c > 31) {
            line += char(c);
            if (line.endsWith(endMarker)) {
                info.tsLines << AnsiText(line);
                info.iDataStart = i + 1 + 2;
                if (info.iDataStart > image.size())
                    throw TPayloadError(TPayloadFault::Failed);
                return info;
            }
        } else if (c == '\r') {
            info.tsLines << AnsiText(line);
            line.clear();
        }
    }
    throw TPayloadError(TPayloadFault::NotTerminated);
}

QString SettingValue(const QStringList &lines, QStringView key, bool *found)
{
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return line.mid(eq + 1);
        }
    }
    if (found)
        *found = false;
    return {};
}

bool ParseFileEntry(const QString &value, TFileEntry &entry)
{
    // The path runs from the second character to the first ">"; the size from after the first
    // "><" to the last character, which closes it.
    const qsizetype close = value.indexOf(u'>');
    const qsizetype join = value.indexOf(u"><");
    if (!value.startsWith(u'<') || !value.endsWith(u'>') || close < 2 || join != close ||
        join + 2 > value.size() - 1)
        return false;
    const qint64 size = ParseCount(value.mid(join + 2, value.size() - 1 - (join + 2)));
    if (size < 0)
        return false;
    entry.sPath = value.mid(1, close - 1);
    entry.iSize = size;
    return true;
}

QString FileEntryValue(const TFileEntry &entry)
{
    return u'<' + entry.sPath + u"><"_s + QString::number(entry.iSize) + u'>';
}

bool IsSafeName(const QString &name)
{
    if (name.isEmpty() || name == u"."_s || name == u".."_s)
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 32 || c == u'/' || c == u'\\' || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

QString SafeRelativePath(const QString &stored)
{
    // A drive ("C:") or a leading separator makes the path absolute.
    if (stored.isEmpty() || stored.startsWith(u'\\') || stored.startsWith(u'/') ||
        (stored.size() >= 2 && stored[1] == u':'))
        return {};
    const QStringList names = stored.split(u'\\');
    for (const QString &name : names) {
        if (!IsSafeName(name))
            return {};
    }
    return names.join(u'/');
}

qint64 ParseCount(const QString &text)
{
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 n = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

QString AnsiText(QByteArrayView bytes)
{
    if (isValidUtf8(bytes.toByteArray()))
        return QString::fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const uchar c = uchar(b);
        text += (c >= 0x80 && c < 0xA0) ? QChar(cp1252High[c - 0x80]) : QChar(char16_t(c));
    }
    return text;
}

} // namespace tl::payload
