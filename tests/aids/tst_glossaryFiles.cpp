// tGlossary and its files: encodings, separators, errors, saving with a backup, merging.

#include "aidsTestUtil.h"
#include "clsGlossary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

using namespace tl;
using namespace Qt::StringLiterals;
using aidstest::readFile;
using aidstest::writeFile;

namespace {

// Checks how tGlossary reads, saves and merges its CSV files. Covered are the encodings and line
// ends it must decode, separator errors with their warning and line number, unreadable paths,
// quoting, backups, kept permissions, and failed saves and merges. The fixture's entries renders a
// glossary as src=tgt strings in file order, so a whole glossary is compared at once. Tests that
// check warnings first point vWarnings at the fixture's log. Failures are expected to empty the
// glossary and set bErrGlossary while leaving the files on disk as they were.
class glossaryFiles : public aidstest::TAidsTest
{
protected:
    QStringList entries(const tGlossary &g) const
    {
        QStringList list;
        for (int f = 0; f < g.Count(); ++f)
            list.append(g.GlossaryGetSrc(f) + u'=' + g.GlossaryGetTgt(f));
        return list;
    }
};

struct TEncodingRow
{
    const char *name;
    QByteArray bytes;
};

class glossaryEncodings : public glossaryFiles, public ::testing::WithParamInterface<TEncodingRow>
{
};

// Each file holds the pairs "café" = "Kaffee" and "“quoted” €" = "„zitiert“ €".
TEST_P(glossaryEncodings, DecodesEveryEncoding)
{
    tGlossary g;
    g.vWarnings = &log;
    // Every row is read with a semicolon and must give the same two pairs, whatever its encoding
    // or line ends.
    ASSERT_TRUE(g.LoadFromFile(writeFile(path(u"g.csv"_s), GetParam().bytes), u';'));
    EXPECT_EQ(entries(g), (QStringList{u"café=Kaffee"_s, u"“quoted” €=„zitiert“ €"_s}));
    EXPECT_TRUE(log.tsTexts.isEmpty());
}

QByteArray utf16(const QString &text, bool bigEndian)
{
    // FE FF starts big-endian text and FF FE little-endian text; these are the UTF-16 byte-order
    // marks.
    QByteArray out(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    // Each UTF-16 code unit is split into its high and low byte and written in the chosen order,
    // so é (U+00E9) becomes E9 00 in little-endian.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        out += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1}
                         : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return out;
}

// The second source is quoted, so quoted fields are read in every encoding.
const QString pairsText = u"café;Kaffee\r\n\"“quoted” €\";„zitiert“ €\r\n"_s;

// The windows1252 row has no mark and LF line ends; cr_line_ends uses a lone CR after each pair.
const TEncodingRow encodingRows[] = {
    {"utf8_with_mark", "\xEF\xBB\xBF" + pairsText.toUtf8()},
    {"utf8_without_mark", pairsText.toUtf8()},
    {"utf16le_with_mark", utf16(pairsText, false)},
    {"utf16be_with_mark", utf16(pairsText, true)},
    {"windows1252", "caf\xE9;Kaffee\n\"\x93quoted\x94 \x80\";\x84zitiert\x93 \x80\n"},
    {"cr_line_ends", "caf\xC3\xA9;Kaffee\r\"\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC\";"
                     "\xE2\x80\x9Ezitiert\xE2\x80\x9C \xE2\x82\xAC\r"},
};

INSTANTIATE_TEST_SUITE_P(glossary, glossaryEncodings, ::testing::ValuesIn(encodingRows),
                         aidstest::TRowName());

TEST_F(glossaryFiles, MissingSeparatorNamesTheLineAndEmptiesTheGlossary)
{
    tGlossary g;
    g.vWarnings = &log;
    const QString file = writeFile(path(u"g.csv"_s), "Hello;Hallo\r\n");
    // Read with a comma, the line has no separator: the load fails and empties the glossary but
    // still records the file name.
    EXPECT_FALSE(g.LoadFromFile(file, u','));
    EXPECT_TRUE(g.bErrGlossary);
    EXPECT_EQ(g.Count(), 0);
    EXPECT_EQ(g.sGlossaryName, file);
    EXPECT_EQ(log.tsTexts, QStringList{u"<<CSV file error : chosen separator is missing on line "
                                       "1\n\nLine reads: Hello;Hallo>>"_s});
    // Abort is the only button offered with this warning.
    EXPECT_EQ(log.vButtons, QList<TWarningButton>{TWarningButton::Abort});

    // Reloading with the right separator clears bErrGlossary.
    EXPECT_TRUE(g.LoadFromFile(file, u';'));
    EXPECT_FALSE(g.bErrGlossary);
    EXPECT_EQ(entries(g), QStringList{u"Hello=Hallo"_s});
}

TEST_F(glossaryFiles, LineNumberCountsLinesInsideQuotedTerms)
{
    tGlossary g;
    g.vWarnings = &log;
    EXPECT_FALSE(g.LoadFromFile(
        writeFile(path(u"g.csv"_s), "\"two\r\nlines\",x\r\n\r\nbad line\r\n"), u','));
    ASSERT_EQ(log.tsTexts.size(), 1);
    EXPECT_TRUE(log.tsTexts[0].contains(u"line 4"_s)) << log.tsTexts[0].toStdString();
}

TEST_F(glossaryFiles, UnreadableFileWarnsAndEmpties)
{
    tGlossary g;
    g.vWarnings = &log;
    // The entry a=b exists before the failed loads, which must remove it.
    g.AddQuiet(u"a"_s, u"b"_s);
    QDir(dir.path()).mkdir(u"folder.csv"_s);
    // A missing file and a folder with a glossary's name each give the same warning once.
    for (const QString &file : {path(u"missing.csv"_s), path(u"folder.csv"_s)}) {
        EXPECT_FALSE(g.LoadFromFile(file, u','));
        EXPECT_TRUE(g.bErrGlossary);
        EXPECT_EQ(g.Count(), 0);
    }
    EXPECT_EQ(log.tsTexts,
              QStringList(2, u"<<An error occurred while opening the glossary - not a valid "
                             "glossary?>>"_s));
}

TEST_F(glossaryFiles, DuplicatesAreReadOnceAndTermsAreNotTrimmed)
{
    tGlossary g;
    ASSERT_TRUE(
        g.LoadFromFile(writeFile(path(u"g.csv"_s), "a,b\r\na,b\r\n a , b \r\n,x\r\n"), u','));
    EXPECT_EQ(entries(g), (QStringList{u"a=b"_s, u" a = b "_s, u"=x"_s}));
}

TEST_F(glossaryFiles, SavesQuotedUtf8WithMarkAndReadsBackEqual)
{
    tGlossary g;
    g.New(path(u"g.csv"_s));
    g.cSeparator = u';';
    ASSERT_TRUE(g.Add(u"say \"hi\""_s, u"sag „hallo“"_s));
    ASSERT_TRUE(g.Add(u"a;b"_s, u"c"_s));
    ASSERT_TRUE(g.SaveToFile(g.sGlossaryName));
    // Every field is quoted, inner quotes are doubled, and the term holding the separator stays
    // one field. Lines end in CRLF and the file starts with a UTF-8 byte-order mark.
    EXPECT_EQ(readFile(g.sGlossaryName),
              "\xEF\xBB\xBF\"say \"\"hi\"\"\";\"sag \xE2\x80\x9Ehallo\xE2\x80\x9C\"\r\n"
              "\"a;b\";\"c\"\r\n");
    tGlossary back;
    ASSERT_TRUE(back.LoadFromFile(g.sGlossaryName, u';'));
    EXPECT_EQ(back.Entries(), g.Entries());
}

TEST_F(glossaryFiles, TermsWithLineBreaksAndQuoteRunsRoundTrip)
{
    tGlossary g;
    ASSERT_TRUE(g.LoadFromFile(
        writeFile(path(u"g.csv"_s), "\"Set x = \"\"\"\" here\",\"one\r\ntwo\"\r\n"), u','));
    EXPECT_EQ(entries(g), QStringList{u"Set x = \"\" here=one\r\ntwo"_s});
    ASSERT_TRUE(g.SaveToFile(path(u"copy.csv"_s)));
    tGlossary back;
    ASSERT_TRUE(back.LoadFromFile(path(u"copy.csv"_s), u','));
    EXPECT_EQ(back.Entries(), g.Entries());
}

TEST_F(glossaryFiles, SaveKeepsThePreviousVersionAsBackup)
{
    tGlossary g;
    const QString file = path(u"g.csv"_s);
    g.New(file);
    g.Add(u"one"_s, u"eins"_s);
    ASSERT_TRUE(g.SaveToFile(file));
    // The first save makes no backup, since no file existed; each later save moves the previous
    // contents to .bak.
    EXPECT_FALSE(QFile::exists(file + u".bak"_s));
    const QByteArray first = readFile(file);
    g.Add(u"two"_s, u"zwei"_s);
    ASSERT_TRUE(g.SaveToFile(file));
    EXPECT_EQ(readFile(file + u".bak"_s), first);
    const QByteArray second = readFile(file);
    g.Add(u"three"_s, u"drei"_s);
    ASSERT_TRUE(g.SaveToFile(file));
    EXPECT_EQ(readFile(file + u".bak"_s), second);
}

TEST_F(glossaryFiles, SaveKeepsThePermissionsOfTheFile)
{
    const QString file = writeFile(path(u"g.csv"_s), "a,b\r\n");
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    // Group read is set so the check shows bits beyond the owner's are kept.
    QFile::setPermissions(file, mode);
    tGlossary g;
    ASSERT_TRUE(g.LoadFromFile(file, u','));
    g.Add(u"c"_s, u"d"_s);
    ASSERT_TRUE(g.SaveToFile(file));
    // The bits for the user running the test depend on who that is; the file's own are kept.
    EXPECT_EQ(QFile::permissions(file) & ~QFile::Permissions(0x0F00), mode);
}

TEST_F(glossaryFiles, FailedSaveOnAProtectedFileKeepsFileAndBackup)
{
    const QString file = writeFile(path(u"g.csv"_s), "old,alt\r\n");
    writeFile(file + u".bak"_s, "older,älter\r\n");
    // Without write bits the save fails, and neither the file nor its existing backup may change,
    // so a failed save does not replace the backup.
    aidstest::dropWriteBits(file);
    tGlossary g;
    g.vWarnings = &log;
    ASSERT_TRUE(g.LoadFromFile(file, u','));
    g.Add(u"new"_s, u"neu"_s);
    EXPECT_FALSE(g.SaveToFile(file));
    EXPECT_TRUE(g.bErrGlossary);
    EXPECT_EQ(readFile(file), "old,alt\r\n");
    EXPECT_EQ(readFile(file + u".bak"_s), "older,älter\r\n");
    EXPECT_EQ(log.tsTexts, QStringList{u"<<Could not save glossary - disk full or protected?>>"_s});
}

// A full disk, as the kernel reports it to a process past its file-size limit.
TEST_F(glossaryFiles, FailedSaveOnAFullDiskKeepsTheFile)
{
    const QString file = writeFile(path(u"g.csv"_s), "old,alt\r\n");
    tGlossary g;
    g.vWarnings = &log;
    ASSERT_TRUE(g.LoadFromFile(file, u','));
    // 2000 pairs make the file far larger than the 4096-byte limit set below.
    for (int i = 0; i < 2000; ++i)
        g.AddQuiet(u"term "_s + QString::number(i), u"Begriff "_s + QString::number(i));

    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // SIGXFSZ is ignored so that writing past the limit fails with an error instead of ending the
    // test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = g.SaveToFile(file);
    // The limit and handler are restored before any check, so later writes run without them.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(file), "old,alt\r\n");
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    // At most two files may remain, so a temporary file from the failed save must have been
    // removed.
    EXPECT_TRUE(left.size() <= 2) << "no temporary file is left: " << left.join(u' ').toStdString();
    EXPECT_EQ(log.tsTexts.size(), 1);
}

TEST_F(glossaryFiles, MergeAddsNewPairsAndSavesToTheGlossaryFile)
{
    const QString own = writeFile(path(u"own.csv"_s), "a,A\r\nb,B\r\n");
    const QString other = writeFile(path(u"other.csv"_s), "b;B\r\nc;C\r\n");
    tGlossary g;
    ASSERT_TRUE(g.LoadFromFile(own, u','));
    ASSERT_TRUE(g.MergeFromFile(other, u';'));
    // Merging keeps the glossary's own comma; the semicolon is used only to read the other file.
    EXPECT_EQ(g.cSeparator, QChar(u','));
    // b is already present, so it stays a single entry.
    EXPECT_EQ(entries(g), (QStringList{u"a=A"_s, u"b=B"_s, u"c=C"_s}));
    EXPECT_EQ(readFile(own), "\xEF\xBB\xBF\"a\",\"A\"\r\n\"b\",\"B\"\r\n\"c\",\"C\"\r\n");
    // The merge saves with a backup, so the own file's first contents end up in .bak.
    EXPECT_EQ(readFile(own + u".bak"_s), "a,A\r\nb,B\r\n");
}

TEST_F(glossaryFiles, FailedMergeEmptiesTheGlossaryButLeavesItsFile)
{
    const QString own = writeFile(path(u"own.csv"_s), "a,A\r\n");
    const QString other = writeFile(path(u"other.csv"_s), "b,B\r\n");
    tGlossary g;
    g.vWarnings = &log;
    ASSERT_TRUE(g.LoadFromFile(own, u','));
    // The other file has no semicolon, so the merge fails and empties the glossary, writing
    // neither the own file nor a backup.
    EXPECT_FALSE(g.MergeFromFile(other, u';'));
    EXPECT_TRUE(g.bErrGlossary);
    EXPECT_EQ(g.Count(), 0);
    EXPECT_EQ(readFile(own), "a,A\r\n");
    EXPECT_FALSE(QFile::exists(own + u".bak"_s));
}

TEST_F(glossaryFiles, NewStartsEmptyAndTheFirstSaveCreatesTheFile)
{
    tGlossary g;
    ASSERT_TRUE(g.LoadFromFile(writeFile(path(u"old.csv"_s), "a,A\r\n"), u','));
    // New drops the loaded entries and names a file without creating it.
    g.New(path(u"new.csv"_s));
    EXPECT_EQ(g.Count(), 0);
    EXPECT_FALSE(QFile::exists(path(u"new.csv"_s)));
    ASSERT_TRUE(g.SaveToFile(g.sGlossaryName));
    // An empty glossary saves as the byte-order mark alone.
    EXPECT_EQ(readFile(path(u"new.csv"_s)), "\xEF\xBB\xBF");
}

} // namespace
