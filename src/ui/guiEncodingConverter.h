#pragma once

#include "clsCharsets.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tl {

class IAsk;
struct TConvertSettings;

// The Encoding / Charset Converter: converts the chosen files of one folder from one charset
// to another into an output folder, leaving the files themselves untouched. "Check" lists,
// before anything is written, every character the target charset cannot hold.
class TfrmEncConv : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEncConv(std::function<IAsk &()> ask, QWidget *parent = nullptr);
    ~TfrmEncConv() override;

    QString SourceFolder() const { return sSourceFolder; }
    const QStringList &SourceFiles() const { return tsSourceFiles; }
    QString OutputFolder() const { return sOutputFolder; }
    // Lists the convertible files of `folder`, all checked.
    void setSourceFolder(const QString &folder);
    // Chooses a group and an encoding of the source or target lists by charset id.
    void selectSource(const QString &id);
    void selectTarget(const QString &id);
    QString sourceId() const;
    QString targetId() const;

    void UpdateState();
    void btnChooseFolderClick();
    void xradAnotherFolderClick();
    void btnConvertClick();
    // Fills xmemCheck with the characters the target cannot hold; true when there are none.
    bool btnCheckClick();
    int checkedCount() const;

    QPushButton *btnChooseFolder = nullptr;
    QLabel *xlabFolder = nullptr;
    QListWidget *lbxFiles = nullptr;
    QLabel *xlabFileCount = nullptr;
    QMenu *popFiles = nullptr;
    QAction *mnuSelectAll = nullptr;
    QAction *mnuSelectNone = nullptr;
    QAction *mnuSelectInvert = nullptr;
    QComboBox *cbxSrcGroup = nullptr;
    QComboBox *cbxSrcEncoding = nullptr;
    QCheckBox *chkUseDocEncoding = nullptr;
    QComboBox *cbxTgtGroup = nullptr;
    QComboBox *cbxTgtEncoding = nullptr;
    QCheckBox *chkHTMLEntities = nullptr;
    QRadioButton *xradSaveTo = nullptr;
    QRadioButton *xradAnotherFolder = nullptr;
    QLabel *labWarning = nullptr;
    QPlainTextEdit *xmemCheck = nullptr;
    QPushButton *btnCheck = nullptr;
    QPushButton *btnConvert = nullptr;
    QPushButton *btnOpenOutputFolder = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void fillGroups(QComboBox *groups);
    void fillEncodings(QComboBox *groups, QComboBox *encodings);
    void targetGroupChanged();
    void entitiesToggled(bool checked);
    bool targetIsUnicode() const;
    QString proposedFolder() const;
    QStringList checkedFiles() const;
    TConvertSettings settings() const;
    void setAll(int how);

    // Where questions go: the main window's asker of the moment.
    std::function<IAsk &()> ask;
    tCharsets charsets;
    QString sSourceFolder;
    QStringList tsSourceFiles;
    QString sOutputFolder;
    QString sOtherFolder; // chosen with "Somewhere else", empty while none was
};

} // namespace tl
