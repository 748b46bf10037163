// transloom-cli pretranslate, run as a user runs it: pages filled from a memory, saved only when
// a unit changed, and every failure reported without touching what it could not handle.

#include "cliRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

using tltest::PrintTo;

using clitest::TRun;

class CliPretranslate : public tltest::TScratchFolder
{
protected:
    // Runs the tool through clitest::runCli with this test's private home.
    TRun cli(const QStringList &args) { return clitest::runCli(args, home.path()); }

    // The memory option comes first, extra options next, and the pages last.
    TRun pretranslate(const QString &memory, const QStringList &pages,
                      const QStringList &options = {})
    {
        return cli(QStringList{u"pretranslate"_s, u"--memory"_s, memory} + options + pages);
    }

    // The units of a page are read back through clitest::unitsOf with the same home. Tests compare
    // them before and after a run.
    QList<QJsonObject> units(const QString &page) { return clitest::unitsOf(page, home.path()); }

    static QString target(const QJsonObject &unit) { return unit.value(u"target"_s).toString(); }
    static QString source(const QJsonObject &unit) { return unit.value(u"source"_s).toString(); }
    // A unit without "status" reads as 0.
    static int status(const QJsonObject &unit) { return unit.value(u"status"_s).toInt(); }

    QTemporaryDir home;
};

// Three units, each on its own CRLF line: the title and two paragraphs.
const QByteArray kPage = "<html><head><title>Welcome!</title></head><body>\r\n"
                         "<p>Nothing here is stored.</p>\r\n"
                         "<p>Read the manual first.</p>\r\n"
                         "</body></html>\r\n";

TEST_F(CliPretranslate, FillsStoredTextsSavesThePageAndPrintsTheCount)
{
    const QString memory = write(u"memory.csv"_s, "\"Welcome\",\"Willkommen\"\r\n"
                                                  "\"the manual\",\"das Handbuch\"\r\n");
    const QString page = write(u"page.htm"_s, kPage);
    const TRun r = pretranslate(memory, {page});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The count is units changed, not stretches replaced. Both the title and the third unit
    // change, so it is 2.
    EXPECT_EQ(r.out, u"2\t"_s + page + u'\n');

    const QList<QJsonObject> after = units(page);
    ASSERT_EQ(after.size(), 3);
    // The exclamation mark is a delimiter and stays; stored stretches inside a longer text are
    // replaced at word boundaries.
    EXPECT_EQ(target(after[0]), u"Willkommen!"_s);
    // Filled units get status 2; units left alone keep status 0.
    EXPECT_EQ(status(after[0]), 2);
    EXPECT_EQ(target(after[1]), u"Nothing here is stored."_s);
    EXPECT_EQ(status(after[1]), 0);
    EXPECT_EQ(target(after[2]), u"Read das Handbuch first."_s);
    EXPECT_EQ(status(after[2]), 2);
}

TEST_F(CliPretranslate, SemicolonSeparatedMemory)
{
    const QString memory = write(u"memory.csv"_s, "Welcome;Bienvenue\r\n");
    const QString page = write(u"page.htm"_s, kPage);
    // With ";" as the separator, fields can also be unquoted.
    const TRun r = pretranslate(memory, {page}, {u"--separator"_s, u";"_s});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"1\t"_s + page + u'\n');
    EXPECT_EQ(target(units(page).value(0)), u"Bienvenue!"_s);
}

TEST_F(CliPretranslate, PageWithoutMatchesIsNotRewritten)
{
    const QString memory = write(u"memory.csv"_s, "\"Goodbye\",\"Auf Wiedersehen\"\r\n");
    const QString page = write(u"page.htm"_s, kPage);
    const TRun r = pretranslate(memory, {page});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"0\t"_s + page + u'\n');
    // With nothing to fill, the page is not saved, so its bytes are exactly what was written.
    EXPECT_EQ(read(page), kPage);
}

TEST_F(CliPretranslate, SecondRunChangesNothingMore)
{
    const QString memory = write(u"memory.csv"_s, "\"Welcome\",\"Willkommen\"\r\n");
    const QString page = write(u"page.htm"_s, kPage);
    ASSERT_EQ(pretranslate(memory, {page}).exitCode, 0);
    const QByteArray once = read(page);
    const TRun again = pretranslate(memory, {page});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    // A second pass with the same memory changes no unit and leaves the file as the first pass
    // wrote it.
    EXPECT_EQ(again.out, u"0\t"_s + page + u'\n');
    EXPECT_EQ(read(page), once);
}

TEST_F(CliPretranslate, CsvDocument)
{
    const QString memory = write(u"memory.csv"_s, "\"Open the file\",\"Datei \xC3\xB6"
                                                  "ffnen\"\r\n");
    // A CSV document works as a page: its first column is matched against the memory and its
    // second column is filled.
    const QString doc = write(u"doc.csv"_s, "\xEF\xBB\xBF\"Open the file\",\"Open the file\"\r\n"
                                            "\"Close it\",\"Close it\"\r\n");
    const TRun r = pretranslate(memory, {doc});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"1\t"_s + doc + u'\n');
    const QList<QJsonObject> after = units(doc);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(target(after[0]), u"Datei \u00F6ffnen"_s);
    EXPECT_EQ(target(after[1]), u"Close it"_s);
}

struct TBadMemory
{
    const char *name;
    // Unused for the missing-file row, which is chosen by `exists` instead.
    QByteArray content; // empty name: the memory file does not exist
    bool exists;
};

class CliPretranslateBadMemory : public CliPretranslate,
                                 public ::testing::WithParamInterface<TBadMemory>
{
};

