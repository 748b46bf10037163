#pragma once

#include <QDialog>
#include <QFrame>

#include <functional>

class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tl {

class IAsk;
class TUpdateCheck;

// The update check's face: mirrors what the engine's view holds after every change, and turns
// the translator's clicks into the engine's calls. The installer goes into a file the
// translator chooses and is never run.
class TfraCheck4Updates : public QFrame
{
    Q_OBJECT
public:
    // `ask` runs the save dialog (the tests answer it).
    TfraCheck4Updates(TUpdateCheck &engine, const std::function<IAsk &()> &ask,
                      QWidget *parent = nullptr);

    // Shows the engine's view as it is now.
    void Mirror();
    // "Download": asks for the file, then downloads into it. Ignored while a request runs.
    void btnDownloadClick();
    // "Full Details...": the details page in the system's browser.
    void labFullDetailsClick();

protected:
    // A click on "Full Details...".
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // "Cancel" or "Close": the running request is aborted already; the window goes.
    void closeClicked();

public:
    // --- Controls, by the names the interface-language switcher and the tests find ---------
    QLabel *imgBand = nullptr;
    QLabel *labSize = nullptr;
    QLabel *labVersion = nullptr;
    QLabel *labChanges = nullptr;
    QLabel *labFullDetails = nullptr;
    QWidget *panDownload = nullptr;
    QLabel *labElapsedTime = nullptr;
    QProgressBar *trkProgress = nullptr;
    QLabel *labTransferRate = nullptr;
    QPushButton *btnDownload = nullptr;
    QPushButton *btnClose = nullptr;
    QFileDialog *dlgSaveDownload = nullptr;

private:
    TUpdateCheck &engine;
    std::function<IAsk &()> fnAsk;
};

// "Check for Updates": a small window that stays on top in the screen's lower right corner,
// fading in when shown and out when closed, holding the frame.
class TdlgCheck4Updates : public QDialog
{
    Q_OBJECT
public:
    TdlgCheck4Updates(TUpdateCheck &engine, const std::function<IAsk &()> &ask,
                      QWidget *parent = nullptr);

    // Shows the window when `showWindow` (fading in), and starts a check of `site` when
    // `runCheck`; without a check the window shows the last outcome.
    void Check4Updates(bool runCheck, bool showWindow, const QString &site, const QString &title,
                       const QString &currentVersion);
    TfraCheck4Updates &frame() { return *fraCheck; }
    // The opacity steps of the fades, 0..255.
    int alphaBlendValue() const { return iAlpha; }

    // Escape and the frame's "Cancel"/"Close": abort the request and fade out.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fadeStep();
    void placeInCorner();

    TUpdateCheck &engine;
    TfraCheck4Updates *fraCheck = nullptr;
    QTimer *tmrFade = nullptr;
    int iAlpha = 255;
    bool bFadingOut = false;
};

} // namespace tl
