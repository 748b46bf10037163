/*
 * Helpers for the UI tests. TScriptedAsk answers the program's message boxes, file dialogs and
 * text choices from queues the test fills, records what was asked, and fails the test when a queue
 * runs dry. Polling helpers wait for a condition, answer a modal window once it holds focus, or
 * click the HTML error dialog's buttons. TRunningProgram clears the user folders, optionally
 * writes known settings, and copies the examples beside the program. It then starts the whole
 * program with the scripted answers and a test desktop, and discards modified documents when it
 * ends. A temporary home is set for the whole run before any folder is first asked for.
 */
#include "uiTestUtil.h"

#include "googletest.h"

#include "clsDocumentSession.h"
#include "clsFiles.h"
#include "clsSegmentEditor.h"
#include "clsStringIni.h"
#include "clsTargetEditor.h"
#include "guiHtmlError.h"
#include "guiMain.h"
#include "libResources.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTest>

namespace uitest {

using namespace Qt::StringLiterals;

// Every question is recorded before it is answered, so tests can inspect the full sequence through
// texts().
QMessageBox::StandardButton TScriptedAsk::message(QWidget *, tl::TMsgKind kind, const QString &text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    asked.append({kind, text, buttons, defaultButton});
    if (answers.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        // With no answer queued, the first offered button in the order Cancel, No, Ok, Abort is
        // returned, or NoButton if none of them is offered.
        for (auto b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok, QMessageBox::Abort})
            if (buttons & b)
                return b;
        return QMessageBox::NoButton;
    }
    const QMessageBox::StandardButton answer = answers.takeFirst();
    // An answer the box did not offer is still returned, but the test is marked failed.
    EXPECT_TRUE(buttons & answer) << "answer not offered for: " << text.toStdString();
    return answer;
}

// The dialog's object name, title and "filter" property are recorded on every call; with
// bRealFileDialogs the dialog really runs, otherwise the next queued path is returned, or an empty
// one with a failure.
QString TScriptedAsk::runFileDialog(QFileDialog &dialog)
{
    dialogs.append(
        {dialog.objectName(), dialog.windowTitle(), dialog.property("filter").toString()});
    if (bRealFileDialogs)
        return tl::TMessageBoxAsk().runFileDialog(dialog);
    if (files.isEmpty()) {
        ADD_FAILURE() << "unexpected file dialog: " << dialog.windowTitle().toStdString();
        return {};
    }
    return files.takeFirst();
}

QString TScriptedAsk::chooseText(QWidget *, const QString &title, const QString &,
                                 const QStringList &, const QString &current)
{
    // The current text each question proposes is kept in offered, in call order.
    offered.append(current);
    if (choices.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << title.toStdString();
        return {};
    }
    return choices.takeFirst();
}

QStringList TScriptedAsk::texts() const
{
    QStringList result;
    for (const TQuestion &q : asked)
        result.append(q.sText);
    return result;
}

QString examplesDir()
{
    return QString::fromUtf8(TL_EXAMPLES_DIR);
}

// Collects the lines that follow the header "@@@[code]" in the localise resource up to the next
// header; header lines are never included, and CRLF ends become LF first.
QStringList localiseLines(const QString &code)
{
    const QString header = u"@@@["_s + code + u']';
    QString text = QString::fromUtf8(tl::LoadResource(u"localise"_s));
    text.replace(u"\r\n"_s, u"\n"_s);
    QStringList result;
    bool inSection = false;
    for (const QString &line : text.split(u'\n')) {
        if (line.startsWith(u"@@@["_s) && line.endsWith(u']')) {
            // Any later header with the same code opens collecting again, so its lines are
            // appended as well.
            inSection = line == header;
            continue;
        }
        if (inSection)
            result.append(line);
    }
    return result;
}

QStringList englishLines()
{
    return localiseLines(u"en"_s);
}

// Builds a UTF-8 page with a charset meta tag, the given head markup and one paragraph per string;
// paragraphs are inserted as they are, so they may hold markup.
QByteArray pageOf(const QStringList &paragraphs, const QByteArray &head)
{
    QByteArray page = "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" "
                      "content=\"text/html; charset=utf-8\">\r\n<title>Test page</title>\r\n" +
                      head + "</head>\r\n<body>\r\n";
    for (const QString &p : paragraphs)
        page += "<p>" + p.toUtf8() + "</p>\r\n";
    page += "</body>\r\n</html>\r\n";
    return page;
}

// The condition is checked at least once; between checks, QTest::qWait keeps events flowing for 20
// ms, and the wait gives up with false once more than ms milliseconds have passed.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

void whenModalShows(const std::function<void(QWidget *)> &answer)
{
    // The poll timer and its clock live on the heap, because they must outlast this call until a
    // modal window appears.
    auto *poll = new QTimer;
    auto *waited = new QElapsedTimer;
    waited->start();
    // The clock is freed when the timer is destroyed, whichever of the two ways below ends it.
    QObject::connect(poll, &QTimer::destroyed, [waited] { delete waited; });
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, waited] {
        // A window that never comes must not answer a later test's question.
        constexpr int giveUpMs = 10000;
        if (waited->elapsed() > giveUpMs) {
            ADD_FAILURE() << "no modal window was shown";
            poll->stop();
            poll->deleteLater();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        // The focus must lie inside the modal window, so that clicks and keys sent by the answer
        // reach it.
        if (!modal || !modal->isVisible() || !QApplication::focusWidget() ||
            QApplication::focusWidget()->window() != modal)
            return;
        poll->stop();
        poll->deleteLater();
        answer(modal);
    });
    poll->start(20);
}

