#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QThread;

namespace tl {

class TDocumentSession;
class TLiveCopyJob;
class TRealtimeView;
class TSegmentEditor;

// The live browser view joined to the window's parts: it lays the view over the source and
// target boxes, shows the welcome page while no page is open and the page's live copy while one
// is, refreshes the copy when the translator finishes an edit, highlights the part of the open
// row, and opens the row of a sentence clicked in the page. It follows what the document
// session and the segment editor announce; the main window only switches it on and off and
// hands it the way to write the copy.
class TRealtimeBrowser : public QObject
{
    Q_OBJECT
public:
    // Writes the document's live copy to the path (tagged), or throws TError. Used for
    // documents whose copy is not made from a snapshot (CSV files).
    using TSavePreview = std::function<void(const QString &path)>;
    // Runs the writing of a web page's copy: `write` off the window's thread, then `written`
    // on it. By default a thread of its own; tests hold the writing to act while it runs.
    using TCopyRunner =
        std::function<void(std::function<void()> write, std::function<void()> written)>;

    TRealtimeBrowser(TDocumentSession &session, TSegmentEditor &editor, TSavePreview savePreview,
                     QObject *parent = nullptr);
    ~TRealtimeBrowser() override;

    // The page shown while no page is open.
    void setWelcomeFile(const QString &file) { sWelcomeFile = file; }
    QString welcomeFile() const { return sWelcomeFile; }

    // Realtime Browser (on) or Standard Table Editor (off).
    void setOn(bool on);
    bool isOn() const { return bOn; }
    void setOffline(bool offline);
    bool isOffline() const;

    // Writes the live copy and loads it whole (after a change anywhere in the page: an
    // encoding, a memory pass, a replacement). Nothing happens while the view is off; a refresh
    // asked for while the last one still loads follows once it has.
    void RefreshRealtime();
    // While held (a replacement walking the whole page), edits and rows opened are not shown;
    // the one who held it refreshes once when done.
    void setHeld(bool held) { bHeld = held; }
    bool isHeld() const { return bHeld; }
    // A refresh is running: the copy is being written or the page still loads.
    bool isBusy() const { return bRealtimeBusy; }
    // The copy is being written (on another thread).
    bool isWriting() const { return vCopyJob != nullptr; }
    void setCopyRunner(TCopyRunner runner) { copyRunner = std::move(runner); }
    // Highlights the part of the open row that holds the caret.
    void highlightCurrent();

    TRealtimeView &view() { return *vView; }

signals:
    // The live copy could not be written; `message` says why.
    void refreshFailed(const QString &message);
    // A refresh has reached the page (loaded, or the changed sentences put in place).
    void refreshed();

private:
    void documentOpened();
    void documentClosed();
    // Shows the rows edited since the last refresh, in place where the page allows.
    void refreshEdits();
    void refresh();
    // The page follows the table's top row while synchronised scrolling is on.
    void syncScroll(int topRow);
    void pageLoaded();
    void spanClicked(const QString &id);
    bool updateInPlace();
    // The sentences put in place have all been answered and the copy is written.
    void inPlaceDone();
    void finishRefresh();
    // Writing the copy of a web page from a snapshot, and its end on the window's thread.
    // False for a document whose copy is not made from a snapshot. `wholePage` and `rows`
    // are what the refresh was for, given back when the copy cannot be written.
    bool writeCopy(bool inPlace, bool wholePage, const QSet<int> &rows);
    void runOnThread(std::function<void()> write, std::function<void()> written);
    void copyWritten(const std::shared_ptr<TLiveCopyJob> &job, bool inPlace, bool wholePage,
                     const QSet<int> &rows);
    // Not busy any more; a refresh asked for meanwhile runs now.
    void endRefresh();

    TDocumentSession &session;
    TSegmentEditor &editor;
    TSavePreview savePreview;
    TCopyRunner copyRunner;
    // The writing under way, and the thread of the default runner.
    std::shared_ptr<TLiveCopyJob> vCopyJob;
    QThread *vWriter = nullptr;
    TRealtimeView *vView = nullptr;
    QString sWelcomeFile;
    bool bOn = false;
    bool bRealtimeBusy = false;
    bool bHeld = false;
    bool bRefreshPending = false;
    // The next refresh loads the whole copy.
    bool bWholePage = true;
    // The next load is of another page.
    bool bNewDocument = false;
    // The part of the open row last highlighted.
    int iCurrentPart = 0;
    // Rows whose target changed since the copy was last written.
    QSet<int> changedRows;
    int iInPlacePending = 0;
    bool bInPlaceFailed = false;
};

} // namespace tl
