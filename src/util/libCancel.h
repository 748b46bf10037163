#pragma once

#include "libErrors.h"

namespace tl {

// Long operations (a page loaded, a file converted, a folder counted) ask now and then whether
// to go on. A window answers from its Cancel button, processing its pending events meanwhile,
// so the button is answered while the work runs on the one thread; the command line never
// cancels. Operations ask at least every few milliseconds of work. Once the answer is yes it
// stays yes, so an operation may also ask only to keep the window painted (while it frees a
// large document, say) and act on the answer at its next stopping point.
class ICancelCheck
{
public:
    virtual ~ICancelCheck() = default;
    virtual bool cancelRequested() = 0;
};

// Raised by an operation that stopped because it was asked to; what it was doing is discarded
// (a file it was writing keeps its old content).
class TCancelled : public TError
{
public:
    TCancelled() : TError(QString()) {}
};

// A place in a loop where an operation may stop: poll() asks the check once every `every`
// calls, cheap enough for inner loops; ask() asks at once. Both raise TCancelled.
class TCancelPoint
{
public:
    explicit TCancelPoint(ICancelCheck *check, int every = 1024) : vCheck(check), iEvery(every) {}
    void poll()
    {
        if (vCheck && ++iCalls >= iEvery) {
            iCalls = 0;
            ask();
        }
    }
    void ask()
    {
        if (vCheck && vCheck->cancelRequested())
            throw TCancelled();
    }
    // Where the work cannot stop: only gives the window its turn, once every `every` calls.
    void yield()
    {
        if (vCheck && ++iCalls >= iEvery) {
            iCalls = 0;
            vCheck->cancelRequested();
        }
    }

private:
    ICancelCheck *vCheck;
    int iEvery;
    int iCalls = 0;
};

} // namespace tl
