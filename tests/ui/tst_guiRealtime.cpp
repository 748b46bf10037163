// The live browser view in the real window, headless: the web engine shows the page's live copy,
// highlights the open row's sentence, opens the row of a sentence clicked in the page, refreshes
// once when an edited row is left, and keeps every request off the network while offline.
// Each case starts the web engine once; the waits are generous because its start is slow on a
// busy machine, and bounded.

#include "googletest.h"
#include "uiTestUtil.h"

#include "clsDocumentSession.h"
#include "clsRealtimeBrowser.h"
#include "clsRealtimeView.h"
#include "clsSegmentEditor.h"
#include "clsStringGrid.h"
#include "clsTargetEditor.h"
#include "guiMain.h"
#include "guiOptions.h"
#include "guiOptionsWiring.h"
#include "optionsTestUtil.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using uitest::TRunningProgram;

namespace {

constexpr int engineWait = 60000;

// Runs a query in the view's own script world and waits for its answer.
QVariant query(tl::TRealtimeView &view, const QString &script)
{
    auto answer = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    view.runQuery(script, [answer](const QVariant &v) { *answer = {true, v}; });
    EXPECT_TRUE(uitest::waitFor([answer] { return answer->first; }, engineWait)) << "no answer";
    return answer->second;
}

QJsonObject rectOf(tl::TRealtimeView &view, const QString &id)
{
    const QString json = query(view, u"JSON.stringify(document.getElementById('"_s + id +
                                         u"').getBoundingClientRect())"_s)
                             .toString();
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// The running program with the live view on, showing `page` once its copy has loaded.
class LiveView : public ::testing::Test
{
protected:
    void start(const QString &page)
    {
        run = std::make_unique<TRunningProgram>(false, QStringList{page},
                                                QList<QMessageBox::StandardButton>{}, true);
        ASSERT_TRUE(browser().view().hasEngine());
        ASSERT_TRUE(waitLoaded());
    }
    bool waitLoaded()
    {
        tl::TRealtimeBrowser &b = browser();
        return uitest::waitFor(
            [&b] {
                return b.view().isShowingPreview() && b.view().isPageLoaded() &&
                       !b.view().isLoading() && !b.isBusy();
            },
            engineWait);
    }
    // Waits until the highlight asked for has reached the page.
    bool waitHighlighted(const QString &id)
    {
        tl::TRealtimeView &v = browser().view();
        return uitest::waitFor(
            [this, &v, id] {
                return v.highlightedId() == id &&
                       query(v, u"(function(){var e=document.getElementById('"_s + id +
                                    u"');return e?e.style.backgroundColor:'';})()"_s)
                               .toString() == u"rgb(255, 255, 0)"_s;
            },
            engineWait);
    }
    tl::TfrmMain &main() { return run->main(); }
    tl::TRealtimeBrowser &browser() { return main().realtimeBrowser(); }
    tl::TRealtimeView &view() { return browser().view(); }
    tl::TSegmentEditor &editor() { return main().segmentEditor(); }
    QString write(const QString &name, const QByteArray &bytes)
    {
        return uitest::writeFile(pages.filePath(name), bytes);
    }

    QTemporaryDir pages;
    std::unique_ptr<TRunningProgram> run;
};

TEST_F(LiveView, HighlightsTheOpenSentenceInTheMiddleAndSavesAScreenshot)
{
    QStringList paragraphs;
    for (int i = 1; i <= 60; ++i)
        paragraphs << u"Sentence number %1 of the page."_s.arg(i);
    paragraphs
        << u"<span style=\"margin-left:3000px;white-space:nowrap\">Far to the right.</span>"_s;
    start(write(u"long.htm"_s, uitest::pageOf(paragraphs)));

    // The copy is the live one: spans, and the page's folder as its base.
    // (The writer breaks long lines at spaces, which the browser reads as one.)
    const QByteArray copy = uitest::readFile(main().session().realtimeFile()).simplified();
    EXPECT_TRUE(copy.contains("<span id=\"tl")) << copy.left(400).constData();
    EXPECT_TRUE(
        copy.contains(QByteArray("<base href=\"" + QUrl::fromLocalFile(pages.path()).toEncoded())));

    const int row = uitest::rowOf(editor(), u"Sentence number 30 "_s);
    ASSERT_GT(row, 0);
    editor().gotoRow(row);
    const QString id = view().highlightedId();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(waitHighlighted(id));
    const QString style = query(view(), u"(function(){var s=getComputedStyle(document."_s
                                        u"getElementById('"_s +
                                            id + u"'));return s.backgroundColor+'/'+s.color;})()"_s)
                              .toString();
    EXPECT_EQ(style, u"rgb(255, 255, 0)/rgb(0, 0, 0)"_s);
    EXPECT_NE(query(view(), u"document.getElementById('"_s + id + u"').textContent"_s).toString(),
              QString());

    // In the middle of the view: its top within a line of the middle.
    const QJsonObject rect = rectOf(view(), id);
    const double middle = query(view(), u"window.innerHeight/2"_s).toDouble();
    EXPECT_NEAR(rect.value(u"top"_s).toDouble(), middle, 30.0);

    // However narrow the view, the page is laid out at least 400 pixels wide.
    EXPECT_EQ(query(view(), u"getComputedStyle(document.documentElement).minWidth"_s).toString(),
              u"400px"_s);

    // The sentence before gets its own colours back.
    editor().gotoRow(row + 1);
    ASSERT_TRUE(waitHighlighted(view().highlightedId()));
    EXPECT_EQ(query(view(), u"document.getElementById('"_s + id + u"').style.backgroundColor"_s)
                  .toString(),
              QString());

    // A sentence beyond the right edge: the page scrolls sideways to it.
    const int far = uitest::rowOf(editor(), u"Far to the right."_s);
    ASSERT_GT(far, 0);
    editor().gotoRow(far);
    const QString farId = view().highlightedId();
    ASSERT_TRUE(waitHighlighted(farId));
    const QJsonObject farRect = rectOf(view(), farId);
    EXPECT_GT(query(view(), u"window.scrollX"_s).toDouble(), 0.0);
    EXPECT_GE(farRect.value(u"left"_s).toDouble(), 0.0);
    EXPECT_LE(farRect.value(u"right"_s).toDouble(),
              query(view(), u"window.innerWidth"_s).toDouble());
    editor().gotoRow(row + 1);
    ASSERT_TRUE(waitHighlighted(view().highlightedId()));
    EXPECT_EQ(query(view(), u"window.scrollX"_s).toDouble(), 0.0);

    const QString folder = tltest::buildDir().isEmpty() ? QDir::tempPath() : tltest::buildDir();
    QTest::qWait(300);
    EXPECT_TRUE(main().grab().save(folder + u"/transloom-realtime.png"_s));
}

TEST_F(LiveView, EditedRowRefreshesThePageOnceWhenLeft)
{
    start(write(u"edit.htm"_s, uitest::pageOf({u"Good morning."_s, u"Good evening."_s})));
    int refreshes = 0;
    QObject::connect(&browser(), &tl::TRealtimeBrowser::refreshed, [&refreshes] { ++refreshes; });
    const QString before = QString::fromUtf8(uitest::readFile(main().session().realtimeFile()));

    editor().gotoRow(uitest::rowOf(editor(), u"Good morning."_s));
    auto *inplace = uitest::child<tl::TTargetEditor>(main(), u"xmemInplace"_s);
    inplace->setFocus();
    QTest::keyClick(inplace, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(inplace, u"Guten Morgen & <Tag>."_s);
    QTest::qWait(200);
    EXPECT_EQ(refreshes, 0) << "typing does not wait for the browser";
    EXPECT_EQ(QString::fromUtf8(uitest::readFile(main().session().realtimeFile())), before);

    QTest::keyClick(inplace, Qt::Key_Return);
    ASSERT_TRUE(uitest::waitFor([&refreshes] { return refreshes >= 1; }, engineWait));
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(editor().currentRow(), uitest::rowOf(editor(), u"Good evening."_s));
    const int morning = uitest::rowOf(editor(), u"Good morning."_s);
    const QString firstId =
        u"tl"_s + QString::number(main().session().document().GetSegId(morning - 1, 0)) + u"_0"_s;
    EXPECT_EQ(
        query(view(), u"document.getElementById('"_s + firstId + u"').textContent"_s).toString(),
        u"Guten Morgen & <Tag>."_s);
    // The copy on disk has it too, for the next load; the page itself is untouched.
    EXPECT_TRUE(uitest::readFile(main().session().realtimeFile())
                    .simplified()
                    .contains("Guten Morgen &amp; &lt;Tag&gt;."));
    EXPECT_FALSE(uitest::readFile(main().session().pagePath()).simplified().contains("Guten"));
    EXPECT_TRUE(main().session().isModified());

    // Leaving a row without an edit refreshes nothing.
    QTest::keyClick(inplace, Qt::Key_Return, Qt::ShiftModifier);
    QTest::qWait(300);
    EXPECT_EQ(refreshes, 1);
}

// Opening a page shows the table before the live view writes its copy of the page: on a large
// page the copy takes as long as the opening itself, and the rows must not wait for it.
TEST_F(LiveView, TheTableIsPaintedBeforeTheLiveCopyIsWritten)
{
    start(write(u"first.htm"_s, uitest::pageOf({u"Good morning."_s, u"Good evening."_s})));
    QStringList paragraphs;
    for (int i = 1; i <= 7; ++i)
        paragraphs << u"Second page sentence %1."_s.arg(i);
    const QString second = write(u"second.htm"_s, uitest::pageOf(paragraphs));

    // For each paint of the table: its rows, and whether the copy held the new page by then.
    auto *grid = uitest::child<tl::TStringGrid>(main(), u"stGrid"_s);
    QList<std::pair<int, bool>> paints;
    const QString copy = main().session().realtimeFile();
    class TPaintWatch : public QObject
    {
    public:
        std::function<void()> onPaint;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                onPaint();
            return QObject::eventFilter(watched, event);
        }
    } watch;
    watch.onPaint = [&] {
        paints << std::pair(grid->RowCount(),
                            uitest::readFile(copy).contains("Second page sentence"));
    };
    grid->viewport()->installEventFilter(&watch);
    main().OpenDocument(second);
    grid->viewport()->removeEventFilter(&watch);

    ASSERT_TRUE(waitLoaded());
    ASSERT_EQ(main().session().realtimeFile(), copy);
    ASSERT_TRUE(uitest::readFile(copy).contains("Second page sentence"));
    const auto first = std::find_if(paints.cbegin(), paints.cend(), [grid](const auto &paint) {
        return paint.first == grid->RowCount();
    });
    ASSERT_NE(first, paints.cend()) << "the table was not painted while the page opened";
    EXPECT_FALSE(first->second) << "the live copy was written before the table was painted";
}

// The writings of the copy the live view asked for, held until the test lets each one run and
// end: what happens while a copy is being written is then the test's to choose.
class THeldWritings
{
public:
    explicit THeldWritings(tl::TRealtimeBrowser &browser) : live(browser)
    {
        live.setCopyRunner([this](std::function<void()> write, std::function<void()> written) {
            held.append({std::move(write), std::move(written)});
        });
    }
    ~THeldWritings() { live.setCopyRunner({}); }
    THeldWritings(const THeldWritings &) = delete;
    THeldWritings &operator=(const THeldWritings &) = delete;
    int count() const { return int(held.size()); }
    // The first writing held: written, then ended on the window's thread.
    void release()
    {
        write();
        end();
    }
    void write() { held.first().first(); }
    void end() { held.takeFirst().second(); }

private:
    tl::TRealtimeBrowser &live;
    QList<std::pair<std::function<void()>, std::function<void()>>> held;
};

// The text of a row's first span in the page shown.
QString spanText(tl::TRealtimeView &view, const tl::TTransDoc &doc, int row)
{
    const QString id = u"tl"_s + QString::number(doc.GetSegId(row - 1, 0)) + u"_0"_s;
    return query(view, u"(function(){var e=document.getElementById('"_s + id +
                           u"');return e?e.textContent:'';})()"_s)
        .toString();
}

// The window takes keys while the copy is written: edits made meanwhile are not in that copy
// but reach the page with the next refresh, which follows once the copy is shown.
TEST_F(LiveView, EditsMadeWhileTheCopyIsWrittenReachTheNextRefresh)
{
    start(write(u"three.htm"_s,
                uitest::pageOf({u"Good morning."_s, u"Good evening."_s, u"Good night."_s})));
    THeldWritings writings(browser());
    const int morning = uitest::rowOf(editor(), u"Good morning."_s);
    const int evening = uitest::rowOf(editor(), u"Good evening."_s);
    const QString copy = main().session().realtimeFile();

    editor().gotoRow(morning);
    editor().typeText(u"Guten Morgen. "_s);
    main().RefreshRealtime();
    ASSERT_EQ(writings.count(), 1);
    EXPECT_TRUE(browser().isWriting());
    EXPECT_TRUE(browser().isBusy());

    // Meanwhile the translator goes on: another row typed and left.
    editor().gotoRow(evening);
    editor().typeText(u"Guten Abend. "_s);
    editor().gotoRow(morning);
    EXPECT_EQ(writings.count(), 1) << "one copy at a time";

    writings.release();
    EXPECT_FALSE(browser().isWriting());
    const QByteArray first = uitest::readFile(copy).simplified();
    EXPECT_TRUE(first.contains("Guten Morgen.")) << "the copy holds the edits made before it";
    EXPECT_FALSE(first.contains("Guten Abend.")) << "and not those made after its snapshot";

    // Once the copy is shown the next refresh asks for its own copy.
    ASSERT_TRUE(uitest::waitFor([&writings] { return writings.count() == 1; }, engineWait));
    writings.release();
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(uitest::readFile(copy).simplified().contains("Guten Abend."));
    EXPECT_TRUE(uitest::readFile(copy).simplified().contains("Guten Morgen."));
    const tl::TTransDoc &doc = main().session().document();
    EXPECT_TRUE(uitest::waitFor(
        [&] { return spanText(view(), doc, evening).startsWith(u"Guten Abend."_s); }, engineWait))
        << spanText(view(), doc, evening).toStdString();
    EXPECT_TRUE(spanText(view(), doc, morning).startsWith(u"Guten Morgen."_s));
    EXPECT_EQ(writings.count(), 0);
}

// Another page opened while the copy of the last one is written, before or after the writer
// put it in place: no copy of the closed page is left or shown, and the new page's copy follows.
TEST_F(LiveView, OpeningAnotherPageWhileTheCopyIsWrittenShowsTheNewPage)
{
    struct TCase
    {
        const char *name;
        bool bWrittenBeforeTheClose;
    };
    const TCase cases[] = {{"closed before the copy is written", false},
                           {"closed after it is written, before the window hears of it", true}};
    start(write(u"first.htm"_s, uitest::pageOf({u"First page sentence."_s})));
    THeldWritings writings(browser());
    const QString copy = main().session().realtimeFile();
    int n = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const QString next =
            write(u"next%1.htm"_s.arg(n), uitest::pageOf({u"Page %1 sentence."_s.arg(n)}));
        main().RefreshRealtime();
        ASSERT_EQ(writings.count(), 1);
        if (c.bWrittenBeforeTheClose)
            writings.write();
        main().OpenDocument(next);
        const int row = uitest::rowOf(editor(), u"Page %1 sentence."_s.arg(n));
        ASSERT_GT(row, 0);
        if (!c.bWrittenBeforeTheClose)
            writings.write();
        writings.end();
        EXPECT_FALSE(QFileInfo::exists(copy)) << "the closed page's copy is gone";
        // The new page's copy was asked for while the last one was written.
        ASSERT_EQ(writings.count(), 1);
        writings.release();
        ASSERT_TRUE(waitLoaded());
        const QByteArray shown = uitest::readFile(copy);
        EXPECT_TRUE(shown.contains(QByteArray(QByteArray("Page ") + QByteArray::number(n))));
        EXPECT_FALSE(shown.contains("First page sentence."));
        EXPECT_EQ(spanText(view(), main().session().document(), row),
                  u"Page %1 sentence."_s.arg(n));
        EXPECT_EQ(writings.count(), 0);
    }
}

// A copy that cannot be written says why in the status bar, as the document's own save of it
// would, and the next refresh writes it.
TEST_F(LiveView, ACopyThatCannotBeWrittenSaysWhyAndTheNextRefreshWritesIt)
{
    start(write(u"fail.htm"_s, uitest::pageOf({u"Good morning."_s})));
    const QString copy = main().session().realtimeFile();
    ASSERT_TRUE(QFile::remove(copy));
    // A folder where the copy goes: no file replaces it.
    ASSERT_TRUE(QDir().mkdir(copy));
    ASSERT_FALSE(main().session().save(copy, true));
    const QString expected = main().session().lastError();
    ASSERT_FALSE(expected.isEmpty());

    QSignalSpy failed(&browser(), &tl::TRealtimeBrowser::refreshFailed);
    editor().gotoRow(uitest::rowOf(editor(), u"Good morning."_s));
    editor().typeText(u"Guten Morgen. "_s);
    main().RefreshRealtime();
    ASSERT_TRUE(uitest::waitFor([&failed] { return failed.count() >= 1; }, engineWait));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().first().toString(), expected);
    EXPECT_EQ(uitest::child<QLabel>(main(), u"outPanel1"_s)->text(), expected);
    ASSERT_TRUE(uitest::waitFor([this] { return !browser().isBusy(); }, engineWait));

