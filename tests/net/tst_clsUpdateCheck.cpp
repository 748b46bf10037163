// The update check against a real HTTP server on 127.0.0.1.

#include "googletest.h"
#include "tstHttpServer.h"

#include "clsUpdateCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using tl::TUpdateCheck;
using tltest::THttpTestServer;
using TRoute = THttpTestServer::TRoute;

using tltest::readFile;
using tltest::writeFile;

// Builds the check page: an XML document whose body holds one pad element, with the folder
// attribute naming where the description file lives.
QByteArray padPage(const QByteArray &folder)
{
    return R"(<?xml version="1.0"?><html><body><pad folder=")" + folder + R"("/></body></html>)";
}

// Builds a description file with one value for each field the check reads. A null version leaves
// the version element out entirely, and the missing_version row relies on that. The fixed change
// text and the two different upgrade texts let a test see which upgrade text was picked.
QByteArray description(const QByteArray &version, const QByteArray &downloadUrl = "",
                       const QByteArray &moreInfo = "http://q.example/news",
                       const QByteArray &sizeBytes = "1048576")
{
    QByteArray xml = "<XML_DIZ_INFO><Program_Info>";
    if (!version.isNull())
        xml += "<Program_Version>" + version + "</Program_Version>";
    xml += "<Program_Change_Info>Faster saving.</Program_Change_Info>"
           "<File_Info><File_Size_Bytes>" +
           sizeBytes +
           "</File_Size_Bytes><File_Size_MB>1.0</File_Size_MB></File_Info></Program_Info>"
           "<Web_Info><Download_URLs><Primary_Download_URL>" +
           downloadUrl +
           "</Primary_Download_URL></Download_URLs></Web_Info>"
           "<Quillmarsh><Quillmarsh_UPGRADE_MAJOR>Paid upgrade.</Quillmarsh_UPGRADE_MAJOR>"
           "<Quillmarsh_UPGRADE_MINOR>Free update.</Quillmarsh_UPGRADE_MINOR>"
           "<Quillmarsh_MORE_INFO_URL>" +
           moreInfo + "</Quillmarsh_MORE_INFO_URL></Quillmarsh></XML_DIZ_INFO>";
    return xml;
}

// Each test gets a fresh loopback server, one check object and a temporary folder. The server is
// declared first, so it exists before the check runs and is destroyed after the check.
class UpdateCheck : public ::testing::Test
{
protected:
    // Serves the check page pointing at /pad and the description file there.
    void serve(const QByteArray &desc)
    {
        // The folder is sent in upper case while the route is lower case, so the description is
        // found only because its address is lower-cased before it is requested.
        server.Route("/softpad2.htm?transloom", {200, padPage(server.Url(u"/PAD"_s).toUtf8())});
        server.Route("/pad/transloom.xml", {200, desc});
    }

    // Starts a check and waits up to 20 seconds for finished. It returns false at once if
    // StartCheck refuses. The spy is made before the start so that the finished signal from this
    // check is counted. The current version defaults to 3.91.
    bool run(const QString &site, const QString &current = u"3.91"_s)
    {
        QSignalSpy done(&check, &TUpdateCheck::finished);
        if (!check.StartCheck(site, u"Transloom"_s, current))
            return false;
        return done.wait(20000);
    }

    // The paths asked for, each once (the client may send a request again on a new connection).
    QSet<QByteArray> requestedPaths() const { return pathsOf(server); }
    // A request head begins with the method, the path and the protocol, so item 1 after splitting
    // at spaces is the path with its query. value() gives an empty array when a head has no space,
    // and the set keeps each path once.
    static QSet<QByteArray> pathsOf(const THttpTestServer &site)
    {
        QSet<QByteArray> paths;
        for (const QByteArray &head : site.tsRequests)
            paths.insert(head.split(' ').value(1));
        return paths;
    }

    // The text before the first carriage return is the request line. For an index past the end,
    // value() gives an empty array instead of failing.
    QByteArray requestLine(qsizetype i) const
    {
        return server.tsRequests.value(i).split('\r').value(0);
    }

    THttpTestServer server;
    TUpdateCheck check;
    QTemporaryDir dir;
};

