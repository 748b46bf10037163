#pragma once

#include <QChar>
#include <QString>

#include <functional>

namespace tl {

class IHtmlErrorHandler;
class TTransDoc;
class tGlossary;

enum class TPassMode { Apply, Update };

struct TPassResult
{
    // False when the memory file could not be read (nothing was changed) or an update could
    // not be saved (the units keep their earlier statuses); the warning has been given.
    bool bOk = true;
    bool bCancelled = false;
    int iChanged = 0; // units filled (apply) or stored (update)
};

// The two passes of the translation memory over an open document, without a window: Apply fills
// untranslated targets from the memory, Update stores finished translations in it. The memory
// window shows the progress and offers Cancel through the hooks; a headless pretranslation runs
// the same code without them. The store is the run-long second tGlossary: it holds entries only
// during a pass, and its warnings go where its vWarnings points.
class TMemoryPass
{
public:
    explicit TMemoryPass(tGlossary &store) : vStore(store) {}

    // Once the memory is read: the number of units the pass will visit (the gauge's maximum is
    // one more).
    std::function<void(int total)> onStart;
    // After each visited unit: units visited and units changed so far. The window redraws the
    // gauge and its count here and processes pending events, so that Cancel can be pressed.
    std::function<void(int visited, int changed)> onProgress;
    // Asked after each visited unit; true stops the pass (an update still saves what it has).
    std::function<bool()> isCancelled;
    // A unit's target or status changed: its grid row is to be shown again from the document.
    std::function<void(int unit)> onUnitChanged;

    // "Applying Translation Memory... (memory.csv)", translated.
    static QString Caption(TPassMode mode, const QString &memoryFile);

    TPassResult Run(TPassMode mode, TTransDoc &doc, const QString &memoryFile, QChar separator);
    TPassResult Apply(TTransDoc &doc, const QString &memoryFile, QChar separator);
    TPassResult Update(TTransDoc &doc, const QString &memoryFile, QChar separator);
    // The apply step with the memory already loaded into the store, which it leaves loaded:
    // one reading of the memory serves many pages.
    TPassResult ApplyLoaded(TTransDoc &doc);

private:
    bool visited(int &count, int changed);

    tGlossary &vStore;
};

// A page or CSV document pretranslated from a memory already loaded into `memory`, and saved as
// the editor saves it when a unit changed (an untouched page is not rewritten).
struct TPretranslateResult
{
    bool bOk = false;
    int iChanged = 0;
    QString sError; // why the page could not be read or written
};
TPretranslateResult PretranslateFile(const QString &page, tGlossary &memory,
                                     const QString &defaultEncoding,
                                     IHtmlErrorHandler *htmlErrors = nullptr);

} // namespace tl
