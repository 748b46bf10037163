// Properties that must hold for every real page of the shared corpus: nothing of a page is lost
// when it is cut into pieces, an untouched page keeps its text and tags when saved, legacy pages
// keep their characters, and a second save changes nothing; and for every page and CSV file,
// the translator's road (export and import, typing, saving, reopening) loses nothing.

#include "coreTestUtil.h"

#include "clsCharsets.h"
#include "clsParserCsv.h"
#include "clsTransDoc.h"
#include "clsWebText.h"
#include "libSentences.h"
#include "libStrings.h"
#include "libUnitsCsv.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <random>

using coretest::collapseWhitespace;
using tltest::readFile;

namespace {

struct CorpusPage
{
    QString file; // relative to the corpus folder; empty when the corpus is missing
    QString enc;  // as the manifest names it
};

void PrintTo(const CorpusPage &p, std::ostream *os)
{
    *os << p.file.toStdString();
}

// The pages of the manifest, and with `withCsv` its CSV files too; one empty entry when the
// corpus is missing, so that the tests say so.
std::vector<CorpusPage> corpusPages(bool withCsv = false)
{
    std::vector<CorpusPage> pages;
    for (const QJsonObject &o : tltest::corpusManifest()) {
        const QString file = o.value(QStringLiteral("file")).toString();
        if (withCsv || !file.startsWith(QLatin1String("csv/")))
            pages.push_back({file, o.value(QStringLiteral("enc")).toString()});
    }
    if (pages.empty())
        pages.push_back({});
    return pages;
}

std::string corpusRowName(const ::testing::TestParamInfo<CorpusPage> &row)
{
    std::string name =
        row.param.file.isEmpty() ? std::string("missing") : row.param.file.toStdString();
    for (char &c : name) {
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name + "_" + std::to_string(row.index);
}

// The iconv name whose mapping the program's table for the page's charset follows.
const char *oracleName(const QString &enc)
{
    static const QHash<QString, QByteArray> names = {
        {QStringLiteral("utf-8"), "UTF-8"},
        {QStringLiteral("utf-8 + BOM"), "UTF-8"},
        {QStringLiteral("shift_jis"), "CP932"},
        {QStringLiteral("euc-jp"), "EUC-JP"},
        {QStringLiteral("gb2312"), "CP936"},
        {QStringLiteral("big5"), "CP950"},
        {QStringLiteral("euc-kr"), "CP949"},
        {QStringLiteral("ks_c_5601-1987"), "CP949"},
        {QStringLiteral("windows-874"), "CP874"},
        {QStringLiteral("x-mac-cyrillic"), "MAC-CYRILLIC"},
        {QStringLiteral("macintosh"), "MACINTOSH"},
        {QStringLiteral("koi8-r"), "KOI8-R"},
    };
    static QByteArray other;
    if (names.contains(enc))
        return names.value(enc).constData();
    other = enc.toUpper().replace(QStringLiteral("WINDOWS-"), QStringLiteral("CP")).toLatin1();
    return other.constData();
}

QString decodeOriginal(const CorpusPage &page, const QByteArray &bytes)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    // Compared in composed form: some decoders compose base letters and combining marks
    // (Vietnamese), others keep them apart, and both are the same text.
    return coretest::iconvDecode(body, oracleName(page.enc))
        .normalized(QString::NormalizationForm_C);
}

// The lines the writer adds after the head tag, taken out so that what remains can be compared
// with the page as it was.
QString withoutAddedLines(QString saved)
{
    static const QStringList added = {
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"),
        QStringLiteral("<html dir=\"RTL\">"),
    };
    // After the head start tag, whatever its attributes; else after the html start tag.
    static const QRegularExpression headTag(QStringLiteral("<head(\\s[^>]*)?>|<html(\\s[^>]*)?>"),
                                            QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch match = headTag.match(saved);
    for (auto it = headTag.globalMatch(saved); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<head"), Qt::CaseInsensitive)) {
            match = m;
            break;
        }
    }
    if (!match.hasMatch())
        return saved;
    const qsizetype after = match.capturedEnd(0);
    bool removed = true;
    while (removed) {
        removed = false;
        for (const QString &line : added) {
            if (saved.mid(after).startsWith(QStringLiteral("\r\n") + line) ||
                saved.mid(after).startsWith(QStringLiteral("\n") + line)) {
                saved.remove(after, line.size() + (saved[after] == QLatin1Char('\r') ? 2 : 1));
                removed = true;
            }
        }
    }
    return saved;
}

struct Structure
{
    QStringList tags;
    QString text;
};

// An independent, deliberately simple reading of a page: comments, scripts and styles out, then
// the tag names in order and the text between tags with white space collapsed.
Structure structureOf(QString page)
{
    static const QRegularExpression blocks(
        QStringLiteral("<!--.*?-->|<script.*?</script>|<style.*?</style>|<[!?][^>]*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<(/?[A-Za-z][A-Za-z0-9]*)[^>]*>"));
    page.replace(blocks, QStringLiteral(" "));
    Structure s;
    for (auto it = tag.globalMatch(page); it.hasNext();)
        s.tags << it.next().captured(1).toLower();
    s.text = QString(page).replace(tag, QStringLiteral(" ")).simplified();
    return s;
}

QString nonAscii(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            out += c;
    }
    return out;
}

