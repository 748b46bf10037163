#include "libInternedName.h"

#include <QHash>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace tl {

namespace {

// Texts live in blocks that never move, so that a reader holds a reference without a lock: a
// number is handed out only after its text is in place, and whoever holds the number got it
// through the lock (or from someone who did).
constexpr int kBlockBits = 8;
constexpr int kBlockSize = 1 << kBlockBits;
constexpr int kBlocks = 65536 / kBlockSize;

struct TNameTable
{
    std::mutex lock;
    QHash<QString, quint16> ids;
    std::array<std::atomic<QString *>, kBlocks> blocks{};
    std::atomic<int> size{0};

    TNameTable()
    {
        blocks[0].store(new QString[kBlockSize]);
        ids.insert(QString(), 0);
        size.store(1);
    }
};

TNameTable &table()
{
    // Never destroyed: segments of static objects may still read their names at exit.
    static TNameTable *names = new TNameTable;
    return *names;
}

} // namespace

quint16 TInternedName::idOf(const QString &text)
{
    if (text.isEmpty())
        return 0;
    TNameTable &names = table();
    const std::lock_guard<std::mutex> guard(names.lock);
    const auto hit = names.ids.constFind(text);
    if (hit != names.ids.cend())
        return *hit;
    const int id = names.size.load(std::memory_order_relaxed);
    if (id >= kBlocks * kBlockSize)
        throw std::length_error("more than 65,535 distinct labels and charset ids");
    QString *block = names.blocks[size_t(id >> kBlockBits)].load(std::memory_order_relaxed);
    if (!block) {
        block = new QString[kBlockSize];
        names.blocks[size_t(id >> kBlockBits)].store(block, std::memory_order_release);
    }
    block[id & (kBlockSize - 1)] = text;
    names.ids.insert(text, quint16(id));
    names.size.store(id + 1, std::memory_order_release);
    return quint16(id);
}

const QString &TInternedName::textOf(quint16 id)
{
    TNameTable &names = table();
    if (int(id) >= names.size.load(std::memory_order_acquire)) {
        static const QString none;
        return none;
    }
    return names.blocks[size_t(id >> kBlockBits)].load(std::memory_order_acquire)[id & (kBlockSize - 1)];
}

int TInternedName::count()
{
    return table().size.load(std::memory_order_acquire);
}

} // namespace tl
