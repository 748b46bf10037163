/*
 * Builds the Search and Replace tool window and connects the main window's segment editor to the
 * search engine. TEditorRows implements ISearchRows over the editor, and TTextSearch, built on it,
 * does the walking; the window only hands it the two text fields and shows its info codes in
 * labInfo through onInfo. Replacements run under a TRealtimeHold, which holds the live view and
 * then restores its earlier hold state, after which the main window updates fonts and headers and
 * refreshes the live view once. vRows must exist before vSearch takes a reference to it, and the
 * header declares them in that order.
 */
#include "guiSearchReplace.h"

#include "clsAsk.h"
#include "clsDocumentSession.h"
#include "clsGeneral.h"
#include "clsRealtimeBrowser.h"
#include "clsSegmentEditor.h"
#include "guiMain.h"
#include "guiOptions.h"
#include "libTranslate.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Maps each info code to its translated caption; NewSearch breaks out of the switch, so it and any
// value not listed fall through to "New search".
QString infoText(TSearchInfo info)
{
    switch (info) {
    case TSearchInfo::TextFound:
        return Translate(u"Text found"_s);
    case TSearchInfo::ReachedEnd:
        return Translate(u"Reached end of page"_s);
    case TSearchInfo::Replacing:
        return Translate(u"Replacing..."_s);
    case TSearchInfo::NewSearch:
        break;
    }
    return Translate(u"New search"_s);
}

// Not auto-default, so a button that takes the focus does not take Enter away from Find Next, the
// dialog's default.
QPushButton *newButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = named(new QPushButton(caption, parent), name);
    button->setAutoDefault(false);
    return button;
}

// Holds the live view for the time of a replacement: the rows the search opens and leaves are
// not shown one by one, the page is shown once afterwards.
class TRealtimeHold
{
public:
    // Records whether the view was already held before holding it, so a nested hold restores the
    // outer state rather than releasing it.
    explicit TRealtimeHold(TfrmMain &main) : view(main.realtimeBrowser()), bWasHeld(view.isHeld())
    {
        view.setHeld(true);
    }
    ~TRealtimeHold() { view.setHeld(bWasHeld); }
    // Not copyable: a copy would restore the hold state a second time.
    TRealtimeHold(const TRealtimeHold &) = delete;
    TRealtimeHold &operator=(const TRealtimeHold &) = delete;

private:
    TRealtimeBrowser &view;
    bool bWasHeld;
};

} // namespace

// The main window's grid and editors as the search walks them.
class TfrmSearch::TEditorRows : public ISearchRows
{
public:
    explicit TEditorRows(TfrmMain &mainWindow) : main(mainWindow) {}

    // Last row the search may visit: 0 with no document, otherwise the smaller of the grid's last
    // row index and the segment count. For example, 12 grid rows and 10 segments give min(11, 10)
    // = 10.
    int lastRow() const override
    {
        TDocumentSession &session = main.session();
        if (!session.hasDocument())
            return 0;
        return std::min(editor().rowCount() - 1, session.document().SegCount());
    }
    int currentRow() const override { return editor().currentRow(); }
    QString cellText(int row, TSearchColumn column) const override
    {
        return column == TSearchColumn::Source ? editor().sourceText(row)
                                               : editor().targetText(row);
    }
    int selectionEnd(TSearchColumn column) const override
    {
        return column == TSearchColumn::Source ? editor().sourceSelectionEnd()
                                               : editor().targetSelectionEnd();
    }
    // Opens the row first and then selects the match in the chosen box; from and length are
    // character offsets within that cell's text.
    void showFound(int row, TSearchColumn column, int from, int length) override
    {
        editor().gotoRow(row);
        if (column == TSearchColumn::Source)
            editor().selectInSource(from, length);
        else
            editor().selectInTarget(from, length);
    }
    void gotoRow(int row) override { editor().gotoRow(row); }
    QString selectedTarget() const override { return editor().selectedTargetText(); }
    // Types into the active target editor; the editor's result tells the search whether the
    // replacement took place.
    bool replaceSelection(const QString &text) override { return editor().typeText(text); }

private:
    TSegmentEditor &editor() const { return main.segmentEditor(); }

