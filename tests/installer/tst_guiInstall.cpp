// The installer's window, driven page by page with mouse clicks and keys; every page is saved
// as a screenshot into the build folder (installer-*.png).

#include "guiInstall.h"
#include "installerTestUtil.h"

#include "googletest.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace Qt::StringLiterals;
using tl::TfrmInstall;
using tltest::TInstallerWorld;

// Answers the window's questions from a script and remembers what it was asked.
class TScriptedQuestions : public tl::IInstallQuestions
{
public:
    // Every question is logged with its warning flag. Scripted answers are used front to back, and
    // once the list runs out every further question is answered yes. With answers {false}, the
    // first Exit is refused and a second Exit is accepted.
    bool Confirm(QWidget *, const QString &text, bool warning) override
    {
        tsAsked << text;
        lastWasWarning = warning;
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    // Errors are only collected, so the window carries on as if the user had closed the message;
    // tests assert on how many arrived and how they begin.
    void ShowError(QWidget *, const QString &text) override { tsErrors << text; }
    // Records what the window passed in and hands back whatever sChosen holds at the moment of the
    // call, so a test sets sChosen before each click on btnChoose.
    QString ChooseFolder(QWidget *, const QString &title, const QString &start) override
    {
        sTitle = title;
        sStart = start;
        return sChosen;
    }

    QList<bool> answers;
    QStringList tsAsked;
    QStringList tsErrors;
    bool lastWasWarning = false;
    QString sTitle, sStart, sChosen;
};

// The full installer image is the stub followed by the demo payload bytes; the damaged-installer
// test uses the stub alone.
QByteArray demoImage()
{
    return tltest::StubImage() + tltest::DemoPayload().Payload();
}

class InstallerWindow : public ::testing::Test
{
protected:
    // The window is built with the scripted questions. It is shown and waited on only when
    // IsReady() is true. A window that failed to load is still returned, so the test can inspect
    // IsReady() and the collected errors.
    std::unique_ptr<TfrmInstall> open(const tl::TInstallerSetup &setup)
    {
        auto window = std::make_unique<TfrmInstall>(setup, &ask);
        if (window->IsReady()) {
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        return window;
    }

    // Finds a descendant by object name. A failed lookup is reported with the name through EXPECT,
    // not ASSERT, so null is returned and the caller's dereference then crashes the test.
    template <class T> static T *child(TfrmInstall &w, const char *name)
    {
        T *c = w.findChild<T *>(QString::fromUtf8(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // The ASSERT returns only from this helper, not from the test. Clicking a hidden or disabled
    // button is reported as a failure instead of being silently ignored by the click.
    static void click(TfrmInstall &w, const char *button)
    {
        QAbstractButton *b = child<QAbstractButton>(w, button);
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Screenshots go under the build folder when tltest::buildDir() names one and under the system
    // temp folder otherwise; mkpath creates the screenshots folder on the first call.
    static void shot(QWidget &w, const char *name)
    {
        const QString folder =
            (tltest::buildDir().isEmpty() ? QDir::tempPath() : tltest::buildDir()) +
            u"/screenshots"_s;
        QDir().mkpath(folder);
        EXPECT_TRUE(w.grab().save(folder + u"/installer-"_s + QString::fromUtf8(name) + u".png"_s));
    }

    TInstallerWorld world;
    TScriptedQuestions ask;
};

TEST_F(InstallerWindow, LeadsThroughEveryPageAndInstalls)
{
    // Each test gets a fresh world and question script from the fixture, so files created here do
    // not leak into other tests.
    const auto w = open(world.Setup(demoImage()));
    ASSERT_TRUE(w->IsReady());
    EXPECT_EQ(w->size(), QSize(596, 317));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->CurrentPage(), u"tabIntro"_s);
    EXPECT_EQ(child<QLabel>(*w, "labTitle")->text(), u"Demo"_s);
    EXPECT_EQ(child<QLabel>(*w, "labCompany")->text(), u"by Tester"_s);
    EXPECT_TRUE(child<QLabel>(*w, "xlabWelcome")
                    ->text()
                    .startsWith(u"Welcome.  This program will install Demo."_s));
    EXPECT_EQ(child<QTextEdit>(*w, "xmemAbout")->toPlainText(),
              u"Demo 1.2\nA program for the tests."_s);
    EXPECT_FALSE(child<QLabel>(*w, "imgSplash")->pixmap().isNull());
    EXPECT_EQ(child<QLabel>(*w, "imgIcon")->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(child<QToolButton>(*w, "btnNext")->toolTip(), u"Next"_s);
    EXPECT_EQ(child<QToolButton>(*w, "btnNext")->size(), QSize(38, 38));
    shot(*w, "1-intro");

    click(*w, "btnNext");
    EXPECT_EQ(w->CurrentPage(), u"tabLicense"_s);
    EXPECT_EQ(child<QTextEdit>(*w, "xmemAgreement")->toPlainText(), u"Use it as you like."_s);
    shot(*w, "2-license");

    click(*w, "btnAccept");
    EXPECT_EQ(w->CurrentPage(), u"tabFolder"_s);
    EXPECT_EQ(child<QLabel>(*w, "labInstallTo")->text(), world.DemoFolder());
    shot(*w, "3-folder");

    // The installing page is caught while the files are written: the window paints after each
    // file, and the check runs then, until the last and largest file is on its way.
    QStringList filesShown;
    // A zero-interval timer fires each time the event loop gets control. That happens only while
    // the window processes events during the blocking install click. Repeated labels are skipped,
    // so each file is checked once.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, w.get(), [&] {
        const QString shown = child<QLabel>(*w, "xlabInstallingFile")->text();
        if (filesShown.contains(shown))
            return;
        filesShown << shown;
        EXPECT_EQ(w->CurrentPage(), u"tabInstalling"_s);
        EXPECT_FALSE(child<QToolButton>(*w, "btnCancelExit")->isEnabled());
        if (shown.endsWith(u"big.bin"_s)) {
            const QProgressBar *bar = child<QProgressBar>(*w, "prbInstall");
            // When big.bin is shown the bar's maximum must exceed 300 * 1024 = 307200, and some
            // progress must already be recorded.
            EXPECT_GT(bar->maximum(), 300 * 1024);
            EXPECT_GT(bar->value(), 0);
            shot(*w, "4-installing");
        }
    });
    watch.start(0);
    click(*w, "btnInstallNow");
    // The click returns only after installing has finished, so the watcher is stopped before the
    // end state is checked.
    watch.stop();
    EXPECT_EQ(filesShown.first(), u"Installing : demo"_s);
    EXPECT_EQ(filesShown.last(), u"Installing : data/big.bin"_s);
    EXPECT_TRUE(ask.tsAsked.isEmpty()); // the folder did not exist: nothing to ask
    EXPECT_EQ(w->CurrentPage(), u"tabComplete"_s);
    EXPECT_TRUE(child<QCheckBox>(*w, "chkRunProgram")->isChecked());
    shot(*w, "5-complete");

    // Clearing the checkbox keeps btnOK from trying to start the installed program.
    click(*w, "chkRunProgram"); // not run: the demo program is no program
    click(*w, "btnOK");
    EXPECT_FALSE(w->isVisible());
    // The window is closed but the installed files stay on disk.
    EXPECT_EQ(tltest::readFile(world.DemoFolder() + u"/readme.txt"_s), QByteArray("Read me.\n"));
    EXPECT_TRUE(QFile::exists(world.DemoFolder() + u"/Demo.ilg"_s));
}

TEST_F(InstallerWindow, TheKeyboardGoesOnWithTheFocusedButton)
{
    const auto w = open(world.Setup(demoImage()));
    // Activating the window lets QApplication::focusWidget() return the button the window focused
    // after turning the page; Space on that button must accept the licence.
    w->activateWindow();
    click(*w, "btnNext");
    ASSERT_EQ(w->CurrentPage(), u"tabLicense"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(w->CurrentPage(), u"tabFolder"_s);
}

TEST_F(InstallerWindow, ExitAsksFirst)
{
    const auto w = open(world.Setup(demoImage()));
    // The first Exit is refused; the second finds the script empty and is accepted.
    ask.answers = {false};
    click(*w, "btnIntroExit");
    EXPECT_EQ(ask.tsAsked, QStringList({u"Exit Installer ?"_s}));
    EXPECT_TRUE(w->isVisible());
    click(*w, "btnIntroExit");
    EXPECT_FALSE(w->isVisible());
    // Leaving from the intro page writes nothing, not even the target folder.
    EXPECT_FALSE(QFile::exists(world.DemoFolder()));
}

TEST_F(InstallerWindow, ChooseSetsTheFolderButNotTheProgramsFolderItself)
{
    const auto w = open(world.Setup(demoImage()));
    click(*w, "btnNext");
    click(*w, "btnAccept");
    // Cancelled: the chooser opened on the nearest folder that exists.
    click(*w, "btnChoose");
    EXPECT_EQ(ask.sTitle, u"Choose destination folder..."_s);
    // The demo folder does not exist yet, so the chooser starts at the world root.
    EXPECT_EQ(ask.sStart, world.Root());
    EXPECT_EQ(child<QLabel>(*w, "labInstallTo")->text(), world.DemoFolder());
    // Once the demo folder exists, the next chooser starts there.
    ASSERT_TRUE(QDir().mkpath(world.DemoFolder()));
    ask.sChosen = world.Root() + u"/chosen"_s;
    click(*w, "btnChoose");
    EXPECT_EQ(ask.sStart, world.DemoFolder());
    EXPECT_EQ(child<QLabel>(*w, "labInstallTo")->text(), world.Root() + u"/chosen"_s);
    // Picking the programs folder itself is refused, and the label keeps the earlier choice.
    ask.sChosen = world.ProgramFiles();
    click(*w, "btnChoose");
    EXPECT_EQ(child<QLabel>(*w, "labInstallTo")->text(), world.Root() + u"/chosen"_s);
}

TEST_F(InstallerWindow, AFolderWithFilesIsOnlyUsedAfterAsking)
{
    // A file already in the target folder makes it non-empty, which triggers the overwrite
    // question.
    tltest::writeFile(world.DemoFolder() + u"/mine.txt"_s, "mine");
    const auto w = open(world.Setup(demoImage()));
    click(*w, "btnNext");
    click(*w, "btnAccept");
    // Refusing keeps the folder page and installs nothing. The later click finds the script empty,
    // so it is accepted and installs.
    ask.answers = {false};
    click(*w, "btnInstallNow");
    ASSERT_EQ(ask.tsAsked.size(), 1);
    EXPECT_EQ(ask.tsAsked[0], world.DemoFolder() +
                                  u"\n\nThis folder already contains files, which may be "
                                  u"overwritten.\nAre you sure you want to install the software "
                                  u"here?"_s);
    EXPECT_TRUE(ask.lastWasWarning);
    EXPECT_EQ(w->CurrentPage(), u"tabFolder"_s);
    EXPECT_FALSE(QFile::exists(world.DemoFolder() + u"/readme.txt"_s));

    click(*w, "btnInstallNow");
    EXPECT_EQ(w->CurrentPage(), u"tabComplete"_s);
    EXPECT_TRUE(QFile::exists(world.DemoFolder() + u"/readme.txt"_s));
    // The user's own file is left as it was.
    EXPECT_EQ(tltest::readFile(world.DemoFolder() + u"/mine.txt"_s), QByteArray("mine"));
}

TEST_F(InstallerWindow, AWriteErrorIsShownAndTheWindowStays)
{
    ASSERT_TRUE(QDir().mkpath(world.DemoFolder()));
    // A symbolic link named help inside the target folder, pointing back at the world root, is
    // what this test relies on to make writing fail with exactly one error.
    ASSERT_TRUE(QFile::link(world.Root(), world.DemoFolder() + u"/help"_s));
    const auto w = open(world.Setup(demoImage()));
    click(*w, "btnNext");
    click(*w, "btnAccept");
    click(*w, "btnInstallNow");
    ASSERT_EQ(ask.tsErrors.size(), 1);
    EXPECT_TRUE(ask.tsErrors[0].startsWith(u"Could not install file - aborting installation"_s));
    // After the error the window stays on the installing page. btnCancelExit then asks the usual
    // exit question, which the empty script accepts.
    EXPECT_EQ(w->CurrentPage(), u"tabInstalling"_s);
    click(*w, "btnCancelExit");
    EXPECT_EQ(ask.tsAsked.last(), u"Exit Installer ?"_s);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(InstallerWindow, ADamagedInstallerShowsItsMessageAndDoesNotOpen)
{
    // Only the stub, without payload, so the window cannot find its control information and never
    // shows.
    const auto w = open(world.Setup(tltest::StubImage()));
    EXPECT_FALSE(w->IsReady());
    ASSERT_EQ(ask.tsErrors.size(), 1);
    EXPECT_TRUE(ask.tsErrors[0].startsWith(u"Can't find control information (damaged installer?)"
                                           u"\n\nPart of the installer seems to be missing."_s));
}

TEST_F(InstallerWindow, TheUninstallerAsksRemovesAndReportsWhatIsLeft)
{
    // The demo is installed without the window. A file is then added that the install list does
    // not name, so the uninstaller must leave it behind.
    world.Make(demoImage())->Install();
    tltest::writeFile(world.DemoFolder() + u"/Examples/my page.htm"_s, "mine");
    // Pointing the setup at the installed uninstall program opens the window on the uninstall page
    // instead of the intro.
    const auto w = open(world.SetupFor(world.DemoFolder() + u"/uninstall"_s));
    ASSERT_TRUE(w->IsReady());
    EXPECT_EQ(w->CurrentPage(), u"tabUninstall"_s);
    EXPECT_EQ(child<QLabel>(*w, "xlabUninstallQuestion")->text(),
              u"Are you sure you want to uninstall Demo ?"_s);
    shot(*w, "6-uninstall");

    click(*w, "btnUninstall");
    EXPECT_EQ(w->CurrentPage(), u"tabRemove"_s);
    EXPECT_EQ(child<QLabel>(*w, "xlabRemoveStatus")->text(), u"Uninstall Complete."_s);
    EXPECT_EQ(child<QLabel>(*w, "xlabRemoveRemaining")->text(),
              u"Some files created after the original installation are still in the "
              u"application folder."_s);
    EXPECT_EQ(child<QTextEdit>(*w, "xmemRemaining")->toPlainText(), u"Examples/my page.htm"_s);
    const QProgressBar *bar = child<QProgressBar>(*w, "prbRemove");
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(bar->maximum(), 15);
    shot(*w, "7-removal");

    click(*w, "btnRemoveOK");
    EXPECT_FALSE(w->isVisible());
    // After removal only the file added later remains below the demo folder.
    EXPECT_EQ(tltest::FilesBelow(world.DemoFolder()), QStringList({u"Examples/my page.htm"_s}));
}

TEST_F(InstallerWindow, TheUninstallerNamesListedPathsItLeftAlone)
{
    world.Make(demoImage())->Install();
    const QString outside = world.Root() + u"/outside.txt"_s;
    tltest::writeFile(outside, "keep");
    const QString list = world.DemoFolder() + u"/Demo.ilg"_s;
    // The outside path plus CRLF is put in front of the existing install list, so it is listed as
    // installed but lies outside the demo folder.
    tltest::writeFile(list, (outside + u"\r\n"_s).toUtf8() + tltest::readFile(list));
    const auto w = open(world.SetupFor(world.DemoFolder() + u"/uninstall"_s));
    click(*w, "btnUninstall");
    // With no leftovers inside the folder the remaining-files label stays empty, while the memo
    // still names the listed outside path.
    EXPECT_EQ(child<QLabel>(*w, "xlabRemoveRemaining")->text(), QString());
    EXPECT_EQ(child<QTextEdit>(*w, "xmemRemaining")->toPlainText(),
              u"Listed as installed but outside the installation, and therefore left alone:\n"_s +
                  outside);
    EXPECT_EQ(tltest::readFile(outside), QByteArray("keep"));
}

TEST_F(InstallerWindow, TheUninstallersExitQuitsAtOnce)
{
    world.Make(demoImage())->Install();
    const auto w = open(world.SetupFor(world.DemoFolder() + u"/uninstall"_s));
    // Exit in the uninstaller closes without asking and removes nothing.
    click(*w, "btnUninstallExit");
    EXPECT_TRUE(ask.tsAsked.isEmpty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(QFile::exists(world.DemoFolder() + u"/readme.txt"_s));
}

} // namespace