    ASSERT_TRUE(QDir().rmdir(copy));
    main().RefreshRealtime();
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(uitest::readFile(copy).simplified().contains("Guten Morgen."));
    EXPECT_EQ(failed.count(), 1);
}

TEST_F(LiveView, ClickInThePageOpensTheRowOfThatSentence)
{
    start(write(u"click.htm"_s, uitest::pageOf({u"The first paragraph stands alone."_s,
                                                u"Here is one sentence. Here is the second one."_s,
                                                u"Press <b>this part</b> firmly."_s})));
    const int second = uitest::rowOf(editor(), u"Here is the second one."_s);
    ASSERT_GT(second, 0);
    const int piece = main().session().document().GetSegId(second - 1, 0);
    const QString id = u"tl"_s + QString::number(piece) + u"_1"_s;
    ASSERT_EQ(editor().currentRow(), 1);

    QWidget *input = view().inputWidget();
    ASSERT_NE(input, nullptr);
    // Outside any sentence: nothing happens.
    const QJsonObject body = rectOf(view(), id);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(input->width() - 5, input->height() - 5));
    // On the second sentence of the paragraph.
    const QPoint point(
        int(body.value(u"left"_s).toDouble() + 5),
        int(body.value(u"top"_s).toDouble() + body.value(u"height"_s).toDouble() / 2));
    QSignalSpy clicked(&view(), &tl::TRealtimeView::spanClicked);
    QTest::mouseClick(input, Qt::LeftButton, {}, point);
    ASSERT_TRUE(uitest::waitFor([&clicked] { return clicked.count() >= 1; }, engineWait));
    EXPECT_EQ(clicked.count(), 1) << "the click beside the text named no sentence";
    EXPECT_EQ(clicked.first().first().toString(), id);
    EXPECT_EQ(editor().currentRow(), second);
    EXPECT_TRUE(waitHighlighted(id));
    // Over the sentence the pointer is a hand.
    EXPECT_EQ(query(view(), u"getComputedStyle(document.getElementById('"_s + id + u"')).cursor"_s)
                  .toString(),
              u"pointer"_s);

    // The bold part of a sentence across markup: its row opens with that part selected.
    const int press = uitest::rowOf(editor(), u"Press\tthis part\tfirmly."_s);
    ASSERT_GT(press, 0);
    const QString bold =
        u"tl"_s + QString::number(main().session().document().GetSegId(press - 1, 1)) + u"_0"_s;
    const QJsonObject boldRect = rectOf(view(), bold);
    QTest::mouseClick(input, Qt::LeftButton, {},
                      QPoint(int(boldRect.value(u"left"_s).toDouble() + 3),
                             int(boldRect.value(u"top"_s).toDouble() +
                                 boldRect.value(u"height"_s).toDouble() / 2)));
    ASSERT_TRUE(
        uitest::waitFor([this, press] { return editor().currentRow() == press; }, engineWait));
    EXPECT_EQ(editor().currentPart(), 1);
    EXPECT_EQ(editor().selectedTargetText(), u"this part"_s);
    EXPECT_TRUE(waitHighlighted(bold));
}

