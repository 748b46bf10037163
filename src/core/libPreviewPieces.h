#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include "libPieceTable.h"

namespace tl {

// Which pieces of a page the browser shows as running text of the document body, so that a
// marked span may wrap them in the live-view copy. Not so: attribute values (an input's value
// is typed like running text but sits inside quotes), and the text of elements whose content
// the browser takes literally or does not render as markup (title, textarea, select lists,
// raw-text elements), where a span would show as letters or be dropped.
QList<bool> RenderedTextPieces(const TPieceTable &pieces);

} // namespace tl
