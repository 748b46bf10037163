/*
 * Escapes the text for HTML documents before storing it as the unit's target.
 */
#include "libUnitText.h"

#include "clsTransDoc.h"
#include "libHtml.h"

namespace tl {

void StoreTarget(TTransDoc &doc, int index, const QString &text)
{
    doc.WriteTgtText(index, doc.dtDocType == dtHtml ? HtmlEscapeBasic(text) : text);
}

} // namespace tl
