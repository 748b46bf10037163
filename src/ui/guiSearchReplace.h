#pragma once

#include "clsTextSearch.h"

#include <QDialog>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tl {

class TfrmMain;

// "Search and Replace": finds a text in the source or the target texts of the open page, from
// the open row downwards, and replaces what it found in the targets one at a time or to the end
// of the page. It walks the main window's grid and editors: an occurrence found is opened like
// any row and selected in the source box or the target editors, where the translator can go on
// typing. A replacement is typed into the active target editor, so the row keeps its status,
// the page is marked modified, and Ctrl+Z (while the row is open) or Undo Cell (Ctrl+U, on any
// row it changed) takes it back. The window stays above the main window, not modal; Edit >
// "Search && Replace..." (Ctrl+F) shows it, and it hides when the page is closed or the options
// dialog opens.
class TfrmSearch : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSearch(TfrmMain &main);
    ~TfrmSearch() override;

    // Shows the window with the search text selected, ready to type.
    void showSearch();
    TTextSearch &search() { return *vSearch; }

    // --- Controls, by the names the interface-language switcher and the tests find -------------
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *edtFor = nullptr;
    QRadioButton *radSource = nullptr;
    QRadioButton *radTarget = nullptr;
    QPushButton *btnFindFirst = nullptr;
    QPushButton *btnFindNext = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *edtWith = nullptr;
    QPushButton *btnReplace = nullptr;
    QPushButton *btnReplaceAll = nullptr;
    QLabel *labInfo = nullptr;
    QPushButton *OKBtn = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    class TEditorRows;

    void createControls();
    void columnChosen();
    void showInfo(TSearchInfo info);
    void FindFirstClick();
    void FindNextClick();
    void ReplaceClick();
    void ReplaceAllClick();
    void openHelp();

    TfrmMain &main;
    std::unique_ptr<TEditorRows> vRows;
    std::unique_ptr<TTextSearch> vSearch;
};

} // namespace tl
