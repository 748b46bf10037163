// transloom-cli xliff-export and xliff-import, run as a user runs them: a real page goes out to
// XLIFF, comes back with targets filled in the file, and a file that does not fit leaves the
// page as it was.

#include "cliRun.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

using clitest::TRun;

// Fixture for the CLI tests: a scratch folder whose write, read and path helpers hold the pages
// and XLIFF files, plus a temporary home folder that belongs to this one test. gtest builds a new
// fixture for each test, so no two tests share it.
class CliXliff : public tltest::TScratchFolder
{
protected:
    // Every run is given this fixture's home folder, so all the runs inside one test see the same
    // home.
    TRun cli(const QStringList &args) { return clitest::runCli(args, home.path()); }

    // Reads a page back as its list of units through the CLI's helper with the same home folder.
    // The tests read each unit's "source", "target" and "status" keys.
    QList<QJsonObject> units(const QString &page) { return clitest::unitsOf(page, home.path()); }

    // A page of the shared corpus, copied into the test's folder.
    QString corpusPage(const QString &name)
    {
        // Without a corpus directory there is nothing to copy, and the caller skips on the empty
        // result.
        const QString corpus = tltest::corpusDir();
        if (corpus.isEmpty())
            return {};
        // Only the file name is kept, so "pages/fr/x.html" lands as "x.html" in the scratch
        // folder. The import then writes over this copy and never over the corpus.
        return write(QFileInfo(name).fileName(), read(corpus + u'/' + name));
    }

    QTemporaryDir home;
};

const QString kSmallPage = u"pages/fr/apache2-doc__fr_programs_index.html"_s;

TEST_F(CliXliff, ARealPageGoesOutAndComesBackWithTheTargetsFilledInTheFile)
{
    // corpusPage returns an empty string when there is no corpus, so an empty page means the test
    // is skipped rather than failed.
    const QString page = corpusPage(kSmallPage);
    if (page.isEmpty())
        GTEST_SKIP() << "the shared corpus (../shared/corpus or $TL_CORPUS) is not available";
    const QList<QJsonObject> before = units(page);
    // More than ten units, so the counts and the unit-by-unit checks below have something real to
    // compare.
    ASSERT_GT(before.size(), 10);

    const QString xlf = path(u"index.xlf"_s);
    const TRun exported = cli({u"xliff-export"_s, u"--target-language"_s, u"en"_s, page, xlf});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // The export reports its unit count, a tab and the output path. With 25 units the expected
    // line is "25 units written\t<xlf>\n".
    EXPECT_EQ(exported.out, u"%1 units written\t%2\n"_s.arg(before.size()).arg(xlf));
    QString xliff = QString::fromUtf8(read(xlf));
    // The page says it is French.
    EXPECT_TRUE(xliff.contains(u"source-language=\"fr\" target-language=\"en\""_s));

    // Every unit's target filled in the file, as a translator in another tool would: the
    // source's text in brackets, its placeholders kept.
    static const QRegularExpression unit(u"(<source>(.*?)</source>)(\\s*)</trans-unit>"_s,
                                         QRegularExpression::DotMatchesEverythingOption);
    // \1 keeps the whole source element and \3 keeps the whitespace before the closing tag.
    // <source>Oui</source></trans-unit> becomes <source>Oui</source><target
    // state="translated">[Oui]</target></trans-unit>. The lazy .*? with dot-matches-all keeps each
    // match inside one unit, even when a source spans lines.
    xliff.replace(unit, u"\\1\\3<target state=\"translated\">[\\2]</target></trans-unit>"_s);
    write(u"filled.xlf"_s, xliff.toUtf8());
    const TRun imported = cli({u"xliff-import"_s, page, path(u"filled.xlf"_s)});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // Both %1 take the unit count, so the import must report that every unit changed, for example
    // "25 of 25 units changed\t<page>\n".
    EXPECT_EQ(imported.out, u"%1 of %1 units changed\t%2\n"_s.arg(before.size()).arg(page));

    // The saved page opens with every target bracketed and translated, markup where it was.
    const QList<QJsonObject> after = units(page);
    // Units are compared by position, so the import must keep both the number and the order of the
    // units.
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i][u"source"_s], before[i][u"source"_s]);
        EXPECT_EQ(after[i][u"target"_s].toString(),
                  u'[' + before[i][u"source"_s].toString() + u']');
        EXPECT_EQ(after[i][u"status"_s].toInt(), 1);
    }
    // And the same file exported again has the same ids.
    const TRun again = cli({u"xliff-export"_s, page, path(u"again.xlf"_s)});
    ASSERT_EQ(again.exitCode, 0);
    static const QRegularExpression id(u"trans-unit id=\"([^\"]+)\""_s);
    QStringList idsBefore, idsAfter;
    // The ids are collected in document order, so the lists are equal only if every unit keeps
    // both its id and its place.
    for (auto it = id.globalMatch(QString::fromUtf8(read(xlf))); it.hasNext();)
        idsBefore << it.next().captured(1);
    for (auto it = id.globalMatch(QString::fromUtf8(read(path(u"again.xlf"_s)))); it.hasNext();)
        idsAfter << it.next().captured(1);
    EXPECT_EQ(idsAfter, idsBefore);
}

