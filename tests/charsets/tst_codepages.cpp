/*
 * Checks the embedded code-page tables and tCharsets against them. Each table is read directly by
 * readRecords, which takes a 4-byte header and then 8-byte little-endian records. The checks cover
 * record count, layout, sort order, whether each code can be reached, and a decode and encode
 * round trip through tCharsets. A second suite compares every table with glibc's iconv, allowing
 * only the differences in kIconvExceptions. The last tests rerun the Python generator and require
 * its output, the committed files and the embedded resources to be byte-identical.
 */
#include "googletest.h"

#include "clsCharsets.h"
#include "libResources.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <iconv.h>

#include <cstdio>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using tl::tCharsets;

// code is a byte or a double-byte code with the lead byte high; unit is the UTF-16 unit the table
// maps it to.
struct Record
{
    char16_t code;
    char16_t unit;
};

// Records of a table read straight from the embedded bytes, without the code under test.
std::vector<Record> readRecords(const QByteArray &table)
{
    // Skips the 4-byte header and reads little-endian words from each full 8-byte record: code
    // from bytes 2–3 and unit from bytes 6–7. Bytes 0–1 and 4–5 are the zero fields checked
    // elsewhere, and a trailing partial record is ignored.
    std::vector<Record> records;
    const auto *p = reinterpret_cast<const uchar *>(table.constData());
    for (qsizetype at = 4; at + 8 <= table.size(); at += 8) {
        records.push_back(
            {char16_t(p[at + 2] | (p[at + 3] << 8)), char16_t(p[at + 6] | (p[at + 7] << 8))});
    }
    return records;
}

// At least four upper-case hex digits, so 0xE9 prints as "00E9" and 0xA140 as "A140".
std::string hex(unsigned value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04X", value);
    return buffer;
}

// Double-byte codes are written lead byte first (0xA140 becomes A1 40); codes up to 0xFF become
// one byte.
QByteArray codeBytes(char16_t code)
{
    QByteArray b;
    if (code > 0xFF)
        b.append(char(code >> 8));
    b.append(char(code & 0xFF));
    return b;
}

// ---------------------------------------------------------------------------------------------
// Every table: layout and record count

struct TableCount
{
    const char *id;
    int records;
};

// Records per table; a single-byte table lists at most the 128 codes from 0x80 to 0xFF, and fewer
// where codes are unmapped.
const TableCount kTables[] = {
    {"8859_1", 128},       {"8859_2", 128},       {"8859_3", 121},       {"8859_4", 128},
    {"8859_5", 128},       {"8859_6", 83},        {"8859_7", 122},       {"8859_8", 92},
    {"8859_9", 128},       {"8859_10", 128},      {"8859_13", 128},      {"8859_14", 128},
    {"8859_15", 128},      {"8859_16", 128},      {"cp1250", 123},       {"cp1251", 127},
    {"cp1252", 123},       {"cp1253", 111},       {"cp1254", 121},       {"cp1256", 128},
    {"cp1258", 119},       {"cp1255", 105},       {"cp1257", 116},       {"cp437", 128},
    {"cp737", 128},        {"cp874", 97},         {"koi8_r", 128},       {"mac_arabic", 128},
    {"mac_centeuro", 128}, {"mac_croatian", 128}, {"mac_cyrillic", 128}, {"mac_farsi", 128},
    {"mac_hebrew", 128},   {"mac_iceland", 128},  {"mac_roman", 128},    {"mac_turkish", 128},
    {"mac_thai", 122},     {"mac_greek", 128},    {"mac_romanian", 128}, {"big5", 13503},
    {"gb2312", 21792},     {"shiftjis", 7787},    {"hangul", 17048},     {"ksc5601", 17046},
    {"johab", 17046},
};

// Makes gtest print a row as its id.
void PrintTo(const TableCount &row, std::ostream *os)
{
    *os << row.id;
}

bool isDoubleByte(const QString &id)
{
    static const QStringList ids = {u"big5"_s,   u"gb2312"_s,  u"shiftjis"_s,
                                    u"hangul"_s, u"ksc5601"_s, u"johab"_s};
    return ids.contains(id);
}

// Whether the decoder reads `b` as the lead of a two-byte code for this id.
bool isLead(const QString &id, int b)
{
    // Shift JIS leads are 81–9F and E0–FC; the other double-byte tables treat every byte above
    // 0x80 as a lead, so 0x80 stays a single byte there. Single-byte tables have no leads.
    if (id == u"shiftjis")
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return isDoubleByte(id) && b > 0x80;
}