class CorpusPages : public ::testing::TestWithParam<CorpusPage>
{
protected:
    void SetUp() override
    {
        if (GetParam().file.isEmpty())
            GTEST_SKIP() << "the shared corpus (../shared/corpus or $TL_CORPUS) is not available";
        source = tltest::corpusDir() + QLatin1Char('/') + GetParam().file;
        original = readFile(source);
        ASSERT_FALSE(original.isEmpty()) << source.toStdString();
        copy = dir.filePath(QFileInfo(source).fileName());
        QFile::copy(source, copy);
    }

    QString source;
    QByteArray original;
    QTemporaryDir dir;
    QString copy;
};

TEST_P(CorpusPages, PiecesJoinedGiveBackThePageText)
{
    tl::tWebText web;
    web.bAskOnErr = false;
    web.LoadFromFile(copy, false);
    ASSERT_FALSE(web.bErr) << web.sErr.toStdString();
    QByteArray joined;
    for (const QByteArray &piece : web.tsExtracted.texts())
        joined += piece;
    QByteArray scanned = web.sSource;
    if (scanned.startsWith("\xEF\xBB\xBF"))
        scanned.remove(0, 3);
    // The scanner adds double quotes around unquoted attribute values; nothing else may differ.
    const QByteArray pieces = collapseWhitespace(joined);
    const QByteArray page = collapseWhitespace(scanned);
    EXPECT_EQ(QByteArray(pieces).replace('"', ""), QByteArray(page).replace('"', ""))
        << coretest::firstDifference(pieces, page);
    EXPECT_GE(pieces.count('"'), page.count('"'));
}

// The saved page holds the tags, the text and every character outside ASCII of the original.
void expectSameVisibleText(const CorpusPage &page, const QByteArray &original,
                           const QByteArray &savedBytes)
{
    ASSERT_TRUE(savedBytes.startsWith("\xEF\xBB\xBF"));
    const QString saved = withoutAddedLines(QString::fromUtf8(savedBytes.mid(3)))
                              .normalized(QString::NormalizationForm_C);
    const QString before = decodeOriginal(page, original);

    const Structure a = structureOf(before);
    const Structure b = structureOf(saved);
    EXPECT_EQ(b.tags, a.tags);
    EXPECT_EQ(b.text, a.text) << coretest::firstDifference(b.text, a.text);
    EXPECT_EQ(nonAscii(saved), nonAscii(before))
        << coretest::firstDifference(nonAscii(saved), nonAscii(before));
}

TEST_P(CorpusPages, SavingUntouchedKeepsTextTagsAndCharacters)
{
    tl::TTransDoc doc;
    doc.bSilent = true;
    doc.LoadFromFile(copy);
    ASSERT_TRUE(doc.SaveToFile(copy, QStringLiteral("utf_8"), false))
        << doc.LastError().toStdString();
    expectSameVisibleText(GetParam(), original, readFile(copy));
}

TEST_P(CorpusPages, SecondSaveChangesNothing)
{
    {
        tl::TTransDoc doc;
        doc.bSilent = true;
        doc.LoadFromFile(copy);
        ASSERT_TRUE(doc.SaveToFile(copy, QStringLiteral("utf_8"), false));
    }
    const QByteArray first = readFile(copy);
    tl::TTransDoc doc;
    doc.bSilent = true;
    doc.LoadFromFile(copy);
    ASSERT_TRUE(doc.SaveToFile(copy, QStringLiteral("utf_8"), false));
    const QByteArray second = readFile(copy);
    EXPECT_EQ(second, first) << coretest::firstDifference(second, first);
}