TEST_F(CliXliff, AFileThatDoesNotFitIsRefusedWithItsReasonsAndThePageStaysAsItWas)
{
    // Three paragraphs give three units. The page declares no language.
    const QString page =
        write(u"page.htm"_s, "<html><body><p>One.</p><p>Two.</p><p>Three.</p></body></html>");
    const QString xlf = path(u"page.xlf"_s);
    // XLIFF 2.1 is asked for. With no language on the page, the source language is expected to
    // come out as "und".
    ASSERT_EQ(cli({u"xliff-export"_s, u"--version"_s, u"2.1"_s, page, xlf}).exitCode, 0);
    QByteArray xliff = read(xlf);
    EXPECT_TRUE(xliff.contains("srcLang=\"und\""));
    // The sources of the first two units are changed and the third gets a valid target. The whole
    // file must still be refused: an import that does not fit writes no target, not even the one
    // that would fit.
    xliff.replace("<source>Two.</source>", "<source>Deux.</source>")
        .replace("<source>Three.</source>", "<source>Three.</source><target>Drei.</target>")
        .replace("<source>One.</source>", "<source>Un.</source>");
    write(u"bad.xlf"_s, xliff);
    const QByteArray pageBefore = read(page);
    const TRun r = cli({u"xliff-import"_s, page, path(u"bad.xlf"_s)});
    EXPECT_EQ(r.exitCode, 1);
    // The refusal names each unit whose source changed, with rows counted from 1 as the two
    // expected messages show.
    EXPECT_TRUE(r.err.contains(u"does not fit this page"_s)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"differs from row 1 of the page"_s)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"differs from row 2 of the page"_s)) << r.err.toStdString();
    // The page on disk is compared byte for byte, so even a rewrite with the same units would fail
    // this check.
    EXPECT_EQ(read(page), pageBefore);
}

// One wrong command line: the name gives the test instance its name, args are the arguments before
// file names are made into paths, exitCode is what the CLI must return, and sSays is a fragment
// its error output must contain.
struct TUsageRow
{
    std::string name;
    QStringList args;
    int exitCode;
    QString sSays;
};

class CliXliffUsage : public CliXliff, public ::testing::WithParamInterface<TUsageRow>
{
};

TEST_P(CliXliffUsage, WrongCommandLinesAreRefused)
{
    // The page exists, so each row fails only for the fault it names.
    write(u"page.htm"_s, "<p>x</p>");
    QStringList args;
    for (const QString &a : GetParam().args)
        args << (a.endsWith(u".htm") || a.endsWith(u".xlf") ? path(a) : a);
    const TRun r = cli(args);
    EXPECT_EQ(r.exitCode, GetParam().exitCode);
    EXPECT_TRUE(r.err.contains(GetParam().sSays)) << r.err.toStdString();
}

using tltest::PrintTo;

// Across the rows, a malformed command line exits with 2 and a file that cannot be read exits with
// 1. ImportMissingPage hands page.htm in as the XLIFF file, so the missing page is the only fault.
INSTANTIATE_TEST_SUITE_P(
    Lines, CliXliffUsage,
    ::testing::Values(
        TUsageRow{"ExportWithoutOut", {u"xliff-export"_s, u"page.htm"_s}, 2, u"expects PAGE"_s},
        TUsageRow{"ExportUnknownVersion",
                  {u"xliff-export"_s, u"--version"_s, u"1.1"_s, u"page.htm"_s, u"o.xlf"_s},
                  2,
                  u"1.2 or 2.1"_s},
        TUsageRow{"ExportOverThePage",
                  {u"xliff-export"_s, u"page.htm"_s, u"page.htm"_s},
                  2,
                  u"the page itself"_s},
        TUsageRow{"ImportMissingFile",
                  {u"xliff-import"_s, u"page.htm"_s, u"none.xlf"_s},
                  1,
                  u"cannot read"_s},
        TUsageRow{"ImportMissingPage",
                  {u"xliff-import"_s, u"none.htm"_s, u"page.htm"_s},
                  1,
                  u"cannot read"_s}),
    tltest::TRowName());

} // namespace