class CodepageTable : public ::testing::TestWithParam<TableCount>
{
protected:
    QString id() const { return QLatin1String(GetParam().id); }
    // The resource name is the table id itself.
    QByteArray table() const { return tl::LoadResource(id()); }
};

TEST_P(CodepageTable, HasTheRecordCountAndLayout)
{
    const QByteArray t = table();
    // The header must be present and the rest must split into whole 8-byte records.
    ASSERT_GE(t.size(), 4);
    EXPECT_EQ((t.size() - 4) % 8, 0);
    const auto *p = reinterpret_cast<const uchar *>(t.constData());
    // The first header word must be zero and the second must equal the record count.
    EXPECT_EQ(p[0] | (p[1] << 8), 0);
    EXPECT_EQ(p[2] | (p[3] << 8), GetParam().records) << "header count";
    EXPECT_EQ(int(readRecords(t).size()), GetParam().records);
    for (qsizetype at = 4; at + 8 <= t.size(); at += 8) {
        // The unused fields of every record must be zero.
        ASSERT_EQ(p[at] | p[at + 1] | p[at + 4] | p[at + 5], 0) << "zero fields at " << at;
    }
}

TEST_P(CodepageTable, CodesAreSortedReachableAndMapped)
{
    const std::vector<Record> records = readRecords(table());
    for (size_t i = 0; i < records.size(); ++i) {
        const Record r = records[i];
        // Every code is at least 0x80, and a unit of 0 is rejected because the oracle test uses 0
        // to mean unmapped.
        ASSERT_GE(r.code, 0x80) << "ASCII is never listed";
        ASSERT_NE(r.unit, 0);
        if (i > 0) {
            // Strictly ascending, so a repeated code also fails.
            ASSERT_LT(records[i - 1].code, r.code) << "sorted by code";
        }
        // A code the decoder could never assemble would be dead weight.
        if (r.code > 0xFF) {
            // For example, in big5 a one-byte code 0x81 would be taken as a lead and never decoded
            // alone, and a two-byte code whose high byte is not a lead would be split into two
            // single bytes.
            ASSERT_TRUE(isLead(id(), r.code >> 8)) << hex(r.code);
        } else {
            ASSERT_FALSE(isLead(id(), r.code)) << hex(r.code);
        }
        // Two-byte codes may only appear in the double-byte tables.
        ASSERT_FALSE(r.code > 0xFF && !isDoubleByte(id()));
    }
}

// Decoding every mapped code gives its character; encoding that character gives the code back,
// except where several codes decode to one character: then the highest of them is written (and
// an ASCII character is always written as itself).
TEST_P(CodepageTable, RoundTripsEveryMappedCode)
{
    const std::vector<Record> records = readRecords(table());
    std::map<char16_t, char16_t> highest;
    QByteArray all;
    QString expectedText;
    for (const Record &r : records) {
        // Keeps the largest code for each unit: if codes 0x8E and 0xA6 both decoded to one unit,
        // 0xA6 would be kept.
        highest[r.unit] = std::max(highest[r.unit], r.code);
        // All codes are joined and decoded in one call, which also checks that the decoder steps
        // over consecutive double-byte codes.
        all += codeBytes(r.code);
        expectedText += QChar(r.unit);
    }

    tCharsets cs;
    // Starting at -1 proves that DecodeCharset writes the count.
    int fails = -1;
    const QString text = cs.DecodeCharset(all, id(), fails);
    EXPECT_EQ(fails, 0);
    ASSERT_EQ(text, expectedText);

    int duplicates = 0;
    for (const Record &r : records) {
        // An ASCII unit is expected to encode as its own byte; any other unit as the highest code
        // that maps to it, and duplicates counts records whose own code is not the one written.
        const char16_t expected = r.unit < 0x80 ? r.unit : highest[r.unit];
        duplicates += expected != r.code;
        const QByteArray encoded = cs.EncodeCharset(QString(QChar(r.unit)), id(), fails);
        ASSERT_EQ(fails, 0) << hex(r.code);
        ASSERT_EQ(encoded, codeBytes(expected)) << "code " << hex(r.code);
    }
    // The tables that do map several codes to one character exercise the rule (the Apple
    // Arabic, Farsi and Hebrew tables have right-to-left twins of ASCII punctuation).
    static const QStringList withDuplicates = {u"mac_thai"_s,  u"mac_romanian"_s, u"mac_arabic"_s,
                                               u"mac_farsi"_s, u"mac_hebrew"_s,   u"big5"_s,
                                               u"shiftjis"_s};
    // The list must match exactly, so a table that gains or loses shared units fails.
    EXPECT_EQ(duplicates > 0, withDuplicates.contains(id())) << duplicates;
}

