// The encoding converter window over the legacy pages of the shared corpus: every page converted
// to UTF-8 holds the text iconv reads from the same bytes, once the differences a conversion
// makes on purpose are taken out (byte-order mark, line breaks, the rewritten declarations,
// entity references resolved, and Vietnamese tone marks composed or not).

#include "googletest.h"

#include "clsHtmlEntities.h"
#include "guiEncodingConverter.h"
#include "guiMain.h"
#include "guiProjectTools.h"
#include "projToolsTestUtil.h"
#include "uiTestUtil.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <iconv.h>

namespace {

using namespace Qt::StringLiterals;

// iconv's reading of the bytes in `charset`; empty with a failure when it cannot read them.
QString iconvDecode(const QByteArray &bytes, const QByteArray &charset)
{
    iconv_t cd = iconv_open("UTF-8", charset.constData());
    if (cd == iconv_t(-1)) {
        ADD_FAILURE() << "iconv does not know " << charset.constData();
        return {};
    }
    QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
    char *src = const_cast<char *>(bytes.constData());
    size_t srcLeft = size_t(bytes.size());
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    EXPECT_NE(r, size_t(-1)) << "iconv cannot read the page as " << charset.constData();
    out.truncate(out.size() - qsizetype(dstLeft));
    return QString::fromUtf8(out);
}

// The names iconv gives the corpus's charsets; Latin 1 is read as browsers read it.
QByteArray iconvName(const QString &webName)
{
    static const QHash<QString, QByteArray> names{{u"iso-8859-1"_s, "WINDOWS-1252"},
                                                  {u"iso-8859-1-xmldecl"_s, "WINDOWS-1252"},
                                                  {u"ks_c_5601-1987"_s, "CP949"},
                                                  {u"macintosh"_s, "MACINTOSH"},
                                                  {u"x-mac-cyrillic"_s, "MACCYRILLIC"},
                                                  {u"shift_jis-xmldecl"_s, "SHIFT_JIS"},
                                                  {u"windows-1251-xmldecl"_s, "WINDOWS-1251"},
                                                  {u"windows-874"_s, "CP874"},
                                                  {u"gb2312"_s, "GBK"}};
    return names.value(webName, webName.toUpper().toLatin1());
}

// What is left of a page's text when the intended differences are taken out.
QString comparable(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(u"\r\n"_s, u"\n"_s);
    // A last line gets its line break.
    while (text.endsWith(u'\n'))
        text.chop(1);
    static const QRegularExpression declarations(
        uR"((charset|encoding)(\s*=\s*["']?)[A-Za-z0-9_.:\-]+)"_s,
        QRegularExpression::CaseInsensitiveOption);
    // The rewritten META declaration is written in lower case.
    static const QRegularExpression metaTags(uR"(<meta[^>]*charset[^>]*>)"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    for (auto it = metaTags.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch tag = it.next();
        text.replace(tag.capturedStart(), tag.capturedLength(), tag.captured().toLower());
    }
    text.replace(declarations, u"\\1\\2X"_s);
    static const tl::THtmlEntities entities(tl::esBasic | tl::esLatin1 | tl::esExtended);
    // Windows-1258 writes tone marks as combining characters; iconv composes them.
    return entities.UnEscape(text).normalized(QString::NormalizationForm_C);
}

std::string firstDifference(const QString &a, const QString &b)
{
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return QStringLiteral("at %1: converted \"%2\" / iconv \"%3\"")
        .arg(at)
        .arg(a.mid(std::max<qsizetype>(0, at - 30), 60), b.mid(std::max<qsizetype>(0, at - 30), 60))
        .toStdString();
}

using uitest::TChoosingDesktop;

TEST(ConverterCorpus, LegacyPagesConvertedToUnicodeHoldWhatIconvReads)
{
    if (tltest::corpusDir().isEmpty())
        GTEST_SKIP() << "the shared corpus is not available";
    uitest::TRunningProgram run;
    TChoosingDesktop desktop;
    tl::setDesktop(&desktop);
    tl::TfrmEncConv &window =
        run.main().findChild<tl::TProjectToolsWiring *>(u"projectToolsWiring"_s)->converter();
    window.show();
    window.selectSource(u"cp1252"_s);
    window.selectTarget(u"utf_8"_s);
    const QDir legacy(tltest::corpusDir() + u"/legacy"_s);
    int pages = 0;
    for (const QString &charset : legacy.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        SCOPED_TRACE(charset.toStdString());
        desktop.folders = {legacy.filePath(charset)};
        QTest::mouseClick(window.btnChooseFolder, Qt::LeftButton);
        ASSERT_GT(window.lbxFiles->count(), 0);
        run.ask.answers = {QMessageBox::Ok};
        run.ask.asked.clear();
        // Into a scratch folder, never beside the corpus.
        desktop.folders = {run.work(charset)};
        QDir().mkpath(run.work(charset));
        QTest::mouseClick(window.xradAnotherFolder, Qt::LeftButton, {},
                          QPoint(8, window.xradAnotherFolder->height() / 2));
        ASSERT_EQ(window.OutputFolder(), run.work(charset) + u'/');
        QTest::mouseClick(window.btnConvert, Qt::LeftButton);
        ASSERT_EQ(run.ask.asked.size(), 1);
        EXPECT_EQ(run.ask.asked[0].sText, u"Conversion Complete."_s);
        for (const QString &file : window.SourceFiles()) {
            SCOPED_TRACE(file.toStdString());
            const QString name = QFileInfo(file).fileName();
            const QString converted =
                QString::fromUtf8(uitest::readFile(window.OutputFolder() + name));
            const QString expected = iconvDecode(uitest::readFile(file), iconvName(charset));
            const QString a = comparable(converted);
            const QString b = comparable(expected);
            EXPECT_TRUE(a == b) << firstDifference(a, b);
            ++pages;
        }
    }
    EXPECT_GE(pages, 27);
    tl::setDesktop(&run.desktop);
}

} // namespace
