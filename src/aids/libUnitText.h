#pragma once

#include <QString>

namespace tl {

class TTransDoc;

// Stores a unit's target text as the editor's grid does: escaped for a web page (what the
// translator sees as text is text, not markup), unchanged for a CSV document. The status is
// left as it is.
void StoreTarget(TTransDoc &doc, int index, const QString &text);

} // namespace tl
