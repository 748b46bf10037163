// The document session without a window: what it announces to the features that follow opens,
// saves and closes, and what a save of each kind does to the page's files and flag.

#include "googletest.h"

#include "clsDocumentSession.h"
#include "clsFiles.h"
#include "uiTestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;

// Each test gets a fresh temporary folder holding a two-sentence page, and a session that has
// opened nothing yet. uitest::clearUserFolders runs first, so what earlier tests left in the user
// folders does not reach the recent list or the state file.
class DocumentSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::clearUserFolders();
        sPage = uitest::writeFile(dir.filePath(u"page.htm"_s),
                                  uitest::pageOf({u"Hello world."_s, u"Last one."_s}));
    }
    // Announcements in the order they came: "closed <path>", "opened <path>", ...
    void record()
    {
        // All four handlers append through this one lambda, so tsEvents keeps the order in which
        // the session emitted the signals across every kind. The session is each connection's
        // context. Only announcements made after record() are caught, so a test calls it before
        // the step it checks.
        auto add = [this](const QString &what) { tsEvents.append(what); };
        QObject::connect(&session, &tl::TDocumentSession::documentOpened, &session,
                         [add](const QString &path) { add(u"opened "_s + path); });
        QObject::connect(&session, &tl::TDocumentSession::documentClosed, &session,
                         [add](const QString &path) { add(u"closed "_s + path); });
        QObject::connect(&session, &tl::TDocumentSession::aboutToSave, &session,
                         [add](const QString &path, tl::TSaveKind kind) {
                             add(u"saving "_s + kindName(kind) + u' ' + path);
                         });
        QObject::connect(&session, &tl::TDocumentSession::documentSaved, &session,
                         [add](const QString &path, tl::TSaveKind kind) {
                             add(u"saved "_s + kindName(kind) + u' ' + path);
                         });
    }
    // Turns a save kind into the word used in tsEvents, for example Preview into "saving preview
    // <path>". The final empty return is reached only by a value outside the three named kinds.
    static QString kindName(tl::TSaveKind kind)
    {
        switch (kind) {
        case tl::TSaveKind::Page:
            return u"page"_s;
        case tl::TSaveKind::Copy:
            return u"copy"_s;
        case tl::TSaveKind::Preview:
            return u"preview"_s;
        }
        return {};
    }
    // Changes the first unit's target and raises the modified flag explicitly, so the save tests
    // begin from an unsaved page.
    void edit()
    {
        session.document().EditTgtText(0, u"Hola."_s);
        session.setModified(true);
    }

    QTemporaryDir dir;
    QString sPage;
    tl::TDocumentSession session;
    QStringList tsEvents;
};

TEST_F(DocumentSession, AnnouncesOpenSaveAndClose)
{
    record();
    ASSERT_EQ(session.open(sPage), tl::TDocumentSession::TOpenResult::Opened);
    edit();
    ASSERT_TRUE(session.save(sPage, false));
    session.reset();
    // Opening first announces a close with an empty path, because nothing was open. The save is
    // announced before and after as kind page, and reset closes the page under its own path.
    EXPECT_EQ(tsEvents, (QStringList{u"closed "_s, u"opened "_s + sPage, u"saving page "_s + sPage,
                                     u"saved page "_s + sPage, u"closed "_s + sPage}));
}

TEST_F(DocumentSession, SaveKindsAndWhatTheyDoToTheFlag)
{
    // The page is opened before record() and the spy are set up, so neither holds anything from
    // the open.
    ASSERT_EQ(session.open(sPage), tl::TDocumentSession::TOpenResult::Opened);
    record();
    QSignalSpy modified(&session, &tl::TDocumentSession::modifiedChanged);
    edit();
    const QString copy = dir.filePath(u"copy.htm"_s);
    ASSERT_TRUE(session.save(copy, false));
    // Passing true with the session's realtime file is the preview save, reported with kind
    // preview.
    ASSERT_TRUE(session.save(session.realtimeFile(), true));
    // Copies and previews leave the page unsaved.
    EXPECT_TRUE(session.isModified());
    // The page under another spelling of its path is the page.
    ASSERT_TRUE(session.save(dir.path() + u"/./page.htm"_s, false));
    // The event keeps the path as it was given, "./" included, while the session still treats it
    // as the page and clears the flag.
    EXPECT_FALSE(session.isModified());
    EXPECT_EQ(tsEvents.filter(u"saved"_s),
              (QStringList{u"saved copy "_s + copy, u"saved preview "_s + session.realtimeFile(),
                           u"saved page "_s + dir.path() + u"/./page.htm"_s}));
    // Exactly two changes: true from edit() and false from the third save. The copy and preview
    // saves leave the flag as it is.
    ASSERT_EQ(modified.size(), 2);
    EXPECT_EQ(modified[0][0].toBool(), true);
    EXPECT_EQ(modified[1][0].toBool(), false);
}

