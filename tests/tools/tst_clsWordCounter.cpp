#include "googletest.h"

#include "clsWordCounter.h"
#include "toolsTestMonitor.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using tl::TWordCount;
using tl::TWordCounter;

namespace {

using WordCounter = tltest::TScratchFolder;

TEST_F(WordCounter, FilesBelowAFolderAreTheTranslatableOnesInPathOrder)
{
    const QString b = write(QStringLiteral("site/sub/b.HTML"), "<p>x</p>");
    const QString a = write(QStringLiteral("site/a.htm"), "<p>x</p>");
    const QString c = write(QStringLiteral("site/c.csv"), "a,b\r\n");
    write(QStringLiteral("site/notes.txt"), "x");
    write(QStringLiteral("site/x.cs"), "x");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("site/fifo.htm"))).constData(), 0600),
              0);
    EXPECT_EQ(TWordCounter::filesBelow(path(QStringLiteral("site"))), (QStringList{a, c, b}));
}

TEST_F(WordCounter, CountsTargetWordsAndMarksFilesThatCannotBeOpened)
{
    const QStringList files = {write(QStringLiteral("a.htm"), "<p>One two three.</p>"),
                               write(QStringLiteral("b.csv"), "only one column\r\n"),
                               write(QStringLiteral("c.csv"), "src,eins zwei\r\n"),
                               path(QStringLiteral("missing.htm"))};
    TRecordingMonitor monitor;
    TWordCounter counter(&monitor);
    QList<TWordCount> seen;
    const QList<TWordCount> counts =
        counter.countAll(files, [&seen](const TWordCount &count) { seen.append(count); });
    ASSERT_EQ(counts.size(), 4);
    EXPECT_EQ(counts[0].iWords, 3);
    EXPECT_TRUE(counts[0].bOk);
    EXPECT_FALSE(counts[1].bOk);
    EXPECT_EQ(counts[2].iWords, 2);
    EXPECT_FALSE(counts[3].bOk);
    EXPECT_EQ(seen.size(), 4);
    EXPECT_FALSE(counter.cancelled());
    using TStep = TRecordingMonitor::TStep;
    EXPECT_EQ(monitor.steps, (QList<TStep>{{0, 4, files[0]},
                                           {1, 4, files[1]},
                                           {2, 4, files[2]},
                                           {3, 4, files[3]},
                                           {4, 4, QString()}}));
}

TEST_F(WordCounter, StopsBetweenFilesWhenAsked)
{
    const QStringList files = {write(QStringLiteral("a.htm"), "<p>One.</p>"),
                               write(QStringLiteral("b.htm"), "<p>Two.</p>")};
    // Told of the second file (item 1), the window's button has been pressed.
    TRecordingMonitor monitor(0, 1);
    TWordCounter counter(&monitor);
    const QList<TWordCount> counts = counter.countAll(files);
    EXPECT_TRUE(counter.cancelled());
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts[0].sFile, files[0]);
}

// A long page is not one step: loading it asks again and again, so a window's Cancel button is
// answered long before the page is read.
TEST_F(WordCounter, ALongPageIsStoppedWhileItIsRead)
{
    QByteArray page = "<html><body>";
    for (int i = 0; i < 20000; ++i)
        page += "<p>Sentence number " + QByteArray::number(i) + ". And <b>another</b> one.</p>";
    page += "</body></html>";
    const QString file = write(QStringLiteral("long.htm"), page);

    TRecordingMonitor counting;
    TWordCounter whole(&counting);
    ASSERT_TRUE(whole.count(file).bOk);
    // Well over 100 pieces per paragraph... asked at least once for every thousand or so.
    EXPECT_GE(counting.iAsks, 20000 * 8 / 1024);

    TRecordingMonitor stopping(5);
    TWordCounter counter(&stopping);
    const QList<TWordCount> counts = counter.countAll({file});
    EXPECT_TRUE(counter.cancelled());
    EXPECT_TRUE(counts.isEmpty());
    EXPECT_EQ(stopping.iAsks, 5);
}

} // namespace

// The project manager and the command line count Chinese and Japanese pages as the grid's
// headers do: by character.
TEST_F(WordCounter, CountsChineseAndJapaneseByCharacter)
{
    const QString page =
        write(QStringLiteral("ja.htm"),
              QStringLiteral("<p>日本語のテキスト。</p><p>我用Qt编程。</p>").toUtf8());
    TWordCounter counter;
    const TWordCount count = counter.count(page);
    ASSERT_TRUE(count.bOk);
    EXPECT_EQ(count.iWords, 8 + 5);
}
