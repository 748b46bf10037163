/*
 * Builds and runs the modal options dialog, whose tabbed pages edit the main window's program
 * settings, the open page's source encoding, the default encoding, the spell-checking dictionary
 * and the server fields. Font, encoding and dictionary picks write into the main window's settings
 * or the document as soon as they are made, so the window changes live. OK copies the check boxes
 * and server fields across, saves the preferences and makes the result the new baseline. showOn
 * first runs prepareShowing, which snapshots state into `opening` and fills every list with
 * signals blocked. Cancelling raises rejected, and restoreOpeningState answers it by putting that
 * snapshot back.
 */
#include "guiOptions.h"

#include "clsAsk.h"
#include "clsCharsets.h"
#include "clsDocumentSession.h"
#include "clsGeneral.h"
#include "clsGuiLanguage.h"
#include "clsHunSpellcheck.h"
#include "clsSegmentEditor.h"
#include "guiAbout.h"
#include "clsDesktop.h"
#include "clsStringIni.h"
#include "guiMain.h"
#include "libTranslate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Grid column that SetTargetCell writes a unit's target into. Editor rows are the unit index plus
// one, as every k + 1 below shows.
constexpr int colTarget = 3;
// Point sizes offered in each size list. From 8 to 30 inclusive gives 23 entries, and index 0
// holds 8.
constexpr int smallestSize = 8;
constexpr int largestSize = 30;

// Makes the coloured caption band that heads each group: a filled label with the given background,
// black text and small inner margins.
QLabel *bandLabel(QWidget *parent, const QString &name, const QString &caption, const QColor &back)
{
    auto *label = named(new QLabel(caption, parent), name);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, back);
    // The text colour is fixed instead of taken from the style, so a theme's own text colour never
    // lands on the fixed background.
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setContentsMargins(6, 3, 6, 3);
    return label;
}

// Background shared by every caption band on the pages.
const QColor moneyGreen(0xC0, 0xDC, 0xC0);

// Sunken horizontal rule that divides groups within a page's grid.
QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Selects `text` in the list without running its handling; false when it is not listed.
bool selectQuietly(QComboBox *list, const QString &text)
{
    // Matching is exact but case-insensitive (MatchFixedString). An empty text never matches, even
    // when the list holds an empty item.
    const int i = text.isEmpty() ? -1 : list->findText(text, Qt::MatchFixedString);
    if (i < 0)
        return false;
    // The blocker silences currentIndexChanged for this scope. The handlers below listen on
    // activated, which only a user's pick emits.
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(i);
    return true;
}

// Replaces every item with `items` while signals are blocked. Afterwards the first item is
// current, or nothing is (-1) when `items` is empty.
void fillQuietly(QComboBox *list, const QStringList &items)
{
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(items);
}

// Finds a main-window action by object name and returns nullptr when none has it, so callers test
// before triggering.
QAction *mainItem(TfrmMain &main, const QString &name)
{
    return main.findChild<QAction *>(name);
}

} // namespace

// Shows the wait cursor for the object's lifetime. Each constructor pushes one override and each
// destructor pops one, so nested instances stack correctly.
TBusyCursor::TBusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TBusyCursor::~TBusyCursor()
{
    QApplication::restoreOverrideCursor();
}

// Keeps references to the main window and the spell engine, so both must outlive the dialog. All
// controls are built here once, and prepareShowing replaces this first snapshot on every showing.
TfrmOptions::TfrmOptions(TfrmMain &mainWindow, THunSpellcheck &spellEngine, QWidget *parent)
    : QDialog(parent), main(mainWindow), engine(spellEngine)
{
    setObjectName(u"frmOptions"_s);
    setWindowTitle(u"Options"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint);
    setModal(true);
    createControls();
    opening.settings = main.settings();
}

TfrmOptions::~TfrmOptions() = default;

