#include "libRealtimeIds.h"

#include "clsTransDoc.h"

#include <QRegularExpression>

namespace tl {

namespace {

const QRegularExpression &spanIdPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^tl(\\d{1,9})_(\\d{1,9})$"));
    return pattern;
}

// Whether the unit's list names the piece. Asked for every earlier unit at every row opened:
// a page's lists are read as numbers, since writing each out as text took tens of
// milliseconds far down a page of 200,000 units; a list in another form is searched as text.
bool listsPiece(const TSeg &unit, int piece, const QString &bracketed)
{
    if (unit.sSegId.piece(0) < 0)
        return unit.sSegId.lists(bracketed);
    for (int k = 0;; ++k) {
        const int listed = unit.sSegId.piece(k);
        if (listed < 0)
            return false;
        if (listed == piece)
            return true;
    }
}

} // namespace

bool IsRealtimeSpanId(const QString &id)
{
    return spanIdPattern().match(id).hasMatch();
}

QString RealtimeSpanId(const TTransDoc &doc, int unit, int part)
{
    if (unit < 0 || unit >= doc.SegCount() || part < 0)
        return {};
    const int piece = doc.GetSegId(unit, part);
    if (piece < 0)
        return {};
    // Every earlier unit that covers the piece wrote one part into it, wherever it stands: an
    // attribute value's unit may sit between two sentences of one paragraph.
    const QString bracketed = QLatin1Char('[') + QString::number(piece) + QLatin1Char(']');
    int n = 0;
    for (int i = 0; i < unit; ++i) {
        if (listsPiece(*doc.unit(i), piece, bracketed))
            ++n;
    }
    return QStringLiteral("tl") + QString::number(piece) + QLatin1Char('_') + QString::number(n);
}

int RealtimeUnitOfSpan(const TTransDoc &doc, const QString &id)
{
    const QRegularExpressionMatch m = spanIdPattern().match(id);
    if (!m.hasMatch())
        return -1;
    return doc.FindTu(m.captured(1), m.captured(2).toInt());
}

} // namespace tl