    TfrmMain &main;
};

TfrmSearch::TfrmSearch(TfrmMain &mainWindow)
    : QDialog(&mainWindow), main(mainWindow), vRows(std::make_unique<TEditorRows>(mainWindow)),
      vSearch(std::make_unique<TTextSearch>(*vRows))
{
    setObjectName(u"frmSearch"_s);
    setWindowTitle(u"Search and Replace"_s);
    // A tool window of the main window: above it, not modal.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    setModal(false);
    createControls();
    vSearch->onInfo = [this](TSearchInfo info) { showInfo(info); };

    // The menu action is found by object name; without it the window opens only through
    // showSearch.
    if (auto *item = main.findChild<QAction *>(u"Findtext1"_s)) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, &TfrmSearch::showSearch);
    }
    connect(&main.session(), &TDocumentSession::documentClosed, this, &QDialog::hide);
    // The options dialog takes the place of every tool window.
    if (auto *options = main.findChild<TfrmOptions *>())
        options->installEventFilter(this);
}

TfrmSearch::~TfrmSearch() = default;

void TfrmSearch::createControls()
{
    GroupBox1 = named(new QGroupBox(u"Search"_s, this), u"GroupBox1"_s);
    Label1 = named(new QLabel(u"for:"_s, GroupBox1), u"Label1"_s);
    edtFor = named(new QLineEdit(GroupBox1), u"edtFor"_s);
    Label1->setBuddy(edtFor);
    radSource = named(new QRadioButton(u"Source language"_s, GroupBox1), u"radSource"_s);
    radTarget = named(new QRadioButton(u"Target language"_s, GroupBox1), u"radTarget"_s);
    radTarget->setChecked(true);
    btnFindFirst = newButton(GroupBox1, u"btnFindFirst"_s, u"Find First..."_s);
    btnFindNext = newButton(GroupBox1, u"btnFindNext"_s, u"Find Next..."_s);
    btnFindNext->setDefault(true);

    auto *searchGrid = new QGridLayout(GroupBox1);
    searchGrid->addWidget(Label1, 0, 0);
    searchGrid->addWidget(edtFor, 0, 1, 1, 2);
    searchGrid->addWidget(radSource, 1, 1);
    searchGrid->addWidget(radTarget, 2, 1);
    searchGrid->addWidget(btnFindFirst, 1, 2);
    searchGrid->addWidget(btnFindNext, 2, 2);
    searchGrid->setColumnStretch(1, 1);

    GroupBox2 = named(new QGroupBox(u"Replace"_s, this), u"GroupBox2"_s);
    Label2 = named(new QLabel(u"with:"_s, GroupBox2), u"Label2"_s);
    edtWith = named(new QLineEdit(GroupBox2), u"edtWith"_s);
    Label2->setBuddy(edtWith);
    btnReplace = newButton(GroupBox2, u"btnReplace"_s, u"Replace"_s);
    btnReplaceAll = newButton(GroupBox2, u"btnReplaceAll"_s, u"Replace All"_s);
    auto *replaceGrid = new QGridLayout(GroupBox2);
    replaceGrid->addWidget(Label2, 0, 0);
    replaceGrid->addWidget(edtWith, 0, 1, 1, 2);
    replaceGrid->addWidget(btnReplace, 1, 1, Qt::AlignRight);
    replaceGrid->addWidget(btnReplaceAll, 1, 2);
    replaceGrid->setColumnStretch(1, 1);

    labInfo = named(new QLabel(this), u"labInfo"_s);
    labInfo->setFrameShape(QFrame::StyledPanel);
    OKBtn = newButton(this, u"OKBtn"_s, u"Finished"_s);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(labInfo, 1);
    bottom->addWidget(OKBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addLayout(bottom);
    resize(380, 0);

    // Only radSource is connected: the two radio buttons are exclusive, so its toggled signal
    // fires on every change of column.
    connect(radSource, &QRadioButton::toggled, this, &TfrmSearch::columnChosen);
    // Editing either field resets the label to "New search".
    connect(edtFor, &QLineEdit::textEdited, this, [this] { showInfo(TSearchInfo::NewSearch); });
    connect(edtWith, &QLineEdit::textEdited, this, [this] { showInfo(TSearchInfo::NewSearch); });
    connect(btnFindFirst, &QPushButton::clicked, this, &TfrmSearch::FindFirstClick);
    connect(btnFindNext, &QPushButton::clicked, this, &TfrmSearch::FindNextClick);
    connect(btnReplace, &QPushButton::clicked, this, &TfrmSearch::ReplaceClick);
    connect(btnReplaceAll, &QPushButton::clicked, this, &TfrmSearch::ReplaceAllClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::hide);
}

void TfrmSearch::showSearch()
{
    showInfo(TSearchInfo::NewSearch);
    if (!isVisible()) {
        // Centred over the main window when it first opens; where the translator left it after.
        adjustSize();
        move(main.geometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    edtFor->setFocus(Qt::OtherFocusReason);
    edtFor->selectAll();
}

bool TfrmSearch::event(QEvent *e)
{
    // What is found is shown in the editor page, whatever page the main window was on.
    if (e->type() == QEvent::WindowActivate) {
        auto *pages = main.findChild<QTabWidget *>(u"PageControl1"_s);
        auto *editorPage = main.findChild<QWidget *>(u"tabWebPageEditor"_s);
        if (pages && editorPage)
            pages->setCurrentWidget(editorPage);
    }
    // The title bar's help button opens the program's help rather than pointer help.
    if (e->type() == QEvent::EnterWhatsThisMode) {
        QWhatsThis::leaveWhatsThisMode();
        openHelp();
        return true;
    }
    return QDialog::event(e);
}

// Installed only on the options dialog, so any Show event of it hides this window; the event still
// goes on to the base class.
bool TfrmSearch::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Show && watched->isWidgetType())
        hide();
    return QDialog::eventFilter(watched, e);
}

void TfrmSearch::keyPressEvent(QKeyEvent *e)
{
    // F1 opens help only without modifiers; other keys keep the dialog's own handling, Escape
    // included.
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        openHelp();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Triggers the main window's help action by object name and does nothing when it is not found.
void TfrmSearch::openHelp()
{
    if (auto *item = main.findChild<QAction *>(u"MnuUsing"_s))
        item->trigger();
}

void TfrmSearch::columnChosen()
{
    const bool source = radSource->isChecked();
    // Replacing works only in the targets, so the Replace group is disabled while Source is
    // chosen.
    GroupBox2->setEnabled(!source);
    vSearch->setColumn(source ? TSearchColumn::Source : TSearchColumn::Target);
}

void TfrmSearch::showInfo(TSearchInfo info)
{
    // repaint draws at once, because the replacement runs without returning to the event loop.
    labInfo->setText(infoText(info));
    // "Replacing..." is seen while the replacement is made.
    if (info == TSearchInfo::Replacing)
        labInfo->repaint();
}

void TfrmSearch::FindFirstClick()
{
    vSearch->FindFirst(edtFor->text());
}

void TfrmSearch::FindNextClick()
{
    vSearch->FindNext(edtFor->text());
}

// The inner scope releases the hold before the refresh is asked for; when Replace reports nothing
// replaced, fonts, headers and the view stay as they were.
void TfrmSearch::ReplaceClick()
{
    bool replaced = false;
    {
        // The row left for the next occurrence would show its edit; the page is shown once.
        const TRealtimeHold hold(main);
        replaced = vSearch->Replace(edtFor->text(), edtWith->text());
    }
    if (!replaced)
        return;
    main.UpdateFontsAndHeaders();
    main.RefreshRealtime();
}

// The busy cursor and the hold end with the scope, before the refresh and the message box; the
// report is shown even when count is 0.
void TfrmSearch::ReplaceAllClick()
{
    int count = 0;
    {
        const TBusyCursor busy;
        const TRealtimeHold hold(main);
        count = vSearch->ReplaceAll(edtFor->text(), edtWith->text());
    }
    main.UpdateFontsAndHeaders();
    main.RefreshRealtime();
    // count fills the %d slot of the translated message.
    main.ask().message(this, TMsgKind::Information,
                       translateFormat(u"Finished.  %d items replaced"_s, {QString::number(count)}),
                       QMessageBox::Ok);
}

} // namespace tl
