/*
 * Tests of the batch converter. It converts each file it is given from one charset into another
 * and writes the result into an output folder under the scratch folder, returning one outcome per
 * file. Progress goes to a recording monitor, which can also tell the converter to stop, even in
 * the middle of a single file.
 */
#include "googletest.h"

#include "clsBatchConverter.h"
#include "toolsTestMonitor.h"

#include <QDir>
#include <QFileInfo>

using tl::TBatchConverter;
using tl::TConvertedFile;
using TOutcome = tl::TConvertedFile::TOutcome;

namespace {

class BatchConverter : public tltest::TScratchFolder
{
protected:
    // Both flags are false and the output folder is "out" in the scratch folder; the folder exists
    // only after a test calls makeOutFolder.
    TBatchConverter converter(const QString &from, const QString &to, TRecordingMonitor *monitor)
    {
        return TBatchConverter({from, to, false, false, path(QStringLiteral("out"))}, monitor);
    }
};

TEST_F(BatchConverter, ConvertsEachFileIntoTheFolderAndReportsEveryOutcome)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("x")));
    const QString a = write(QStringLiteral("a.htm"), "<p>caf\xE9</p>");
    // This file has the same name as a.htm but sits in another folder, so its target collides with
    // out/a.htm.
    const QString again = write(QStringLiteral("x/a.htm"), "<p>other</p>");
    const QString missing = path(QStringLiteral("missing.htm"));
    TRecordingMonitor monitor;
    TBatchConverter batch = converter(QStringLiteral("8859_1"), QStringLiteral("UTF_8"), &monitor);
    ASSERT_TRUE(batch.makeOutFolder());
    // The missing file fails on its own; the files before it are still converted.
    const QList<TConvertedFile> results = batch.convertAll({a, again, missing});
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0].iOutcome, TOutcome::Converted);
    EXPECT_EQ(results[0].iFailures, 0);
    EXPECT_EQ(results[1].iOutcome, TOutcome::SameName);
    EXPECT_EQ(results[1].sTarget, path(QStringLiteral("out/a.htm")));
    EXPECT_EQ(results[2].iOutcome, TOutcome::Failed);
    EXPECT_TRUE(results[2].sError.contains(missing)) << results[2].sError.toStdString();
    // Only the first a.htm's text reaches out/a.htm, and the written file ends in CR LF although
    // its source did not.
    EXPECT_EQ(read(path(QStringLiteral("out/a.htm"))), QByteArray("<p>caf\xC3\xA9</p>\r\n"));
    // Four steps for three files: one step more than there are files.
    EXPECT_EQ(monitor.steps.size(), 4);
}

TEST_F(BatchConverter, KnowsWhichCharsetsItCanReadAndWrite)
{
    TBatchConverter batch = converter(QStringLiteral("8859_1"), QStringLiteral("utf_8"), nullptr);
    // Names are matched after trimming and regardless of case, but only in the catalogue's own
    // spelling, so "latin-1" is refused.
    EXPECT_TRUE(batch.canRead(QStringLiteral(" KOI8_R ")));
    EXPECT_TRUE(batch.canRead(QStringLiteral("8859_16")));
    EXPECT_FALSE(batch.canRead(QStringLiteral("latin-1")));
    EXPECT_TRUE(TBatchConverter::canWrite(QStringLiteral("ksc5601")));
    EXPECT_FALSE(TBatchConverter::canWrite(QStringLiteral("alphabets")));
}

// Stopped inside a large file, the conversion leaves the target as it was and nothing beside.
TEST_F(BatchConverter, AStoppedConversionLeavesTheTargetAsItWas)
{
    QByteArray page = "<html><body>";
    for (int i = 0; i < 50000; ++i)
        page += "<p>caf&eacute; &amp; th&eacute; " + QByteArray::number(i) + "</p>\r\n";
    page += "</body></html>";
    const QString file = write(QStringLiteral("big.htm"), page);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
    write(QStringLiteral("out/big.htm"), "keep me");

    // Into another folder first, to count how often a whole conversion asks.
    TRecordingMonitor counting;
    TBatchConverter elsewhere({QStringLiteral("8859_1"), QStringLiteral("utf_8"), false, false,
                               path(QStringLiteral("elsewhere"))},
                              &counting);
    ASSERT_TRUE(elsewhere.makeOutFolder());
    ASSERT_EQ(elsewhere.convert(file).iOutcome, TOutcome::Converted);
    // At least 50000 * 3 / 1024 = 146 asks, so the file is not one step, and stopping at half the
    // asks lands inside it.
    EXPECT_GE(counting.iAsks, 50000 * 3 / 1024);

    // The monitor answers stop from half the counted asks on, well inside the conversion of the
    // one file.
    TRecordingMonitor stopping(counting.iAsks / 2);
    TBatchConverter batch = converter(QStringLiteral("8859_1"), QStringLiteral("utf_8"), &stopping);
    const QList<TConvertedFile> results = batch.convertAll({file});
    EXPECT_TRUE(batch.cancelled());
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(read(path(QStringLiteral("out/big.htm"))), QByteArray("keep me"));
    // Hidden files are listed as well, so a temporary file left beside the target would fail the
    // test.
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("big.htm")});
}

} // namespace
