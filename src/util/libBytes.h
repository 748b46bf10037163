#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "libUtf8Valid.h"

// Small routines over byte strings whose markup is ASCII, whatever charset the rest is in.
namespace tl {

// The UTF-8 byte-order mark: at the start of a file it says the rest is UTF-8.
inline constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF", 3);
inline bool hasUtf8Bom(QByteArrayView bytes)
{
    return bytes.startsWith(kUtf8Bom);
}
// Removes a leading byte-order mark; true when there was one.
bool stripUtf8Bom(QByteArray &bytes);

// The one line-break normaliser. CR LF, a lone LF and a lone CR each become `lineBreak`, and
// content that is not empty ends with one. Bytes and text follow the same rule.
QByteArray setLineBreaks(QByteArrayView bytes, QByteArrayView lineBreak);
QString setLineBreaks(QStringView text, QStringView lineBreak);
// The same with CR LF, the line break of pages as the program reads them.
QByteArray normaliseLineBreaks(QByteArrayView bytes);
QString normaliseLineBreaks(QStringView text);
// Whether the content is so already (every break CR LF, a final one), so that it need not be
// copied.
bool hasNormalLineBreaks(QByteArrayView bytes);

// ASCII letters lower-cased; other bytes unchanged, so positions stay the same.
QByteArray asciiLower(const QByteArray &bytes);

// Whether `lowerNeedle` (lower-case ASCII) stands at `pos`, ignoring ASCII case.
bool startsWithNoCase(const QByteArray &hay, qsizetype pos, const char *lowerNeedle);

// First position at or after `from` of `lowerNeedle` (lower-case ASCII), ignoring ASCII case.
// Pages are searched whole for a few markers: sixteen places are tried at a time by the needle's
// first and last byte, where the processor can compare them at once.
qsizetype indexOfNoCase(QByteArrayView hay, const char *lowerNeedle, qsizetype from);

// First position at or after `from` of `needle` in `hay`, or -1; found as indexOfNoCase finds.
qsizetype indexOfBytes(QByteArrayView hay, QByteArrayView needle, qsizetype from = 0);

// The first CR or LF at or after p, or end: sixteen bytes at a time where the processor can
// compare them at once, eight otherwise. Pages hold few line breaks.
const char *findLineBreak(const char *p, const char *end);

// A large buffer about to be written once from start to end: asks the kernel to back the whole
// 2 MiB pages inside it with huge pages, which saves a page fault per 4 KiB. A hint only: nothing
// changes where it is not honoured. Buffers under `minBytes` are left alone: a huge page is
// counted whole in the resident memory, so a buffer that only partly fills its last one costs
// memory it never uses.
inline constexpr qsizetype kHugePageBytes = qsizetype(2) << 20;
void adviseHugePages(void *data, qsizetype bytes, qsizetype minBytes = 4 * kHugePageBytes);
// Takes the advice back once such a buffer is written whole: its huge pages stay, but memory the
// heap later hands out again from that range is not backed by huge pages, which would count
// whole for a small buffer.
void endHugePages(void *data, qsizetype bytes, qsizetype minBytes = 4 * kHugePageBytes);

} // namespace tl
