#include "libPreviewPieces.h"

#include "libPieceKinds.h"

#include <array>
#include <cctype>

namespace tl {

namespace {

// Elements whose text a span must not enter.
constexpr std::array<QByteArrayView, 7> kLiteralElements = {
    "title", "textarea", "select", "xmp", "iframe", "noembed", "noframes",
};

// The element a markup piece opens or closes: its lower-case name, empty when the piece is not
// a tag; `closing` tells which.
QByteArray tagName(const QByteArray &piece, bool &closing)
{
    qsizetype p = 0;
    while (p < piece.size() && uchar(piece[p]) <= 32)
        ++p;
    if (p >= piece.size() || piece[p] != '<')
        return {};
    ++p;
    closing = p < piece.size() && piece[p] == '/';
    if (closing)
        ++p;
    const qsizetype start = p;
    while (p < piece.size() && (std::isalnum(uchar(piece[p])) || piece[p] == '-'))
        ++p;
    return piece.mid(start, p - start).toLower();
}

} // namespace

QList<bool> RenderedTextPieces(const TPieceTable &pieces)
{
    QList<bool> rendered(pieces.size(), false);
    // The literal element the walk is inside, empty when none: they do not nest, and the first
    // end tag of the same name closes one, as the browser's parser does.
    QByteArray inside;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const TPieceKind kind = pieces.kind(i);
        if (kind.isText() && !kind.isAttributeValue()) {
            rendered[i] = inside.isEmpty();
            continue;
        }
        if (!kind.isMarkup())
            continue;
        bool closing = false;
        const QByteArray name = tagName(pieces[i], closing);
        if (name.isEmpty())
            continue;
        if (inside.isEmpty() && !closing) {
            for (const QByteArrayView literal : kLiteralElements) {
                if (name == literal) {
                    inside = name;
                    break;
                }
            }
        } else if (closing && name == inside) {
            inside.clear();
        }
    }
    return rendered;
}

} // namespace tl
