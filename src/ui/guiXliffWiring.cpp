/*
 * Adds File menu commands that export the open page to XLIFF and import an XLIFF file back into
 * it. The constructor inserts the two menu items and keeps them enabled only while the session
 * holds a document, following its open and close signals. Export asks for the language pair, a
 * file and an XLIFF version, then writes the page in one atomic step. Import has the file's bytes
 * planned against the open document. It then applies each planned change through the segment
 * editor, or shows the plan's refusal instead.
 */
#include "guiXliffWiring.h"

#include "clsAsk.h"
#include "clsAtomicFile.h"
#include "clsDocumentSession.h"
#include "clsGeneral.h"
#include "clsGuiLanguage.h"
#include "clsSegmentEditor.h"
#include "clsStringIni.h"
#include "clsXliffExport.h"
#include "clsXliffImport.h"
#include "guiMain.h"
#include "libTranslate.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// The grid column that SetTargetCell is given when an imported target replaces a unit's text.
constexpr int colTarget = 3;
// A refusal lists this many units that do not fit; the message box must stay on the screen.
constexpr int kProblemsShown = 15;

// The languages of an export are those of the TMX transfer: a translator works in one pair.
const QString languageSection = u"TranslationMemory"_s;
const QString sourceLanguageKey = u"TmxSourceLanguage"_s;
const QString targetLanguageKey = u"TmxTargetLanguage"_s;

// The order of the entries matters: ExportXliffClick reads filter index 1 as XLIFF 2.1, so another
// entry belongs after the second.
const QString exportFilter =
    u"XLIFF 1.2 files|*.xlf;*.xliff|XLIFF 2.1 files|*.xlf;*.xliff|All Files|*.*"_s;
const QString importFilter = u"XLIFF files|*.xlf;*.xliff|All Files|*.*"_s;

// A prepared XLIFF file dialog; the chosen file, or empty. `filterIndex` tells which of the
// filter's entries was chosen.
QString xliffFileDialog(TfrmMain &main, bool save, const QString &file, int *filterIndex)
{
    QFileDialog dialog(&main);
    dialog.setObjectName(save ? u"dlgExportXliff"_s : u"dlgImportXliff"_s);
    dialog.setWindowTitle(Translate(save ? u"Export XLIFF..."_s : u"Import XLIFF..."_s));
    const QString filter = Translate(save ? exportFilter : importFilter);
    // The raw '|' filter is kept on the dialog under TGuiLanguage's property, while the dialog
    // itself receives the converted Qt name filters.
    dialog.setProperty(TGuiLanguage::filterProperty, filter);
    const QStringList filters = TGuiLanguage::QtNameFilters(filter);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(u"xlf"_s);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Opens in the suggested file's folder; only a save dialog also preselects its name.
    dialog.setDirectory(QFileInfo(file).absolutePath());
    if (save)
        dialog.selectFile(QFileInfo(file).fileName());
    const QString chosen = main.ask().runFileDialog(dialog);
    // indexOf gives -1 when the selected filter is not among the list, which export then treats
    // like the first entry (XLIFF 1.2).
    if (filterIndex)
        *filterIndex = int(filters.indexOf(dialog.selectedNameFilter()));
    return chosen;
}

} // namespace

TXliffWiring::TXliffWiring(TfrmMain &mainWindow, TStringIni &userPrefs)
    : QObject(&mainWindow), main(mainWindow), prefs(userPrefs)
{
    setObjectName(u"xliffWiring"_s);
    addMenuItems();
    TDocumentSession &session = main.session();
    connect(&session, &TDocumentSession::documentOpened, this, &TXliffWiring::followDocument);
    connect(&session, &TDocumentSession::documentClosed, this, &TXliffWiring::followDocument);
    // Called once here so the items match a document that is already open when this object is
    // made.
    followDocument();
}

// The two items stand in the File menu after "Save a copy to...", between separators of their
// own.
void TXliffWiring::addMenuItems()
{
    auto *file = main.findChild<QMenu *>(u"mnuFile"_s);
    auto *saveCopy = main.findChild<QAction *>(u"MnuSaveACopy"_s);
    // Without the menu or the anchor item no actions are created, so both pointers stay null;
    // followDocument checks for that.
    if (!file || !saveCopy)
        return;
    const QList<QAction *> items = file->actions();
    const qsizetype at = items.indexOf(saveCopy);
    // When "Save a copy to..." is the last item, `before` stays null and nothing is inserted here.
    QAction *before = at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr;
    mnuExportXliff = newMenuItem(file, u"mnuExportXliff"_s, u"Export X&LIFF..."_s);
    mnuImportXliff = newMenuItem(file, u"mnuImportXliff"_s, u"I&mport XLIFF..."_s);
    if (before) {
        // Each insert lands just ahead of `before`, so the menu reads Save a copy, separator,
        // Export, Import, then the old next item.
        file->insertSeparator(before);
        file->insertAction(before, mnuExportXliff);
        file->insertAction(before, mnuImportXliff);
    }
    connect(mnuExportXliff, &QAction::triggered, this, &TXliffWiring::ExportXliffClick);
    connect(mnuImportXliff, &QAction::triggered, this, &TXliffWiring::ImportXliffClick);
}

void TXliffWiring::followDocument()
{
    const bool open = main.session().hasDocument();
    if (mnuExportXliff)
        mnuExportXliff->setEnabled(open);
    if (mnuImportXliff)
        mnuImportXliff->setEnabled(open);
}