TEST_F(DocumentSession, ARefusedOpenReadsNothing)
{
    record();
    // The handler refuses every open, so open returns Refused without reading the page. No
    // segments are loaded, lastError stays empty and no "opened" event appears.
    QObject::connect(&session, &tl::TDocumentSession::aboutToOpen, &session,
                     [](const QString &, bool *refuse) { *refuse = true; });
    EXPECT_EQ(session.open(sPage), tl::TDocumentSession::TOpenResult::Refused);
    EXPECT_FALSE(session.hasDocument());
    EXPECT_EQ(session.document().SegCount(), 0);
    EXPECT_TRUE(session.lastError().isEmpty());
    EXPECT_FALSE(tsEvents.contains(u"opened "_s + sPage));
}

TEST_F(DocumentSession, AFailedOpenSaysWhyAndLeavesNoDocument)
{
    EXPECT_EQ(session.open(dir.filePath(u"missing.htm"_s)),
              tl::TDocumentSession::TOpenResult::Failed);
    EXPECT_FALSE(session.hasDocument());
    EXPECT_FALSE(session.lastError().isEmpty());
}

// A page opened from the session's backup folder opens normally, but entry 0 of the recent list
// stays the first page.
TEST_F(DocumentSession, OpeningAddsToTheRecentListButNotFromTheBackupFolder)
{
    ASSERT_EQ(session.open(sPage), tl::TDocumentSession::TOpenResult::Opened);
    EXPECT_EQ(session.recentFiles().entry(0), sPage);
    const QString inBackup =
        uitest::writeFile(session.backupFolder() + u"/page~ABC.htm"_s, uitest::pageOf({u"x"_s}));
    EXPECT_TRUE(session.isInBackupFolder(inBackup));
    ASSERT_EQ(session.open(inBackup), tl::TDocumentSession::TOpenResult::Opened);
    EXPECT_EQ(session.recentFiles().entry(0), sPage);
}

TEST_F(DocumentSession, CheckedOutStateEndsWithTheDocument)
{
    ASSERT_EQ(session.open(sPage), tl::TDocumentSession::TOpenResult::Opened);
    // The checkout flag and its origin are both cleared by reset.
    session.setCheckedOut(true, u"Shop en"_s);
    EXPECT_TRUE(session.isCheckedOut());
    EXPECT_EQ(session.checkoutOrigin(), u"Shop en"_s);
    session.reset();
    EXPECT_FALSE(session.isCheckedOut());
    EXPECT_TRUE(session.checkoutOrigin().isEmpty());
}

// One row of the read-only table: name labels the case in test output, permissions are applied to
// the page and bReadOnly is what isReadOnly must answer.
struct TReadOnlyCase
{
    const char *name;
    QFileDevice::Permissions permissions;
    bool bReadOnly;
};

void PrintTo(const TReadOnlyCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadOnlyPage : public DocumentSession, public ::testing::WithParamInterface<TReadOnlyCase>
{
};

// The owner's view; another user's is tested with the window (ReadOnlyCaption).
TEST_P(ReadOnlyPage, ByThePermissionBits)
{
    ASSERT_EQ(session.open(sPage), tl::TDocumentSession::TOpenResult::Opened);
    // The bits change after the open, so the check covers the permissions at the time of the
    // isReadOnly call.
    ASSERT_TRUE(QFile::setPermissions(sPage, GetParam().permissions));
    EXPECT_EQ(session.isReadOnly(), GetParam().bReadOnly);
    QFile::setPermissions(sPage, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Read for owner, group and others. Each case adds at most one write bit to this.
constexpr QFileDevice::Permissions readAll =
    QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

INSTANTIATE_TEST_SUITE_P(
    Bits, ReadOnlyPage,
    ::testing::Values(TReadOnlyCase{"OwnerMayWrite", readAll | QFileDevice::WriteOwner, false},
                      TReadOnlyCase{"NoWriteBitAtAll", readAll, true},
                      // Without the owner's write bit this user (the owner) may not write it,
                      // and root is told so by the bits that remain.
                      TReadOnlyCase{"OnlyOthersMayWrite", readAll | QFileDevice::WriteOther,
                                    geteuid() != 0}),
    tltest::TRowName());

// writeState reports the file it wrote through its out-parameter. With a program folder set,
// state.dat is written there first, and readState gives back the same targets.
TEST_F(DocumentSession, StateGoesBesideTheProgramOrToTheUserFolder)
{
    QTemporaryDir program;
    session.setProgramFolder(program.path());
    tl::TProgramState state;
    state.sPage = sPage;
    state.tsTargets = {u"Target"_s, u"Hola."_s};
    QString file;
    ASSERT_TRUE(session.writeState(state, file));
    EXPECT_EQ(file, program.filePath(u"state.dat"_s));
    tl::TProgramState read;
    ASSERT_TRUE(session.readState(read));
    EXPECT_EQ(read.tsTargets, state.tsTargets);

    // A folder in the way of the file: the user data folder takes the state.
    ASSERT_TRUE(QFile::remove(file));
    // A folder named like the state file makes the write beside the program fail, so the second
    // write falls back to the user data folder. stateFileForReading then names that file.
    ASSERT_TRUE(QDir().mkpath(file));
    ASSERT_TRUE(session.writeState(state, file));
    EXPECT_EQ(file, tl::Files().sUserDataFolder + u"state.dat"_s);
    EXPECT_EQ(session.stateFileForReading(), file);
}

} // namespace