// Removes the user data folder and the Transloom folder under the documents folder, so each start
// sees no earlier settings or files.
void clearUserFolders()
{
    const tl::TFiles &files = tl::Files();
    QDir(files.sUserDataFolder).removeRecursively();
    QDir(files.sUserDocumentsFolder + u"Transloom"_s).removeRecursively();
}

void writeKnownUserSettings()
{
    tl::TStringIni ini;
    // Only the user name is written; the LoadPrefs tests show that a store without it is not read.
    ini.WriteString(u"Options"_s, u"UserName"_s, u"User"_s);
    ini.SaveToFile(tl::Files().sUserDataFolder + u"transloom.ini"_s);
}

THtmlErrorAnswerer::THtmlErrorAnswerer(tl::TdlgHtmlError &dialog, bool ok, bool everyTime)
{
    // The connection lives in the dialog's context; the click goes to OK or Cancel only while the
    // dialog is visible, and bAnswered records that a click happened.
    QObject::connect(&poll, &QTimer::timeout, &dialog, [this, &dialog, ok, everyTime] {
        if (!dialog.isVisible())
            return;
        if (!everyTime)
            poll.stop();
        bAnswered = true;
        QTest::mouseClick(ok ? dialog.btnOK : dialog.btnCancel, Qt::LeftButton);
    });
    // Answering every time polls every 5 ms, so repeated dialogs are answered quickly; a single
    // answer polls every 20 ms and stops after its click.
    poll.start(everyTime ? 5 : 20);
}

int rowOf(const tl::TSegmentEditor &editor, const QString &text)
{
    // Row 0 is skipped; the first row whose source text contains the text wins, and -1 means no
    // row matched.
    for (int r = 1; r < editor.rowCount(); ++r)
        if (editor.sourceText(r).contains(text))
            return r;
    return -1;
}

int rowOf(tl::TfrmMain &m, const QString &text)
{
    return rowOf(m.segmentEditor(), text);
}

void clickLanguage(tl::TfrmMain &m, const QString &captionPart)
{
    // Only View menu items whose object name begins with mnuLanguage count; the first whose
    // caption contains the part is triggered.
    for (QAction *item : child<QMenu>(m, u"mnuView"_s)->actions()) {
        if (item->objectName().startsWith(u"mnuLanguage") && item->text().contains(captionPart)) {
            item->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no language item for " << captionPart.toStdString();
}

void activate(QWidget &window)
{
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

QString selectedText(const tl::TTargetEditor *editor)
{
    return editor->textCursor().selectedText();
}

TRunningProgram::TRunningProgram(bool firstStart, const QStringList &arguments,
                                 const QList<QMessageBox::StandardButton> &startAnswers,
                                 bool realtime)
{
    ask.answers = startAnswers;
    // A test that closes the main window must not end the run of the others.
    QApplication::setQuitOnLastWindowClosed(false);
    clearUserFolders();
    if (!firstStart)
        writeKnownUserSettings();
    // The examples that are shipped beside the program.
    const QString shipped = exeDir.filePath(u"Examples"_s);
    QDir().mkpath(shipped);
    // Folders are copied with FolderCopy and files with QFile::copy into the Examples folder
    // beside the program.
    for (const QFileInfo &entry :
         QDir(examplesDir()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            tl::TFiles::FolderCopy(entry.filePath(), shipped, true);
        else
            QFile::copy(entry.filePath(), shipped + u'/' + entry.fileName());
    }
    start(arguments, realtime);
}

void TRunningProgram::start(const QStringList &arguments, bool realtime)
{
    tl::TStartupOptions options;
    options.bSplash = false;
    options.tsArguments = arguments;
    options.bRealtime = realtime;
    // Splash is off, so the main window comes up at once; the exe folder and scripted answers are
    // set before show, so the start's own questions are answered from startAnswers.
    vProgram = std::make_unique<tl::TProgram>(options);
    main().setExeFolder(exeDir.path());
    main().setAsk(&ask);
    tl::setDesktop(&desktop);
    vProgram->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&main()));
    // The window must be exposed, report that its form was shown, and be active before the test
    // acts on it.
    EXPECT_TRUE(waitFor([this] { return main().formShown(); }));
    main().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main()));
}

TRunningProgram::~TRunningProgram()
{
    // Whatever is still modified is given up, without asking.
    main().session().setModified(false);
    vProgram.reset();
    // The desktop is detached only after the program is gone, because the program may still use it
    // while closing.
    tl::setDesktop(nullptr);
}

void TRunningProgram::restart(const QStringList &arguments)
{
    // The program is ended through its Exit menu item, as a user would, before it is destroyed and
    // started again without the realtime view.
    action(main(), u"mnuExit"_s)->trigger();
    EXPECT_FALSE(main().isVisible()) << "the program did not end";
    vProgram.reset();
    start(arguments, false);
}

tl::TfrmMain &TRunningProgram::main()
{
    return vProgram->mainWindow();
}

} // namespace uitest

namespace {
// The whole run of a test program sees a throw-away home, created before the program's folders
// are first asked for.
tltest::TTempHome temporaryHome;
} // namespace