INSTANTIATE_TEST_SUITE_P(Codepages, CodepageTable, ::testing::ValuesIn(kTables),
                         [](const auto &row) { return std::string(row.param.id); });

TEST(Codepages, EveryCatalogueIdButUtf8HasATable)
{
    tCharsets cs;
    QStringList tables;
    for (const TableCount &t : kTables)
        tables << QLatin1String(t.id);
    // Every id in every group of the catalogue, except utf_8, needs a row in kTables.
    for (const QString &group : cs.GetLangList()) {
        for (const QString &id : cs.GetIdList(group)) {
            if (id != u"utf_8") {
                EXPECT_TRUE(tables.contains(id)) << id.toStdString();
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// glibc's iconv as an independent oracle

struct IconvName
{
    const char *id;
    const char *iconv;
};

// Maps table ids to iconv charset names; hangul and ksc5601 are both compared with CP949.
const IconvName kIconvNames[] = {
    {"8859_1", "ISO-8859-1"},
    {"8859_2", "ISO-8859-2"},
    {"8859_3", "ISO-8859-3"},
    {"8859_4", "ISO-8859-4"},
    {"8859_5", "ISO-8859-5"},
    {"8859_6", "ISO-8859-6"},
    {"8859_7", "ISO-8859-7"},
    {"8859_8", "ISO-8859-8"},
    {"8859_9", "ISO-8859-9"},
    {"8859_10", "ISO-8859-10"},
    {"8859_13", "ISO-8859-13"},
    {"8859_14", "ISO-8859-14"},
    {"8859_15", "ISO-8859-15"},
    {"8859_16", "ISO-8859-16"},
    {"cp1250", "CP1250"},
    {"cp1251", "CP1251"},
    {"cp1252", "CP1252"},
    {"cp1253", "CP1253"},
    {"cp1254", "CP1254"},
    {"cp1256", "CP1256"},
    {"cp1258", "CP1258"},
    {"cp437", "CP437"},
    {"cp737", "CP737"},
    {"cp874", "WINDOWS-874"},
    {"koi8_r", "KOI8-R"},
    {"mac_roman", "MACINTOSH"},
    {"mac_centeuro", "MAC-CENTRALEUROPE"},
    {"mac_cyrillic", "MAC-CYRILLIC"},
    {"mac_iceland", "MAC-IS"},
    {"big5", "CP950"},
    {"gb2312", "CP936"},
    {"shiftjis", "CP932"},
    {"hangul", "CP949"},
    {"ksc5601", "CP949"},
    {"johab", "JOHAB"},
    // glibc has no table for mac_arabic, mac_croatian, mac_farsi, mac_greek, mac_hebrew,
    // mac_romanian, mac_thai and mac_turkish.
};

// Where our tables and glibc deliberately disagree. `unit` 0: we leave the code unmapped.
struct IconvException
{
    // unit is our table's value for code, with 0 meaning we leave it unmapped; reason is only
    // documentation.
    const char *id;
    char16_t code;
    char16_t unit;
    const char *reason;
};

const IconvException kIconvExceptions[] = {
    {"8859_7", 0xA4, 0, "ISO 8859-7 in its 1987 form: the euro sign came in 2003"},
    {"8859_7", 0xA5, 0, "1987 form: the drachma sign came in 2003"},
    {"8859_7", 0xAA, 0, "1987 form: ypogegrammeni came in 2003"},
    {"big5", 0x80, 0, "the table holds double-byte codes only"},
    {"mac_roman", 0xC6, 0x2206, "Apple's current table: INCREMENT, glibc has GREEK DELTA"},
    {"mac_roman", 0xF0, 0xF8FF, "Apple logo in Apple's private-use code"},
    {"mac_cyrillic", 0xFF, 0x20AC,
     "Apple's current table has the euro sign, glibc the currency "
     "sign"},
    {"mac_iceland", 0xA0, 0x00DD, "glibc's MAC-IS follows an older layout"},
    {"mac_iceland", 0xC6, 0x2206, "Apple: INCREMENT"},
    {"mac_iceland", 0xD0, 0x2013, "glibc's MAC-IS follows an older layout"},
    {"mac_iceland", 0xD1, 0x2014, "glibc's MAC-IS follows an older layout"},
    {"mac_iceland", 0xD7, 0x25CA, "glibc's MAC-IS follows an older layout"},
    {"mac_iceland", 0xDB, 0x20AC, "Apple's current table has the euro sign"},
    {"mac_iceland", 0xDC, 0x00D0, "glibc's MAC-IS follows an older layout"},
    {"mac_iceland", 0xDD, 0x00F0, "glibc's MAC-IS follows an older layout"},
    {"mac_iceland", 0xE0, 0x00FD, "glibc's MAC-IS follows an older layout"},
    {"mac_iceland", 0xF0, 0xF8FF, "Apple logo in Apple's private-use code"},
    {"mac_iceland", 0xF6, 0x02C6, "glibc's MAC-IS has no modifier circumflex"},
    {"mac_iceland", 0xF7, 0x02DC, "glibc's MAC-IS has no small tilde"},
};

void PrintTo(const IconvName &row, std::ostream *os)
{
    *os << row.id << " / " << row.iconv;
}

class Iconv
{
public:
    // Converts from the named charset to UTF-16LE; iconv_open returns (iconv_t)-1 on failure,
    // which ok() tests and the destructor respects.
    explicit Iconv(const char *name) : cd(iconv_open("UTF-16LE", name)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(cd);
    }
    // Copying is deleted so that the descriptor is closed exactly once.
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool ok() const { return cd != iconv_t(-1); }

    // The single UTF-16 unit that iconv makes of the whole input, if it makes exactly one.
    std::optional<char16_t> decodeOne(const QByteArray &in)
    {
        // Resets the conversion state so that earlier calls cannot affect this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // iconv takes a non-const input pointer, so the input is copied first.
        QByteArray src = in;
        char *inp = src.data();
        size_t inLeft = size_t(src.size());
        char buffer[16];
        char *outp = buffer;
        size_t outLeft = sizeof buffer;
        // Fails on a conversion error or when part of the input is left unconsumed.
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || inLeft != 0)
            return std::nullopt;
        // The flush call writes any output still held in the conversion state.
        if (iconv(cd, nullptr, nullptr, &outp, &outLeft) == size_t(-1))
            return std::nullopt;
        // Exactly two bytes means one UTF-16 unit; a surrogate pair, several characters or no
        // output gives nullopt.
        if (sizeof buffer - outLeft != 2)
            return std::nullopt;
        return char16_t(uchar(buffer[0]) | (uchar(buffer[1]) << 8));
    }

private:
    iconv_t cd;
};

class IconvOracle : public ::testing::TestWithParam<IconvName>
{
};

TEST_P(IconvOracle, AgreesOnEveryCodeExceptTheListedOnes)
{
    const QString id = QLatin1String(GetParam().id);
    Iconv conv(GetParam().iconv);
    ASSERT_TRUE(conv.ok()) << "glibc iconv lacks " << GetParam().iconv;

    // This table's exceptions, keyed by code.
    std::map<char16_t, const IconvException *> exceptions;
    for (const IconvException &e : kIconvExceptions) {
        if (id == QLatin1String(e.id))
            exceptions[e.code] = &e;
    }

    // Every byte or double-byte code our decoder could read: mapped ones from the table, plus
    // every other single byte (which must then be unmapped in iconv too).
    const std::vector<Record> records = readRecords(tl::LoadResource(id));
    // Table codes with their units, plus every single non-lead byte from 0x80 to 0xFF with unit 0.
    // emplace does not overwrite codes the table maps.
    std::map<char16_t, char16_t> ours;
    for (const Record &r : records)
        ours[r.code] = r.unit;
    for (char16_t b = 0x80; b <= 0xFF; ++b) {
        if (!isLead(id, b))
            ours.emplace(b, 0);
    }

    tCharsets cs;
    int disagreements = 0;
    for (const auto &[code, unit] : ours) {
        int fails = 0;
        // Each code is decoded alone and must yield one character; an unmapped code must count one
        // failure, and its output character is not compared.
        const QString decoded = cs.DecodeCharset(codeBytes(code), id, fails);
        ASSERT_EQ(decoded.size(), 1);
        ASSERT_EQ(fails, unit == 0 ? 1 : 0);
        const char16_t mine = unit == 0 ? 0 : decoded[0].unicode();
        ASSERT_EQ(mine, unit);

        const std::optional<char16_t> theirs = conv.decodeOne(codeBytes(code));
        // Unmapped agrees when iconv gives no single unit; mapped agrees only when iconv gives the
        // same unit.
        const bool agree = unit == 0 ? !theirs.has_value() : theirs == unit;
        const auto exception = exceptions.find(code);
        // A listed code must still differ and its unit must equal ours, so an out-of-date entry
        // fails.
        if (exception != exceptions.end()) {
            EXPECT_FALSE(agree) << "listed exception no longer differs: " << hex(code);
            EXPECT_EQ(exception->second->unit, unit) << hex(code);
            ++disagreements;
        } else {
            EXPECT_TRUE(agree) << "code " << hex(code) << ": ours " << hex(unit) << ", iconv "
                               << (theirs ? hex(*theirs) : std::string("none"));
        }
    }
    // Each exception must be met once; one naming a code outside ours leaves the count short.
    EXPECT_EQ(disagreements, int(exceptions.size())) << "an exception names an unknown code";
}

INSTANTIATE_TEST_SUITE_P(Codepages, IconvOracle, ::testing::ValuesIn(kIconvNames),
                         [](const auto &row) { return std::string(row.param.id); });

// ---------------------------------------------------------------------------------------------
// The committed data is what the generator makes, and what the program embeds.

QString sourceDir()
{
    // TL_SOURCE_DIR is supplied at build time.
    return QString::fromUtf8(TL_SOURCE_DIR);
}

QStringList committedDataFiles()
{
    // "alphabets" plus every file in the codepages directory except README, by name, as paths
    // relative to the data directory.
    QStringList files{u"alphabets"_s};
    const QDir tables(sourceDir() + u"/src/charsets/data/codepages"_s);
    for (const QString &name : tables.entryList(QDir::Files, QDir::Name)) {
        if (name != u"README")
            files << u"codepages/"_s + name;
    }
    return files;
}

using tltest::readFile;

TEST(CodepageData, RegeneratesByteForByte)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess gen;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // TL_PERL tells the generator which Perl to run; the whole run may take up to 300 seconds.
    env.insert(u"TL_PERL"_s, QString::fromUtf8(TL_PERL));
    gen.setProcessEnvironment(env);
    gen.start(QString::fromUtf8(TL_PYTHON3),
              {sourceDir() + u"/devtools/gen_codepages.py"_s, out.path()});
    ASSERT_TRUE(gen.waitForFinished(300000)) << gen.errorString().toStdString();
    ASSERT_EQ(gen.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();

    const QString data = sourceDir() + u"/src/charsets/data/"_s;
    const QStringList committed = committedDataFiles();
    // One file per kTables row plus alphabets.
    EXPECT_EQ(committed.size(), int(std::size(kTables)) + 1);
    for (const QString &file : committed) {
        const QByteArray mine = readFile(data + file);
        // A non-empty result keeps two failed reads from comparing equal.
        ASSERT_FALSE(mine.isEmpty()) << file.toStdString();
        EXPECT_TRUE(mine == readFile(out.path() + u'/' + file)) << file.toStdString();
    }
    QStringList generated;
    // Collects every generated file as a relative path; comparing the sorted lists catches extra
    // or missing files.
    QDirIterator it(out.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        generated << QDir(out.path()).relativeFilePath(it.next());
    generated.sort();
    QStringList expected = committed;
    expected.sort();
    EXPECT_EQ(generated, expected);
}

TEST(CodepageData, EmbeddedDataEqualsTheCommittedFiles)
{
    const QString data = sourceDir() + u"/src/charsets/data/"_s;
    for (const QString &file : committedDataFiles()) {
        // The resource name is the file's last path component in lower case.
        const QString name = file.section(u'/', -1);
        EXPECT_TRUE(tl::LoadResource(name.toLower()) == readFile(data + file))
            << file.toStdString();
    }
}

} // namespace
