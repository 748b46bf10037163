/*
 * Runs the built command-line program as a separate process and checks its exit code, its standard
 * output and error and the files it writes into a scratch folder. For each converted file, convert
 * prints the number of characters that could not be converted, a TAB and the input path. Files
 * that fail are reported on standard error and give exit code 1, while the other files are still
 * converted. Rejected character-set ids convert nothing. Help and argument errors are checked
 * through a table of cases, and the charsets command is checked row by row.
 */
#include "googletest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Test rows print as their names in test listings.
using tltest::PrintTo;

struct TRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Unlike the helper that sets HOME, this runs with the inherited environment. On a timeout after
// 60 s or a crash, exitCode stays -1 and err holds the reason, so any exit-code check fails.
TRun runCli(const QStringList &args)
{
    QProcess p;
    p.start(QString::fromUtf8(TL_CLI_PATH), args);
    TRun r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        r.err = u"did not finish: "_s + p.errorString();
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

class Cli : public tltest::TScratchFolder
{
};

// A page whose meta declares koi8-r, with three non-ASCII body bytes in that charset.
const QByteArray kKoi8Page("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                           "charset=koi8-r\"></head><body>\xCD\xC9\xD2</body></html>\r\n");
// A page with no declaration and one non-ASCII byte, which becomes a two-byte UTF-8 sequence when
// converted to UTF-8.
const QByteArray kLatin1Page("<html><body>caf\xE9</body></html>\r\n");

// With --use-declaration, a.htm is read by its own koi8-r declaration, so its body bytes come out
// unchanged and only the header name is lowercased. b.htm has no declaration, so --from applies.
// Its one non-ASCII character has no KOI8-R code and becomes "?", hence "1" on its line. The
// missing nested output folder is created.
TEST_F(Cli, ConvertPrintsFailuresAndPathPerFile)
{
    const QString a = write(u"a.htm"_s, kKoi8Page);
    const QString b = write(u"b.htm"_s, kLatin1Page);
    const QString out = path(u"out/nested"_s);
    const TRun r = runCli({u"convert"_s, u"--from"_s, u"8859_1"_s, u"--to"_s, u"koi8_r"_s,
                           u"--use-declaration"_s, u"--out"_s, out, a, b});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"0\t"_s + a + u"\n1\t"_s + b + u'\n');
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_EQ(read(out + u"/a.htm"_s),
              QByteArray(kKoi8Page).replace("Content-Type", "content-type"));
    EXPECT_EQ(read(out + u"/b.htm"_s), QByteArray("<html><body>caf?</body></html>\r\n"));
}

// --legacy-entities writes the character as a named reference instead of "?", so nothing counts as
// failed and the line starts with 0.
TEST_F(Cli, LegacyEntitiesOption)
{
    const QString b = write(u"b.htm"_s, kLatin1Page);
    const TRun r = runCli({u"convert"_s, u"--from"_s, u"8859_1"_s, u"--to"_s, u"koi8_r"_s,
                           u"--legacy-entities"_s, u"--out"_s, path(u"out"_s), b});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"0\t"_s + b + u'\n');
    EXPECT_EQ(read(path(u"out/b.htm"_s)), QByteArray("<html><body>caf&eacute;</body></html>\r\n"));
}

// Without --use-declaration the koi8-r meta is ignored and the bytes are decoded as --from says.
TEST_F(Cli, WithoutUseDeclarationTheFromIdIsUsed)
{
    const QString a = write(u"a.htm"_s, kKoi8Page);
    const TRun r = runCli({u"convert"_s, u"--from"_s, u"CP1251"_s, u"--to"_s, u"utf_8"_s,
                           u"--out"_s, path(u"out"_s), a});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Read as cp1251: Н Й Т.
    EXPECT_TRUE(read(path(u"out/a.htm"_s)).contains("<body>\xD0\x9D\xD0\x99\xD0\xA2</body>"));
}

