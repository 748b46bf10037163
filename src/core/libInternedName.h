#pragma once

#include <QString>
#include <QtGlobal>

namespace tl {

// A short text that many segments repeat - a kind label ("text", "img"), a charset id - held as
// a number into one table of the program. A page has a segment every 10 to 20 bytes and only a
// handful of such texts; a string per segment cost more memory than the page itself.
// The table only grows: its texts come from the extraction rules and the charset catalogue (and
// the few ids a translator picks), so it stays small for the life of the program.
class TInternedName
{
public:
    TInternedName() = default;
    TInternedName(const QString &text) : iId(idOf(text)) {}
    TInternedName &operator=(const QString &text)
    {
        iId = idOf(text);
        return *this;
    }

    // The text; the reference stays valid for the life of the program.
    const QString &toString() const { return textOf(iId); }
    operator const QString &() const { return toString(); }
    bool isEmpty() const { return iId == 0; }
    quint16 id() const { return iId; }

    friend bool operator==(TInternedName a, TInternedName b) { return a.iId == b.iId; }
    friend bool operator==(TInternedName a, const QString &b) { return a.toString() == b; }

    // The number of `text`, made when first asked for; 0 is the empty text. Safe from any thread.
    static quint16 idOf(const QString &text);
    static const QString &textOf(quint16 id);
    // How many texts the table holds, the empty one included.
    static int count();

private:
    quint16 iId = 0;
};

} // namespace tl
