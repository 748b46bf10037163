#include "coreTestUtil.h"

#include "clsTransDoc.h"
#include "libSentences.h"

#include <QTemporaryDir>

namespace {

using tl::TSeg;
using tl::TTransDoc;

struct SegIdCase
{
    const char *segId;
    int tab;
    int id;
};

class SegIds : public ::testing::TestWithParam<SegIdCase>
{
};

TEST_P(SegIds, PieceOfPart)
{
    TSeg seg;
    seg.sSegId = QString::fromLatin1(GetParam().segId);
    EXPECT_EQ(TTransDoc::GetSegId(seg, GetParam().tab), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(Table, SegIds,
                         ::testing::Values(SegIdCase{"[3][5][9]", 0, 3},
                                           SegIdCase{"[3][5][9]", 2, 9},
                                           SegIdCase{"[3][5][9]", 3, -1}, SegIdCase{"[]", 0, -1},
                                           SegIdCase{"[ 4 ]", 0, 4}, SegIdCase{"12", 0, -1},
                                           SegIdCase{"[x]", 0, -1}, SegIdCase{"[7", 0, -1}));

TEST(SegIdLists, KeepTheTextTheyWereGiven)
{
    tl::TSegIdList ids = tl::TSegIdList::ofPiece(3);
    ids.append(tl::TSegIdList::ofPiece(15));
    EXPECT_EQ(ids.toString(), QStringLiteral("[3][15]"));
    EXPECT_TRUE(ids.lists(QStringLiteral("[15]")));
    EXPECT_FALSE(ids.lists(QStringLiteral("[5]")));
    EXPECT_EQ(tl::TSegIdList::ofRow(7).toString(), QStringLiteral("7"));
    for (const char *text : {"[3][5][9]", "12", "[]", "[ 4 ]", "[x]", "[7", "[07]", "", "[1]x"})
        EXPECT_EQ(tl::TSegIdList(QString::fromLatin1(text)).toString(), QString::fromLatin1(text));
    // A list in another form is searched as text.
    EXPECT_TRUE(tl::TSegIdList(QStringLiteral("[ 4 ][5]")).lists(QStringLiteral("[5]")));
    EXPECT_FALSE(tl::TSegIdList(QStringLiteral("[ 4 ]")).lists(QStringLiteral("[4]")));
}

TEST(FindTu, CountsPartsOverUnitsListingThePiece)
{
    std::vector<TSeg> segs(3);
    std::vector<TSeg *> units;
    for (const char *id : {"[5][7]", "[7]", "[17]"}) {
        segs[units.size()].sSegId = QString::fromLatin1(id);
        units.push_back(&segs[units.size()]);
    }
    EXPECT_EQ(tl::FindTuIn(units, QStringLiteral("7"), 1), 1);
    EXPECT_EQ(tl::FindTuIn(units, QStringLiteral("7"), 0), 0);
    EXPECT_EQ(tl::FindTuIn(units, QStringLiteral("[7]"), 0), 0);
    EXPECT_EQ(tl::FindTuIn(units, QStringLiteral("7"), 2), -1);
    EXPECT_EQ(tl::FindTuIn(units, QStringLiteral("17"), 0), 2);
    EXPECT_EQ(tl::FindTuIn(units, QString(), 0), -1);
}

struct TypeCase
{
    const char *name;
    bool supported;
};

class FileTypes : public ::testing::TestWithParam<TypeCase>
{
};

TEST_P(FileTypes, ByExtension)
{
    EXPECT_EQ(TTransDoc::SupportsFileType(QString::fromLatin1(GetParam().name)),
              GetParam().supported)
        << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table, FileTypes,
                         ::testing::Values(TypeCase{"INDEX.HTM", true}, TypeCase{"a.php5", true},
                                           TypeCase{"a.txt", false}, TypeCase{"README", false},
                                           // The exact extension decides, not a part of it.
                                           TypeCase{"a.ph", false}, TypeCase{"a.h", false},
                                           TypeCase{"x.p", false}, TypeCase{"x.a", false},
                                           TypeCase{"x.cs", false}, TypeCase{"x.htmx", false},
                                           TypeCase{"x.", false}, TypeCase{"a.tar.Aspx", true},
                                           TypeCase{"dir.htm/file", false},
                                           TypeCase{"/x/y.HHK", true}, TypeCase{"t.csv", true}));

struct CountCase
{
    const char *text;
    const char *enc;
    int words;
    int chars;
};

class WordCounts : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(WordCounts, CountsDecodedWordsAndStoredBytes)
{
    TSeg seg;
    seg.sSrcText = GetParam().text;
    seg.sSrcEnc = QString::fromLatin1(GetParam().enc);
    int words = -1, chars = -1;
    seg.WordCountSrc(words, chars);
    EXPECT_EQ(words, GetParam().words);
    EXPECT_EQ(chars, GetParam().chars);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WordCounts,
    ::testing::Values(CountCase{"", "utf_8", 0, 0},
                      CountCase{"Hello, world - it's 2 o'clock", "8859_1", 5, 29},
                      CountCase{"---", "8859_1", 0, 3},
                      // U+00E9 U+00A9 is two bytes each in UTF-8; only the copyright sign
                      // separates, not the byte A9 inside "é".
                      CountCase{"\xC3\xA9t\xC3\xA9 \xC3\xA9l\xC3\xA8ve", "utf_8", 2, 13},
                      CountCase{"a\xC2\xA9"
                                "b",
                                "utf_8", 2, 4}));

class LoadedCsv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path =
            tltest::writeFile(dir.filePath(QStringLiteral("doc.csv")), "Cafe,Cafe\r\nTwo,Zwei\r\n");
        doc.LoadFromFile(path);
    }
    QTemporaryDir dir;
    QString path;
    TTransDoc doc;
};

TEST_F(LoadedCsv, OutOfRangeIndexesAreIgnored)
{
    ASSERT_EQ(doc.SegCount(), 2);
    for (int index : {-1, doc.SegCount()}) {
        EXPECT_EQ(doc.ReadSegStatus(index), tl::statUntranslated);
        EXPECT_TRUE(doc.GetSegIdList(index).isEmpty());
        EXPECT_EQ(doc.GetSegId(index, 0), -1);
        doc.WriteSegStatus(index, tl::statProtected);
        doc.WriteTgtText(index, QStringLiteral("x"));
    }
    EXPECT_EQ(doc.ReadSegStatus(0), tl::statUntranslated);
    EXPECT_EQ(doc.ReadSegStatus(1), tl::statTranslated);
    EXPECT_EQ(doc.DisplayTgtText(1), QStringLiteral("Zwei"));
}

TEST_F(LoadedCsv, SourceEncodingOfIndexBeyondEndIsUnitZeros)
{
    doc.WriteSrcEncoding(0, QStringLiteral("cp1251"));
    EXPECT_EQ(doc.ReadSrcEncoding(99), QStringLiteral("cp1251"));
    TTransDoc empty;
    EXPECT_TRUE(empty.ReadSrcEncoding(0).isEmpty());
}

TEST_F(LoadedCsv, WriteTgtTextStoresUtf8AndKeepsTotals)
{
    const int words = doc.iTgtWordCount;
    const int chars = doc.iTgtCharCount;
    doc.WriteTgtText(0, QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(doc.unit(0)->sTgtText, QByteArray("Caf\xC3\xA9"));
    EXPECT_EQ(doc.unit(0)->sTgtEnc, QStringLiteral("utf_8"));
    EXPECT_EQ(doc.iTgtWordCount, words);
    EXPECT_EQ(doc.iTgtCharCount, chars + 1);
    EXPECT_EQ(doc.ReadSegStatus(0), tl::statUntranslated) << "the status is the editor's job";
}
} // namespace