// Both the missing input and the blocked target go to standard error, and the run exits 1. Only
// a.htm and d.htm print lines, in argument order; the blocking folder stays a folder.
TEST_F(Cli, BadFileIsReportedAndTheOthersConverted)
{
    const QString a = write(u"a.htm"_s, kLatin1Page);
    const QString missing = path(u"missing.htm"_s);
    const QString c = write(u"c.htm"_s, kLatin1Page);
    const QString out = path(u"out"_s);
    // A folder where c.htm's result would go makes that target unwritable.
    ASSERT_TRUE(QDir().mkpath(out + u"/c.htm"_s));
    const QString d = write(u"d.htm"_s, kLatin1Page);
    const TRun r = runCli({u"convert"_s, u"--from"_s, u"8859_1"_s, u"--to"_s, u"utf_8"_s,
                           u"--out"_s, out, a, missing, c, d});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, u"0\t"_s + a + u"\n0\t"_s + d + u'\n');
    EXPECT_TRUE(r.err.contains(missing)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(out + u"/c.htm"_s)) << r.err.toStdString();
    EXPECT_EQ(read(out + u"/a.htm"_s), QByteArray("<html><body>caf\xC3\xA9</body></html>\r\n"));
    EXPECT_EQ(read(out + u"/d.htm"_s), QByteArray("<html><body>caf\xC3\xA9</body></html>\r\n"));
    EXPECT_TRUE(QFileInfo(out + u"/c.htm"_s).isDir());
    EXPECT_FALSE(QFileInfo::exists(out + u"/missing.htm"_s));
}

// Both inputs are named a.htm and go to one output folder. The second is refused rather than
// overwriting the first, so the output holds the first file's conversion.
TEST_F(Cli, SameNameTwiceIsNotOverwritten)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"x"_s));
    const QString first = write(u"a.htm"_s, kLatin1Page);
    const QString second = write(u"x/a.htm"_s, "<p>other</p>");
    const TRun r = runCli({u"convert"_s, u"--from"_s, u"8859_1"_s, u"--to"_s, u"utf_8"_s,
                           u"--out"_s, path(u"out"_s), first, second});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, u"0\t"_s + first + u'\n');
    EXPECT_TRUE(r.err.contains(second)) << r.err.toStdString();
    EXPECT_EQ(read(path(u"out/a.htm"_s)), QByteArray("<html><body>caf\xC3\xA9</body></html>\r\n"));
}

struct BadIdCase
{
    const char *name;
    const char *from;
    const char *to;
    const char *message;
};

class CliBadId : public Cli, public ::testing::WithParamInterface<BadIdCase>
{
};

// An unusable id stops the whole run: exit 1, nothing on standard output, and an output file
// already present keeps its bytes.
TEST_P(CliBadId, ConvertsNothing)
{
    const QString a = write(u"a.htm"_s, kLatin1Page);
    const QString out = path(u"target"_s);
    const QString previous = tltest::writeFile(out + u"/a.htm"_s, "keep me");
    const TRun r = runCli({u"convert"_s, u"--from"_s, QLatin1String(GetParam().from), u"--to"_s,
                           QLatin1String(GetParam().to), u"--out"_s, out, a});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QLatin1String(GetParam().message))) << r.err.toStdString();
    EXPECT_EQ(read(previous), QByteArray("keep me"));
}

// The third row passes a resource name that is not a character set; it is rejected with the same
// message as an unknown id.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliBadId,
    ::testing::Values(BadIdCase{"UnknownTo", "8859_1", "xyz",
                                "unknown character set \"xyz\" for --to"},
                      BadIdCase{"UnknownFrom", "latin-1", "utf_8",
                                "unknown character set \"latin-1\" for --from"},
                      BadIdCase{"OtherResourceIsNoCharset", "8859_1", "alphabets",
                                "unknown character set \"alphabets\" for --to"}),
    tltest::TRowName());

// A conversion table without a catalogue row is still accepted, giving exit 0.
TEST_F(Cli, TableWithoutCatalogueRowIsAccepted)
{
    const QString a = write(u"a.htm"_s, "<p>\xAA</p>");
    const TRun r = runCli({u"convert"_s, u"--from"_s, u"8859_16"_s, u"--to"_s, u"ksc5601"_s,
                           u"--out"_s, path(u"out"_s), a});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // U+0218 (S with comma below) has no KS X 1001 code.
    EXPECT_EQ(r.out, u"1\t"_s + a + u'\n');
}

// onStdout picks which stream must contain mustContain; the other stream must then be empty.
struct UsageCase
{
    const char *name;
    QStringList args;
    int exitCode;
    bool onStdout;
    const char *mustContain;
};

class CliUsage : public ::testing::TestWithParam<UsageCase>
{
};

