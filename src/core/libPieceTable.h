#pragma once

#include "libPieceKinds.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace tl {

// Room for the piece references of a large page, placed so that a huge page's boundary comes a
// little after its start: from there on the room can be backed by whole huge pages
// (TPieceTable::adviseHugeRoom). The room before the boundary that is never written takes no
// memory. Smaller rooms come from the ordinary heap.
void *allocateRoom(size_t bytes);
void freeRoom(void *room, size_t bytes);

template <typename T> struct TRoomAllocator
{
    using value_type = T;
    TRoomAllocator() = default;
    template <typename U> TRoomAllocator(const TRoomAllocator<U> &) {}
    T *allocate(size_t n) { return static_cast<T *>(allocateRoom(n * sizeof(T))); }
    void deallocate(T *room, size_t n) { freeRoom(room, n * sizeof(T)); }
    bool operator==(const TRoomAllocator &) const = default;
};

// A page's pieces: each piece an offset and a length into a buffer, and its type a small number
// into the table's list of type names. A page has a piece every 8 to 16 bytes; a heap string for
// each piece and for each of its types cost more memory and time than the whole scan. Most pieces
// are the page's own bytes as they stand, and point into the page (the source, when one is
// given); the others (white space collapsed, quotes added) are copied one after the other into a
// buffer of their own. Texts set later (translations, rewritten declarations) are kept aside in
// a third buffer, so the scanned bytes never move while segments share them.
class TPieceTable
{
public:
    // The types the scanner writes, numbered once for every table; others ("tag-" and a name,
    // or a type set by a caller) get numbers after these in the order they first appear.
    enum TKnownType : quint16 {
        ptNone, // not typed yet
        ptScript,
        ptCode3,
        ptCode4,
        ptCode5,
        ptCode6,
        ptCode7,
        ptInline3,
        ptInline4,
        ptInline5,
        ptInline6,
        ptInline7,
        ptInline0,
        ptInline1,
        ptInline2,
        ptInlineWs,
        ptInline1NonStrict,
        ptInlineKeep,
        ptText1,
        ptText2,
        ptNbsp1,
        ptKnownCount
    };

    TPieceTable();
    // The pieces of two parallel lists (texts and their types).
    TPieceTable(const QList<QByteArray> &texts, const QStringList &types);

    qsizetype size() const { return qsizetype(aRefs.size()); }
    bool isEmpty() const { return aRefs.empty(); }
    void clear();
    // Room for `pieces` pieces and `bytes` bytes copied out of the source.
    void reserve(qsizetype pieces, qsizetype bytes);
    // The room reserved for the pieces still to come, up to `pieces` pieces in all, backed by
    // huge pages where it spans whole ones: a first touch costs a fault per 2 MiB instead of
    // per 4 KiB. Only room the pieces will fill should be asked for, as a huge page counts whole.
    void adviseHugeRoom(qsizetype pieces);
    // The bytes the pieces are cut from: text appended from inside `source` is not copied while
    // each append follows on the last one. The table holds the buffer as long as it needs it.
    void setSource(const QByteArray &source) { sSource = source; }

    // The bytes of piece i, valid until the piece is set again.
    QByteArrayView view(qsizetype i) const;
    // The bytes of piece i as a byte array that shares the table's buffer (no copy of the bytes
    // is made; the array keeps the buffer alive).
    QByteArray operator[](qsizetype i) const;
    QByteArray text(qsizetype i) const { return (*this)[i]; }
    const QString &type(qsizetype i) const { return aTypeNames[aRefs[size_t(i)].iType]; }
    quint16 typeId(qsizetype i) const { return aRefs[size_t(i)].iType; }
    TPieceKind kind(qsizetype i) const { return TPieceKind(type(i)); }
    // Texts set since the scan (a translation) are UTF-8; the scanned ones are in the page's
    // charset.
    bool isTranslated(qsizetype i) const { return aRefs[size_t(i)].bTranslated != 0; }

    void setText(qsizetype i, QByteArrayView text, bool translated = false);
    void setType(qsizetype i, const QString &type) { aRefs[size_t(i)].iType = idOfType(type); }
    void setType(qsizetype i, quint16 typeId) { aRefs[size_t(i)].iType = typeId; }
    // The number of a type name, made when first asked for.
    quint16 idOfType(const QString &type);
    // The number of "tag-" followed by `name`.
    quint16 idOfTagType(QByteArrayView name);
    const QString &typeName(quint16 id) const { return aTypeNames[id]; }
    // How many type numbers there are: every piece's type is below.
    int typeCount() const { return int(aTypeNames.size()); }

