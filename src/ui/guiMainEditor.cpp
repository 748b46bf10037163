// The main window's help for the translator at work: the page's progress in the status bar, the
// unsaved-work mark of the caption, going to a row, notes on refused edits, programs that could
// not be started, and the window's layout kept from one run to the next.

#include "guiMain.h"

#include "clsAsk.h"
#include "clsDesktop.h"
#include "clsDocumentSession.h"
#include "clsGeneral.h"
#include "clsSegmentEditor.h"
#include "clsStringIni.h"
#include "libTranslate.h"

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// All keys of the kept window layout go into this one settings section; saveLayout writes them at
// close and restoreLayout reads them back.
const QString secLayout = u"Layout"_s;
// How long a note stays in the status bar.
constexpr int noteMs = 4000;

// Rounds to a whole percent, and gives "0" for an empty page instead of dividing by zero: 1 of 3
// gives 33, 2 of 3 gives 67.
QString percentOf(int part, int whole)
{
    return QString::number(whole > 0 ? qRound(100.0 * part / whole) : 0);
}

// Writes the rectangle as "x,y,width,height", the form rectFromText reads back.
QString rectText(const QRect &r)
{
    return u"%1,%2,%3,%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect rectFromText(const QString &text)
{
    // Anything but four comma-separated integers (an empty entry, a missing part, a word) gives a
    // null rect, which restoreLayout's checks then turn down.
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return {};
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

} // namespace

TPageProgress pageProgress(const TTransDoc &doc)
{
    TPageProgress progress;
    // Every unit counts towards iUnits, but only translated and protected ones are counted
    // further; any other status stays in the units alone.
    progress.iUnits = doc.SegCount();
    for (int i = 0; i < progress.iUnits; ++i) {
        const TSegStatus status = doc.ReadSegStatus(i);
        if (status == statTranslated)
            ++progress.iTranslated;
        else if (status == statProtected)
            ++progress.iSafe;
    }
    return progress;
}

void TfrmMain::updateProgressPanel()
{
    if (!vSession->hasDocument()) {
        outPanelProgress->clear();
        return;
    }
    // Example: 10 units, 4 translated and 2 safe give "Translated: 6 of 10 (60%)   Safe: 2 (20%)".
    const TPageProgress p = pageProgress(vSession->document());
    // Safe units are translated too: checked on top of it.
    const int done = p.iTranslated + p.iSafe;
    outPanelProgress->setText(translateFormat(u"Translated: %s of %s (%s%)"_s,
                                              {QString::number(done), QString::number(p.iUnits),
                                               percentOf(done, p.iUnits)}) +
                              u"   "_s +
                              translateFormat(u"Safe: %s (%s%)"_s, {QString::number(p.iSafe),
                                                                    percentOf(p.iSafe, p.iUnits)}));
}

void TfrmMain::showStatusNote(const QString &english)
{
    // The English text is translated here, so callers pass it untranslated; the note clears itself
    // after noteMs.
    xbarStatus->showMessage(Translate(english), noteMs);
}

void TfrmMain::editRefused()
{
    QApplication::beep();
    showStatusNote(
        u"Blue bullets stand for the page's formatting: they cannot be deleted or typed over, "
        u"only dragged."_s);
}

bool TfrmMain::openOnDesktop(const QUrl &address)
{
    const bool started = desktop().openUrl(address);
    if (!started) {
        // A local file is named by its path in the platform's separators, anything else by its
        // address as shown to users.
        const QString name = address.isLocalFile() ? QDir::toNativeSeparators(address.toLocalFile())
                                                   : address.toDisplayString();
        ask().message(this, TMsgKind::Warning,
                      translateFormat(u"No program could be started to open %s"_s, {name}),
                      QMessageBox::Ok);
    }
    // The translator goes on typing where the command was given.
    vSegmentEditor->FocusActiveEditor();
    return started;
}

void TfrmMain::GotoRowClick()
{
    if (!vSession->hasDocument())
        return;
    // The range stops at rowCount() - 1: with 51 rows the dialog offers 1 to 50.
    const int last = vSegmentEditor->rowCount() - 1;
    QInputDialog dialog(this);
    dialog.setObjectName(u"dlgGotoRow"_s);
    dialog.setWindowTitle(Translate(u"Go to Row"_s));
    dialog.setLabelText(translateFormat(u"Row number (1 to %s):"_s, {QString::number(last)}));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(1, last);
    // With no row current yet, the dialog starts at row 1 instead of 0 or below.
    dialog.setIntValue(std::max(1, vSegmentEditor->currentRow()));
    dialog.setOkButtonText(Translate(u"OK"_s));
    dialog.setCancelButtonText(Translate(u"Cancel"_s));
    if (dialog.exec() == QDialog::Accepted)
        vSegmentEditor->gotoRow(dialog.intValue());
    vSegmentEditor->FocusActiveEditor();
}

// --- The layout kept between runs ----------------------------------------------------------------

void TfrmMain::saveLayout()
{
    // The normal geometry is kept, not the maximised one, so that restoring a maximised window
    // still gives it its normal size to fall back to.
    prefs.WriteString(secLayout, u"Window"_s, rectText(normalGeometry()));
    prefs.WriteBool(secLayout, u"Maximised"_s, isMaximized());
    const QList<int> sizes = vSegmentEditor->splitterSizes();
    // Only a splitter with exactly two panes is written; otherwise any earlier entry stays as it
    // was.
    if (sizes.size() == 2)
        prefs.WriteString(secLayout, u"Splitter"_s,
                          QString::number(sizes[0]) + u',' + QString::number(sizes[1]));
    prefs.WriteInteger(secLayout, u"NumberWidth"_s, vSegmentEditor->numberWidth());
    prefs.WriteInteger(secLayout, u"TypeWidth"_s, vSegmentEditor->typeWidth());
}

bool TfrmMain::restoreLayout()
{
    // The column widths are set before the window is checked, so they come back even when the
    // window's geometry is turned down.
    vSegmentEditor->setColumnWidths(prefs.ReadInteger(secLayout, u"NumberWidth"_s, 45),
                                    prefs.ReadInteger(secLayout, u"TypeWidth"_s, 67));
    const QRect window = rectFromText(prefs.ReadString(secLayout, u"Window"_s, QString()));
    QScreen *s = screen();
    // A window remembered on a screen that is gone, or larger than this one, is not brought
    // back: the default arrangement is.
    if (!s || window.width() < minimumWidth() || window.height() < minimumHeight() ||
        !s->availableGeometry().contains(window))
        return false;
    // The geometry is set before maximising, so that un-maximising returns the window to its kept
    // size.
    setGeometry(window);
    if (prefs.ReadBool(secLayout, u"Maximised"_s, false))
        setWindowState(windowState() | Qt::WindowMaximized);
    const QStringList sizes =
        prefs.ReadString(secLayout, u"Splitter"_s, QString()).split(u',', Qt::SkipEmptyParts);
    // Both panes must have a positive size; an entry with a zero, a missing part or a non-number
    // leaves the splitter alone.
    if (sizes.size() == 2 && sizes[0].toInt() > 0 && sizes[1].toInt() > 0)
        vSegmentEditor->setSplitterSizes({sizes[0].toInt(), sizes[1].toInt()});
    return true;
}

} // namespace tl
