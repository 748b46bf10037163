#include "libPieceTable.h"

#include "libBytes.h"

#include <algorithm>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tl {

namespace {

// In the order of TPieceTable::TKnownType.
const char *const kKnownTypes[] = {
    "",
    "script",
    "code-3",
    "code-4",
    "code-5",
    "code-6",
    "code-7",
    "code-inline-3",
    "code-inline-4",
    "code-inline-5",
    "code-inline-6",
    "code-inline-7",
    "code-inline-0",
    "code-inline-1",
    "code-inline-2",
    "code-inline-ws",
    "code-inline-1nonstrict",
    "code-inline-keep",
    "text-1",
    "text-2",
    "nbsp-1",
};
static_assert(std::size(kKnownTypes) == TPieceTable::ptKnownCount);

// How far into a large room its first huge page's boundary comes: the scanner's first forecast
// is made before the pieces have filled that much.
constexpr size_t kRoomLead = 256 << 10;
// What a large room's mapping holds beyond the room: the way to the boundary, and a page before
// the room for the mapping's address.
constexpr size_t kRoomExtra = size_t(kHugePageBytes) + 4096;

} // namespace

void *allocateRoom(size_t bytes)
{
    if (bytes < size_t(kHugePageBytes))
        return ::operator new(bytes);
#if defined(__linux__)
    // A mapping of its own: the huge-page advice given to it ends with it, instead of staying
    // on heap memory that smaller buffers get later. Its address is kept just before the room.
    void *block = mmap(nullptr, bytes + kRoomExtra, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    const size_t huge = size_t(kHugePageBytes);
    const quintptr first = quintptr(block) + 4096;
    const quintptr boundary = (first + kRoomLead + huge - 1) & ~quintptr(huge - 1);
    void *room = reinterpret_cast<void *>(boundary - kRoomLead);
    static_cast<void **>(room)[-1] = block;
    return room;
#else
    return ::operator new(bytes);
#endif
}

void freeRoom(void *room, size_t bytes)
{
#if defined(__linux__)
    if (bytes >= size_t(kHugePageBytes)) {
        munmap(static_cast<void **>(room)[-1], bytes + kRoomExtra);
        return;
    }
#endif
    ::operator delete(room);
}

QByteArray sharedSlice(const QByteArray &bytes, qsizetype at, qsizetype length)
{
    if (length <= 0)
        return {};
    // A copy of the data pointer holds one more reference to the buffer; moved to the slice's
    // start and cut to its length, it is the slice. Writing to it detaches it as to any shared
    // array.
    QByteArray::DataPointer slice = const_cast<QByteArray &>(bytes).data_ptr();
    slice.setBegin(slice.data() + at);
    slice.size = length;
    return QByteArray(std::move(slice));
}

void appendToSlice(QByteArray &text, QByteArrayView more)
{
    if (!text.isDetached()) {
        QByteArray own;
        own.reserve(text.size() + more.size());
        own.append(QByteArrayView(text));
        text = own;
    }
    text.append(more);
}

void detachSlice(QByteArray &text)
{
    if (!text.isDetached())
        text = QByteArray(text.constData(), text.size());
}

TPieceTable::TPieceTable()
{
    for (const char *name : kKnownTypes) {
        typeIds.insert(QString::fromLatin1(name), quint16(aTypeNames.size()));
        aTypeNames.append(QString::fromLatin1(name));
    }
}

TPieceTable::TPieceTable(const QList<QByteArray> &texts, const QStringList &types) : TPieceTable()
{
    for (qsizetype i = 0; i < texts.size(); ++i)
        appendPiece(texts[i], idOfType(types.value(i)));
}

void TPieceTable::clear()
{
    aRefs.clear();
    sSource.clear();
    sScanned.clear();
    sKept.clear();
    iKeptDead = 0;
}

void TPieceTable::reserve(qsizetype pieces, qsizetype bytes)
{
    aRefs.reserve(size_t(pieces));
    sScanned.reserve(bytes);
}

void TPieceTable::adviseHugeRoom(qsizetype pieces)
{
    // The page of memory being filled now is touched already. A huge page that the forecast
    // fills three quarters of is taken whole.
    const qsizetype from = size() + qsizetype(4096 / sizeof(TRef));
    const qsizetype slack = kHugePageBytes / 4 / qsizetype(sizeof(TRef));
    const qsizetype to = std::min(pieces + slack, qsizetype(aRefs.capacity()));
    if (to > from)
        adviseHugePages(aRefs.data() + from, (to - from) * qsizetype(sizeof(TRef)), kHugePageBytes);
}

QByteArrayView TPieceTable::view(qsizetype i) const
{
    const TRef &ref = aRefs[size_t(i)];
    return QByteArrayView(storeOf(ref).constData() + ref.at(), ref.iLength);
}

QByteArray TPieceTable::operator[](qsizetype i) const
{
    const TRef &ref = aRefs[size_t(i)];
    return sharedSlice(storeOf(ref), ref.at(), ref.iLength);
}

char TPieceTable::lastByte() const
{
    const QByteArrayView last = view(size() - 1);
    return last.isEmpty() ? '\0' : last.back();
}

void TPieceTable::setText(qsizetype i, QByteArrayView text, bool translated)
{
    TRef &ref = aRefs[size_t(i)];
    if (ref.store() == stKept)
        iKeptDead += ref.iLength;
    ref.iStore = stKept;
    ref.bTranslated = translated;
    ref.setAt(sKept.size());
    ref.iLength = quint32(text.size());
    sKept.append(text);
    // Every save sets the units' pieces again: the texts they replace are dropped once they
    // outweigh the live ones.
    if (iKeptDead > (1 << 16) && iKeptDead > sKept.size() / 2)
        compactKept();
}

void TPieceTable::compactKept()
{
    QByteArray live;
    live.reserve(sKept.size() - iKeptDead);
    for (TRef &ref : aRefs) {
        if (ref.store() != stKept)
            continue;
        const qsizetype at = live.size();
        live.append(sKept.constData() + ref.at(), ref.iLength);
        ref.setAt(at);
    }
    sKept = live;
    iKeptDead = 0;
}

quint16 TPieceTable::idOfType(const QString &type)
{
    const auto known = typeIds.constFind(type);
    if (known != typeIds.cend())
        return *known;
    const auto id = quint16(aTypeNames.size());
    aTypeNames.append(type);
    typeIds.insert(type, id);
    return id;
}

quint16 TPieceTable::idOfTagType(QByteArrayView name)
{
    // Looked up by a key over the caller's bytes: most attribute values repeat a type.
    const auto known = tagTypeIds.constFind(QByteArray::fromRawData(name.data(), name.size()));
    if (known != tagTypeIds.cend())
        return *known;
    const quint16 id = idOfType(QStringLiteral("tag-") + QString::fromLatin1(name));
    tagTypeIds.insert(name.toByteArray(), id);
    return id;
}

void TPieceTable::appendOther(QByteArrayView text)
{
    TRef &ref = aRefs.back();
    const bool fromSource = inSource(text);
    if (ref.iLength == 0 && ref.store() != stKept) {
        // An empty piece takes its place from its first bytes.
        if (fromSource) {
            ref.iStore = stSource;
            ref.setAt(text.data() - sSource.constData());
        } else {
            ref.iStore = stScanned;
            ref.setAt(sScanned.size());
            sScanned.append(text);
        }
        ref.iLength = quint32(text.size());
        return;
    }
    if (ref.store() == stSource) {
        const char *end = sSource.constData() + ref.at() + ref.iLength;
        if (fromSource && text.data() == end) {
            ref.iLength += quint32(text.size());
            return;
        }
        // Bytes that do not follow on in the page: the piece is copied and grows there.
        const qsizetype at = sScanned.size();
        sScanned.append(sSource.constData() + ref.at(), ref.iLength);
        ref.iStore = stScanned;
        ref.setAt(at);
    }
    if (ref.store() == stKept || ref.at() + ref.iLength != sScanned.size()) {
        // A piece set aside (or not at the end) grows as a whole text of its own.
        QByteArray grown = view(size() - 1).toByteArray();
        grown.append(text);
        setText(size() - 1, grown, ref.bTranslated != 0);
        return;
    }
    sScanned.append(text);
    ref.iLength += quint32(text.size());
}

QList<QByteArray> TPieceTable::texts() const
{
    QList<QByteArray> out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append((*this)[i]);
    return out;
}

QStringList TPieceTable::types() const
{
    QStringList out;
    out.reserve(size());
    for (const TRef &ref : aRefs)
        out.append(aTypeNames[ref.iType]);
    return out;
}

} // namespace tl