    // Building at the end, as the scanner does: only the last piece grows.
    void appendPiece(QByteArrayView text = {}, quint16 typeId = ptNone)
    {
        aRefs.push_back(TRef::make(sScanned.size(), typeId, stScanned));
        appendToLast(text);
    }
    // The scanner's usual steps are done here: an empty piece that takes bytes of the source,
    // and a piece of the source that grows by the bytes that follow it there.
    void appendToLast(QByteArrayView text)
    {
        if (text.isEmpty())
            return;
        TRef &ref = aRefs.back();
        if (inSource(text)) {
            const qsizetype at = text.data() - sSource.constData();
            if (ref.iLength == 0 && ref.store() != stKept) {
                ref.iStore = stSource;
                ref.setAt(at);
                ref.iLength = quint32(text.size());
                return;
            }
            if (ref.store() == stSource && ref.at() + ref.iLength == at) {
                ref.iLength += quint32(text.size());
                return;
            }
        }
        appendOther(text);
    }
    void appendToLast(char c) { appendToLast(QByteArrayView(&c, 1)); }
    qsizetype lastSize() const { return aRefs.back().iLength; }
    char lastByte() const;

    // The buffers that hold the bytes of every piece (the source, the pieces copied while
    // scanning, the texts set since): bytes no buffer holds are in no piece.
    std::array<QByteArrayView, 3> buffers() const { return {sSource, sScanned, sKept}; }

    QList<QByteArray> texts() const;
    QStringList types() const;

private:
    // Where a piece's bytes are.
    enum TStore : quint8 { stScanned, stSource, stKept };
    // 12 bytes: a page has a piece every 8 to 16 bytes. Offsets reach 2^40 bytes.
    struct TRef
    {
        quint32 iAtLow;
        quint32 iLength;
        quint32 iAtHigh : 8;
        quint32 iType : 16;
        quint32 iStore : 2;
        quint32 bTranslated : 1; // set as a translation (UTF-8)

        static TRef make(qsizetype at, quint16 type, TStore store)
        {
            TRef ref{};
            ref.setAt(at);
            ref.iType = type;
            ref.iStore = store;
            return ref;
        }
        qsizetype at() const { return qsizetype(iAtLow) | (qsizetype(iAtHigh) << 32); }
        void setAt(qsizetype at)
        {
            iAtLow = quint32(at);
            iAtHigh = quint32(at >> 32) & 0xFF;
        }
        TStore store() const { return TStore(iStore); }
    };
    static_assert(sizeof(TRef) == 12);
    const QByteArray &storeOf(const TRef &ref) const
    {
        return ref.store() == stSource ? sSource : ref.store() == stKept ? sKept : sScanned;
    }
    // Whether `text` lies inside the source's bytes.
    bool inSource(QByteArrayView text) const
    {
        const auto begin = quintptr(sSource.constData());
        const auto at = quintptr(text.data());
        return !sSource.isEmpty() && at >= begin &&
               at + quintptr(text.size()) <= begin + quintptr(sSource.size());
    }
    void appendOther(QByteArrayView text);
    void compactKept();

    std::vector<TRef, TRoomAllocator<TRef>> aRefs;
    QByteArray sSource;
    QByteArray sScanned;
    QByteArray sKept;
    qsizetype iKeptDead = 0; // bytes of sKept no piece points to any more
    QStringList aTypeNames;
    QHash<QString, quint16> typeIds;
    QHash<QByteArray, quint16> tagTypeIds;
};

// A byte array over bytes[at, at + length) sharing the buffer of `bytes`: no copy is made, and the
// buffer lives as long as any array over it. Such a slice must grow through appendToSlice: Qt
// gives a shared array that is written to a buffer as large as the whole one it shared.
QByteArray sharedSlice(const QByteArray &bytes, qsizetype at, qsizetype length);

// Appends `more` to `text`, which may be a slice: a shared text is first copied into a buffer
// of its own size.
void appendToSlice(QByteArray &text, QByteArrayView more);
inline void appendToSlice(QByteArray &text, char c)
{
    appendToSlice(text, QByteArrayView(&c, 1));
}
// `text` made a byte array of its own (copied when it shares a buffer), ready to be changed.
void detachSlice(QByteArray &text);

} // namespace tl
