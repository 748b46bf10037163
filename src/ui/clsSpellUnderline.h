#pragma once

#include <QSyntaxHighlighter>

namespace tl {

class TCustomSpellcheck;

// Underlines, with the platform's spell-check squiggle in red, the words of a text box that
// the engine's dictionary rejects. Only the blocks that change are checked again, so typing
// costs one block's words per key. It checks nothing while switched off or while the engine has
// no dictionary.
class TSpellUnderline : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    TSpellUnderline(QTextDocument *document, TCustomSpellcheck &engine);

    void setActive(bool active);
    bool isActive() const { return bActive; }

protected:
    void highlightBlock(const QString &text) override;

private:
    TCustomSpellcheck &engine;
    bool bActive = false;
};

} // namespace tl
