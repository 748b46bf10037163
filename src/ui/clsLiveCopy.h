#pragma once

#include "clsTransDoc.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <memory>
#include <vector>

namespace tl {

// The live view's tagged copy of a web page, made from a snapshot of the document so that it
// can be built and written on another thread while the translator goes on editing: the
// document is not thread-safe, and on a large page the copy takes as long as the opening. The
// snapshot holds its own units and pieces (sharing the document's bytes, which stay alive as
// long as it does), and gives the same bytes as the document's own preview save.
class TLiveCopy
{
public:
    ~TLiveCopy();
    TLiveCopy(const TLiveCopy &) = delete;
    TLiveCopy &operator=(const TLiveCopy &) = delete;

    // The document as it stands; null when it holds no web page (a CSV document writes its
    // copy itself).
    static std::unique_ptr<TLiveCopy> take(const TTransDoc &doc);

    // The copy's bytes; once only, since the snapshot's pieces take the tagged texts.
    QByteArray pageBytes();

private:
    TLiveCopy();

    std::vector<TSeg> units;
    std::unique_ptr<tWebText> page;
};

// One writing of the live copy, shared by the window's thread, which makes and may cancel it,
// and the thread that writes it.
class TLiveCopyJob
{
public:
    TLiveCopyJob(std::unique_ptr<TLiveCopy> copy, const QString &path);
    ~TLiveCopyJob();

    // Builds the copy and puts it in place of the file; the snapshot is let go on the way.
    void run();
    // From now on the file is not replaced (the page was closed): once this returns, a copy
    // is either in place already or never will be.
    void cancel();
    bool isCancelled() const;
    // The copy was put in place (after run).
    bool isWritten() const;
    const QString &path() const { return sPath; }

private:
    std::unique_ptr<TLiveCopy> vCopy;
    const QString sPath;
    mutable QMutex lock; // held while the file is replaced and while cancelling
    bool bCancelled = false;
    bool bWritten = false;
};

} // namespace tl