// An HTTP server on 127.0.0.1 that answers every request with a small picture and remembers the
// requests' first lines and user agents.
class TPictureServer : public QObject
{
public:
    TPictureServer()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request += socket->readAll();
                    if (!request.contains("\r\n\r\n"))
                        return;
                    requests << QString::fromLatin1(request.left(request.indexOf("\r\n")));
                    for (const QByteArray &line : request.split('\n'))
                        if (line.toLower().startsWith("user-agent:"))
                            agents << QString::fromLatin1(line.mid(11).trimmed());
                    request.clear();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                  QByteArray::number(png.size()) + "\r\nConnection: close\r\n\r\n" +
                                  png);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    quint16 port() const { return server.serverPort(); }
    QStringList requests;
    QStringList agents;

private:
    QTcpServer server;
    QByteArray png;
    QByteArray request;
};

// The translator tells the options that the page is in another character set: the page shown
// live follows at once, and again when Cancel puts the old one back.
TEST_F(LiveView, ANewSourceEncodingReachesThePageAndCancelTakesItBack)
{
    // "Privet." in Windows-1251 bytes, with no declaration: opened as Western.
    start(write(u"cyrillic.htm"_s, "<html><body>\r\n<p>\xCF\xF0\xE8\xE2\xE5\xF2.</p>\r\n"
                                   "</body></html>\r\n"));
    const QString id =
        u"tl"_s + QString::number(main().session().document().GetSegId(0, 0)) + u"_0"_s;
    auto shown = [this, id] {
        return query(view(), u"document.getElementById('"_s + id + u"').textContent"_s).toString();
    };
    const QString western = shown();
    ASSERT_NE(western, u"Привет."_s);

    auto *wiring = main().findChild<tl::TOptionsWiring *>();
    ASSERT_NE(wiring, nullptr);
    tl::TfrmOptions &dialog = wiring->options();
    bool cyrillicWhileOpen = false;
    // Typing "Cyr" picks the group; on a busy machine its keys may come further apart than the
    // pause that starts a new search.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(60000);
    optionstest::whenShown(&dialog, [&] {
        dialog.xcbxSrcGroup->setFocus();
        QTest::keyClicks(dialog.xcbxSrcGroup, u"Cyr"_s);
        cyrillicWhileOpen = uitest::waitFor([&] { return shown() == u"Привет."_s; }, engineWait);
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    wiring->showOptions(tl::TfrmOptions::pgEncoding);
    QApplication::setKeyboardInputInterval(interval);
    EXPECT_TRUE(cyrillicWhileOpen);
    EXPECT_TRUE(uitest::waitFor([&] { return shown() == western; }, engineWait));
}

TEST_F(LiveView, OfflineBlocksServerRequestsAndOnlineLetsThemThroughWithoutPageScripts)
{
    TPictureServer server;
    ASSERT_NE(server.port(), 0);
    const QByteArray picture =
        "<img id=\"pic\" src=\"http://127.0.0.1:" + QByteArray::number(server.port()) +
        "/pic.png\">"
        // The page's own script, which must not run in the view.
        "<p id=\"scripted\">Untouched.</p>"
        "<script>document.getElementById('scripted').textContent='changed';</script>";
    const QByteArray page = uitest::pageOf({u"A page with a picture."_s})
                                .replace("</body>", QByteArray(picture + "</body>"));
    start(write(u"picture.htm"_s, page));
    QAction *offline = uitest::action(main(), u"mnuOffline"_s);
    ASSERT_TRUE(offline->isChecked()) << "the view starts offline";
    EXPECT_TRUE(view().isOffline());
    EXPECT_GE(view().blockedRequests(), 1);
    EXPECT_TRUE(server.requests.isEmpty()) << server.requests.join(u' ').toStdString();
    EXPECT_EQ(query(view(), u"document.getElementById('pic').naturalWidth"_s).toInt(), 0);
    EXPECT_EQ(query(view(), u"document.getElementById('scripted').textContent"_s).toString(),
              u"Untouched."_s);

    offline->trigger();
    EXPECT_FALSE(offline->isChecked());
    EXPECT_FALSE(view().isOffline());
    // Switching the view off and on loads the copy again.
    uitest::action(main(), u"mnuStandardTable"_s)->trigger();
    EXPECT_FALSE(editor().realtimePanel()->isVisible());
    uitest::action(main(), u"mnuRealtime"_s)->trigger();
    EXPECT_TRUE(editor().realtimePanel()->isVisible());
    ASSERT_TRUE(uitest::waitFor([&server] { return !server.requests.isEmpty(); }, engineWait));
    EXPECT_EQ(server.requests.first(), u"GET /pic.png HTTP/1.1"_s);
    EXPECT_EQ(server.agents.value(0), u"Transloom"_s);
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(uitest::waitFor(
        [this] {
            return query(view(), u"document.getElementById('pic').naturalWidth"_s).toInt() == 4;
        },
        engineWait));
}

TEST_F(LiveView, SynchronisedScrollingBringsThePageToTheTablesPlace)
{
    QStringList paragraphs;
    for (int i = 1; i <= 150; ++i)
        paragraphs << u"Paragraph %1 tells one more thing."_s.arg(i);
    start(write(u"sync.htm"_s, uitest::pageOf(paragraphs)));
    const QString pageShare =
        u"window.scrollY/(document.documentElement.scrollHeight-window.innerHeight)"_s;
    auto *grid = uitest::child<tl::TStringGrid>(main(), u"stGrid"_s);
    auto *button = uitest::child<QPushButton>(main(), u"btnSync"_s);

    // Scrolled while the button is up, the page stays where it is.
    grid->SetTopRow(60);
    QTest::qWait(300);
    EXPECT_EQ(query(view(), u"window.scrollY"_s).toDouble(), 0.0);

    // Pressing it down brings the page at once to the table's share of its rows, which counts
    // the rows the grid shows rather than its whole length.
    const double expected = tl::TRealtimeView::syncShare(editor().topRow(), editor().rowCount(),
                                                         editor().visibleRowCount());
    ASSERT_GT(editor().visibleRowCount(), 3);
    ASSERT_GT(expected, 0.3);
    button->click();
    EXPECT_TRUE(uitest::waitFor(
        [&] { return std::abs(query(view(), pageShare).toDouble() - expected) < 0.01; },
        engineWait))
        << query(view(), pageShare).toDouble() << " instead of " << expected;

    // Then every move of the table follows, to the bottom.
    grid->SetTopRow(editor().rowCount());
    EXPECT_TRUE(
        uitest::waitFor([&] { return query(view(), pageShare).toDouble() > 0.99; }, engineWait))
        << query(view(), pageShare).toDouble();

    // Up again, the two scroll on their own.
    button->click();
    grid->SetTopRow(1);
    QTest::qWait(300);
    EXPECT_GT(query(view(), pageShare).toDouble(), 0.99);
}

TEST(LiveViewStart, ShowsTheWelcomePageWithoutADocument)
{
    TRunningProgram run(false, {}, {}, true);
    tl::TfrmMain &m = run.main();
    ASSERT_TRUE(m.realtimeBrowser().view().hasEngine());
    EXPECT_TRUE(uitest::action(m, u"mnuRealtime"_s)->isChecked());
    EXPECT_TRUE(m.segmentEditor().realtimePanel()->isVisible());
    tl::TRealtimeView &view = m.realtimeBrowser().view();
    EXPECT_EQ(view.shownFile(), run.exeDir.path() + u"/help/welcome.htm"_s);
    EXPECT_FALSE(view.isShowingPreview());

    // Ctrl+T and Ctrl+R: the table editor's boxes, then the page again.
    QTest::keyClick(&m, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(uitest::action(m, u"mnuStandardTable"_s)->isChecked());
    EXPECT_FALSE(m.segmentEditor().realtimePanel()->isVisible());
    QTest::keyClick(&m, Qt::Key_R, Qt::ControlModifier);
    QWidget *panel = m.segmentEditor().realtimePanel();
    EXPECT_TRUE(panel->isVisible());
    // The page covers the boxes whole, at any size: no edge of them shows beside it.
    EXPECT_EQ(panel->geometry(), panel->parentWidget()->rect());
    m.resize(m.size() + QSize(37, 23));
    EXPECT_TRUE(uitest::waitFor([panel] {
        return panel->geometry() == panel->parentWidget()->rect() &&
               panel->parentWidget()->width() > 0;
    }));
}

TEST(LiveViewStart, StandardStartLeavesTheEngineAloneAndTheCaptionsFollowTheLanguage)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    EXPECT_TRUE(uitest::action(m, u"mnuStandardTable"_s)->isChecked());
    EXPECT_TRUE(uitest::action(m, u"mnuOffline"_s)->isChecked());
    EXPECT_FALSE(m.segmentEditor().realtimePanel()->isVisible());
    EXPECT_FALSE(m.realtimeBrowser().view().hasEngine());
    // Edits and refreshes while the view is off start nothing.
    m.RefreshRealtime();
    EXPECT_FALSE(m.realtimeBrowser().view().hasEngine());

    uitest::clickLanguage(m, u"Deutsch"_s);
    EXPECT_EQ(uitest::child<QPushButton>(m, u"btnSync"_s)->text(), u"Mit der Tabelle blättern"_s);
    uitest::clickLanguage(m, u"Fran"_s);
    EXPECT_EQ(uitest::child<QPushButton>(m, u"btnSync"_s)->text(), u"Défiler avec le tableau"_s);
    EXPECT_EQ(uitest::action(m, u"mnuRealtime"_s)->text(), u"&Navigateur en temps réel"_s);
}

} // namespace
