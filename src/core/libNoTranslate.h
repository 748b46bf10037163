#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "libPieceTable.h"

namespace tl {

// The piece type of text that the page asks not to translate: inline markup, kept as it stands
// and shown as a protected mark inside the sentence around it.
inline const QString kKeptPieceType = QStringLiteral("code-inline-keep");

// Makes the running text and the attribute values that HTML5 excludes from translation into
// kept markup: everything inside an element with translate="no" or the class "notranslate",
// until an element inside turns translation on again with translate="yes", and the attribute
// values of such elements themselves. An element reaches from its start tag to its end tag as
// the scanner's tags nest (an element left open by the page ends with the element around it;
// li, p, td and their kind end at the next of their name). The values that the writer keeps up
// to date (direction, content type) stay as they are. Answers the pieces it changed.
QList<int> KeepNoTranslatePieces(TPieceTable &pieces);

} // namespace tl
