#pragma once

#include <QByteArray>

// Small routines over byte strings whose markup is ASCII, whatever charset the rest is in.
namespace tl {

// CR LF, a lone LF and a lone CR each become CR LF; non-empty content ends with CR LF.
QByteArray NormaliseLineBreaks(const QByteArray &bytes);

// Every line break (CR LF, CR or LF) written as `lineBreak`; non-empty content ends with one.
QByteArray SetLineBreaks(const QByteArray &bytes, const QByteArray &lineBreak);

// ASCII letters lower-cased; other bytes unchanged, so positions stay the same.
QByteArray AsciiLower(const QByteArray &bytes);

// Whether `lowerNeedle` (lower-case ASCII) stands at `pos`, ignoring ASCII case.
bool StartsWithNoCase(const QByteArray &hay, qsizetype pos, const char *lowerNeedle);

// First position at or after `from` of `lowerNeedle` (lower-case ASCII), ignoring ASCII case.
qsizetype IndexOfNoCase(const QByteArray &hay, const char *lowerNeedle, qsizetype from);

// Whether the bytes are well-formed UTF-8; `nonAscii` tells whether any byte is above 0x7F.
bool IsValidUtf8(const QByteArray &bytes, bool *nonAscii = nullptr);

} // namespace tl
