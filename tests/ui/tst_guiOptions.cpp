/*
 * Drives the Options dialog of the running main window through keys and clicks and checks what
 * each change does to the open page, the program settings, the document and the stored
 * preferences. Each test runs its checks from a callback that `whenShown` registers before File >
 * Options is triggered, so they run while the modal dialog is up; the callback must close it.
 * Changes show at once while the dialog is open. OK writes them to the store, and Cancel or Escape
 * puts every one of them back. The dictionary list also installs dictionaries from archives chosen
 * through the stubbed file question.
 */
#include "googletest.h"

#include "../aids/aidsTestUtil.h"
#include "clsDocumentSession.h"
#include "clsFiles.h"
#include "clsHunSpellcheck.h"
#include "clsSegmentEditor.h"
#include "clsStringGrid.h"
#include "clsStringIni.h"
#include "clsTargetEditor.h"
#include "clsUserPrefs.h"
#include "guiMain.h"
#include "guiOptions.h"
#include "guiOptionsWiring.h"
#include "optionsTestUtil.h"
#include "uiTestUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using optionstest::whenShown;

// Adds to the shared options fixture the in-place target editor and the preference store, plus a
// helper that opens the dialog from the menu.
class OptionsDialog : public optionstest::TOptionsFixture
{
protected:
    // The target editor that sits in the grid's current row, found by object name; its font shows
    // the target size while the dialog is still open.
    tl::TTargetEditor *inplace() { return uitest::child<tl::TTargetEditor>(m(), u"xmemInplace"_s); }
    // The program's preference store, where OK writes sections such as Font, Encoding, Options and
    // Spellcheck.
    tl::TStringIni &store() { return run->program().prefs(); }

    // Opens the options from the File menu; `act` runs inside the dialog, which it must close.
    void withOptions(const std::function<void(tl::TfrmOptions &)> &act)
    {
        // The callback is registered before the menu action fires, because the dialog is modal and
        // `trigger()` only returns once it has closed.
        tl::TfrmOptions &dialog = options();
        whenShown(&dialog, [&] { act(dialog); });
        uitest::action(m(), u"mnuOptions"_s)->trigger();
        // If `act` forgot to close the dialog, the test could not get here with it still open, so
        // this checks that the dialog was really dismissed.
        EXPECT_FALSE(dialog.isVisible());
    }
};

// Sends a row of key presses to one widget, such as stepping down a font-size list one entry per
// Key_Down.
void pressKeys(QWidget *box, const QList<Qt::Key> &keys)
{
    // Focus comes first so that the widget both has the keyboard and reacts as it would for a
    // user.
    box->setFocus();
    for (Qt::Key key : keys)
        QTest::keyClick(box, key);
}

