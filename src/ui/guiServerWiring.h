#pragma once

#include "clsFerruleClient.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QToolButton;

namespace tl {

class TfrmMain;
class TfrmOptions;
enum class TSaveKind;

// The main window's side of the project service: the options dialog's "Server" page, the
// connection indicator in the status bar, and the document commands' conversations. With
// auto-connect on, opening a page below the shared project folder checks it out (a refusal
// keeps it closed), its backups go to the project's "%System/Backup" folder, saving it reports
// its status, and closing it checks it in.
class TServerWiring : public QObject
{
    Q_OBJECT
public:
    explicit TServerWiring(TfrmMain &main);
    ~TServerWiring() override;

    TFerruleClient &client() { return *vClient; }
    // The page checked out now, empty when none.
    QString checkedOutPage() const { return sCheckedOutPage; }

    // "Connect Now": connects with the settings the page shows and ticks auto-connect when
    // the connection stands.
    void connectNow();

private:
    void applyStoredSettings();
    void aboutToOpen(const QString &path, bool *refuse);
    void aboutToSave(const QString &path, TSaveKind kind);
    void documentSaved(const QString &path, TSaveKind kind);
    void documentClosed();
    void serverConnectChanged(bool on);
    void showConnection();
    void warn(const QString &text);

    TfrmMain &main;
    TfrmOptions *frmOptions = nullptr;
    QPointer<TFerruleClient> vClient;
    QToolButton *outServerState = nullptr;
    QString sCheckedOutPage;
};

} // namespace tl