TEST_F(UpdateCheck, NewerVersionIsAnnouncedWithItsDetails)
{
    // 3.92 against the current 3.91 rises only in the second field, so it is newer but not a major
    // rise, and the minor upgrade text follows.
    serve(description("3.92"));
    QSignalSpy progress(&check, &TUpdateCheck::progress);
    ASSERT_TRUE(run(server.Url()));

    EXPECT_TRUE(check.NewerAvailable());
    EXPECT_TRUE(check.CheckDone());
    EXPECT_FALSE(check.Checking());
    EXPECT_EQ(check.RemoteVersion(), u"3.92"_s);
    EXPECT_EQ(check.StatusText(), u"Newer version 3.92 available."_s);
    const tl::TUpdateView &view = check.View();
    EXPECT_EQ(view.sVersion, u"NEW Transloom 3.92 is available for download."_s);
    EXPECT_TRUE(view.bVersionBold);
    // The size shown is the MB element with its unit appended, not the byte count.
    EXPECT_EQ(view.sSize, u"1.0MB"_s);
    // The change text joins the change info and the chosen upgrade text with a blank line between
    // them.
    EXPECT_EQ(view.sChanges, u"Faster saving.\r\n\r\nFree update."_s);
    EXPECT_TRUE(view.bDetailsVisible);
    EXPECT_TRUE(view.bDownloadEnabled);
    EXPECT_EQ(check.MoreInfoUrl(), u"http://q.example/news"_s);
    EXPECT_GE(progress.count(), 2);

    // Exactly two requests are made: the check page, then the description in the folder that page
    // named. A third would be a repeat or an early download.
    ASSERT_EQ(server.tsRequests.size(), 2);
    EXPECT_EQ(requestLine(0), "GET /softpad2.htm?transloom HTTP/1.1");
    EXPECT_EQ(requestLine(1), "GET /pad/transloom.xml HTTP/1.1");
    EXPECT_TRUE(server.tsRequests.at(0).contains("\r\nUser-Agent: Mozilla/3.0 (compatible)"));
    EXPECT_TRUE(server.tsRequests.at(0).contains(
        "\r\nAccept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"));
}

TEST_F(UpdateCheck, SameVersionIsTheLatest)
{
    // An equal remote version is not newer, so the size, the changes and the download button all
    // stay empty or off.
    serve(description("3.91"));
    ASSERT_TRUE(run(server.Url()));
    EXPECT_FALSE(check.NewerAvailable());
    EXPECT_TRUE(check.CheckDone());
    EXPECT_EQ(check.View().sVersion, u"You have the latest version."_s);
    EXPECT_TRUE(check.View().sSize.isEmpty());
    EXPECT_TRUE(check.View().sChanges.isEmpty());
    EXPECT_FALSE(check.View().bDownloadEnabled);
}

TEST_F(UpdateCheck, MajorUpgradeTakesTheMajorText)
{
    // The first field rises from 3 to 4, a major rise, so the paid upgrade text is chosen over the
    // free one.
    serve(description("4.0"));
    ASSERT_TRUE(run(server.Url()));
    EXPECT_TRUE(check.NewerAvailable());
    EXPECT_EQ(check.ChangeInfo(), u"Faster saving.\r\n\r\nPaid upgrade."_s);
}

TEST_F(UpdateCheck, FolderGivenAsPathBelongsToTheSite)
{
    // A folder given as a bare path is resolved against the site that served the page, then
    // lower-cased, so '/Pad' reaches the lower-case route on this same server.
    server.Route("/softpad2.htm?transloom", {200, padPage("/Pad")});
    server.Route("/pad/transloom.xml", {200, description("3.92")});
    ASSERT_TRUE(run(server.Url()));
    EXPECT_TRUE(check.NewerAvailable());
}

// One way the check can fail, paired with the status line it must end with.
struct TFailureRow
{
    // Row label, which PrintTo prints instead of the row's contents.
    const char *name;
    QByteArray sFirst;  // body of the check page; null: 404
    QByteArray sSecond; // body of the description file; null: 404
    // Text expected in the view's version line once the check has ended.
    QString sExpected;
};

void PrintTo(const TFailureRow &row, std::ostream *os)
{
    *os << row.name;
}

class UpdateCheckFailure : public UpdateCheck, public ::testing::WithParamInterface<TFailureRow>
{
};