void TXliffWiring::ExportXliffClick()
{
    TDocumentSession &session = main.session();
    if (!session.hasDocument())
        return;
    TTransDoc &doc = session.document();
    IAsk &ask = main.ask();
    TXliffExportOptions options;
    // The page's own language needs no question.
    options.sSourceLanguage = PageLanguage(doc);
    // Only when the page names no language is the translator asked. The remembered answer, or
    // "en", is offered. An empty answer from a cancel ends the export, and only an answer given
    // here is saved.
    if (options.sSourceLanguage.isEmpty()) {
        options.sSourceLanguage =
            ask.chooseText(&main, Translate(u"Source language"_s),
                           Translate(u"Language of the source texts (for example en or en-GB):"_s),
                           {}, prefs.ReadString(languageSection, sourceLanguageKey, u"en"_s));
        if (options.sSourceLanguage.isEmpty())
            return;
        prefs.WriteString(languageSection, sourceLanguageKey, options.sSourceLanguage);
    }
    options.sTargetLanguage =
        ask.chooseText(&main, Translate(u"Target language"_s),
                       Translate(u"Language of the translations (for example de or fr-CA):"_s), {},
                       prefs.ReadString(languageSection, targetLanguageKey, QString()));
    if (options.sTargetLanguage.isEmpty())
        return;
    prefs.WriteString(languageSection, targetLanguageKey, options.sTargetLanguage);

    int filterIndex = 0;
    // For example, docName "site.po" gives "site.xlf" in the document's folder; completeBaseName
    // keeps inner dots, so "a.b.po" gives "a.b.xlf".
    const QString suggested =
        session.docFolder() + QFileInfo(session.docName()).completeBaseName() + u".xlf"_s;
    const QString file = xliffFileDialog(main, true, suggested, &filterIndex);
    if (file.isEmpty())
        return;
    // The second filter names 2.1; the first, and "All Files", the version most tools read.
    options.iVersion = filterIndex == 1 ? TXliffVersion::V21 : TXliffVersion::V12;
    options.sToolVersion = main.appVersion();
    const QFileInfo target(file);
    // Canonical paths resolve links, so a link to the page is also refused. The exists() check
    // keeps a missing file's empty canonical path from matching an empty page path.
    if (target.exists() &&
        target.canonicalFilePath() == QFileInfo(session.pagePath()).canonicalFilePath()) {
        ask.message(&main, TMsgKind::Error,
                    translateFormat(u"Could not write the file %s."_s, {file}), QMessageBox::Ok);
        return;
    }
    // On failure the target keeps its old content and no temporary file remains.
    if (!TAtomicFile::write(file, XliffFromDocument(doc, options))) {
        ask.message(&main, TMsgKind::Error,
                    translateFormat(u"Could not write the file %s."_s, {file}), QMessageBox::Ok);
        return;
    }
    // The count is every segment of the page, since the export writes them all.
    ask.message(&main, TMsgKind::Information,
                translateFormat(u"%s translation units written to %s."_s,
                                {QString::number(doc.SegCount()), file}),
                QMessageBox::Ok);
}

void TXliffWiring::ImportXliffClick()
{
    TDocumentSession &session = main.session();
    if (!session.hasDocument())
        return;
    IAsk &ask = main.ask();
    const QString file =
        xliffFileDialog(main, false, session.docFolder() + session.docName(), nullptr);
    if (file.isEmpty())
        return;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        ask.message(&main, TMsgKind::Error,
                    translateFormat(u"Could not read the file %s."_s, {file}), QMessageBox::Ok);
        return;
    }
    const QByteArray bytes = in.readAll();
    TTransDoc &doc = session.document();
    const TXliffImportPlan plan = PlanXliffImport(doc, bytes);
    // The refusal text lists at most kProblemsShown offending units, and nothing on the page is
    // changed.
    if (plan.iRefusal != TXliffImportPlan::TRefusal::None) {
        ask.message(&main, TMsgKind::Error, XliffRefusalText(plan, kProblemsShown),
                    QMessageBox::Ok);
        return;
    }
    // Each change as an edit of the translator's: the grid, the editors of the open row and
    // the modified flag follow.
    TSegmentEditor &editor = main.segmentEditor();
    for (const TXliffImportPlan::TChange &change : plan.changes) {
        // Grid rows are one ahead of unit indexes: unit 0 is row 1.
        const int row = change.iUnit + 1;
        // An identical target is not written, so it does not count as an edit. The status is
        // written for every change, and its cell is refreshed.
        if (change.bHasTarget && change.sTarget != doc.DisplayTgtText(change.iUnit))
            editor.SetTargetCell(colTarget, row, change.sTarget, false);
        doc.WriteSegStatus(change.iUnit, change.ssStatus);
        editor.refreshStatus(row);
    }
    // Fonts, headers and the realtime view are refreshed once after the loop, and only when
    // something changed.
    if (!plan.changes.isEmpty()) {
        main.UpdateFontsAndHeaders();
        main.RefreshRealtime();
    }
    ask.message(
        &main, TMsgKind::Information,
        translateFormat(u"%s of the %s units of the XLIFF file changed the page."_s,
                        {QString::number(plan.changes.size()), QString::number(plan.iUnits)}),
        QMessageBox::Ok);
}

} // namespace tl
