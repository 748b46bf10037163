#pragma once

#include "libJobMonitor.h"

#include <QList>
#include <QString>

// A monitor as a window would be: it records the progress it is told and answers "stop" from
// its `stopAtAsk`-th question on, or once it was told of item `stopAtItem` (never for 0).
class TRecordingMonitor : public tl::IJobMonitor
{
public:
    explicit TRecordingMonitor(int stopAtAsk = 0, int stopAtItem = 0)
        : iStopAtAsk(stopAtAsk), iStopAtItem(stopAtItem)
    {}

    void progress(int done, int total, const QString &item) override
    {
        steps.append({done, total, item});
    }
    bool cancelRequested() override
    {
        ++iAsks;
        return (iStopAtAsk > 0 && iAsks >= iStopAtAsk) ||
               (iStopAtItem > 0 && !steps.isEmpty() && steps.last().iDone >= iStopAtItem);
    }

    struct TStep
    {
        int iDone;
        int iTotal;
        QString sItem;
        bool operator==(const TStep &) const = default;
    };
    QList<TStep> steps;
    int iAsks = 0;

private:
    int iStopAtAsk;
    int iStopAtItem;
};
