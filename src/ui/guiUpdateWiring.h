#pragma once

#include <QObject>

class QLabel;

namespace tl {

class TUpdateCheck;
class TdlgCheck4Updates;
class TfrmMain;

// The main window's update check: Help > "Check for Updates" shows the window and checks; at
// start-up, when the translator asked for it (`UpdateCheck`), the check runs unseen and a
// newer version is announced by one line in the status bar, which opens the window.
class TUpdateWiring : public QObject
{
    Q_OBJECT
public:
    explicit TUpdateWiring(TfrmMain &main);
    ~TUpdateWiring() override;

    TUpdateCheck &engine() { return *vEngine; }
    TdlgCheck4Updates &window() { return *dlgCheck4Updates; }

    // Help > "Check for Updates".
    void mnuCheckUpdatesClick();
    // The unseen check at start-up, when the setting asks for it.
    void startupCheck();

private:
    void checkFinished();
    void showOutcome();
    // The status bar's line, in the interface language of the moment.
    void showNote();
    QString currentVersion() const;

    TfrmMain &main;
    TUpdateCheck *vEngine = nullptr;
    TdlgCheck4Updates *dlgCheck4Updates = nullptr;
    QLabel *outUpdateNote = nullptr;
    bool bStartupCheck = false;
};

} // namespace tl
