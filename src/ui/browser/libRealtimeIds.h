#pragma once

#include <QString>

namespace tl {

class TTransDoc;

// The ids of the marked spans in the live view's copy of a page, and the units they stand for.
// A span's id is "tl", the page piece, "_" and the number of the part within that piece,
// counted over the units that cover the piece in unit order (as the copy is written, and as
// FindTu counts).

// Whether `id` has the form of a span id (and nothing else: it is put into the page's queries).
bool IsRealtimeSpanId(const QString &id);
// Id of part `part` (from 0; the number of marks before it) of unit `unit` (from 0); empty when
// the unit has no such part.
QString RealtimeSpanId(const TTransDoc &doc, int unit, int part);
// Unit index of a span id; -1 when the id names no unit.
int RealtimeUnitOfSpan(const TTransDoc &doc, const QString &id);

} // namespace tl