TEST_P(UpdateCheckFailure, EndsInItsStatusText)
{
    const TFailureRow &row = GetParam();
    if (!row.sFirst.isNull()) {
        // Each 'SITE' in the page body is replaced by the running server's address, so a folder
        // such as SITE/pad points back at this server.
        const QByteArray first = QByteArray(row.sFirst).replace("SITE", server.Url().toUtf8());
        server.Route("/softpad2.htm?transloom", {200, first});
    }
    // Only a non-null body gets a route; a null one leaves the path unrouted, so the server
    // answers 404.
    if (!row.sSecond.isNull())
        server.Route("/pad/transloom.xml", {200, row.sSecond});
    // Every failure still ends in finished, so run succeeds and the outcome is read from the view.
    ASSERT_TRUE(run(server.Url()));
    EXPECT_EQ(check.View().sVersion, row.sExpected);
    EXPECT_FALSE(check.Checking());
    EXPECT_FALSE(check.NewerAvailable());
    EXPECT_FALSE(check.View().bDownloadEnabled);
}

// A folder that is missing or not a web address gives 'no address'. XML that does not parse gives
// 'error'. A description without a version gives 'no version info'. A 404 at either step, or an
// empty check page served with status 200, gives 'Unable to check for updates'.
INSTANTIATE_TEST_SUITE_P(
    Rows, UpdateCheckFailure,
    ::testing::Values(TFailureRow{"missing_folder_attribute",
                                  "<html><body><pad/></body></html>",
                                  {},
                                  u"Update check failed - no address"_s},
                      TFailureRow{"folder_not_a_web_address",
                                  R"(<html><body><pad folder="file:///etc"/></body></html>)",
                                  {},
                                  u"Update check failed - no address"_s},
                      TFailureRow{"missing_version", padPage("SITE/pad"), description(QByteArray()),
                                  u"Update check failed - no version info"_s},
                      TFailureRow{"malformed_check_page",
                                  "<html><body><pad folder='x'></html>",
                                  {},
                                  u"Update check error"_s},
                      TFailureRow{"malformed_description", padPage("SITE/pad"),
                                  "<XML_DIZ_INFO><Program_Info>", u"Update check error"_s},
                      TFailureRow{"check_page_not_found", {}, {}, u"Unable to check for updates"_s},
                      TFailureRow{"description_not_found",
                                  padPage("SITE/pad"),
                                  {},
                                  u"Unable to check for updates"_s},
                      TFailureRow{"empty_check_page", "", {}, u"Unable to check for updates"_s}),
    tltest::TRowName());

// The hops are: check page to /r1 (1), /r1 to /r2 (2), /r2 to /r3 (3), /r3 to /r4 (4), then an
// absolute 301 from /r4 to /r5 (5). So five redirects lead to the page, and absolute targets are
// followed like relative ones.
TEST_F(UpdateCheck, FollowsUpToFiveRedirects)
{
    serve(description("3.92"));
    server.Route("/softpad2.htm?transloom", {302, {}, "/r1"});
    for (int i = 1; i <= 3; ++i)
        server.Route("/r" + QByteArray::number(i), {302, {}, "/r" + QByteArray::number(i + 1)});
    server.Route("/r4", {301, {}, server.Url(u"/r5"_s).toUtf8()});
    server.Route("/r5", {200, padPage(server.Url(u"/pad"_s).toUtf8())});
    ASSERT_TRUE(run(server.Url()));
    EXPECT_TRUE(check.NewerAvailable()) << check.View().sVersion.toStdString();
    // Seven distinct paths: the check page, /r1 to /r5, and the description.
    EXPECT_EQ(requestedPaths().size(), 7);
}

// Here /r5 would send the sixth redirect, to /r6. That redirect is not followed, and the check
// ends as unreachable.
TEST_F(UpdateCheck, SixRedirectsAreTooMany)
{
    serve(description("3.92"));
    server.Route("/softpad2.htm?transloom", {302, {}, "/r1"});
    for (int i = 1; i <= 6; ++i)
        server.Route("/r" + QByteArray::number(i), {302, {}, "/r" + QByteArray::number(i + 1)});
    server.Route("/r7", {200, padPage(server.Url(u"/pad"_s).toUtf8())});
    ASSERT_TRUE(run(server.Url()));
    EXPECT_EQ(check.View().sVersion, u"Unable to check for updates"_s);
    // Six paths: the check page and /r1 to /r5.
    EXPECT_EQ(requestedPaths().size(), 6);
    EXPECT_FALSE(requestedPaths().contains("/r6"));
}

TEST_F(UpdateCheck, RefusedConnectionIsAConnectionError)
{
    // Listening on port 0 takes a free port, and closing it at once leaves that port with no
    // listener, so the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    ASSERT_TRUE(run(u"http://127.0.0.1:"_s + QString::number(port)));
    EXPECT_EQ(check.View().sVersion, u"Check for updates - Connection Error"_s);
    EXPECT_FALSE(check.Checking());
}

