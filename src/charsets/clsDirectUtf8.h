#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <array>

namespace tl {

class tCharsets;
class TEntityStream;

// A single-byte charset straight to UTF-8, for file conversion: the UTF-8 bytes of every code
// (0 where the table has none: then "?", a failure, as in decoding). Only for tables that keep
// ASCII to itself and give no other byte an ASCII character or a surrogate, so that one byte is
// one character and markup, entity references and line breaks stand where the bytes have them.
class TDirectUtf8
{
public:
    TDirectUtf8() = default;
    // The table of a charset whose every byte is a code (no lead bytes), read through the
    // decoder itself; an unusable one otherwise.
    static TDirectUtf8 of(tCharsets &charsets, const QString &charsetId);
    explicit TDirectUtf8(const std::array<char16_t, 256> &map);

    bool usable() const { return bUsable; }

    // The UTF-8 of the bytes appended to `out`; returns the failures.
    qsizetype append(QByteArrayView in, QByteArray &out) const;
    // The same for a block of an HTML page, with the entity pass that `entities` makes, as
    // decoding, TEntityStream::feed and encoding give it together: text between references
    // goes straight, each reference is decoded, un-escaped and encoded (once per distinct
    // reference), and one that may go on in the next block is left with `entities` to hold.
    // Only for a stream without legacy entities. Returns the failures, those of the held text
    // included.
    qsizetype appendHtml(QByteArrayView in, bool atEnd, TEntityStream &entities, QByteArray &out);

private:
    // The text a byte decodes to: "?" for a code without a character.
    char16_t textOf(uchar b) const { return aText[b]; }
    QString decoded(QByteArrayView in, qsizetype &fails) const;
    qsizetype appendPiece(QByteArrayView piece, TEntityStream &entities, QByteArray &out);

    template <bool countFails>
    qsizetype appendAll(const uchar *in, const uchar *end, uchar *&o) const;

    // The UTF-8 bytes of each code in the low three bytes, their count in the top one ("?"
    // for a code without a character).
    std::array<quint32, 256> aPacked{};
    std::array<quint8, 256> aFails{};
    std::array<char16_t, 256> aText{};
    bool bUsable = false;
    bool bFails = false; // some code has no character

    struct TPiece
    {
        QByteArray utf8;
        qsizetype fails = 0;
    };
    QHash<QByteArray, TPiece> hPieces; // pages use a handful of references over and over
    QString sUnescaped;
};

} // namespace tl
