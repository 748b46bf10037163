#pragma once

#include "clsInstaller.h"

#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QTextEdit;
class QToolButton;

namespace tl {

// The installer's questions and messages, so that tests can answer them without a modal box.
class IInstallQuestions
{
public:
    virtual ~IInstallQuestions() = default;
    // Yes or No; `warning` shows the warning icon instead of the question mark.
    virtual bool Confirm(QWidget *parent, const QString &text, bool warning) = 0;
    virtual void ShowError(QWidget *parent, const QString &text) = 0;
    // The folder chosen, or empty when the chooser was cancelled.
    virtual QString ChooseFolder(QWidget *parent, const QString &title, const QString &start) = 0;
};

// Message boxes and the folder chooser of the toolkit.
class TMessageBoxQuestions : public IInstallQuestions
{
public:
    bool Confirm(QWidget *parent, const QString &text, bool warning) override;
    void ShowError(QWidget *parent, const QString &text) override;
    QString ChooseFolder(QWidget *parent, const QString &title, const QString &start) override;
};

// The installer's window: a frameless box with the splash picture on the left, the title above
// and one page per step, each with its image buttons at the bottom right. Run as an uninstaller
// it opens on the uninstall question instead.
class TfrmInstall : public QWidget
{
    Q_OBJECT

public:
    // Builds the engine; when that fails, shows its message and IsReady() is false.
    TfrmInstall(const TInstallerSetup &setup, IInstallQuestions *questions,
                QWidget *parent = nullptr);
    ~TfrmInstall() override;

    bool IsReady() const { return vInstaller != nullptr; }
    TInstaller *Installer() const { return vInstaller.get(); }
    // The page shown, by its object name ("tabIntro", "tabLicense", ...).
    QString CurrentPage() const;

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QWidget *makePage(const QString &name);
    QToolButton *addButton(QWidget *page, const QString &name, const QString &hint,
                           const QIcon &icon);
    void buildHeader();
    void buildPages();
    void fill();
    void showPage(QWidget *page);
    void focusFirstButton();
    void askExit();
    void chooseFolder();
    void installNow();
    void finishInstall();
    void uninstallNow();
    void quitAfterRemoval();
    void showProgress(QProgressBar *bar, bool withFile);

    IInstallQuestions *vQuestions;
    std::unique_ptr<TInstaller> vInstaller;
    QPoint ptDragFrom;
    qint64 iProgressDivisor = 1;

    QLabel *imgSplash = nullptr;
    QLabel *imgIcon = nullptr;
    QLabel *labTitle = nullptr;
    QLabel *labCompany = nullptr;
    QStackedWidget *pgcPages = nullptr;
    QWidget *tabIntro = nullptr;
    QWidget *tabLicense = nullptr;
    QWidget *tabFolder = nullptr;
    QWidget *tabInstalling = nullptr;
    QWidget *tabComplete = nullptr;
    QWidget *tabUninstall = nullptr;
    QWidget *tabRemove = nullptr;
    QTextEdit *xmemAbout = nullptr;
    QLabel *xlabWelcome = nullptr;
    QTextEdit *xmemAgreement = nullptr;
    QLabel *labInstallTo = nullptr;
    QLabel *xlabInstallingFile = nullptr;
    QProgressBar *prbInstall = nullptr;
    QCheckBox *chkRunProgram = nullptr;
    QLabel *xlabUninstallQuestion = nullptr;
    QLabel *xlabRemoveStatus = nullptr;
    QLabel *xlabRemoveRemaining = nullptr;
    QTextEdit *xmemRemaining = nullptr;
    QProgressBar *prbRemove = nullptr;
    QToolButton *btnRemoveOK = nullptr;
};

} // namespace tl