TEST_F(UpdateCheck, SecondCheckWhileOneRunsIsRefusedAndCancelEndsIt)
{
    // The page is padded past the pad element, and the route's last value holds the body back
    // after 10 bytes, so the check cannot finish on its own.
    server.Route("/softpad2.htm?transloom", {200, padPage("/pad") + QByteArray(1000, ' '), {}, 10});
    QSignalSpy progress(&check, &TUpdateCheck::progress);
    QSignalSpy refused(&check, &TUpdateCheck::refused);
    QSignalSpy done(&check, &TUpdateCheck::finished);
    ASSERT_TRUE(check.StartCheck(server.Url(), u"Transloom"_s, u"3.91"_s));
    // Headers and the first bytes arrive; the rest never comes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return check.View().sVersion.endsWith(u".."_s); }, 10000));
    EXPECT_EQ(check.StatusText(), u"Connected"_s);

    // A second start while one runs returns false and emits refused with 'busy'. The first check
    // keeps running.
    EXPECT_FALSE(check.StartCheck(server.Url(), u"Transloom"_s, u"3.91"_s));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), u"busy"_s);
    EXPECT_TRUE(check.Checking());

    check.Cancel();
    // Cancel may emit finished before it returns, so a count already at 1 is accepted before
    // waiting.
    ASSERT_TRUE(done.count() == 1 || done.wait(10000));
    EXPECT_FALSE(check.Checking());
    // A cancelled check shows the same text as a server that could not be reached.
    EXPECT_EQ(check.View().sVersion, u"Unable to check for updates"_s);
    // Only one request reached the server; the refused start sent nothing.
    EXPECT_EQ(server.tsRequests.size(), 1);
}

TEST_F(UpdateCheck, SilentServerEndsTheCheckSoALaterOneCanRun)
{
    server.Route("/softpad2.htm?transloom", {200, padPage("/pad") + QByteArray(1000, ' '), {}, 10});
    // A 300 ms transfer timeout ends the held-back response. The second run, after serve re-routes
    // the page to a complete one, shows the check object can start again.
    check.SetTransferTimeout(300);
    ASSERT_TRUE(run(server.Url()));
    EXPECT_FALSE(check.Checking());
    EXPECT_EQ(check.View().sVersion, u"Unable to check for updates"_s);
    serve(description("3.92"));
    ASSERT_TRUE(run(server.Url()));
    EXPECT_TRUE(check.NewerAvailable());
}

TEST_F(UpdateCheck, HttpsSiteIsAskedOverTls)
{
    // The true argument makes a TLS server, and its Url gives the https site.
    THttpTestServer tls(true);
    tls.Route("/softpad2.htm?transloom", {200, padPage(tls.Url(u"/pad"_s).toUtf8())});
    tls.Route("/pad/transloom.xml", {200, description("3.92")});
    // Without this client configuration the server's certificate is rejected, as the next test
    // shows.
    check.SetSslConfiguration(THttpTestServer::TrustingClientConfiguration());
    ASSERT_TRUE(run(tls.Url()));
    EXPECT_TRUE(check.NewerAvailable()) << check.View().sVersion.toStdString();
    // Both requests, the page and the description, went to the TLS server.
    EXPECT_EQ(pathsOf(tls).size(), 2);
}

TEST_F(UpdateCheck, UntrustedCertificateIsAConnectionError)
{
    THttpTestServer tls(true);
    tls.Route("/softpad2.htm?transloom", {200, padPage(tls.Url(u"/pad"_s).toUtf8())});
    // No SSL configuration is set, so the handshake fails and no request head ever reaches the
    // server.
    ASSERT_TRUE(run(tls.Url()));
    EXPECT_EQ(check.View().sVersion, u"Check for updates - Connection Error"_s);
    EXPECT_TRUE(tls.tsRequests.isEmpty());
}

TEST_F(UpdateCheck, RedirectFromHttpsToPlainHttpIsNotFollowed)
{
    THttpTestServer tls(true);
    serve(description("3.92"));
    // The TLS page redirects to the same path on the plain server. Because a step down from TLS is
    // not followed, the plain server records no request.
    tls.Route("/softpad2.htm?transloom",
              {302, {}, server.Url(u"/softpad2.htm?transloom"_s).toUtf8()});
    check.SetSslConfiguration(THttpTestServer::TrustingClientConfiguration());
    ASSERT_TRUE(run(tls.Url()));
    EXPECT_EQ(check.View().sVersion, u"Unable to check for updates"_s);
    EXPECT_TRUE(server.tsRequests.isEmpty());
}

