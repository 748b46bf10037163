#pragma once

#include "libInternedName.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <vector>

namespace tl {

class tCharsets;
class TDirectUtf8;

// Segment texts, held in their page's charset, as UTF-8: the bytes that decoding a text and
// encoding it as UTF-8 give, made the short way where that cannot differ. ASCII that reads as
// itself and valid UTF-8 are their own UTF-8; a single-byte table goes through the UTF-8 of its
// 256 codes; the rest is decoded. A save converts every unit twice (page and status file), so the
// way of each charset is found once.
class TUnitUtf8
{
public:
    // How a text comes to UTF-8.
    enum class TForm : quint8 {
        Own,    // the bytes are their own UTF-8
        ByByte, // each byte by itself: any stretch of the bytes converts to its stretch of UTF-8
        Whole,  // only the whole text (a byte's reading may depend on its neighbours)
    };

    explicit TUnitUtf8(tCharsets &charsets);
    ~TUnitUtf8();
    TUnitUtf8(const TUnitUtf8 &) = delete;
    TUnitUtf8 &operator=(const TUnitUtf8 &) = delete;

    TForm form(QByteArrayView bytes, TInternedName charset);
    // The UTF-8 of the text: `bytes` themselves where they are their own UTF-8, else made in
    // `scratch`, which is overwritten.
    QByteArrayView view(const QByteArray &bytes, TInternedName charset, QByteArray &scratch);
    // The UTF-8 of the text appended to `out`.
    void append(QByteArray &out, const QByteArray &bytes, TInternedName charset);
    // The UTF-8 of a stretch of a text whose form is ByByte (or Own), appended to `out`.
    void appendStretch(QByteArray &out, QByteArrayView bytes, TInternedName charset);

private:
    enum class TWay : quint8 { Utf8, Table, Decode };
    struct TCharsetWay;
    const TCharsetWay &wayOf(TInternedName charset)
    {
        // The units of a page mostly share one charset.
        return vLastWay && charset.id() == iLastId ? *vLastWay : findWay(charset);
    }
    const TCharsetWay &findWay(TInternedName charset);

    tCharsets &vCharsets;
    std::vector<std::unique_ptr<TCharsetWay>> ways; // by the charset's number
    const TCharsetWay *vLastWay = nullptr;
    quint16 iLastId = 0;
};

} // namespace tl
