#pragma once

#include "libCancel.h"

#include <QString>
#include <QStringList>

namespace tl {

// What a batch job tells the one who started it, and asks: how far it is, and whether to stop.
// A window shows the progress and answers cancelRequested() from its Cancel button, processing
// its pending events there; the engines ask at least every few milliseconds of work (between
// files, and inside a long file too), so the button is answered at once. The command line
// passes none.
class IJobMonitor : public ICancelCheck
{
public:
    // Item number `done` (from 0) of `total` is about to be worked on; `done` == `total` when
    // the job is over.
    virtual void progress(int done, int total, const QString &item) = 0;
};

// Calls work(item) for each item in order, telling `monitor` (which may be none) how far it is.
// False when the monitor asked to stop, before an item or inside one (TCancelled).
template <typename Work> bool runJob(const QStringList &items, IJobMonitor *monitor, Work &&work)
{
    const int total = int(items.size());
    try {
        for (int i = 0; i < total; ++i) {
            if (monitor) {
                monitor->progress(i, total, items[i]);
                if (monitor->cancelRequested())
                    return false;
            }
            work(items[i]);
        }
    } catch (const TCancelled &) {
        return false;
    }
    if (monitor)
        monitor->progress(total, total, QString());
    return true;
}

} // namespace tl