TEST_P(CliPretranslateBadMemory, ChangesNoPage)
{
    // For a missing memory, a path in the scratch folder is used and no file is created.
    const QString memory =
        GetParam().exists ? write(u"memory.csv"_s, GetParam().content) : path(u"missing.csv"_s);
    const QString page = write(u"page.htm"_s, kPage);
    const TRun r = pretranslate(memory, {page});
    EXPECT_EQ(r.exitCode, 1);
    // No page line is printed, and the page is left alone, so a bad memory stops the run before
    // any page changes.
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_EQ(read(page), kPage);
}

INSTANTIATE_TEST_SUITE_P(Memories, CliPretranslateBadMemory,
                         ::testing::Values(TBadMemory{"missing", {}, false},
                                           TBadMemory{"line_without_separator",
                                                      "\"Welcome\",\"Willkommen\"\r\nHello\r\n",
                                                      true}),
                         tltest::TRowName());

TEST_F(CliPretranslate, UnreadablePageIsReportedAndTheOthersAreDone)
{
    const QString memory = write(u"memory.csv"_s, "\"Welcome\",\"Willkommen\"\r\n");
    const QString page = write(u"page.htm"_s, kPage);
    const QString missing = path(u"missing.htm"_s);
    const QString text = write(u"notes.txt"_s, "Welcome!");
    const TRun r = pretranslate(memory, {missing, text, page});
    EXPECT_EQ(r.exitCode, 1);
    // The missing page and the .txt file are reported on standard error and give exit code 1, but
    // the good page is still filled and listed.
    EXPECT_EQ(r.out, u"1\t"_s + page + u'\n');
    EXPECT_TRUE(r.err.contains(missing)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(text)) << r.err.toStdString();
    // The text file holds a stored text, yet it is never changed because it is not a supported
    // page.
    EXPECT_EQ(read(text), QByteArray("Welcome!"));
}

struct TBadCommandLine
{
    const char *name;
    QStringList args;
};

class CliPretranslateUsage : public CliPretranslate,
                             public ::testing::WithParamInterface<TBadCommandLine>
{
};

TEST_P(CliPretranslateUsage, IsAUsageError)
{
    write(u"memory.csv"_s, "a,b\r\n");
    write(u"page.htm"_s, kPage);
    QStringList args{u"pretranslate"_s};
    for (const QString &a : GetParam().args)
        args << (a.endsWith(u".csv") || a.endsWith(u".htm") ? path(a) : a);
    const TRun r = cli(args);
    // A wrong command line is exit code 2, and the message names the command.
    EXPECT_EQ(r.exitCode, 2) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(u"pretranslate"_s)) << r.err.toStdString();
    EXPECT_EQ(read(path(u"page.htm"_s)), kPage);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, CliPretranslateUsage,
    ::testing::Values(
        TBadCommandLine{"no_memory", {u"page.htm"_s}},
        TBadCommandLine{"no_page", {u"--memory"_s, u"memory.csv"_s}},
        TBadCommandLine{"tab_separator",
                        {u"--memory"_s, u"memory.csv"_s, u"--separator"_s, u"\t"_s, u"page.htm"_s}},
        TBadCommandLine{
            "memory_twice",
            {u"--memory"_s, u"memory.csv"_s, u"--memory"_s, u"memory.csv"_s, u"page.htm"_s}},
        TBadCommandLine{"unknown_option", {u"--memroy"_s, u"memory.csv"_s, u"page.htm"_s}}),
    tltest::TRowName());

// A real page: a memory made from some of its own units (as an update pass stores them) fills
// exactly those units, and the page reopens with them.
TEST_F(CliPretranslate, RealCorpusPage)
{
    // The corpus is optional. Without it, the test is skipped rather than failed.
    const QString corpus = tltest::corpusDir();
    if (corpus.isEmpty())
        GTEST_SKIP() << "the shared corpus is not available";
    const QString page = path(u"ch03.en.html"_s);
    ASSERT_TRUE(QFile::copy(corpus + u"/pages/en/debian-reference-en__ch03.en.html"_s, page));
    // The copy may keep the corpus file's read-only mode, so write access is given back before the
    // tool saves the page.
    QFile::setPermissions(page, QFile::ReadOwner | QFile::WriteOwner);

    const QList<QJsonObject> before = units(page);
    ASSERT_GT(before.size(), 50);
    // Whole-sentence units of plain running text, all different, none holding markup.
    QStringList chosen;
    for (const QJsonObject &u : before) {
        const QString s = source(u);
        // Tabs would mean inline markup, and quotes would need CSV escaping. Skipping repeats
        // keeps the five entries different, and the final period is what gets cut off below.
        if (s.size() > 30 && !s.contains(u'\t') && !s.contains(u'"') && !chosen.contains(s) &&
            s.endsWith(u'.'))
            chosen << s;
        if (chosen.size() == 5)
            break;
    }
    ASSERT_EQ(chosen.size(), 5);
    QByteArray csv;
    for (const QString &s : chosen)
        csv += "\"" + s.chopped(1).toUtf8() + "\",\"[DE] " + s.chopped(1).toUtf8() + "\"\r\n";
    const QString memory = write(u"memory.csv"_s, csv);

    const TRun r = pretranslate(memory, {page});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList fields = r.out.trimmed().split(u'\t');
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[1], page);
    int expected = 0;
    for (const QJsonObject &u : before)
        expected += chosen.contains(source(u)) ? 1 : 0;
    EXPECT_EQ(fields[0].toInt(), expected);

    const QList<QJsonObject> after = units(page);
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        if (chosen.contains(source(before[i]))) {
            EXPECT_EQ(target(after[i]), u"[DE] "_s + source(before[i])) << i;
            EXPECT_EQ(status(after[i]), 2) << i;
        } else {
            EXPECT_EQ(target(after[i]), target(before[i])) << i;
        }
    }
}

} // namespace
