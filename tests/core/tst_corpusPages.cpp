// Properties that must hold for every real page of the shared corpus: nothing of a page is lost
// when it is cut into pieces, an untouched page keeps its text and tags when saved, legacy pages
// keep their characters, and a second save changes nothing.

#include "coreTestUtil.h"

#include "clsTransDoc.h"
#include "clsWebText.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

using coretest::collapseWhitespace;
using coretest::readFile;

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

std::vector<CorpusPage> corpusPages()
{
    std::vector<CorpusPage> pages;
    for (const QJsonObject &o : tltest::corpusManifest()) {
        const QString file = o.value(QStringLiteral("file")).toString();
        if (!file.startsWith(QLatin1String("csv/")))
            pages.push_back({file, o.value(QStringLiteral("enc")).toString()});
    }
    if (pages.empty())
        pages.push_back({});
    return pages;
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
    const qsizetype head = saved.indexOf(QLatin1String("<head>"), 0, Qt::CaseInsensitive);
    if (head < 0)
        return saved;
    const qsizetype after = head + 6;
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
    for (const QByteArray &piece : std::as_const(web.tsExtracted))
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

TEST_P(CorpusPages, SavingUntouchedKeepsTextTagsAndCharacters)
{
    tl::TTransDoc doc;
    doc.bSilent = true;
    doc.LoadFromFile(copy);
    ASSERT_TRUE(doc.SaveToFile(copy, QStringLiteral("utf_8"), false))
        << doc.LastError().toStdString();
    const QByteArray savedBytes = readFile(copy);
    ASSERT_TRUE(savedBytes.startsWith("\xEF\xBB\xBF"));
    const QString saved = withoutAddedLines(QString::fromUtf8(savedBytes.mid(3)))
                              .normalized(QString::NormalizationForm_C);
    const QString before = decodeOriginal(GetParam(), original);

    const Structure a = structureOf(before);
    const Structure b = structureOf(saved);
    EXPECT_EQ(b.tags, a.tags);
    EXPECT_EQ(b.text, a.text) << coretest::firstDifference(b.text, a.text);
    EXPECT_EQ(nonAscii(saved), nonAscii(before))
        << coretest::firstDifference(nonAscii(saved), nonAscii(before));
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

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusPages, ::testing::ValuesIn(corpusPages()),
                         [](const ::testing::TestParamInfo<CorpusPage> &row) {
                             std::string name = row.param.file.isEmpty()
                                                    ? std::string("missing")
                                                    : row.param.file.toStdString();
                             for (char &c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name + "_" + std::to_string(row.index);
                         });

} // namespace
