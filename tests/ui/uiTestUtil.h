#pragma once

// Shared pieces of the window tests: a message service that answers from a script, a desktop
// that records instead of starting programs, and a running program with fresh folders.

#include "clsAsk.h"
#include "clsDesktop.h"
#include "clsProgram.h"
#include "googletest.h"

#include <QAction>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace tl {
class TSegmentEditor;
class TTargetEditor;
class TdlgHtmlError;
} // namespace tl

#include <functional>
#include <memory>
#include <stdexcept>

namespace uitest {

// Answers questions from a queue and records every question; a question without a prepared
// answer is a test failure (and gets the most cautious answer offered).
class TScriptedAsk : public tl::IAsk
{
public:
    struct TQuestion
    {
        tl::TMsgKind kind;
        QString sText;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };
    struct TDialog
    {
        QString sName;
        QString sTitle;
        QString sFilter;
    };

    QList<TQuestion> asked;
    QList<QMessageBox::StandardButton> answers;
    QList<TDialog> dialogs;
    QStringList files;   // answers of file dialogs; empty string = Cancel
    bool bRealFileDialogs = false; // file dialogs are shown and answered as the program does
    QStringList choices; // answers of chooseText; empty string = Cancel
    QStringList offered; // what chooseText offered first each time

    QMessageBox::StandardButton message(QWidget *parent, tl::TMsgKind kind, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    QString runFileDialog(QFileDialog &dialog) override;
    QString chooseText(QWidget *parent, const QString &title, const QString &label,
                       const QStringList &items, const QString &current) override;

    QStringList texts() const;
};

// Records what would have been opened.
class TRecordingDesktop : public tl::TDesktop
{
public:
    QList<QUrl> opened;
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QString chooseFolder(QWidget *, const QString &, const QString &) override { return {}; }
};

// Folder of the example pages in the source tree.
QString examplesDir();
// One language's interface texts as the program reads them (the assembled resource), line by
// line: line i translates English line i.
QStringList localiseLines(const QString &code);
QStringList englishLines();

using tltest::readFile;
using tltest::writeFile;

// A page of sentences: row texts come from `sentences`, written into <p> elements one each,
// with CR LF line breaks (so that a recovered page compares byte for byte).
QByteArray pageOf(const QStringList &paragraphs, const QByteArray &head = {});

// Runs `answer` with the modal window (a dialog, a question) as soon as one is shown and has
// the keyboard; it is polled for, since the window appears inside the command that opens it.
void whenModalShows(const std::function<void(QWidget *)> &answer);

// Waits (processing events) until `done` holds or `ms` passed; answers whether it holds.
bool waitFor(const std::function<bool()> &done, int ms = 5000);

// A started program with empty settings, documents and data folders, its program folder in a
// temporary folder (with the example pages in Examples/), its questions answered by `ask` and
// its desktop recording.
class TRunningProgram
{
public:
    // `startAnswers` answer the questions of the start-up itself. The live browser view stays
    // off (and its engine unstarted) unless `realtime` asks for the translator's start.
    explicit TRunningProgram(bool firstStart = false, const QStringList &arguments = {},
                             const QList<QMessageBox::StandardButton> &startAnswers = {},
                             bool realtime = false);
    ~TRunningProgram();

    tl::TProgram &program() { return *vProgram; }
    tl::TfrmMain &main();
    // Ends the program as File > Exit does and starts it again over the same settings and
    // folders, with `arguments`.
    void restart(const QStringList &arguments = {});
    TScriptedAsk ask;
    TRecordingDesktop desktop;
    QTemporaryDir exeDir;
    QTemporaryDir workDir;
    QString work(const QString &name) const { return workDir.filePath(name); }

private:
    void start(const QStringList &arguments, bool realtime);

    std::unique_ptr<tl::TProgram> vProgram;
};

// Clicks OK or Cancel of the HTML error window as soon as it is shown; it is polled for, since
// the window appears only in the middle of opening a page. With `everyTime` it answers every
// report of the page, else only the first.
class THtmlErrorAnswerer
{
public:
    THtmlErrorAnswerer(tl::TdlgHtmlError &dialog, bool ok, bool everyTime = false);
    bool bAnswered = false;

private:
    QTimer poll;
};

// The named control of a window, found by its object name as the interface-language switcher
// finds it; a missing one ends the test with a failure.
template <class T> T *child(const QObject &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        throw std::runtime_error("no control named " + name.toStdString());
    return found;
}
inline QAction *action(const QObject &window, const QString &name)
{
    return child<QAction>(window, name);
}
inline QPushButton *button(const QObject &window, const QString &name)
{
    return child<QPushButton>(window, name);
}

// Row of the segment grid whose source text contains `text`, or -1.
int rowOf(const tl::TSegmentEditor &editor, const QString &text);
int rowOf(tl::TfrmMain &m, const QString &text);
// Selected text of an editor, with the paragraph separators Qt uses as they are.
QString selectedText(const tl::TTargetEditor *editor);

// Switches the interface language through the View menu, as the translator does; the item is
// found by a part of its caption ("Deutsch").
void clickLanguage(tl::TfrmMain &m, const QString &captionPart);

// Makes the window the active one again (the offscreen platform activates every window shown,
// the progress window included, which a desktop's window manager does not).
void activate(QWidget &window);

// Removes the user's data, documents and settings so that the next program starts afresh.
void clearUserFolders();
// Settings that mark a start after the first one (examples copied, user known).
void writeKnownUserSettings();

} // namespace uitest