// Lays out, top to bottom, a white header band, the tab pages and a right-aligned OK and Cancel
// row.
void TfrmOptions::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    // The white header band with the program's picture.
    auto *band = named(new QWidget(this), u"panHeader"_s);
    band->setAutoFillBackground(true);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    band->setPalette(white);
    auto *bandLayout = new QHBoxLayout(band);
    imgHeader = named(new QLabel(band), u"imgHeader"_s);
    imgHeader->setPixmap(programPicture(40));
    bandLayout->addWidget(imgHeader);
    bandLayout->addStretch(1);
    layout->addWidget(band);

    PageControl1 = named(new QTabWidget(this), u"PageControl1"_s);
    const QStyle *look = style();
    // Tabs are added in TPage order, because setPageVisible, isPageVisible and showOn use
    // int(page) as the tab index.
    PageControl1->addTab(createFontPage(), look->standardIcon(QStyle::SP_FileDialogDetailedView),
                         u"Font && Alphabet"_s);
    PageControl1->addTab(createEncodingPage(), look->standardIcon(QStyle::SP_DriveHDIcon),
                         u"Encoding"_s);
    PageControl1->addTab(createSpellCheckPage(), look->standardIcon(QStyle::SP_DialogApplyButton),
                         u"Spell Checker"_s);
    PageControl1->addTab(createTextHandlingPage(),
                         look->standardIcon(QStyle::SP_FileDialogContentsView), u"Text Handling"_s);
    PageControl1->addTab(createServerPage(), look->standardIcon(QStyle::SP_DriveNetIcon),
                         u"Server"_s);
    // Shown once their features exist.
    setPageVisible(pgTextHandling, false);
    setPageVisible(pgServer, false);
    auto *pages = new QHBoxLayout;
    pages->setContentsMargins(8, 8, 8, 0);
    pages->addWidget(PageControl1);
    layout->addLayout(pages, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addStretch(1);
    btnOK = named(new QPushButton(u"OK"_s, this), u"btnOK"_s);
    // OK is the default button, so Enter accepts. Cancel's autoDefault is off, so giving it focus
    // does not take Enter over.
    btnOK->setDefault(true);
    btnCancel = named(new QPushButton(u"Cancel"_s, this), u"btnCancel"_s);
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmOptions::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Cancel, Escape and the close button all end in reject, which emits rejected, so each
    // cancelled showing is undone once. accept does not emit this signal.
    connect(this, &QDialog::rejected, this, &TfrmOptions::restoreOpeningState);

    // The archive dialog is a component of the window, so its title and filter are translated.
    dlgInstallDictionary = named(new QFileDialog(this), u"dlgInstallDictionary"_s);
    dlgInstallDictionary->setWindowTitle(u"Select a dictionary to install..."_s);
    // The pipe-separated text is stored on the dialog under TGuiLanguage::filterProperty and also
    // converted into Qt's name filters. Both come from this one string.
    const QString filter = u"Hunspell Dictionaries|*.zip; *.oxt; *.xpi; *.tar.gz;"_s;
    dlgInstallDictionary->setProperty(TGuiLanguage::filterProperty, filter);
    dlgInstallDictionary->setNameFilters(TGuiLanguage::QtNameFilters(filter));
    dlgInstallDictionary->setAcceptMode(QFileDialog::AcceptOpen);
    dlgInstallDictionary->setFileMode(QFileDialog::ExistingFile);
    // Browsing starts in the user's downloads folder.
    dlgInstallDictionary->setDirectory(
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));

    // The Text Handling page holds the choice of what a page keeps from translation.
    setPageVisible(pgTextHandling, true);

    // A floor only, since fitTabs may raise the width further.
    setMinimumSize(540, 420);
}

QWidget *TfrmOptions::createFontPage()
{
    tabFont = named(new QWidget, u"tabFont"_s);
    auto *grid = new QGridLayout(tabFont);
    // Each font row puts a band in `row` and the family and size lists in `row + 1`. Both lists
    // send activated to fontChosen, which rewrites both fonts' settings from all four lists.
    auto fontRow = [this, grid](int row, const QString &bandName, const QString &caption,
                                QComboBox *&font, const QString &fontName, QComboBox *&size,
                                const QString &sizeName) {
        grid->addWidget(bandLabel(tabFont, bandName, caption, moneyGreen), row, 0, 1, 2);
        font = named(new QComboBox(tabFont), fontName);
        size = named(new QComboBox(tabFont), sizeName);
        // Sizes are stored as text, and fontChosen parses the chosen text back into a number.
        for (int points = smallestSize; points <= largestSize; ++points)
            size->addItem(QString::number(points));
        size->setMaximumWidth(70);
        grid->addWidget(font, row + 1, 0);
        grid->addWidget(size, row + 1, 1);
        grid->setColumnStretch(0, 1);
        connect(font, &QComboBox::activated, this, &TfrmOptions::fontChosen);
        connect(size, &QComboBox::activated, this, &TfrmOptions::fontChosen);
    };
    fontRow(0, u"labSourceFont"_s, u"Source Language Font"_s, xcbxSourceFont, u"xcbxSourceFont"_s,
            xcbxSourceSize, u"xcbxSourceSize"_s);
    chkRetrieveSource =
        named(new QCheckBox(u"If possible display original text in source column"_s, tabFont),
              u"chkRetrieveSource"_s);
    // This default is replaced by bRetrieveSource in prepareShowing before the dialog is seen.
    chkRetrieveSource->setChecked(true);
    grid->addWidget(chkRetrieveSource, 2, 0, 1, 2);
    grid->addWidget(separator(tabFont), 3, 0, 1, 2);
    fontRow(4, u"labTargetFont"_s, u"Target Language Font"_s, xcbxTargetFont, u"xcbxTargetFont"_s,
            xcbxTargetSize, u"xcbxTargetSize"_s);
    // Hidden labels that hold the group and name of the source and target character sets.
    // prepareShowing and redecodeSource keep them current, but they are never added to the grid.
    xlabSrcCset = named(new QLabel(tabFont), u"xlabSrcCset"_s);
    xlabTgtCset = named(new QLabel(tabFont), u"xlabTgtCset"_s);
    xlabSrcCset->hide();
    xlabTgtCset->hide();
    // Row 6 takes the spare height, so rows 0 to 5 stay packed at the top.
    grid->setRowStretch(6, 1);
    return tabFont;
}

