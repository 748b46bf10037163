#pragma once

#include "libNetSettings.h"
#include "libPrefs.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace tl {

class THunSpellcheck;
class TfrmMain;

// The hourglass while the program works on something the translator waits for (loading a
// dictionary, installing one, checking between the spell-check dialog's questions).
class TBusyCursor
{
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

// "Options": fonts, the open page's encoding and the one assumed for pages that declare none,
// the spell-check dictionary (with installing new ones), and on pages shown only once their
// features exist, the start-up update check and the project-server connection.
//
// Font and encoding choices act at once on the main window while the dialog is open, so the
// translator sees them; OK keeps them and writes the settings, Cancel (or Escape) puts back
// everything as it was when the dialog was opened: settings, fonts, the page's encoding and
// the targets that the re-decoding replaced.
class TfrmOptions : public QDialog
{
    Q_OBJECT
public:
    enum TPage { pgFont = 0, pgEncoding, pgSpellCheck, pgTextHandling, pgServer };

    TfrmOptions(TfrmMain &main, THunSpellcheck &engine, QWidget *parent = nullptr);
    ~TfrmOptions() override;

    // Shows the dialog modally on `page`; true when closed with OK.
    bool showOn(TPage page);
    // Makes a hidden page reachable once its feature exists.
    void setPageVisible(TPage page, bool visible);
    bool isPageVisible(TPage page) const;

    // Fills the dictionary list again and selects the setting's dictionary (LoadPrefs' step 7
    // and 8): without a dictionary of that name the install entry is selected and the setting
    // stays as it is, so a dictionary installed later is taken up again.
    void RefillDictionaries();
    // "If possible display original text in source column": kept while the program runs.
    bool retrieveSource() const { return bRetrieveSource; }
    // The server page's status label.
    void setServerStatus(const QString &englishStatus);
    // Where the project service runs, as the server page's fields show it now (typed, perhaps
    // not yet kept with OK): "Connect Now" tries what the translator sees.
    TServerSettings serverSettings() const;

signals:
    // "Connect Now" on the server page; the project-server wiring answers with setServerStatus.
    void connectNowRequested();
    // The auto-connect box changed the setting.
    void serverConnectChanged(bool on);
    // OK kept the server page's fields in the settings.
    void serverSettingsChanged();

protected:
    // F1 and the title bar's help button open the program's help.
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void createControls();
    QWidget *createFontPage();
    QWidget *createEncodingPage();
    QWidget *createSpellCheckPage();
    QWidget *createTextHandlingPage();
    QWidget *createServerPage();
    void createServerFields(QGridLayout *grid, int firstRow);
    void loadServerFields();
    void fitTabs();
    void prepareShowing();
    void fillGroupLists();
    void fillFontLists();
    void fontChosen();
    void srcGroupChosen();
    void srcEncodingChosen();
    void defaultGroupChosen();
    void defaultEncodingChosen();
    void dictionaryChosen(int index);
    void installDictionary();
    void okClicked();
    void restoreOpeningState();
    void openHelp();
    void redecodeSource(const QString &encodingId);

    TfrmMain &main;
    THunSpellcheck &engine;
    bool bRetrieveSource = true;

    // What Cancel puts back.
    struct TOpeningState
    {
        TProgramSettings settings;
        QString sDocDefaultEncoding;
        QStringList tsUnitEncodings;
        // Targets as they were, of the units the re-decoding may replace (index -> text).
        QList<std::pair<int, QString>> replacedTargets;
        bool bRedecoded = false;
        bool bModified = false;
    } opening;

public:
    // --- Controls, by the names the interface-language switcher and the tests find -------------
    QLabel *imgHeader = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *tabFont = nullptr;
    QWidget *tabEncoding = nullptr;
    QWidget *tabSpellCheck = nullptr;
    QWidget *tabTextHandling = nullptr;
    QWidget *tabServer = nullptr;
    QComboBox *xcbxSourceFont = nullptr;
    QComboBox *xcbxSourceSize = nullptr;
    QCheckBox *chkRetrieveSource = nullptr;
    QComboBox *xcbxTargetFont = nullptr;
    QComboBox *xcbxTargetSize = nullptr;
    QLabel *xlabSrcCset = nullptr;
    QLabel *xlabTgtCset = nullptr;
    QComboBox *xcbxSrcGroup = nullptr;
    QComboBox *xcbxSrcEncoding = nullptr;
    QComboBox *xcbxDefaultGroup = nullptr;
    QComboBox *xcbxDefaultEncoding = nullptr;
    QComboBox *xcbxDictionaries = nullptr;
    QPushButton *btnDownloadDictionary = nullptr;
    QCheckBox *chkUpdateCheck = nullptr;
    QCheckBox *chkKeepNoTranslate = nullptr;
    QCheckBox *chkServerConnect = nullptr;
    QPushButton *btnConnectNow = nullptr;
    QLabel *labServerStatus = nullptr;
    QLineEdit *edtServerHost = nullptr;
    QSpinBox *edtServerPort = nullptr;
    QLineEdit *edtServerRoot = nullptr;
    QPushButton *btnServerRoot = nullptr;
    QSpinBox *edtReplyTimeout = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QFileDialog *dlgInstallDictionary = nullptr;
};

} // namespace tl