// --- Download -----------------------------------------------------------------------------------

class UpdateDownload : public UpdateCheck
{
protected:
    // Runs a check that finds 3.92 with a download address on this server, then sets target to the
    // proposed name inside the temporary folder. stallAfter becomes the route's hold-back count,
    // and -1 sends the whole body. Only a null sizeBytes writes the installer's real length into
    // the description; any other value, the empty default included, is written as given.
    void findNewer(qsizetype stallAfter = -1, const QByteArray &sizeBytes = "")
    {
        // 40000 filler bytes plus a three-byte tail, 40003 in all, so a cut-off file cannot equal
        // the served one.
        installer = QByteArray(40000, 'x') + "end";
        serve(description("3.92", server.Url(u"/files/Transloom-3.92.run"_s).toUtf8(),
                          "http://q.example/news",
                          sizeBytes.isNull() ? QByteArray::number(installer.size()) : sizeBytes));
        server.Route("/files/Transloom-3.92.run", {200, installer, {}, stallAfter});
        ASSERT_TRUE(run(server.Url()));
        ASSERT_TRUE(check.NewerAvailable());
        target = dir.filePath(check.ProposedFileName());
    }

    bool download()
    {
        QSignalSpy done(&check, &TUpdateCheck::finished);
        // Fails at once when StartDownload refuses; otherwise it waits up to 20 seconds for
        // finished.
        return check.StartDownload(target) && done.wait(20000);
    }