// Builds two group-and-encoding pairs. The first re-decodes the open page, and the second sets the
// encoding assumed for pages that declare none. Picking a group refills the list beside it.
QWidget *TfrmOptions::createEncodingPage()
{
    tabEncoding = named(new QWidget, u"tabEncoding"_s);
    auto *grid = new QGridLayout(tabEncoding);
    grid->addWidget(bandLabel(tabEncoding, u"labSrcEncoding"_s,
                              u"Source Page Encoding (auto-detected) :"_s, moneyGreen),
                    0, 0, 1, 2);
    xcbxSrcGroup = named(new QComboBox(tabEncoding), u"xcbxSrcGroup"_s);
    xcbxSrcEncoding = named(new QComboBox(tabEncoding), u"xcbxSrcEncoding"_s);
    xcbxSrcGroup->setMaxVisibleItems(16);
    grid->addWidget(xcbxSrcGroup, 1, 0);
    grid->addWidget(xcbxSrcEncoding, 1, 1);
    grid->addWidget(separator(tabEncoding), 2, 0, 1, 2);
    auto *assume = named(
        new QLabel(u"When source page contains no encoding information, assume :"_s, tabEncoding),
        u"labDefaultEncoding"_s);
    assume->setWordWrap(true);
    grid->addWidget(assume, 3, 0, 1, 2);
    xcbxDefaultGroup = named(new QComboBox(tabEncoding), u"xcbxDefaultGroup"_s);
    xcbxDefaultEncoding = named(new QComboBox(tabEncoding), u"xcbxDefaultEncoding"_s);
    xcbxDefaultGroup->setMaxVisibleItems(16);
    grid->addWidget(xcbxDefaultGroup, 4, 0);
    grid->addWidget(xcbxDefaultEncoding, 4, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(5, 1);
    // These run on activated, so the quiet refills in prepareShowing never re-decode the page or
    // change the default.
    connect(xcbxSrcGroup, &QComboBox::activated, this, &TfrmOptions::srcGroupChosen);
    connect(xcbxSrcEncoding, &QComboBox::activated, this, &TfrmOptions::srcEncodingChosen);
    connect(xcbxDefaultGroup, &QComboBox::activated, this, &TfrmOptions::defaultGroupChosen);
    connect(xcbxDefaultEncoding, &QComboBox::activated, this, &TfrmOptions::defaultEncodingChosen);
    return tabEncoding;
}

// The dictionary list always starts with an install entry (see RefillDictionaries), which is why
// dictionaryChosen treats index 0 as a request to install.
QWidget *TfrmOptions::createSpellCheckPage()
{
    tabSpellCheck = named(new QWidget, u"tabSpellCheck"_s);
    auto *grid = new QGridLayout(tabSpellCheck);
    grid->addWidget(bandLabel(tabSpellCheck, u"labDictionaryBand"_s, u"Spell Checking Dictionary"_s,
                              moneyGreen),
                    0, 0, 1, 2);
    grid->addWidget(named(new QLabel(u"Current Dictionary:"_s, tabSpellCheck), u"labDictionary"_s),
                    1, 0);
    xcbxDictionaries = named(new QComboBox(tabSpellCheck), u"xcbxDictionaries"_s);
    xcbxDictionaries->setMaxVisibleItems(16);
    grid->addWidget(xcbxDictionaries, 1, 1);
    btnDownloadDictionary = named(new QPushButton(u"Download Dictionaries..."_s, tabSpellCheck),
                                  u"btnDownloadDictionary"_s);
    btnDownloadDictionary->setAutoDefault(false);
    grid->addWidget(btnDownloadDictionary, 2, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    connect(xcbxDictionaries, &QComboBox::activated, this, &TfrmOptions::dictionaryChosen);
    // Hands off to the main window's helpdesk action. Nothing happens when no action has that
    // name.
    connect(btnDownloadDictionary, &QPushButton::clicked, this, [this] {
        if (QAction *helpdesk = mainItem(main, u"mnuHelpdesk"_s))
            helpdesk->trigger();
    });
    return tabSpellCheck;
}

// Neither box here acts at once; okClicked is the only place their state is read.
QWidget *TfrmOptions::createTextHandlingPage()
{
    tabTextHandling = named(new QWidget, u"tabTextHandling"_s);
    auto *layout = new QVBoxLayout(tabTextHandling);
    chkUpdateCheck =
        named(new QCheckBox(u"Check for updates when the program starts"_s, tabTextHandling),
              u"chkUpdateCheck"_s);
    layout->addWidget(chkUpdateCheck);
    // Pages opened from then on are cut with the choice.
    chkKeepNoTranslate =
        named(new QCheckBox(u"Keep text marked translate=\"no\" or \"notranslate\" untranslated"_s,
                            tabTextHandling),
              u"chkKeepNoTranslate"_s);
    layout->addWidget(chkKeepNoTranslate);
    layout->addStretch(1);
    return tabTextHandling;
}

QWidget *TfrmOptions::createServerPage()
{
    tabServer = named(new QWidget, u"tabServer"_s);
    auto *grid = new QGridLayout(tabServer);
    chkServerConnect = named(new QCheckBox(u"Auto-Connect to Marshal LAN Service"_s, tabServer),
                             u"chkServerConnect"_s);
    grid->addWidget(chkServerConnect, 0, 0, 1, 2);
    btnConnectNow = named(new QPushButton(u"Connect Now"_s, tabServer), u"btnConnectNow"_s);
    btnConnectNow->setAutoDefault(false);
    grid->addWidget(btnConnectNow, 1, 0, Qt::AlignLeft);
    grid->addWidget(named(new QLabel(u"Current Status :"_s, tabServer), u"labCurrentStatus"_s), 2,
                    0);
    labServerStatus = named(new QLabel(u"Not Connected"_s, tabServer), u"labServerStatus"_s);
    grid->addWidget(labServerStatus, 2, 1);
    createServerFields(grid, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(grid->rowCount(), 1);
    // The setting follows the box at once, as the connection would.
    connect(chkServerConnect, &QCheckBox::toggled, this, [this](bool on) {
        if (main.settings().bServerConnect == on)
            return;
        main.settings().bServerConnect = on;
        setEnabled(false);
        emit serverConnectChanged(on);
        setEnabled(true);
    });
    connect(btnConnectNow, &QPushButton::clicked, this, &TfrmOptions::connectNowRequested);
    return tabServer;
}

// Adds a separator at `firstRow` and four labelled rows below it. The spin boxes show
// TServerSettings defaults until loadServerFields runs. Each label is the buddy of its field, so
// its mnemonic moves focus there.
void TfrmOptions::createServerFields(QGridLayout *grid, int firstRow)
{
    const TServerSettings defaults;
    auto label = [this](const QString &name, const QString &caption, QWidget *buddy) {
        auto *text = named(new QLabel(caption, tabServer), name);
        text->setBuddy(buddy);
        return text;
    };
    edtServerHost = named(new QLineEdit(tabServer), u"edtServerHost"_s);
    edtServerPort = named(new QSpinBox(tabServer), u"edtServerPort"_s);
    // The spin boxes clamp to these ranges, both for typed values and for values loaded by
    // loadServerFields.
    edtServerPort->setRange(1, 65535);
    edtServerPort->setValue(defaults.iPort);
    edtServerRoot = named(new QLineEdit(tabServer), u"edtServerRoot"_s);
    btnServerRoot = named(new QPushButton(u"Choose Folder..."_s, tabServer), u"btnServerRoot"_s);
    btnServerRoot->setAutoDefault(false);
    edtReplyTimeout = named(new QSpinBox(tabServer), u"edtReplyTimeout"_s);
    edtReplyTimeout->setRange(1, 600);
    edtReplyTimeout->setValue(defaults.iReplyTimeout);

    grid->addWidget(separator(tabServer), firstRow, 0, 1, 3);
    grid->addWidget(label(u"labServerHost"_s, u"Host :"_s, edtServerHost), firstRow + 1, 0);
    grid->addWidget(edtServerHost, firstRow + 1, 1, 1, 2);
    grid->addWidget(label(u"labServerPort"_s, u"Port :"_s, edtServerPort), firstRow + 2, 0);
    grid->addWidget(edtServerPort, firstRow + 2, 1, Qt::AlignLeft);
    grid->addWidget(label(u"labServerRoot"_s, u"Shared project folder :"_s, edtServerRoot),
                    firstRow + 3, 0);
    grid->addWidget(edtServerRoot, firstRow + 3, 1);
    grid->addWidget(btnServerRoot, firstRow + 3, 2);
    grid->addWidget(label(u"labReplyTimeout"_s, u"Reply timeout (seconds) :"_s, edtReplyTimeout),
                    firstRow + 4, 0);
    grid->addWidget(edtReplyTimeout, firstRow + 4, 1, Qt::AlignLeft);
    connect(btnServerRoot, &QPushButton::clicked, this, [this] {
        const QString folder = desktop().chooseFolder(
            this, Translate(u"Choose the shared project folder"_s), edtServerRoot->text());
        // An empty result, such as a cancelled chooser, leaves the field as it was.
        if (!folder.isEmpty())
            edtServerRoot->setText(QDir::toNativeSeparators(folder));
    });
}

// Loads the stored server settings into the fields. The folder is shown with native separators,
// and serverSettings converts them back.
void TfrmOptions::loadServerFields()
{
    const TServerSettings server = LoadServerSettings(main.prefsStore());
    edtServerHost->setText(server.sHost);
    edtServerPort->setValue(server.iPort);
    edtServerRoot->setText(QDir::toNativeSeparators(server.sServerRoot));
    edtReplyTimeout->setValue(server.iReplyTimeout);
}

// Reads the fields into a TServerSettings. A host or folder that is blank after trimming keeps the
// default-constructed value, so "  " yields the default host, not an empty one.
TServerSettings TfrmOptions::serverSettings() const
{
    TServerSettings server;
    if (!edtServerHost->text().trimmed().isEmpty())
        server.sHost = edtServerHost->text().trimmed();
    server.iPort = edtServerPort->value();
    if (!edtServerRoot->text().trimmed().isEmpty())
        server.sServerRoot = QDir::fromNativeSeparators(edtServerRoot->text().trimmed());
    server.iReplyTimeout = edtReplyTimeout->value();
    return server;
}

void TfrmOptions::setPageVisible(TPage page, bool visible)
{
    PageControl1->setTabVisible(int(page), visible);
    fitTabs();
}

// Width becomes the larger of 540 and the tab bar's preferred width plus 40. For example, a hint
// of 620 gives a minimum of 660.
void TfrmOptions::fitTabs()
{
    // Every page's tab in sight, in any interface language, none behind scroll arrows.
    setMinimumWidth(std::max(540, PageControl1->tabBar()->sizeHint().width() + 40));
}

bool TfrmOptions::isPageVisible(TPage page) const
{
    return PageControl1->isTabVisible(int(page));
}

// Callers pass the English text, and it is translated only when shown.
void TfrmOptions::setServerStatus(const QString &englishStatus)
{
    labServerStatus->setText(Translate(englishStatus));
}

// --- Showing -------------------------------------------------------------------------------------

bool TfrmOptions::showOn(TPage page)
{
    prepareShowing();
    // Measured again just before showing, so the width fits the tab captions as they are now.
    fitTabs();
    if (isPageVisible(page))
        PageControl1->setCurrentIndex(int(page));
    centreOnScreen(this);
    return exec() == QDialog::Accepted;
}

void TfrmOptions::prepareShowing()
{
    TTransDoc &doc = main.session().document();
    tCharsets &charsets = doc.charsetsObj();
    const TProgramSettings &settings = main.settings();

    // Clearing first drops any saved encodings, saved targets and the bRedecoded flag left over
    // from an earlier showing.
    opening = {};
    opening.settings = settings;
    opening.sDocDefaultEncoding = doc.sDefaultEncoding;
    opening.bModified = main.session().isModified();

    fillGroupLists();

    // The open page's encoding; the lists only act on an open page.
    const bool open = main.session().hasDocument() && doc.SegCount() > 0;
    const QString source = open ? doc.ReadSrcEncoding(0) : QString();
    // When the encoding's group is not listed, the source encoding list keeps its earlier
    // contents.
    if (!source.isEmpty() && selectQuietly(xcbxSrcGroup, charsets.GetGroup(source))) {
        fillQuietly(xcbxSrcEncoding, charsets.GetCsetList(xcbxSrcGroup->currentText()));
        selectQuietly(xcbxSrcEncoding, charsets.GetInfo(source));
    }
    xcbxSrcGroup->setEnabled(open);
    xcbxSrcEncoding->setEnabled(open);
    xlabSrcCset->setText(
        source.isEmpty() ? QString() : charsets.GetGroup(source) + u' ' + charsets.GetInfo(source));
    // The target label always describes utf_8.
    xlabTgtCset->setText(charsets.GetGroup(u"utf_8"_s) + u' ' + charsets.GetInfo(u"utf_8"_s));

    // The saved default is matched by its display texts. If the saved group is not listed, both
    // lists keep their earlier selection.
    if (selectQuietly(xcbxDefaultGroup, settings.sDefaultGroup)) {
        fillQuietly(xcbxDefaultEncoding, charsets.GetCsetList(settings.sDefaultGroup));
        selectQuietly(xcbxDefaultEncoding, settings.sDefaultEncoding);
    }

    // bRetrieveSource belongs to the dialog, not the settings, and changes only in okClicked.
    chkRetrieveSource->setChecked(bRetrieveSource);
    chkUpdateCheck->setChecked(settings.bUpdateCheck);
    chkKeepNoTranslate->setChecked(settings.bKeepNoTranslate);
    {
        // Blocked so that loading the saved value does not run the toggled handler, which would
        // emit serverConnectChanged.
        const QSignalBlocker quiet(chkServerConnect);
        chkServerConnect->setChecked(settings.bServerConnect);
    }
    loadServerFields();

    fillFontLists();
    RefillDictionaries();
}

// Fills the group lists only on the first call; later calls return as soon as the default group
// list has items. The default pair starts on the Western group until a saved choice is selected.
void TfrmOptions::fillGroupLists()
{
    if (xcbxDefaultGroup->count() > 0)
        return;
    tCharsets &charsets = main.session().document().charsetsObj();
    const QStringList groups = charsets.GetLangList();
    fillQuietly(xcbxSrcGroup, groups);
    fillQuietly(xcbxDefaultGroup, groups);
    if (selectQuietly(xcbxDefaultGroup, u"Western"_s))
        fillQuietly(xcbxDefaultEncoding, charsets.GetCsetList(u"Western"_s));
}

// Family lists are rebuilt on every showing, so fonts added since the last showing appear.
void TfrmOptions::fillFontLists()
{
    const QStringList families = QFontDatabase::families();
    const TProgramSettings &settings = main.settings();
    auto fill = [&families](QComboBox *font, const QString &family, QComboBox *size, int points) {
        fillQuietly(font, families);
        // A font the machine lacks is shown as Tahoma, or as the font the window shows in its
        // place, or the first font; the setting keeps its name until the translator picks one.
        if (!selectQuietly(font, family) && !selectQuietly(font, u"Tahoma"_s) &&
            !selectQuietly(font, screenFont(family, points).family()) && font->count()) {
            const QSignalBlocker quiet(font);
            font->setCurrentIndex(0);
        }
        // A saved size outside 8 to 30 shows as 8 (index 0), but the setting keeps its value until
        // a size is picked.
        if (!selectQuietly(size, QString::number(points))) {
            const QSignalBlocker quiet(size);
            size->setCurrentIndex(0);
        }
    };
    fill(xcbxSourceFont, settings.sSourceFont, xcbxSourceSize, settings.iSourceSize);
    fill(xcbxTargetFont, settings.sTargetFont, xcbxTargetSize, settings.iTargetSize);
}

// Rebuilds the dictionary list with signals blocked. The install entry comes first, then each
// dictionary the engine reports; system-wide ones get a drive icon and a tooltip.
void TfrmOptions::RefillDictionaries()
{
    const QStyle *look = style();
    const QIcon dictionaryIcon = look->standardIcon(QStyle::SP_FileIcon);
    const QIcon systemIcon = look->standardIcon(QStyle::SP_DriveHDIcon);
    const QIcon installIcon = look->standardIcon(QStyle::SP_DialogOpenButton);
    const QSignalBlocker quiet(xcbxDictionaries);
    xcbxDictionaries->clear();
    xcbxDictionaries->addItem(installIcon, Translate(u"Install a new dictionary..."_s));
    const QString systemHint = Translate(u"Installed for all users of this computer"_s);
    for (const TDictionaryInfo &info : engine.Dictionaries()) {
        xcbxDictionaries->addItem(info.bSystem ? systemIcon : dictionaryIcon, info.sName);
        if (info.bSystem)
            xcbxDictionaries->setItemData(xcbxDictionaries->count() - 1, systemHint,
                                          Qt::ToolTipRole);
    }
    const int selected = xcbxDictionaries->findText(main.settings().sDictionary);
    // Using `selected > 0` means that a missing name (-1) and a match on the install entry both
    // show index 0. Signals are blocked, so showing it starts no install.
    xcbxDictionaries->setCurrentIndex(selected > 0 ? selected : 0);
}

// Opens help by triggering the main window's MnuUsing action, if one exists.
void TfrmOptions::openHelp()
{
    if (QAction *help = mainItem(main, u"MnuUsing"_s))
        help->trigger();
}

void TfrmOptions::keyPressEvent(QKeyEvent *event)
{
    // Only a bare F1 opens help; F1 with any modifier goes to QDialog's handling.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        openHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmOptions::event(QEvent *event)
{
    // The title bar's help button enters What's This mode. The dialog leaves that mode at once and
    // opens help instead of waiting for a click.
    if (event->type() == QEvent::EnterWhatsThisMode) {
        QWhatsThis::leaveWhatsThisMode();
        openHelp();
        return true;
    }
    return QDialog::event(event);
}

// --- Choices that act at once --------------------------------------------------------------------

void TfrmOptions::fontChosen()
{
    TProgramSettings &settings = main.settings();
    auto points = [](const QComboBox *size) {
        bool ok = false;
        const int n = size->currentText().toInt(&ok);
        // Unparsable size text falls back to 10; for example, "12" gives 12 and "" gives 10.
        return ok ? n : 10;
    };
    if (xcbxSourceFont->currentIndex() >= 0)
        settings.sSourceFont = xcbxSourceFont->currentText();
    if (xcbxTargetFont->currentIndex() >= 0)
        settings.sTargetFont = xcbxTargetFont->currentText();
    settings.iSourceSize = points(xcbxSourceSize);
    settings.iTargetSize = points(xcbxTargetSize);
    // The main window shows the new fonts at once. A cancel undoes this through opening.settings
    // and UpdateFontsAndHeaders.
    main.UpdateFontsAndHeaders();
}

// After the refill the group's first encoding is current, and the page is re-decoded with it at
// once.
void TfrmOptions::srcGroupChosen()
{
    tCharsets &charsets = main.session().document().charsetsObj();
    fillQuietly(xcbxSrcEncoding, charsets.GetCsetList(xcbxSrcGroup->currentText()));
    srcEncodingChosen();
}

void TfrmOptions::srcEncodingChosen()
{
    // The display text is mapped back to an encoding id. An empty id, meaning no match, leaves the
    // page as it is.
    const QString id =
        main.session().document().charsetsObj().GetIdFromInfo(xcbxSrcEncoding->currentText());
    if (!id.isEmpty())
        redecodeSource(id);
}

// The translator says the page is really in another character set: every source is decoded
// again, and untranslated targets, which are copies of their sources, follow.
void TfrmOptions::redecodeSource(const QString &encodingId)
{
    TDocumentSession &session = main.session();
    TTransDoc &doc = session.document();
    TSegmentEditor &editor = main.segmentEditor();
    if (!session.hasDocument() || doc.SegCount() == 0)
        return;
    // The snapshot is taken once per showing, at the first redecode. It holds every unit's
    // encoding and the target of each untranslated unit, so later redecodes in the same showing
    // cannot overwrite the true originals.
    if (!opening.bRedecoded) {
        opening.bRedecoded = true;
        for (int k = 0; k < doc.SegCount(); ++k) {
            opening.tsUnitEncodings.append(doc.ReadSrcEncoding(k));
            if (doc.ReadSegStatus(k) == statUntranslated)
                opening.replacedTargets.append({k, editor.targetText(k + 1)});
        }
    }
    editor.keepFirstBackups();
    // Every unit gets the same encoding, even if units differed before.
    doc.WriteSrcEncodingAll(encodingId);
    editor.reloadSources();
    // Untranslated targets take the newly decoded source text; translated targets are not touched.
    for (int k = 0; k < doc.SegCount(); ++k)
        if (doc.ReadSegStatus(k) == statUntranslated)
            editor.SetTargetCell(colTarget, k + 1, editor.sourceText(k + 1), false);
    xlabSrcCset->setText(doc.charsetsObj().GetGroup(encodingId) + u' ' +
                         doc.charsetsObj().GetInfo(encodingId));
    main.UpdateFontsAndHeaders();
    main.RefreshRealtime();
}

void TfrmOptions::defaultGroupChosen()
{
    tCharsets &charsets = main.session().document().charsetsObj();
    fillQuietly(xcbxDefaultEncoding, charsets.GetCsetList(xcbxDefaultGroup->currentText()));
    // As with the source pair, the new group's first encoding becomes the default at once.
    defaultEncodingChosen();
}

void TfrmOptions::defaultEncodingChosen()
{
    TTransDoc &doc = main.session().document();
    const QString id = doc.charsetsObj().GetIdFromInfo(xcbxDefaultEncoding->currentText());
    if (id.isEmpty())
        return;
    // The settings keep the display texts, which prepareShowing matches against, while the
    // document keeps the encoding id.
    main.settings().sDefaultGroup = xcbxDefaultGroup->currentText();
    main.settings().sDefaultEncoding = xcbxDefaultEncoding->currentText();
    doc.sDefaultEncoding = id;
}

// Index 0 (the install entry) or -1 starts an install. Otherwise the engine switches only if the
// name differs from its current dictionary. On failure or a TError, a warning appears and the list
// is rebuilt to show the saved dictionary again; the setting changes only on success.
void TfrmOptions::dictionaryChosen(int index)
{
    if (index <= 0) {
        installDictionary();
        return;
    }
    const QString name = xcbxDictionaries->itemText(index);
    try {
        const TBusyCursor busy;
        if (engine.GetDictionary() != name && !engine.SetDictionary(name)) {
            main.ask().message(this, TMsgKind::Warning,
                               translateFormat(u"No dictionary is installed for %s."_s, {name}),
                               QMessageBox::Ok);
            RefillDictionaries();
            return;
        }
    } catch (const TError &e) {
        main.ask().message(this, TMsgKind::Warning, e.message(), QMessageBox::Ok);
        RefillDictionaries();
        return;
    }
    main.settings().sDictionary = name;
}

// An empty path from the file dialog means it was cancelled. A TError or an empty installed name
// ends with a warning, the latter naming only the archive's file name. On success the list is
// rebuilt and the new entry is chosen through dictionaryChosen, so the engine loads it and the
// setting records it.
void TfrmOptions::installDictionary()
{
    const QString archive = main.ask().runFileDialog(*dlgInstallDictionary);
    if (archive.isEmpty())
        return;
    QString name;
    try {
        const TBusyCursor busy;
        name = engine.InstallDictionary(archive);
    } catch (const TError &e) {
        main.ask().message(this, TMsgKind::Warning, e.message(), QMessageBox::Ok);
        return;
    }
    if (name.isEmpty()) {
        main.ask().message(
            this, TMsgKind::Warning,
            translateFormat(u"The archive %s holds no dictionary that can be installed."_s,
                            {QFileInfo(archive).fileName()}),
            QMessageBox::Ok);
        return;
    }
    RefillDictionaries();
    const int index = xcbxDictionaries->findText(name);
    // If the installed name is not among the listed dictionaries, nothing is selected or loaded.
    if (index > 0) {
        xcbxDictionaries->setCurrentIndex(index);
        dictionaryChosen(index);
    }
}

// --- Closing -------------------------------------------------------------------------------------

void TfrmOptions::okClicked()
{
    TProgramSettings &settings = main.settings();
    bRetrieveSource = chkRetrieveSource->isChecked();
    settings.bUpdateCheck = chkUpdateCheck->isChecked();
    settings.bKeepNoTranslate = chkKeepNoTranslate->isChecked();
    // The open document's flag is updated too, not only the program setting.
    main.session().document().bKeepNoTranslate = settings.bKeepNoTranslate;
    settings.bServerConnect = chkServerConnect->isChecked();
    SaveServerSettings(main.prefsStore(), serverSettings());
    main.SavePrefs();
    opening.settings = settings;
    opening.bRedecoded = false;
    accept();
    // Emitted after accept has hidden the dialog, so receivers run with it closed.
    emit serverSettingsChanged();
    main.segmentEditor().PlaceInplaceEditor(true);
}

// Undoes the showing's live changes. The settings and the document's default encoding go back to
// the snapshot, and the fonts are applied again.
void TfrmOptions::restoreOpeningState()
{
    TDocumentSession &session = main.session();
    TTransDoc &doc = session.document();
    TSegmentEditor &editor = main.segmentEditor();
    // The recent list and the current folder are not the dialog's.
    TProgramSettings &settings = main.settings();
    const QStringList recent = settings.tsRecent;
    const QString folder = settings.sDefaultFolder;
    settings = opening.settings;
    settings.tsRecent = recent;
    settings.sDefaultFolder = folder;
    doc.sDefaultEncoding = opening.sDocDefaultEncoding;
    // The redecode is undone only if the unit count still matches the snapshot. For example, 40
    // units saved and 40 now means each unit gets its own encoding back; any other count skips
    // this block.
    if (opening.bRedecoded && doc.SegCount() == int(opening.tsUnitEncodings.size())) {
        editor.keepFirstBackups();
        for (int k = 0; k < doc.SegCount(); ++k)
            doc.WriteSrcEncoding(k, opening.tsUnitEncodings.at(k));
        editor.reloadSources();
        for (const auto &[unit, text] : std::as_const(opening.replacedTargets))
            if (editor.targetText(unit + 1) != text)
                editor.SetTargetCell(colTarget, unit + 1, text, false);
        // The session's modified flag returns to its value at opening, since the restored text
        // matches the state before the showing.
        session.setModified(opening.bModified);
        main.RefreshRealtime();
    }
    opening.bRedecoded = false;
    main.UpdateFontsAndHeaders();
    editor.PlaceInplaceEditor(true);
}

} // namespace tl
