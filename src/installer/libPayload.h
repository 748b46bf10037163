#pragma once

#include "libErrors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The installer's payload: a block of control information between two markers, appended to the
// installer's executable image and followed by zlib streams and plain texts. These routines read
// and check it; clsPayloadWriter writes it.
namespace tl::payload {

inline constexpr int iScrambleKeyLength = 49;

// The three markers. The installer must not carry them whole in its own image, or the search
// for the payload would find its own code first; they are joined from pieces at run time.
QByteArray StartMarker();
QByteArray EndMarker();
QByteArray ScrambledMarker();

// XORs the bytes with the repeating scramble key; `keyPhase` is the position in the key of the
// first byte (0 for the byte right after the scrambled marker). Scrambling twice restores them.
void Scramble(char *data, qsizetype size, qsizetype keyPhase = 0);
// The XOR of all bytes; the unscrambled bytes of a scrambled payload XOR to 0.
uchar XorOf(QByteArrayView bytes);

// The four ways a payload can fail to read, each with its own message.
enum class TPayloadFault { NoControlInformation, NotTerminated, Checksum, Failed };

class TPayloadError : public TError
{
public:
    explicit TPayloadError(TPayloadFault fault);
    TPayloadFault fault() const { return eFault; }

private:
    TPayloadFault eFault;
};

// The message shown for a fault: its own line, an empty line and the note that the installer
// is incomplete, translated.
QString FaultMessage(TPayloadFault fault);

struct TControlInformation
{
    QStringList tsLines;      // the lines as read; the first is the start marker
    qsizetype iDataStart = 0; // offset two bytes after the end marker
    bool bScrambled = false;
    qsizetype iScrambledFrom = 0; // first scrambled byte (right after the scrambled marker)
};

// Finds the start marker (a plain one first, else a scrambled one), unscrambles a scrambled
// payload in place and reads the control information. A scrambled payload whose bytes do not
// XOR to 0 is refused unless `bAcceptBadChecksum`. Throws TPayloadError.
TControlInformation ReadControlInformation(QByteArray &image, bool bAcceptBadChecksum);

// The value of the first line whose key (the text before its first "=") equals `key` without
// regard to case: everything after that "=". `found` tells whether such a line exists.
QString SettingValue(const QStringList &lines, QStringView key, bool *found = nullptr);

// A file entry: "<" relative path ">" "<" decimal size ">".
struct TFileEntry
{
    QString sPath; // as stored, "\" between folder names
    qint64 iSize = 0;
};
bool ParseFileEntry(const QString &value, TFileEntry &entry);
QString FileEntryValue(const TFileEntry &entry);

// A stored relative path ("\" between names) as a path below a folder ("/" between names), or
// empty when it is unsafe or malformed: absolute, with a drive, an empty name, "." or "..", a
// "/" or a control character.
QString SafeRelativePath(const QString &stored);
// Whether the text can serve as one file or folder name (no separator, not "." or "..", no
// control character, not empty).
bool IsSafeName(const QString &name);

// A decimal count or size without sign, or -1.
qint64 ParseCount(const QString &text);

// Text stored in the payload: UTF-8, or Windows-1252 when it is not valid UTF-8 (payloads made
// on Windows).
QString AnsiText(QByteArrayView bytes);

} // namespace tl::payload