    QStringList folderEntries() const
    {
        // Hidden and system entries are listed too, so a leftover partial or temporary file is
        // caught.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QByteArray installer;
    QString target;
};

TEST_F(UpdateDownload, SavesTheInstallerWithoutMakingItExecutable)
{
    // A null size puts the real 40003 bytes into the description, and nothing is held back.
    findNewer(-1, QByteArray());
    EXPECT_EQ(check.ProposedFileName(), u"Transloom-3.92.run"_s);
    EXPECT_EQ(check.DownloadDialogTitle(), u"Download Transloom Installer..."_s);
    // A file of that name that was executable must not pass that on to the download.
    writeFile(target, "#!/bin/sh\n");
    // An executable file already sits at the target. The download must replace its contents and
    // must not keep its execute bits.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner);

    ASSERT_TRUE(download());
    EXPECT_EQ(check.View().sVersion, u"Download Complete"_s);
    EXPECT_EQ(check.View().sCloseCaption, u"Close"_s);
    // Progress and its maximum both end at 40003, the installer's size.
    EXPECT_EQ(check.View().iProgress, installer.size());
    EXPECT_EQ(check.View().iProgressMax, installer.size());
    EXPECT_EQ(check.DownloadedFile(), target);
    EXPECT_EQ(readFile(target), installer);
    const QFileDevice::Permissions exec = QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                          QFileDevice::ExeOther | QFileDevice::ExeUser;
    EXPECT_FALSE(QFile::permissions(target) & exec);
    // Only the installer is in the folder, with no temporary file left beside it.
    EXPECT_EQ(folderEntries(), QStringList{u"Transloom-3.92.run"_s});
    // Request 2 is the third one: it comes after the check page and the description.
    EXPECT_EQ(server.tsRequests.value(2).split('\r').value(0),
              "GET /files/Transloom-3.92.run HTTP/1.1");
}

TEST_F(UpdateDownload, ShowsProgressElapsedTimeAndRate)
{
    // The body is held after 1024 bytes, and the description's size is left empty.
    findNewer(1024, "");
    qint64 clock = 100000;
    // An injected millisecond clock makes elapsed time and rate exact. It stays at 100000 until
    // the test moves it.
    check.SetClock([&clock] { return clock; });
    QSignalSpy done(&check, &TUpdateCheck::finished);
    ASSERT_TRUE(check.StartDownload(target));
    EXPECT_TRUE(check.Downloading());
    EXPECT_TRUE(check.View().bDownloadPanelVisible);
    EXPECT_FALSE(check.View().bDownloadEnabled);
    EXPECT_FALSE(check.View().bChangesVisible);
    EXPECT_EQ(check.View().sVersion, u"Downloading Transloom 3.92 Installer..."_s);
    EXPECT_EQ(check.View().sTransferRate, u"Connecting"_s);

    ASSERT_TRUE(QTest::qWaitFor([&] { return check.View().iProgress == 1024; }, 10000));
    // The description gave no size: the response's length is the scale.
    EXPECT_EQ(check.View().iProgressMax, installer.size());
    EXPECT_EQ(check.View().sTransferRate, u"Connected"_s);
    // The clock has not moved since the start, so no time has elapsed.
    EXPECT_EQ(check.View().sElapsedTime, u"0:00"_s);

    // Advancing 6000 ms and sending 30 KB more gives 31744 bytes in 6 s. That is 31 KB / 6 = 5.17,
    // shown as 5 KB/sec, and 6000 ms shows as 0:06.
    clock += 6000;
    server.SendMore(installer.mid(1024, 30 * 1024));
    ASSERT_TRUE(QTest::qWaitFor([&] { return check.View().iProgress == 31 * 1024; }, 10000));
    EXPECT_EQ(check.View().sElapsedTime, u"0:06"_s);
    EXPECT_EQ(check.View().sTransferRate, u"5 KB/sec"_s);

    // The rest, from byte 31744 to the end, lets the download finish.
    server.SendMore(installer.mid(31 * 1024));
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(check.View().sVersion, u"Download Complete"_s);
    EXPECT_EQ(readFile(target), installer);
}

TEST_F(UpdateDownload, CancelRemovesThePartialFile)
{
    // The body is held after 5000 bytes, so the download is still running when it is cancelled.
    findNewer(5000);
    QSignalSpy done(&check, &TUpdateCheck::finished);
    ASSERT_TRUE(check.StartDownload(target));
    ASSERT_TRUE(QTest::qWaitFor([&] { return check.View().iProgress > 0; }, 10000));
    EXPECT_FALSE(check.StartDownload(target)) << "a second download while one runs";

    check.Cancel();
    // Cancel may emit finished before it returns, so a count already at 1 is accepted before
    // waiting.
    ASSERT_TRUE(done.count() == 1 || done.wait(10000));
    EXPECT_EQ(check.View().sVersion, u"Download Cancelled"_s);
    EXPECT_EQ(check.View().sChanges, u"The incomplete download was removed."_s);
    EXPECT_TRUE(check.View().bChangesVisible);
    EXPECT_FALSE(check.Checking());
    EXPECT_FALSE(check.Downloading());
    // Nothing is left in the folder: the partial file is deleted, not just closed.
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(u", "_s).toStdString();
}

TEST_F(UpdateDownload, FailedDownloadKeepsTheFileItWouldHaveReplaced)
{
    findNewer();
    // Re-routing after the check leaves the check intact and makes only the download fail, with
    // 404.
    server.Route("/files/Transloom-3.92.run", {404, "gone"});
    // A file already at the target must survive the failed download untouched.
    writeFile(target, "previous");
    ASSERT_TRUE(download());
    EXPECT_EQ(check.View().sVersion, u"Download Cancelled"_s);
    EXPECT_EQ(readFile(target), "previous");
    EXPECT_EQ(folderEntries(), QStringList{u"Transloom-3.92.run"_s});
    EXPECT_TRUE(check.View().bDownloadEnabled) << "the user may try again";
}

TEST_F(UpdateDownload, UnwritableTargetIsReported)
{
    findNewer();
    // The folders on this path do not exist, so the file cannot be opened and StartDownload fails
    // before any request.
    const QString unwritable = dir.filePath(u"no/such/folder/setup.run"_s);
    EXPECT_FALSE(check.StartDownload(unwritable));
    EXPECT_TRUE(check.View().sVersion.startsWith(u"Could not save "_s));
    EXPECT_FALSE(check.Checking());
    // Still two paths: no download request was sent.
    EXPECT_EQ(requestedPaths().size(), 2);
}

TEST_F(UpdateDownload, OnlyWebAddressesAreDownloadedOrOffered)
{
    // Both the download address and the more-info address use the file scheme.
    serve(description("3.92", "file:///etc/passwd", "file:///etc/hosts"));
    ASSERT_TRUE(run(server.Url()));
    ASSERT_TRUE(check.NewerAvailable());
    // With neither address a web address, the details stay hidden even though the version is
    // newer.
    EXPECT_FALSE(check.View().bDetailsVisible);
    // The name is still taken from the last part of the address.
    EXPECT_EQ(check.ProposedFileName(), u"passwd"_s);
    // The download is refused, and no file is created at the target.
    EXPECT_FALSE(check.StartDownload(dir.filePath(u"passwd"_s)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"passwd"_s)));
}

} // namespace