// Units of ASCII text are counted in their bytes: every unit's count, and so the page's, is
// still that of its decoded text.
TEST_P(CorpusPages, WordCountsAreThoseOfTheDecodedUnits)
{
    tl::TTransDoc doc;
    doc.bSilent = true;
    doc.LoadFromFile(copy);
    tl::tCharsets charsets;
    int srcWords = 0, tgtWords = 0;
    for (int i = 0; i < doc.SegCount(); ++i) {
        const tl::TSeg &unit = *doc.unit(i);
        int fails = 0;
        const int src = tl::WordCount(charsets.DecodeCharset(unit.srcText(), unit.sSrcEnc, fails));
        const int tgt = tl::WordCount(charsets.DecodeCharset(unit.tgtText(), unit.sTgtEnc, fails));
        int words = -1, chars = -1;
        unit.WordCountSrc(words, chars);
        EXPECT_EQ(words, src) << "unit " << i;
        unit.WordCountTgt(words, chars);
        EXPECT_EQ(words, tgt) << "unit " << i;
        srcWords += src;
        tgtWords += tgt;
    }
    EXPECT_EQ(doc.iSrcWordCount, srcWords);
    EXPECT_EQ(doc.iTgtWordCount, tgtWords);
}

// The document keeps only the units of a page: each is the unit of the page's whole parsed list
// (markup segments included) at the same place.
TEST_P(CorpusPages, UnitsAreThoseOfTheWholeParsedList)
{
    tl::TTransDoc doc;
    doc.bSilent = true;
    doc.LoadFromFile(copy);
    ASSERT_NE(doc.webText(), nullptr);
    const std::vector<tl::TSeg> whole =
        tl::SegmentPieces(doc.webText()->tsExtracted, doc.webText()->sTextEncoding);
    std::vector<const tl::TSeg *> units;
    for (const tl::TSeg &seg : whole) {
        if (seg.ttType == tl::ttPlainText || seg.ttType == tl::ttTagText)
            units.push_back(&seg);
    }
    ASSERT_EQ(size_t(doc.SegCount()), units.size());
    for (int i = 0; i < doc.SegCount(); ++i) {
        const tl::TSeg &kept = *doc.unit(i);
        const tl::TSeg &listed = *units[size_t(i)];
        ASSERT_EQ(kept.srcText(), listed.srcText()) << "unit " << i;
        ASSERT_EQ(kept.tgtText(), listed.tgtText()) << "unit " << i;
        ASSERT_EQ(kept.sSegId.toString(), listed.sSegId.toString()) << "unit " << i;
        ASSERT_EQ(kept.sTuId, listed.sTuId) << "unit " << i;
        ASSERT_EQ(kept.ttType, listed.ttType) << "unit " << i;
        ASSERT_EQ(kept.sInfo, listed.sInfo) << "unit " << i;
        ASSERT_EQ(kept.sSrcEnc, listed.sSrcEnc) << "unit " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusPages, ::testing::ValuesIn(corpusPages()), corpusRowName);

// ---------------------------------------------------------------------------------------------
// Nothing is lost on the translator's road, for every page and CSV file of the corpus: an
// export imported again changes no unit and no visible character; typed translations of every
// awkward kind, saved and reopened, come back with their statuses and sources; and a second save
// changes no byte.

struct TUnitView
{
    QString sSource;
    QString sTarget;
    int iStatus = 0;
    bool operator==(const TUnitView &) const = default;
};

QList<TUnitView> unitsOf(tl::TTransDoc &doc)
{
    QList<TUnitView> units;
    for (int i = 0; i < doc.SegCount(); ++i)
        units.append({doc.DisplaySrcText(i), doc.DisplayTgtText(i), int(doc.ReadSegStatus(i))});
    return units;
}

// The first unit where two lists differ, for the failure message.
std::string firstUnitDifference(const QList<TUnitView> &a, const QList<TUnitView> &b)
{
    if (a.size() != b.size())
        return "unit count " + std::to_string(a.size()) + " against " + std::to_string(b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        return "unit " + std::to_string(i) + ": " + std::to_string(a[i].iStatus) + " [" +
               a[i].sSource.toStdString() + "] -> [" + a[i].sTarget.toStdString() + "]\n against " +
               std::to_string(b[i].iStatus) + " [" + b[i].sSource.toStdString() + "] -> [" +
               b[i].sTarget.toStdString() + "]";
    }
    return {};
}

// What a translator types that is awkward to bring back: every kind of issue 9's list.
QString awkwardTarget(const QString &target, int kind)
{
    switch (kind) {
    case 0: { // double spaces
        QString t = target;
        const qsizetype space = t.indexOf(QLatin1Char(' '));
        return space < 0 ? t + QStringLiteral("  x") : t.insert(space, QLatin1Char(' '));
    }
    case 1: // a trailing space
        return target + QLatin1Char(' ');
    case 2: // spaces beside the markers
        return target.contains(QLatin1Char('\t'))
                   ? QString(target).replace(QLatin1Char('\t'), QStringLiteral(" \t "))
                   : QStringLiteral("Lesen Sie die ") + target;
    case 3: // a TAB in a one-piece unit, or fewer parts than pieces
        return target.contains(QLatin1Char('\t'))
                   ? QString(target).replace(QLatin1Char('\t'), QLatin1Char(' '))
                   : target + QStringLiteral("\tmehr");
    case 4: // several sentences
        return target + QStringLiteral(" XYZ. Noch ein Satz.");
    case 5: // Chinese sentences without spaces
        return QStringLiteral("\u7B2C\u4E00\u53E5\u3002\u7B2C\u4E8C\u53E5\u3002") + target;
    case 6: // Japanese
        return target + QStringLiteral("\u3067\u3059\u3002\u3069\u3046\u305E\u3002");
    default: // quotes, markup characters and a line break
        return QStringLiteral("\"\" <b> & l'\u00E9t\u00E9\n") + target;
    }
}

class CorpusRoad : public ::testing::TestWithParam<CorpusPage>
{
protected:
    void SetUp() override
    {
        if (GetParam().file.isEmpty())
            GTEST_SKIP() << "the shared corpus (../shared/corpus or $TL_CORPUS) is not available";
        const QString source = tltest::corpusDir() + QLatin1Char('/') + GetParam().file;
        original = readFile(source);
        copy = dir.filePath(QFileInfo(source).fileName());
        ASSERT_TRUE(QFile::copy(source, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        csv = GetParam().file.startsWith(QLatin1String("csv/"));
    }

    QTemporaryDir dir;
    QByteArray original;
    QString copy;
    bool csv = false;
};

// One case per file, so that each file is read once for all three properties.
TEST_P(CorpusRoad, LosesNothing)
{
    // Exported units imported again change nothing, and neither does the save that follows.
    QList<TUnitView> opened;
    {
        tl::TTransDoc doc;
        doc.bSilent = true;
        doc.LoadFromFile(copy);
        ASSERT_GT(doc.SegCount(), 0);
        opened = unitsOf(doc);
        tl::TParserCsv exported;
        exported.loadFromBytes(tl::unitsToCsv(doc));
        const tl::TUnitsImport result = tl::unitsFromCsv(doc, exported);
        EXPECT_EQ(result.iRefusal, tl::TUnitsImport::TRefusal::None);
        EXPECT_EQ(result.iChanged, 0);
        EXPECT_EQ(unitsOf(doc), opened) << firstUnitDifference(unitsOf(doc), opened);
        ASSERT_TRUE(doc.SaveToFile(copy, QStringLiteral("utf_8"), false))
            << doc.LastError().toStdString();
        if (!csv)
            expectSameVisibleText(GetParam(), original, readFile(copy));
    }

    // Translations of every awkward kind, at seeded random units, come back after reopening
    // with their statuses and sources.
    QList<TUnitView> typed;
    {
        tl::TTransDoc doc;
        doc.bSilent = true;
        doc.LoadFromFile(copy);
        EXPECT_EQ(unitsOf(doc), opened) << firstUnitDifference(unitsOf(doc), opened);
        std::mt19937 random(uint32_t(qHash(GetParam().file)));
        const int edits = std::max(8, doc.SegCount() / 20);
        for (int n = 0; n < edits; ++n) {
            const int unit = int(random() % uint32_t(doc.SegCount()));
            doc.EditTgtText(unit, awkwardTarget(doc.DisplayTgtText(unit), n % 8));
            if (!csv)
                doc.WriteSegStatus(int(random() % uint32_t(doc.SegCount())),
                                   tl::TSegStatus(random() % 3));
        }
        typed = unitsOf(doc);
        ASSERT_TRUE(doc.SaveToFile(copy, QStringLiteral("utf_8"), false))
            << doc.LastError().toStdString();
    }
    const QByteArray firstSave = readFile(copy);
    tl::TTransDoc doc;
    doc.bSilent = true;
    doc.LoadFromFile(copy);
    // A CSV file keeps no status file: a row is translated when its target differs.
    if (csv) {
        for (TUnitView &unit : typed)
            unit.iStatus = unit.sSource == unit.sTarget ? 0 : 1;
    }
    EXPECT_EQ(unitsOf(doc), typed) << firstUnitDifference(unitsOf(doc), typed);

    // A second save changes no byte.
    ASSERT_TRUE(doc.SaveToFile(copy, QStringLiteral("utf_8"), false));
    const QByteArray secondSave = readFile(copy);
    EXPECT_EQ(secondSave, firstSave) << coretest::firstDifference(secondSave, firstSave);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusRoad, ::testing::ValuesIn(corpusPages(true)), corpusRowName);

} // namespace
