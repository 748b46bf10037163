/*
 * Underlines misspelled words block by block. The highlighter hands each changed block to
 * highlightBlock, which walks its words with NextWord and gives every word the engine rejects a
 * red spell-check underline. setActive re-runs the whole document.
 */
#include "clsSpellUnderline.h"

#include "clsCustomSpellcheck.h"

#include <QTextCharFormat>

namespace tl {

TSpellUnderline::TSpellUnderline(QTextDocument *document, TCustomSpellcheck &spellEngine)
    : QSyntaxHighlighter(document), engine(spellEngine)
{}

void TSpellUnderline::setActive(bool active)
{
    // Switching off twice does nothing, but switching on always checks everything again.
    if (bActive == active && !active)
        return;
    bActive = active;
    rehighlight();
}

void TSpellUnderline::highlightBlock(const QString &text)
{
    if (!bActive || engine.GetDictionary().isEmpty())
        return;
    QTextCharFormat misspelled;
    misspelled.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelled.setUnderlineColor(Qt::red);
    // NextWord's positions start at 1, hence the "- 1" in the view and in setFormat.
    int position = 1;
    int length = 0;
    try {
        while (NextWord(text, position, length)) {
            if (!engine.IsCorrect(QStringView(text).mid(position - 1, length)))
                setFormat(position - 1, length, misspelled);
            position += length;
        }
    } catch (const TError &) {
        // A dictionary that fails here fails the spell-check run too, which says why.
    }
}

} // namespace tl
