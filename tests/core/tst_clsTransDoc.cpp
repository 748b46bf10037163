/*
 * Tests the unit-level parts of TTransDoc and TSeg. They cover segment id lists such as
 * "[3][5][9]", built from numbers or read from text, and a segment's source and target storage.
 * They also cover finding a unit by a piece it lists, supported file names, word and character
 * counts, and index handling of a document loaded from a two-row CSV. The word-count tables
 * compare TSeg's counts with tl::WordCount on the text tCharsets decodes, up to every byte value
 * of every charset, so a count taken straight from the bytes must always agree with the decoded
 * one.
 */
#include "coreTestUtil.h"

#include "clsCharsets.h"
#include "clsTransDoc.h"
#include "libSentences.h"
#include "libStrings.h"

#include <QTemporaryDir>

namespace {

using tl::TSeg;
using tl::TTransDoc;

// The tab-th number of a segment id, counted from 0; id is -1 where there is none.
struct SegIdCase
{
    const char *segId;
    int tab;
    int id;
};

class SegIds : public ::testing::TestWithParam<SegIdCase>
{
};

// GetSegId is static and reads only sSegId.
TEST_P(SegIds, PieceOfPart)
{
    TSeg seg;
    seg.sSegId = QString::fromLatin1(GetParam().segId);
    EXPECT_EQ(TTransDoc::GetSegId(seg, GetParam().tab), GetParam().id);
}

// "[3][5][9]" gives 3 at index 0 and 9 at index 2, while index 3 is past the end. Spaces inside
// brackets are allowed. A bare number, a non-number, an unclosed bracket and empty brackets all
// give -1.
INSTANTIATE_TEST_SUITE_P(Table, SegIds,
                         ::testing::Values(SegIdCase{"[3][5][9]", 0, 3},
                                           SegIdCase{"[3][5][9]", 2, 9},
                                           SegIdCase{"[3][5][9]", 3, -1}, SegIdCase{"[]", 0, -1},
                                           SegIdCase{"[ 4 ]", 0, 4}, SegIdCase{"12", 0, -1},
                                           SegIdCase{"[x]", 0, -1}, SegIdCase{"[7", 0, -1}));

TEST(SegIdLists, KeepTheTextTheyWereGiven)
{
    // ofPiece makes one bracketed piece; append adds the other list's pieces after this list's.
    tl::TSegIdList ids = tl::TSegIdList::ofPiece(3);
    ids.append(tl::TSegIdList::ofPiece(15));
    EXPECT_EQ(ids.toString(), QStringLiteral("[3][15]"));
    // lists matches a whole bracketed piece, so "[5]" is not found, though 5 ends "[15]".
    EXPECT_TRUE(ids.lists(QStringLiteral("[15]")));
    EXPECT_FALSE(ids.lists(QStringLiteral("[5]")));
    // A row list prints as the bare number.
    EXPECT_EQ(tl::TSegIdList::ofRow(7).toString(), QStringLiteral("7"));
    // Any text prints back exactly as given, even one that GetSegId rejects or "[07]" with its
    // leading zero.
    for (const char *text : {"[3][5][9]", "12", "[]", "[ 4 ]", "[x]", "[7", "[07]", "", "[1]x"})
        EXPECT_EQ(tl::TSegIdList(QString::fromLatin1(text)).toString(), QString::fromLatin1(text));
    // A list in another form is searched as text.
    EXPECT_TRUE(tl::TSegIdList(QStringLiteral("[ 4 ][5]")).lists(QStringLiteral("[5]")));
    // The text search needs the exact bracket text, so "[ 4 ]" does not list "[4]", though
    // GetSegId reads 4 from it.
    EXPECT_FALSE(tl::TSegIdList(QStringLiteral("[ 4 ]")).lists(QStringLiteral("[4]")));
}

// A list built from numbers, as the segmentation builds it, and the same list read from its
// text: the same text, the same pieces, also after copying and moving.
struct IdFormCase
{
    const char *name;
    std::vector<int> pieces; // appended one by one
    // The text toString must give, also for the lists built from pieces.
    const char *text;
    const char *listed;   // a piece it lists, bracketed
    const char *unlisted; // one it does not
};

class SegIdForms : public ::testing::TestWithParam<IdFormCase>
{
};

TEST_P(SegIdForms, NumbersAndTextAgree)
{
    const IdFormCase &row = GetParam();
    tl::TSegIdList built;
    for (const int p : row.pieces)
        built.append(tl::TSegIdList::ofPiece(p));
    const tl::TSegIdList read(QString::fromLatin1(row.text));
    const tl::TSegIdList copied = built;
    tl::TSegIdList moved = tl::TSegIdList(built);
    // The list starts as a row list, so the assignment must replace that form entirely.
    tl::TSegIdList assigned = tl::TSegIdList::ofRow(3);
    assigned = copied;
    // ofPieces takes a pointer and a count; a count of 0 gives an empty list.
    const tl::TSegIdList whole =
        tl::TSegIdList::ofPieces(row.pieces.data(), qsizetype(row.pieces.size()));
    // Two halves joined: the steps of one list after another's.
    const size_t half = row.pieces.size() / 2;
    tl::TSegIdList halves = tl::TSegIdList::ofPieces(row.pieces.data(), qsizetype(half));
    halves.append(
        tl::TSegIdList::ofPieces(row.pieces.data() + half, qsizetype(row.pieces.size() - half)));
    // Seven lists reached in different ways must agree on text, on emptiness, on every piece and
    // on equality with the parsed list.
    for (const tl::TSegIdList *list : std::initializer_list<const tl::TSegIdList *>{
             &built, &read, &copied, &moved, &assigned, &whole, &halves}) {
        EXPECT_EQ(list->toString(), QString::fromLatin1(row.text));
        EXPECT_EQ(list->isEmpty(), row.pieces.empty());
        // k goes one past the last piece, where piece must give -1.
        for (size_t k = 0; k <= row.pieces.size(); ++k)
            EXPECT_EQ(list->piece(int(k)), k < row.pieces.size() ? row.pieces[k] : -1) << k;
        EXPECT_EQ(list->piece(-1), -1);
        // The "none" row has no listed piece, so only the unlisted one is checked.
        if (*row.listed) {
            EXPECT_TRUE(list->lists(QString::fromLatin1(row.listed)));
        }
        EXPECT_FALSE(list->lists(QString::fromLatin1(row.unlisted)));
        EXPECT_TRUE(*list == read);
    }
}

// Rows cover negative pieces, pieces that go back or repeat, gaps of different sizes, counts up to
// twelve and values near the largest int. Each must read back the same whether built from numbers
// or from text.
INSTANTIATE_TEST_SUITE_P(
    Table, SegIdForms,
    ::testing::Values(IdFormCase{"none", {}, "", "", "[0]"},
                      IdFormCase{"one", {12}, "[12]", "[12]", "[1]"},
                      IdFormCase{"two", {3, 15}, "[3][15]", "[15]", "[5]"},
                      IdFormCase{"many", {1, 3, 5, 7, 9, 11, 13}, "[1][3][5][7][9][11][13]",
                                 "[13]", "[2]"},
                      IdFormCase{"negative", {-4}, "[-4]", "[-4]", "[4]"},
                      IdFormCase{"negative_steps", {-7, -2, 0}, "[-7][-2][0]", "[-2]", "[2]"},
                      IdFormCase{"largest_step", {10, 41}, "[10][41]", "[41]", "[31]"},
                      IdFormCase{"step_too_large", {10, 42}, "[10][42]", "[42]", "[32]"},
                      IdFormCase{"far_apart", {10, 265}, "[10][265]", "[265]", "[255]"},
                      IdFormCase{"six", {1, 32, 63, 94, 125, 156}, "[1][32][63][94][125][156]",
                                 "[156]", "[155]"},
                      IdFormCase{"seven", {1, 2, 3, 4, 5, 6, 7}, "[1][2][3][4][5][6][7]", "[7]",
                                 "[8]"},
                      IdFormCase{"going_back", {9, 4, 6}, "[9][4][6]", "[4]", "[5]"},
                      IdFormCase{"repeated", {4, 4}, "[4][4]", "[4]", "[8]"},
                      IdFormCase{"eleven", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                 "[0][1][2][3][4][5][6][7][8][9][10]", "[10]", "[11]"},
                      IdFormCase{"twelve", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                                 "[0][1][2][3][4][5][6][7][8][9][10][11]", "[11]", "[12]"},
                      IdFormCase{"large_numbers", {2147483000, 2147483100, 2147483300},
                                 "[2147483000][2147483100][2147483300]", "[2147483300]",
                                 "[2147483200]"}),
    tltest::TRowName());

TEST(SegIdLists, RowsAndOtherTextsJoinAsText)
{
    // A row number followed by a piece prints as "7[2]"; piece 0 is the first bracketed number, 2,
    // not the row.
    tl::TSegIdList row = tl::TSegIdList::ofRow(7);
    row.append(tl::TSegIdList::ofPiece(2));
    EXPECT_EQ(row.toString(), QStringLiteral("7[2]"));
    EXPECT_EQ(row.piece(0), 2);
    // A text that does not parse is kept as text: "[x]" still counts as piece 0, so the appended 4
    // is piece 1.
    tl::TSegIdList text(QStringLiteral("[x]"));
    text.append(tl::TSegIdList::ofPiece(4));
    EXPECT_EQ(text.toString(), QStringLiteral("[x][4]"));
    EXPECT_EQ(text.piece(1), 4);
    EXPECT_TRUE(text.lists(QStringLiteral("[4]")));
    tl::TSegIdList pieces = tl::TSegIdList::ofPiece(1);
    // A piece list joined with a text list keeps the text.
    pieces.append(text);
    EXPECT_EQ(pieces.toString(), QStringLiteral("[1][x][4]"));
    // A moved-from list is empty and can be used again.
    tl::TSegIdList from = tl::TSegIdList::ofPiece(9);
    from.append(tl::TSegIdList::ofPiece(10));
    // Moving leaves from empty, and assigning to it afterwards must work.
    const tl::TSegIdList to = std::move(from);
    EXPECT_EQ(to.toString(), QStringLiteral("[9][10]"));
    from = tl::TSegIdList::ofPiece(1); // NOLINT(bugprone-use-after-move): reuse is the point
    EXPECT_EQ(from.toString(), QStringLiteral("[1]"));
}

TEST(Segments, TargetIsTheSourceUntilSet)
{
    TSeg seg;
    // setTexts gives source and target the same bytes, and the segment has no target of its own.
    seg.setTexts("Hello");
    EXPECT_FALSE(seg.hasOwnTarget());
    EXPECT_EQ(seg.tgtText(), QByteArray("Hello"));
    // A new source (as from a status file) leaves the target as it was.
    seg.setSrcText("Hallo");
    EXPECT_EQ(seg.srcText(), QByteArray("Hallo"));
    EXPECT_EQ(seg.tgtText(), QByteArray("Hello"));
    // A copy owns its target: changing one leaves the other.
    TSeg copy = seg;
    copy.setTgtText("Bonjour");
    EXPECT_EQ(seg.tgtText(), QByteArray("Hello"));
    EXPECT_EQ(copy.tgtText(), QByteArray("Bonjour"));
    // setTexts on a segment with its own target makes the target follow the source again.
    copy.setTexts("Ciao");
    EXPECT_EQ(copy.tgtText(), QByteArray("Ciao"));
    EXPECT_FALSE(copy.hasOwnTarget());
    // Clear empties the source, the target and sInfo.
    seg.Clear();
    EXPECT_TRUE(seg.srcText().isEmpty());
    EXPECT_TRUE(seg.tgtText().isEmpty());
    EXPECT_TRUE(seg.sInfo.isEmpty());
}

// FindTuIn returns the index of the n-th unit (counting from 0) that lists the piece, given bare
// or bracketed. With "7", n = 0 finds "[5][7]" at 0 and n = 1 finds "[7]" at 1. n = 2 gives -1,
// because "[17]" does not list 7. An empty piece finds nothing.
TEST(FindTu, CountsPartsOverUnitsListingThePiece)
{
    std::vector<TSeg> segs(3);
    std::vector<TSeg *> units;
    for (const char *id : {"[5][7]", "[7]", "[17]"}) {
        // segs is sized before pointers are taken and never grows, so the pointers in units stay
        // valid.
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

// The whole last extension decides, in any case. "a.tar.Aspx" and "INDEX.HTM" are supported,
// "x.htmx" and "a.ph" are not, and "dir.htm/file" has no extension in its file name.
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

// Expected words and characters; characters are the stored bytes, not decoded characters.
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
    seg.setSrcText(GetParam().text);
    seg.sSrcEnc = QString::fromLatin1(GetParam().enc);
    int words = -1, chars = -1;
    seg.WordCountSrc(words, chars);
    EXPECT_EQ(words, GetParam().words);
    EXPECT_EQ(chars, GetParam().chars);
}

// "Hello, world - it's 2 o'clock" has 29 bytes and 5 words: the lone hyphen is no word,
// apostrophes do not split and digits count. The accented UTF-8 row is 13 bytes, since each
// accented letter takes 2: 2+1+2, a space, then 2+1+2+1+1.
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

// Words counted straight from ASCII bytes where that reads the same, and in the decoded text
// otherwise: always the count of the decoded text.
struct DecodedCountCase
{
    const char *name;
    QByteArray text;
    const char *enc;
};

class WordCountsOfDecodedText : public ::testing::TestWithParam<DecodedCountCase>
{
};

TEST_P(WordCountsOfDecodedText, SameAsCountingTheDecodedText)
{
    TSeg seg;
    // setTexts gives the target the same bytes, so the target count below must match too.
    seg.setTexts(GetParam().text);
    seg.sSrcEnc = QString::fromLatin1(GetParam().enc);
    seg.sTgtEnc = seg.sSrcEnc;
    tl::tCharsets charsets;
    int fails = 0;
    // The reference count decodes the text with tCharsets and then counts it with tl::WordCount.
    const int expected =
        tl::WordCount(charsets.DecodeCharset(GetParam().text, seg.sSrcEnc, fails));
    int words = -1, chars = -1;
    seg.WordCountSrc(words, chars);
    EXPECT_EQ(words, expected);
    // Characters are the raw byte count, whatever the charset.
    EXPECT_EQ(chars, int(GetParam().text.size()));
    seg.WordCountTgt(words, chars);
    EXPECT_EQ(words, expected);
}

// The rows hold ASCII text in single- and multi-byte charsets, NUL bytes, and accented, Chinese
// and Thai UTF-8. They also hold invalid UTF-8 and Shift-JIS pairs, one with a trail byte in the
// ASCII range.
INSTANTIATE_TEST_SUITE_P(
    Table, WordCountsOfDecodedText,
    ::testing::Values(
        DecodedCountCase{"ascii_utf8", "Hello, world - it's 2 o'clock.", "utf_8"},
        DecodedCountCase{"ascii_latin1", "a-b_c d\te\r\nf", "8859_1"},
        DecodedCountCase{"ascii_cp1251", "one two three", "cp1251"},
        DecodedCountCase{"ascii_koi8", "x~y z", "koi8_r"},
        DecodedCountCase{"ascii_shift_jis", "path\\to~file [1]", "shift_jis"},
        DecodedCountCase{"ascii_big5", "a{b}c", "big5"},
        DecodedCountCase{"nul_utf8", QByteArray("a\0b c", 5), "utf_8"},
        DecodedCountCase{"nul_latin1", QByteArray("a\0b c", 5), "8859_1"},
        DecodedCountCase{"nul_cp1251", QByteArray("a\0b c", 5), "cp1251"},
        DecodedCountCase{"nul_shift_jis", QByteArray("\0", 1), "shift_jis"},
        DecodedCountCase{"utf8_accents", "\xC3\xA9t\xC3\xA9 \xC3\xA9l\xC3\xA8ve", "utf_8"},
        DecodedCountCase{"utf8_copyright", "a\xC2\xA9"
                                           "b",
                         "utf_8"},
        DecodedCountCase{"utf8_chinese", "\xE6\x88\x91\xE7\x88\xB1Qt", "utf_8"},
        DecodedCountCase{"utf8_thai", "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2 Qt",
                         "utf_8"},
        DecodedCountCase{"utf8_invalid", "ab\xFF\xFE cd", "utf_8"},
        DecodedCountCase{"latin1_copyright", "a\xA9"
                                             "b c",
                         "8859_1"},
        DecodedCountCase{"cp1251_words", "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0", "cp1251"},
        DecodedCountCase{"shift_jis_kana", "\x83\x52\x81\x5B\x83\x71\x81\x5B", "shift_jis"},
        DecodedCountCase{"shift_jis_trail_byte_in_ascii", "\x95\x5C abc", "shift_jis"}),
    tltest::TRowName());

// Every byte value of every charset, alone and among others at every place of the eight bytes
// counted at once: counted in the bytes where that reads the same, its count is always the
// decoded text's.
TEST(WordCounts, EveryByteOfEveryCharsetCountsAsDecoded)
{
    tl::tCharsets charsets;
    // An unknown id is included so the count is also checked where no charset is found.
    QStringList ids{QStringLiteral("utf_8"), QStringLiteral("no_such_charset")};
    for (const QString &group : charsets.GetLangList())
        ids << charsets.GetIdList(group);
    ids.removeDuplicates();
    // A list that came back empty or short would make the loop prove little.
    ASSERT_GT(ids.size(), 30);
    for (const QString &id : ids) {
        TSeg seg;
        seg.sSrcEnc = id;
        int mismatches = 0;
        // At most three mismatches are reported per charset; once that many are found, the
        // remaining bytes of that charset are skipped.
        for (int b = 0; b < 256 && mismatches < 3; ++b) {
            const QByteArray byte(1, char(b));
            // The byte stands alone, doubled, between letters and between spaces, and at several
            // places in runs longer than eight bytes.
            const QByteArray texts[] = {byte,
                                        byte + byte,
                                        "x" + byte + "y",
                                        " " + byte + " ",
                                        "abc def" + byte + "gh ij" + byte,
                                        byte + "bcdefg h" + byte + byte + " k-l",
                                        // Pairs that read as one separator: "©" in UTF-8, the
                                        // ideographic space in Shift-JIS.
                                        "a\xC2" + byte + "b",
                                        "a" + byte + "\xA9"
                                                     "b",
                                        "a\x81" + byte + "b",
                                        "a" + byte + "\x40"
                                                     "b"};
            for (const QByteArray &text : texts) {
                // The segment is reused, and setTexts replaces both texts each time.
                seg.setTexts(text);
                int fails = 0;
                const int expected = tl::WordCount(charsets.DecodeCharset(text, id, fails));
                int words = -1, chars = -1;
                seg.WordCountSrc(words, chars);
                if (words != expected) {
                    ++mismatches;
                    ADD_FAILURE() << id.toStdString() << ": byte " << b << " in \""
                                  << text.toHex(' ').toStdString() << "\": " << words
                                  << " words, decoded " << expected;
                }
            }
        }
    }
}

// A document loaded from a two-row CSV. The tests expect row 0, whose target equals its source, to
// be untranslated and row 1 to be translated.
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
    // -1 and SegCount() lie just outside the rows: reads give defaults and writes change nothing,
    // as the checks after the loop confirm.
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
    // An index beyond the end reads unit 0's source encoding, and a document without units gives
    // an empty one.
    EXPECT_EQ(doc.ReadSrcEncoding(99), QStringLiteral("cp1251"));
    TTransDoc empty;
    EXPECT_TRUE(empty.ReadSrcEncoding(0).isEmpty());
}

TEST_F(LoadedCsv, WriteTgtTextStoresUtf8AndKeepsTotals)
{
    const int words = doc.iTgtWordCount;
    const int chars = doc.iTgtCharCount;
    // "Cafe" is 4 bytes and "Café" is 5 in UTF-8, so the character total rises by 1 while the word
    // total stays the same.
    doc.WriteTgtText(0, QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(doc.unit(0)->tgtText(), QByteArray("Caf\xC3\xA9"));
    EXPECT_EQ(doc.unit(0)->sTgtEnc, QStringLiteral("utf_8"));
    EXPECT_EQ(doc.iTgtWordCount, words);
    EXPECT_EQ(doc.iTgtCharCount, chars + 1);
    EXPECT_EQ(doc.ReadSegStatus(0), tl::statUntranslated) << "the status is the editor's job";
}
} // namespace
