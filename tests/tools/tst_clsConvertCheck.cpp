/*
 * Tests of the conversion check. It reads each page in the source charset and lists, with line and
 * column, every character that the target charset cannot hold, without writing any output.
 * describe turns a checked file into one message per problem, and a cancelled check returns
 * nothing. The last test runs a real conversion of a page whose declared charset differs from the
 * configured one.
 */
#include "googletest.h"

#include "clsBatchConverter.h"
#include "clsConvertCheck.h"
#include "toolsTestMonitor.h"

#include <QDir>
#include <QFileInfo>

namespace {

using namespace Qt::StringLiterals;
using tl::TCheckedFile;
using tl::TConvertCheck;

using ConvertCheck = tltest::TScratchFolder;

TEST_F(ConvertCheck, ListsEveryCharacterTheTargetCannotHoldWithLineAndColumn)
{
    const QString page =
        write(u"p.htm"_s, "<p>\xC3\xA9\xE2\x82\xAC</p>\n<p>\xF0\x9F\x98\x80x\xD0\x96</p>");
    // The output folder is empty because a check only reads.
    TConvertCheck check({u"utf_8"_s, u"8859_1"_s, false, false, QString()});
    const TCheckedFile checked = check.check(page);
    EXPECT_TRUE(checked.sError.isEmpty());
    ASSERT_EQ(checked.unheld.size(), 3);
    EXPECT_EQ(checked.unheld[0].iLine, 1);
    EXPECT_EQ(checked.unheld[0].iColumn, 5);
    EXPECT_EQ(checked.unheld[0].cChar, char32_t(0x20AC));
    EXPECT_EQ(TConvertCheck::describe(checked, u"p.htm"_s),
              (QStringList{u"p.htm:1:5: U+20AC '€'"_s, u"p.htm:2:4: U+1F600 '😀'"_s,
                           u"p.htm:2:6: U+0416 'Ж'"_s}));
    // Checking made no output folder.
    EXPECT_FALSE(QFileInfo::exists(path(u"out"_s)));
}

TEST_F(ConvertCheck, LegacyEntitiesHoldWhatTheCharsetCannot)
{
    // Written as references, Latin-1 characters survive in a Cyrillic page.
    const QString page = write(u"p.htm"_s, "<html><body><p>\xC3\xA9 \xD0\x96</p></body></html>");
    TConvertCheck plain({u"utf_8"_s, u"cp1251"_s, false, false, QString()});
    EXPECT_EQ(plain.check(page).unheld.size(), 1);
    // The fourth field set to true is the only difference from the plain check.
    TConvertCheck entities({u"utf_8"_s, u"cp1251"_s, false, true, QString()});
    EXPECT_TRUE(entities.check(page).isClean());
}

TEST_F(ConvertCheck, UnicodeHoldsEverythingAndAMissingFileIsAnError)
{
    const QString page = write(u"p.htm"_s, "<p>\xF0\x9F\x98\x80</p>");
    TConvertCheck check({u"utf_8"_s, u"utf_8"_s, false, false, QString()});
    // The missing file still gets its own entry in the given order, carrying an error.
    const QList<TCheckedFile> all = check.checkAll({page, path(u"missing.htm"_s)});
    ASSERT_EQ(all.size(), 2);
    EXPECT_TRUE(all[0].isClean());
    EXPECT_FALSE(all[1].sError.isEmpty());
    EXPECT_FALSE(all[1].isClean());
    // A file that could not be read is described by a single message.
    EXPECT_EQ(TConvertCheck::describe(all[1], u"missing.htm"_s).size(), 1);
}

TEST_F(ConvertCheck, StopsWhenAsked)
{
    const QString page = write(u"p.htm"_s, "<p>x</p>");
    // The monitor answers stop at its first ask, before any file is finished, so no result is
    // kept.
    TRecordingMonitor monitor(1);
    TConvertCheck check({u"utf_8"_s, u"8859_1"_s, false, false, QString()}, &monitor);
    EXPECT_TRUE(check.checkAll({page, page}).isEmpty());
    EXPECT_TRUE(check.cancelled());
}

// Pages in encodings the catalogue reads with a related table are read with their own decoder.
TEST_F(ConvertCheck, AnEucJpPageIsConvertedAsEucJp)
{
    const QString page = write(u"ja.htm"_s, "<html><head><meta http-equiv=\"Content-Type\" "
                                            "content=\"text/html; charset=euc-jp\"></head>"
                                            "<body><p>\xC6\xFC\xCB\xDC</p></body></html>");
    // The converter is set to cp1252, yet the page's meta names euc-jp.
    tl::TBatchConverter converter({u"cp1252"_s, u"utf_8"_s, true, false, path(u"out"_s)});
    ASSERT_TRUE(converter.makeOutFolder());
    const tl::TConvertedFile result = converter.convert(page);
    ASSERT_EQ(result.iOutcome, tl::TConvertedFile::TOutcome::Converted)
        << result.sError.toStdString();
    EXPECT_EQ(result.iFailures, 0);
    const QByteArray out = read(path(u"out/ja.htm"_s));
    // The expected UTF-8 bytes and the zero failures show that the declared charset was used, and
    // the meta is rewritten to name utf-8.
    EXPECT_TRUE(out.contains("<p>\xE6\x97\xA5\xE6\x9C\xAC</p>")) << out.constData();
    EXPECT_TRUE(out.contains("charset=utf-8")) << out.constData();
}

} // namespace