TEST_P(CliUsage, Gives)
{
    const UsageCase &c = GetParam();
    const TRun r = runCli(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    const QString &text = c.onStdout ? r.out : r.err;
    EXPECT_TRUE(text.contains(QLatin1String(c.mustContain))) << text.toStdString();
    if (c.onStdout) {
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    } else {
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

// Help requests print to standard output with exit 0. Usage errors print to standard error with
// exit 2, and an unknown option is named without its dashes.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliUsage,
    ::testing::Values(
        UsageCase{"NoArguments", {}, 2, false, "Usage: transloom-cli"},
        UsageCase{"Help", {u"--help"_s}, 0, true, "--legacy-entities"},
        UsageCase{"HelpCommand", {u"help"_s}, 0, true, "--use-declaration"},
        UsageCase{"HelpOfConvert", {u"help"_s, u"convert"_s}, 0, true, "--out DIR"},
        UsageCase{"ConvertHelp", {u"convert"_s, u"--help"_s}, 0, true, "a TAB"},
        UsageCase{"CharsetsHelp", {u"charsets"_s, u"--help"_s}, 0, true, "web ids"},
        UsageCase{"UnknownCommand", {u"frobnicate"_s}, 2, false, "unknown command \"frobnicate\""},
        UsageCase{"MissingTo",
                  {u"convert"_s, u"--from"_s, u"cp1252"_s, u"--out"_s, u"x"_s, u"f"_s},
                  2,
                  false,
                  "--to is missing"},
        UsageCase{
            "MissingFiles",
            {u"convert"_s, u"--from"_s, u"cp1252"_s, u"--to"_s, u"utf_8"_s, u"--out"_s, u"x"_s},
            2,
            false,
            "no file to convert"},
        UsageCase{"UnknownOption", {u"convert"_s, u"--frm"_s, u"x"_s}, 2, false, "frm"},
        UsageCase{"CharsetsTakesNoArguments", {u"charsets"_s, u"x"_s}, 2, false, "\"x\""}),
    tltest::TRowName());

// The example that ./run.sh converts: its own declaration says koi8-r.
TEST_F(Cli, ConvertsTheBundledExample)
{
    // The example sits under the source tree. Its koi8-r declaration overrides --from 8859_1, so
    // the Cyrillic title decodes correctly.
    const QString example = QString::fromUtf8(TL_SOURCE_DIR) + u"/examples/koi8-r-example.htm"_s;
    const TRun r = runCli({u"convert"_s, u"--from"_s, u"8859_1"_s, u"--to"_s, u"utf_8"_s,
                           u"--use-declaration"_s, u"--out"_s, path(u"out"_s), example});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"0\t"_s + example + u'\n');
    const QString page = QString::fromUtf8(read(path(u"out/koi8-r-example.htm"_s)));
    // The written declaration names the target, utf-8, rather than the page's original charset.
    EXPECT_TRUE(page.contains(u"content=\"text/html; charset=utf-8\""_s));
    EXPECT_TRUE(
        page.contains(u"<title>\u041C\u0430\u0441\u0442\u0435\u0440\u0441\u043A\u0430\u044F "_s));
    // Named references became characters: the em dash and the copyright sign.
    EXPECT_TRUE(page.contains(u"\u2014"_s));
    EXPECT_TRUE(page.contains(u"\u00A9"_s));
    EXPECT_FALSE(page.contains(u"&mdash;"_s));
}

TEST(CliCharsets, ListsEveryCatalogueRowInOrder)
{
    const TRun r = runCli({u"charsets"_s});
    EXPECT_EQ(r.exitCode, 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // The catalogue has 42 rows, each of exactly four TAB-separated columns. The first and last
    // lines fix the order, and the Thai row shows the last column may be empty.
    ASSERT_EQ(lines.size(), 42);
    EXPECT_EQ(lines.first(), u"Unicode\tutf_8\tUTF-8\tutf-8"_s);
    EXPECT_EQ(lines.last(), u"Western\tcp437\tDOS (CP437)\tcp437"_s);
    EXPECT_TRUE(lines.contains(u"Korean\thangul\tHangeul / Wansung / Windows (KSC5601 / CP949)\t"
                               "ks_c_5601-1987,windows-949,cp949,ks_c_5861-1992,euc-kr,"
                               "iso-2022-kr"_s));
    EXPECT_TRUE(lines.contains(u"Thai\tmac_thai\tMac (Thai)\t"_s));
    for (const QString &line : lines)
        EXPECT_EQ(line.count(u'\t'), 3) << line.toStdString();
}

} // namespace
