#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

namespace tl {

class TDocumentSession;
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
    // Writes the document's live copy to the path (tagged), or throws TError.
    using TSavePreview = std::function<void(const QString &path)>;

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
    // A refresh is running: the copy is being written or the page still loads.
    bool isBusy() const { return bRealtimeBusy; }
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
    void finishRefresh();

    TDocumentSession &session;
    TSegmentEditor &editor;
    TSavePreview savePreview;
    TRealtimeView *vView = nullptr;
    QString sWelcomeFile;
    bool bOn = false;
    bool bRealtimeBusy = false;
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