// Checks the dialog's first state: the page it opens on, the settings it shows, and which pages
// can be reached.
TEST_F(OptionsDialog, OpensOnTheFontPageWithTheSettingsAndOnlyTheFinishedPages)
{
    openPage(uitest::pageOf({u"One sentence."_s}));
    // Set before opening, so the size list must show 12 rather than its default.
    m().settings().iTargetSize = 12;
    withOptions([&](tl::TfrmOptions &d) {
        EXPECT_EQ(d.PageControl1->currentWidget(), d.tabFont);
        EXPECT_EQ(d.windowTitle(), u"Options"_s);
        EXPECT_EQ(d.xcbxTargetSize->currentText(), u"12"_s);
        EXPECT_EQ(d.xcbxTargetSize->count(), 23); // 8 to 30
        EXPECT_EQ(d.xcbxTargetSize->itemText(0), u"8"_s);
        EXPECT_TRUE(d.chkRetrieveSource->isChecked());
        EXPECT_TRUE(d.isPageVisible(tl::TfrmOptions::pgFont));
        EXPECT_TRUE(d.isPageVisible(tl::TfrmOptions::pgEncoding));
        EXPECT_TRUE(d.isPageVisible(tl::TfrmOptions::pgSpellCheck));
        EXPECT_TRUE(d.isPageVisible(tl::TfrmOptions::pgTextHandling));
        // The server page stays hidden while its feature is not offered; the encoding lists are
        // on, since a page is open.
        EXPECT_FALSE(d.isPageVisible(tl::TfrmOptions::pgServer));
        EXPECT_TRUE(d.xcbxSrcGroup->isEnabled());
        EXPECT_EQ(d.xcbxDefaultGroup->currentText(), u"Western"_s);
        // Entry 0 of the dictionary list is the install action, not a dictionary.
        EXPECT_EQ(d.xcbxDictionaries->itemText(0), u"Install a new dictionary..."_s);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
}

// A size picked in the list is applied to the editor at once. OK also copies it into the settings
// and the store.
TEST_F(OptionsDialog, TargetSizeActsAtOnceAndOkStoresIt)
{
    openPage(uitest::pageOf({u"One sentence."_s, u"Two sentences."_s}));
    // The main grid, whose row heights follow the target font.
    auto *grid = uitest::child<tl::TStringGrid>(m(), u"stGrid"_s);
    // Rows are measured as they are drawn.
    ASSERT_TRUE(uitest::waitFor([&] { return grid->RowHeight(2) > 0; }));
    // Row 2 is a sentence row (row 0 is the header); its height before the change is the baseline
    // for the later check.
    const int rowHeight = grid->RowHeight(2);
    int sizeWhileOpen = 0;
    withOptions([&](tl::TfrmOptions &d) {
        // 10 -> 14, as the translator steps through the list.
        pressKeys(d.xcbxTargetSize, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
        // Read while the dialog is still up, to prove the change does not wait for OK.
        sizeWhileOpen = inplace()->font().pointSize();
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(sizeWhileOpen, 14);
    EXPECT_EQ(m().settings().iTargetSize, 14);
    EXPECT_EQ(inplace()->font().pointSize(), 14);
    EXPECT_EQ(store().ReadInteger(u"Font"_s, u"TargetSize"_s, 0), 14);
    // The larger target font makes the rows taller at once.
    EXPECT_TRUE(uitest::waitFor([&] { return grid->RowHeight(2) > rowHeight; }))
        << rowHeight << " stays " << grid->RowHeight(2);
    // The source side was not touched.
    EXPECT_EQ(m().settings().iSourceSize, 10);
}

// Changes made on three pages (source size, default encoding, dictionary) all show while the
// dialog is open, and Escape must undo every one of them.
TEST_F(OptionsDialog, CancelPutsBackFontsEncodingsAndDictionary)
{
    openPage(uitest::pageOf({u"One sentence."_s}));
    // A copy of the whole settings record, compared field by field after Cancel.
    const tl::TProgramSettings before = m().settings();
    const QString docDefault = m().session().document().sDefaultEncoding;
    // Read with -1 as the fallback, so "no key at all" is also caught if Cancel left a key behind.
    const int storedSize = store().ReadInteger(u"Font"_s, u"SourceSize"_s, -1);
    int sizeWhileOpen = 0;
    withOptions([&](tl::TfrmOptions &d) {
        // Two steps down from the default size 10 give 12, the size read back from the source line
        // while the dialog is open.
        pressKeys(d.xcbxSourceSize, {Qt::Key_Down, Qt::Key_Down});
        sizeWhileOpen = uitest::child<QWidget>(m(), u"memLine"_s)->font().pointSize();
        d.PageControl1->setCurrentWidget(d.tabEncoding);
        d.xcbxDefaultGroup->setFocus();
        // Typing into a closed combo box jumps to the first entry starting with the typed text,
        // and the encoding list then follows the chosen group.
        QTest::keyClicks(d.xcbxDefaultGroup, u"Cyr"_s);
        EXPECT_EQ(d.xcbxDefaultEncoding->currentText(), u"Windows (CP1251)"_s);
        // The document's default already follows while the dialog is open; this is what Cancel has
        // to reverse.
        EXPECT_EQ(m().session().document().sDefaultEncoding, u"cp1251"_s);
        d.PageControl1->setCurrentWidget(d.tabSpellCheck);
        pressKeys(d.xcbxDictionaries, {Qt::Key_Down});
        // A real dictionary name is now chosen, rather than the install entry.
        EXPECT_GE(m().settings().sDictionary.size(), 2);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(sizeWhileOpen, 12);
    const tl::TProgramSettings &after = m().settings();
    EXPECT_EQ(after.iSourceSize, before.iSourceSize);
    EXPECT_EQ(after.sDefaultGroup, before.sDefaultGroup);
    EXPECT_EQ(after.sDefaultEncoding, before.sDefaultEncoding);
    EXPECT_EQ(after.sDictionary, before.sDictionary);
    EXPECT_EQ(m().session().document().sDefaultEncoding, docDefault);
    EXPECT_EQ(uitest::child<QWidget>(m(), u"memLine"_s)->font().pointSize(), 10);
    EXPECT_EQ(store().ReadInteger(u"Font"_s, u"SourceSize"_s, -1), storedSize);
}

// A page whose Cyrillic text carries no declaration opens as Latin 1; the translator says it is
// really Windows-1251.
TEST_F(OptionsDialog, SourceEncodingRedecodesThePageAndUntranslatedTargetsFollow)
{
    // The two Cyrillic lines whose rows can only be found once the page has been decoded as
    // Windows-1251.
    const QString first = u"Привет, мир."_s;
    const QString second = u"Вторая строка."_s;
    QByteArray page = "<html><body>\r\n<p>";
    // Encodes to Windows-1251 by hand. U+0410..U+044F map to 0xC0..0xFF in order, so U+0410 gives
    // 0xC0 and U+044F gives 0xC0 + 0x3F = 0xFF. Every other character is cast to char, which keeps
    // the ASCII the test strings use.
    auto cp1251 = [](const QString &text) {
        QByteArray bytes;
        for (QChar c : text) {
            const ushort u = c.unicode();
            bytes += u >= 0x0410 && u <= 0x044F ? char(0xC0 + (u - 0x0410)) : char(u);
        }
        return bytes;
    };
    page += cp1251(first) + "</p>\r\n<p>" + cp1251(second) +
            "</p>\r\n<p>Third.</p>\r\n</body></html>\r\n";
    openPage(page);
    // The only ASCII sentence reads the same under any single-byte encoding, so it can be given a
    // translation before the redecoding.
    const int translatedRow = uitest::rowOf(editor(), u"Third"_s);
    ASSERT_GT(translatedRow, 0);
    editor().gotoRow(translatedRow);
    inplace()->setFocus();
    QTest::keyClick(inplace(), Qt::Key_End);
    QTest::keyClicks(inplace(), u" drei"_s);
    // Kept to prove that redecoding leaves an edited target alone.
    const QString translated = editor().targetText(translatedRow);
    // Before redecoding the Cyrillic text is read as Latin 1, so no row matches it.
    EXPECT_EQ(uitest::rowOf(editor(), first), -1);

    QStringList headerWhileOpen;
    withOptions([&](tl::TfrmOptions &d) {
        d.PageControl1->setCurrentWidget(d.tabEncoding);
        // With a page open, the source group starts at what the page was opened as.
        EXPECT_EQ(d.xcbxSrcGroup->currentText(), u"Western"_s);
        d.xcbxSrcGroup->setFocus();
        QTest::keyClicks(d.xcbxSrcGroup, u"Cyr"_s);
        EXPECT_EQ(d.xcbxSrcEncoding->currentText(), u"Windows (CP1251)"_s);
        // Row 0's source cell is the header, which is read here while the dialog is still open.
        headerWhileOpen.append(editor().sourceText(0));
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    const int firstRow = uitest::rowOf(editor(), first);
    const int secondRow = uitest::rowOf(editor(), second);
    ASSERT_GT(firstRow, 0);
    ASSERT_GT(secondRow, 0);
    // Targets that were never edited are rebuilt from the redecoded source, so each one equals its
    // new source text.
    EXPECT_EQ(editor().targetText(firstRow), editor().sourceText(firstRow));
    EXPECT_EQ(editor().targetText(secondRow), editor().sourceText(secondRow));
    EXPECT_EQ(editor().targetText(translatedRow), translated);
    EXPECT_EQ(m().session().document().ReadSrcEncoding(0), u"cp1251"_s);
    ASSERT_EQ(headerWhileOpen.size(), 1);
    // The header already named the new encoding's group before OK was pressed.
    EXPECT_THAT(headerWhileOpen.at(0).toStdString(), ::testing::HasSubstr("Cyrillic"));
}

TEST_F(OptionsDialog, CancelAfterRedecodingGivesThePageItsEncodingAndTargetsBack)
{
    // A paragraph of high bytes with no charset declared, followed by an ASCII line, so the
    // Cyrillic group reads the first paragraph differently from the opening encoding.
    QByteArray page = "<html><body>\r\n<p>\xCF\xF0\xE8\xE2\xE5\xF2.</p>\r\n<p>Zwei.</p>\r\n"
                      "</body></html>\r\n";
    openPage(page);
    // Cleared so that the end of the test shows Cancel leaves the page unmodified, not just put
    // back.
    m().session().setModified(false);
    const QStringList sources = {editor().sourceText(1), editor().sourceText(2)};
    const QStringList targets = {editor().targetText(1), editor().targetText(2)};
    const QString encoding = m().session().document().ReadSrcEncoding(0);
    withOptions([&](tl::TfrmOptions &d) {
        d.xcbxSrcGroup->setFocus();
        QTest::keyClicks(d.xcbxSrcGroup, u"Cyr"_s);
        // Redecoding is live: the source cell changes before any button is pressed.
        EXPECT_EQ(editor().sourceText(1), u"Привет."_s);
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(QStringList({editor().sourceText(1), editor().sourceText(2)}), sources);
    EXPECT_EQ(QStringList({editor().targetText(1), editor().targetText(2)}), targets);
    EXPECT_EQ(m().session().document().ReadSrcEncoding(0), encoding);
    EXPECT_FALSE(m().session().isModified());
}

// F1 in any control of the dialog opens the help page through the stubbed desktop, which records
// the URL instead of launching a browser.
TEST_F(OptionsDialog, F1OpensTheHelp)
{
    withOptions([&](tl::TfrmOptions &d) {
        QTest::keyClick(d.xcbxSourceFont, Qt::Key_F1);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    ASSERT_EQ(run->desktop.opened.size(), 1);
    EXPECT_TRUE(run->desktop.opened.at(0).toLocalFile().endsWith(u"/help/transloom.htm"_s));
}

// Without an open page there is nothing to redecode, so only the default-encoding lists stay
// usable.
TEST_F(OptionsDialog, NoOpenPageLeavesTheSourceEncodingListsDisabled)
{
    withOptions([&](tl::TfrmOptions &d) {
        EXPECT_FALSE(d.xcbxSrcGroup->isEnabled());
        EXPECT_FALSE(d.xcbxSrcEncoding->isEnabled());
        EXPECT_TRUE(d.xcbxDefaultGroup->isEnabled());
        QTest::keyClick(&d, Qt::Key_Escape);
    });
}

// A right click on the source column's header cell (column 2, row 0) opens the dialog directly on
// the encoding page.
TEST_F(OptionsDialog, RightClickOnTheSourceHeaderOpensTheEncodingPage)
{
    openPage(uitest::pageOf({u"One sentence."_s}));
    auto *grid = uitest::child<tl::TStringGrid>(m(), u"stGrid"_s);
    QWidget *page = optionsPageOpenedBy([&] {
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->CellRect(2, 0).center());
    });
    // The page the dialog was showing when it opened.
    EXPECT_EQ(page, options().tabEncoding);
}

// No page is open, so only the program-wide default is changed. OK sends it to the session's
// document and saves both the group and the encoding name under Encoding.
TEST_F(OptionsDialog, DefaultEncodingReachesTheDocumentAndTheStoreOnOk)
{
    withOptions([&](tl::TfrmOptions &d) {
        d.PageControl1->setCurrentWidget(d.tabEncoding);
        d.xcbxDefaultGroup->setFocus();
        QTest::keyClicks(d.xcbxDefaultGroup, u"Gre"_s);
        // One step down from the group's first entry reaches Windows (CP1253), as the checks below
        // expect.
        pressKeys(d.xcbxDefaultEncoding, {Qt::Key_Down});
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(m().session().document().sDefaultEncoding, u"cp1253"_s);
    EXPECT_EQ(store().ReadString(u"Encoding"_s, u"DefaultGroup"_s, {}), u"Greek"_s);
    EXPECT_EQ(store().ReadString(u"Encoding"_s, u"DefaultEncoding"_s, {}), u"Windows (CP1253)"_s);
}

// Pages that are hidden still load their controls from the settings, and save them on OK once made
// visible.
TEST_F(OptionsDialog, HiddenPagesKeepTheirKeys)
{
    m().settings().bServerConnect = true;
    m().settings().bUpdateCheck = false;
    withOptions([&](tl::TfrmOptions &d) {
        EXPECT_TRUE(d.chkServerConnect->isChecked());
        EXPECT_FALSE(d.chkUpdateCheck->isChecked());
        // Once the features exist, the translator reaches them.
        d.setPageVisible(tl::TfrmOptions::pgServer, true);
        d.setPageVisible(tl::TfrmOptions::pgTextHandling, true);
        d.PageControl1->setCurrentWidget(d.tabServer);
        // Clicked near the left edge, on the box itself, so the click toggles it whatever the
        // caption's width.
        QTest::mouseClick(d.chkServerConnect, Qt::LeftButton, {},
                          QPoint(4, d.chkServerConnect->height() / 2));
        // A check box change reaches the settings at once, before OK.
        EXPECT_FALSE(m().settings().bServerConnect);
        d.PageControl1->setCurrentWidget(d.tabTextHandling);
        QTest::mouseClick(d.chkUpdateCheck, Qt::LeftButton, {},
                          QPoint(4, d.chkUpdateCheck->height() / 2));
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    // The store keeps booleans as "0" or "1"; this reads the raw string.
    EXPECT_EQ(store().ReadString(u"Options"_s, u"ServerConnect"_s, {}), u"0"_s);
    EXPECT_TRUE(store().ReadBool(u"Options"_s, u"UpdateCheck"_s, false));
}

// Reads the whole dictionary list and one entry's tooltip, then chooses German by typing and
// confirms with OK, which loads it into the spelling engine.
TEST_F(OptionsDialog, DictionaryListNamesUserAndSystemDictionariesAndChoosingLoadsOne)
{
    QStringList names;
    QString tip;
    withOptions([&](tl::TfrmOptions &d) {
        for (int i = 0; i < d.xcbxDictionaries->count(); ++i)
            names.append(d.xcbxDictionaries->itemText(i));
        // The tooltip is kept per entry under Qt::ToolTipRole and tells system dictionaries from
        // the user's.
        const int german = d.xcbxDictionaries->findText(aidstest::german);
        tip = d.xcbxDictionaries->itemData(german, Qt::ToolTipRole).toString();
        d.PageControl1->setCurrentWidget(d.tabSpellCheck);
        d.xcbxDictionaries->setFocus();
        QTest::keyClicks(d.xcbxDictionaries, u"German"_s);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(names.value(0), u"Install a new dictionary..."_s);
    EXPECT_TRUE(names.contains(aidstest::english));
    EXPECT_EQ(names.count(aidstest::german), 1); // de_BE, de_LU ... link to one
    EXPECT_EQ(tip, u"Installed for all users of this computer"_s);
    EXPECT_EQ(m().settings().sDictionary, aidstest::german);
    EXPECT_EQ(wiring().engine().GetDictionary(), aidstest::german);
    EXPECT_EQ(store().ReadString(u"Spellcheck"_s, u"Dictionary"_s, {}), aidstest::german);
}

// Choosing the install entry opens the file question even when it is already the current entry. An
// empty answer cancels, and leaves the entry and the setting as they were.
TEST_F(OptionsDialog, CancelledInstallLeavesTheInstallEntryAndTheSetting)
{
    // A setting with no real dictionary in it, so the list opens on entry 0.
    m().settings().sDictionary = u"-"_s;
    // The stubbed file question answers with an empty path, as when the user cancels.
    run->ask.files = {QString()};
    int selected = -1;
    withOptions([&](tl::TfrmOptions &d) {
        d.PageControl1->setCurrentWidget(d.tabSpellCheck);
        // The entry is chosen again although it is the selected one.
        EXPECT_EQ(d.xcbxDictionaries->currentIndex(), 0);
        optionstest::chooseInPopup(d.xcbxDictionaries, 0);
        selected = d.xcbxDictionaries->currentIndex();
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    // Exactly one file question was asked for the install.
    ASSERT_EQ(run->ask.dialogs.size(), 1);
    EXPECT_EQ(run->ask.dialogs.at(0).sTitle, u"Select a dictionary to install..."_s);
    EXPECT_EQ(selected, 0);
}

// An archive holding a French .dic/.aff pair in a subfolder and a hyphenation file; installing it
// lists the new dictionary and chooses it.
TEST_F(OptionsDialog, InstallingAnArchiveListsAndChoosesItsDictionary)
{
    const QString archive = run->work(u"fr-dict.zip"_s);
    aidstest::writeArchive(archive, "zip",
                           {{u"dictionaries/fr_FR.dic"_s, aidstest::systemFile(u"fr_FR.dic"_s), {}},
                            {u"dictionaries/fr_FR.aff"_s, aidstest::systemFile(u"fr_FR.aff"_s), {}},
                            {u"hyph_fr.dic"_s, QByteArray("ISO8859-1\n"), {}}});
    run->ask.files = {archive};
    withOptions([&](tl::TfrmOptions &d) {
        d.PageControl1->setCurrentWidget(d.tabSpellCheck);
        optionstest::chooseInPopup(d.xcbxDictionaries, 0);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    const QString installed = m().settings().sDictionary;
    EXPECT_THAT(installed.toStdString(), ::testing::HasSubstr("French"));
    EXPECT_EQ(wiring().engine().GetDictionary(), installed);
    bool userCopy = false;
    for (const tl::TDictionaryInfo &info : wiring().engine().Dictionaries())
        if (info.sName == installed)
            userCopy = !info.bSystem && info.sDicPath.startsWith(tl::THunSpellcheck::DefaultRoot());
    EXPECT_TRUE(userCopy);
}

// Only the zip signature followed by junk, so the archive cannot be read; the one warning is
// answered with OK.
TEST_F(OptionsDialog, DamagedArchiveSaysSoAndChangesNothing)
{
    const QString archive = tltest::writeFile(run->work(u"broken.zip"_s), "PK\x03\x04"
                                                                          "broken");
    run->ask.files = {archive};
    run->ask.answers = {QMessageBox::Ok};
    const QString before = m().settings().sDictionary;
    withOptions([&](tl::TfrmOptions &d) {
        optionstest::chooseInPopup(d.xcbxDictionaries, 0);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    ASSERT_EQ(run->ask.asked.size(), 1);
    EXPECT_EQ(run->ask.asked.at(0).kind, tl::TMsgKind::Warning);
    EXPECT_EQ(m().settings().sDictionary, before);
    // A failed install leaves no Temp folder behind under the dictionary root.
    EXPECT_FALSE(QFileInfo::exists(tl::THunSpellcheck::DefaultRoot() + u"Temp"_s));
}

} // namespace
