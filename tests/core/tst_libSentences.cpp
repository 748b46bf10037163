#include "googletest.h"

#include "clsCharsets.h"
#include "clsTransDoc.h"
#include "libPieceKinds.h"
#include "libSentences.h"

namespace {

// Table rows print as their names.
using tltest::PrintTo;

using tl::TSeg;

struct Unit
{
    QByteArray text;
    QByteArray segId;
    tl::TSegType type;
    bool operator==(const Unit &) const = default;
};

void PrintTo(const Unit &u, std::ostream *os)
{
    *os << '{' << u.text.toStdString() << ", " << u.segId.toStdString() << ", " << int(u.type)
        << '}';
}

QList<Unit> unitsOf(const QList<QByteArray> &pieces, const QStringList &types)
{
    QList<Unit> out;
    for (const auto &seg :
         tl::SegmentPieces(tl::TPieceTable(pieces, types), QStringLiteral("8859_1"))) {
        EXPECT_EQ(seg.srcText(), seg.tgtText());
        if (seg.ttType == tl::ttPlainText || seg.ttType == tl::ttTagText)
            out.append({seg.tgtText(), seg.sSegId.toString().toLatin1(), seg.ttType});
    }
    return out;
}

struct SegmentCase
{
    const char *name;
    QList<QByteArray> pieces;
    QStringList types;
    QList<Unit> units;
};

class Segmentation : public ::testing::TestWithParam<SegmentCase>
{
};

TEST_P(Segmentation, JoinsRunningTextIntoSentences)
{
    EXPECT_EQ(unitsOf(GetParam().pieces, GetParam().types), GetParam().units);
}

// What a document keeps: the units of the whole list, each as it stands there.
TEST_P(Segmentation, UnitsAloneAreThoseOfTheWholeList)
{
    const tl::TPieceTable table(GetParam().pieces, GetParam().types);
    std::vector<const TSeg *> expected;
    const auto whole = tl::SegmentPieces(table, QStringLiteral("8859_1"));
    for (const TSeg &seg : whole) {
        if (seg.ttType == tl::ttPlainText || seg.ttType == tl::ttTagText)
            expected.push_back(&seg);
    }
    const auto units = tl::SegmentUnits(table, QStringLiteral("8859_1"));
    ASSERT_EQ(units.size(), expected.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const TSeg &a = units[i];
        const TSeg &b = *expected[i];
        EXPECT_EQ(a.srcText(), b.srcText()) << i;
        EXPECT_EQ(a.tgtText(), b.tgtText()) << i;
        EXPECT_EQ(a.hasOwnTarget(), b.hasOwnTarget()) << i;
        EXPECT_EQ(a.sSegId.toString(), b.sSegId.toString()) << i;
        EXPECT_EQ(a.sTuId, b.sTuId) << i;
        EXPECT_EQ(a.ttType, b.ttType) << i;
        EXPECT_EQ(a.ssStatus, b.ssStatus) << i;
        EXPECT_EQ(a.sInfo, b.sInfo) << i;
        EXPECT_EQ(a.sSrcEnc, b.sSrcEnc) << i;
        EXPECT_EQ(a.sTgtEnc, b.sTgtEnc) << i;
    }
}

QStringList types(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *t : list)
        out << QString::fromLatin1(t);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, Segmentation,
    ::testing::Values(
        SegmentCase{
            "two_sentences_in_one_piece",
            {"Hello world. Good day."},
            types({"text-2"}),
            {{"Hello world.", "[0]", tl::ttPlainText}, {"Good day.", "[0]", tl::ttPlainText}}},
        SegmentCase{"sentence_across_inline_markup",
                    {"Click", "<a href='x'>", "here", "</a>", "now."},
                    types({"text-2", "code-inline-3", "text-2", "code-inline-3", "text-2"}),
                    {{"Click\there\tnow.", "[0][2][4]", tl::ttPlainText}}},
        SegmentCase{"block_tag_ends_sentence",
                    {"First part", "<p>", "Second."},
                    types({"text-2", "code-3", "text-2"}),
                    {{"First part", "[0]", tl::ttPlainText}, {"Second.", "[2]", tl::ttPlainText}}},
        SegmentCase{"line_break_tag_ends_sentence",
                    {"Line one", "<br>", "Line two"},
                    types({"text-2", "code-inline-3", "text-2"}),
                    {{"Line one", "[0]", tl::ttPlainText}, {"Line two", "[2]", tl::ttPlainText}}},
        SegmentCase{"abbreviation_is_no_end",
                    {"e.g. this works."},
                    types({"text-2"}),
                    {{"e.g. this works.", "[0]", tl::ttPlainText}}},
        SegmentCase{"digit_after_full_stop_is_no_end",
                    {"It costs 20. 5 left."},
                    types({"text-2"}),
                    {{"It costs 20. 5 left.", "[0]", tl::ttPlainText}}},
        SegmentCase{"lower_case_after_mark_is_no_end",
                    {"Hi! you there? Yes."},
                    types({"text-2"}),
                    {{"Hi! you there? Yes.", "[0]", tl::ttPlainText}}},
        SegmentCase{"attribute_value_is_own_unit_inside_sentence",
                    {"See", "<img alt='", "Logo", "'>", "here."},
                    types({"text-2", "code-inline-6", "tag-img", "code-inline-7", "text-2"}),
                    {{"Logo", "[2]", tl::ttTagText}, {"See\there.", "[0][4]", tl::ttPlainText}}},
        SegmentCase{"maintained_values_are_no_units",
                    {"<meta content='", "text/html; charset=x", "'>", "<html dir='", "ltr", "'>"},
                    types({"code-6", "tag-content-type", "code-7", "code-6", "tag-html", "code-7"}),
                    {}},
        SegmentCase{"nbsp_ends_sentence",
                    {"A", "&nbsp;", "B"},
                    types({"text-1", "nbsp-1", "text-2"}),
                    {{"A", "[0]", tl::ttPlainText}, {"B", "[2]", tl::ttPlainText}}}),
    tltest::TRowName());

// Sentences over several pieces, of every size from a few bytes to more than any block their
// joined texts are kept in: each unit's text is its parts joined by TAB, and stays so once later
// sentences are joined after it.
struct JoinCase
{
    const char *name;
    std::vector<std::vector<int>> sentences; // the length of each part (0: white space alone)
};

class JoinedSentences : public ::testing::TestWithParam<JoinCase>
{
};

TEST_P(JoinedSentences, AreTheirPartsJoinedByTab)
{
    QList<QByteArray> pieces;
    QStringList pieceTypes;
    QList<QByteArray> expectedTexts;
    QStringList expectedIds;
    int letter = 0;
    for (const std::vector<int> &parts : GetParam().sentences) {
        QList<QByteArray> texts;
        QString ids;
        for (size_t k = 0; k < parts.size(); ++k) {
            if (k > 0) {
                pieces << "<b>";
                pieceTypes << QStringLiteral("code-inline-3");
            }
            // Letters without a mark, so that only the block tag after the last part ends it.
            QByteArray text(parts[k], char('a' + letter++ % 26));
            if (parts[k] > 2)
                text[parts[k] / 2] = ' ';
            ids += QLatin1Char('[') + QString::number(pieces.size()) + QLatin1Char(']');
            pieces << (parts[k] == 0 ? QByteArray("  ") : " " + text + "\r\n");
            pieceTypes << QStringLiteral("text-2");
            texts << text;
        }
        pieces << "<p>";
        pieceTypes << QStringLiteral("code-3");
        expectedTexts << texts.join('\t');
        expectedIds << ids;
    }
    const tl::TPieceTable table(pieces, pieceTypes);
    const auto units = tl::SegmentUnits(table, QStringLiteral("8859_1"));
    ASSERT_EQ(qsizetype(units.size()), expectedTexts.size());
    for (size_t i = 0; i < units.size(); ++i) {
        EXPECT_TRUE(units[i].srcText() == expectedTexts[qsizetype(i)])
            << i << ": " << units[i].srcText().size() << " bytes";
        EXPECT_EQ(units[i].tgtText(), units[i].srcText()) << i;
        EXPECT_EQ(units[i].sSegId.toString(), expectedIds[qsizetype(i)]) << i;
        EXPECT_EQ(units[i].ttType, tl::ttPlainText) << i;
    }
}

std::vector<std::vector<int>> manySentences(int count, std::vector<int> parts)
{
    return std::vector<std::vector<int>>(size_t(count), parts);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, JoinedSentences,
    ::testing::Values(JoinCase{"small", {{3, 4}, {5, 0, 6}, {1}}},
                      JoinCase{"empty_parts", {{0, 0}, {0, 7}, {7, 0}}},
                      JoinCase{"many_parts", {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}},
                      JoinCase{"filling_several_blocks", manySentences(3000, {40, 25, 9})},
                      JoinCase{"longer_than_a_block", {{5, 6}, {9000, 9000}, {5, 6}}},
                      JoinCase{"longer_than_the_largest_block",
                               {{3, 3}, {700000, 700000}, {3, 3}, {2000000, 1}}}),
    tltest::TRowName());

// Every piece type the scanner builds, with the segment kind and grid label it stands for.
struct TPieceTypeRow
{
    const char *type;
    tl::TSegType kind;
    const char *label;
};

void PrintTo(const TPieceTypeRow &row, std::ostream *os)
{
    *os << '"' << row.type << '"';
}

class PieceTypes : public ::testing::TestWithParam<TPieceTypeRow>
{
};

TEST_P(PieceTypes, MeanTheirSegmentKind)
{
    const QString type = QString::fromLatin1(GetParam().type);
    EXPECT_EQ(tl::SegTypeOfPiece(type), GetParam().kind);
    EXPECT_EQ(tl::TPieceKind(type).label(), QString::fromLatin1(GetParam().label));
}

INSTANTIATE_TEST_SUITE_P(
    Scanner, PieceTypes,
    ::testing::Values(TPieceTypeRow{"text-1", tl::ttPlainText, "text"},
                      TPieceTypeRow{"text-2", tl::ttPlainText, "text"},
                      TPieceTypeRow{"tag-text", tl::ttPlainText, "text"},
                      TPieceTypeRow{"tag-img", tl::ttTagText, "img"},
                      TPieceTypeRow{"tag-keywords", tl::ttTagText, "keywords"},
                      TPieceTypeRow{"tag-content-type", tl::ttCode, "content-type"},
                      TPieceTypeRow{"tag-html", tl::ttCode, "html"},
                      TPieceTypeRow{"code-inline-3", tl::ttCodeInline, "-inline-3"},
                      TPieceTypeRow{"code-inline-1nonstrict", tl::ttCodeInline, "-inline-1nonstr"},
                      TPieceTypeRow{"code-3", tl::ttCode, "-3"},
                      TPieceTypeRow{"nbsp-1", tl::ttCode, "-1"},
                      TPieceTypeRow{"script", tl::ttCode, "pt"}, TPieceTypeRow{"", tl::ttCode, ""}),
    [](const ::testing::TestParamInfo<TPieceTypeRow> &row) {
        std::string name = *row.param.type ? row.param.type : "untyped";
        for (char &c : name) {
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

TEST(Segmentation, SeparatorBetweenSentencesIsNotAUnit)
{
    const auto parsed = tl::SegmentPieces(tl::TPieceTable({"One. Two."}, types({"text-2"})),
                                          QStringLiteral("utf_8"));
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed[1].ttType, tl::ttCodeInline);
    EXPECT_EQ(parsed[1].srcText(), QByteArray(" "));
    for (size_t i = 0; i < parsed.size(); ++i)
        EXPECT_EQ(parsed[i].sTuId, int(i));
}

struct EndCase
{
    const char *text;
    qsizetype p;
    bool end;
};

class SentenceEnd : public ::testing::TestWithParam<EndCase>
{
};

TEST_P(SentenceEnd, Decides)
{
    tl::TCharReader reader(QStringLiteral("utf_8"));
    EXPECT_EQ(tl::IsSentenceEnd(QByteArray(GetParam().text), GetParam().p, reader), GetParam().end)
        << GetParam().text << " at " << GetParam().p;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SentenceEnd,
    ::testing::Values(EndCase{"", 1, false}, EndCase{"Go.", 3, true}, EndCase{"I.", 2, false},
                      EndCase{"A b. C", 4, false}, EndCase{"Ok. Next", 3, true},
                      EndCase{"Ok. next", 3, false}, EndCase{"Ok. 3rd", 3, false},
                      EndCase{"Ok. \"Quote\"", 3, true}, EndCase{"Ok. \xC3\xA9t\xC3\xA9", 3, false},
                      EndCase{"Ok. \xC3\x89t\xC3\xA9", 3, true}, EndCase{"Ok?", 3, true},
                      EndCase{"Ok;", 3, false}));

// The letter after the mark is read in the page's charset: the same sentence ends in the same
// place whether the page is in a legacy charset or in UTF-8 (as every page is once saved).
struct LegacyEndCase
{
    const char *name;
    const char *charsetId;
    QByteArray next; // the first letter after ". ", in that charset
    bool end;
};

class SentenceEndInCharset : public ::testing::TestWithParam<LegacyEndCase>
{
};

TEST_P(SentenceEndInCharset, FollowsTheLetterNotTheByte)
{
    const LegacyEndCase &c = GetParam();
    const QByteArray text = "Ok. " + c.next + "x";
    tl::TCharReader reader(QString::fromLatin1(c.charsetId));
    EXPECT_EQ(tl::IsSentenceEnd(text, 3, reader), c.end);

    // The same text in UTF-8 gives the same answer.
    tl::tCharsets charsets;
    int fails = 0;
    const QByteArray utf8 =
        charsets.DecodeCharset(text, QString::fromLatin1(c.charsetId), fails).toUtf8();
    ASSERT_EQ(fails, 0);
    tl::TCharReader utf8Reader(QStringLiteral("utf_8"));
    EXPECT_EQ(tl::IsSentenceEnd(utf8, 3, utf8Reader), c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SentenceEndInCharset,
    ::testing::Values(
        // KOI8-R keeps its lower-case letters where Latin-1 has upper-case ones, and back.
        LegacyEndCase{"koi8_lower_de", "koi8_r", "\xC4", false},
        LegacyEndCase{"koi8_upper_De", "koi8_r", "\xE4", true},
        LegacyEndCase{"cp1251_lower_de", "cp1251", "\xE4", false},
        LegacyEndCase{"cp1251_upper_De", "cp1251", "\xC4", true},
        // Letters without case read as lower case, as they do in UTF-8.
        LegacyEndCase{"cp1256_arabic_fa", "cp1256", "\xDD", false},
        LegacyEndCase{"hangul_ga", "hangul", "\xB0\xA1", false},
        // Mac Roman has upper-case letters among the bytes that Latin-1 leaves to controls.
        LegacyEndCase{"mac_roman_upper_U_umlaut", "mac_roman", "\x86", true},
        LegacyEndCase{"mac_roman_lower_u_umlaut", "mac_roman", "\x9F", false},
        LegacyEndCase{"cp1252_upper_S_caron", "cp1252", "\x8A", true},
        LegacyEndCase{"latin1_lower_e_acute", "8859_1", "\xE9", false},
        LegacyEndCase{"latin1_upper_E_acute", "8859_1", "\xC9", true}),
    tltest::TRowName());

// The characters before the mark are counted as characters, so that a UTF-8 page, where they
// take several bytes, is cut where its single-byte form is.
struct MarkPlaceCase
{
    const char *name;
    const char *charsetId;
    QByteArray text;
    qsizetype p; // the mark, in bytes of `text` from 1
    bool end;
};

class SentenceEndCountsCharacters : public ::testing::TestWithParam<MarkPlaceCase>
{
};

TEST_P(SentenceEndCountsCharacters, InTheCharsetAndInUtf8)
{
    const MarkPlaceCase &c = GetParam();
    const QString charsetId = QString::fromLatin1(c.charsetId);
    tl::TCharReader reader(charsetId);
    EXPECT_EQ(tl::IsSentenceEnd(c.text, c.p, reader), c.end);

    tl::tCharsets charsets;
    int fails = 0;
    const QByteArray utf8 = charsets.DecodeCharset(c.text, charsetId, fails).toUtf8();
    const qsizetype p = charsets.DecodeCharset(c.text.left(c.p), charsetId, fails).toUtf8().size();
    ASSERT_EQ(fails, 0);
    tl::TCharReader utf8Reader(QStringLiteral("utf_8"));
    EXPECT_EQ(tl::IsSentenceEnd(utf8, p, utf8Reader), c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SentenceEndCountsCharacters,
    ::testing::Values(
        // "т.п. Для": an abbreviation with an inner full stop.
        MarkPlaceCase{"cyrillic_abbreviation", "cp1251", "\xF2.\xEF. \xC4\xEB\xFF", 4, false},
        // "и я. Дом": a single-letter word.
        MarkPlaceCase{"cyrillic_single_letter", "cp1251", "\xE8 \xFF. \xC4\xEE\xEC", 4, false},
        // "дом. Сад": a sentence end.
        MarkPlaceCase{"cyrillic_word", "cp1251", "\xE4\xEE\xEC. \xD1\xE0\xE4", 4, true},
        // "«." at the start of a part: one character before the mark is too few.
        MarkPlaceCase{"guillemet_alone", "mac_roman", "\xC7.", 2, false},
        MarkPlaceCase{"word_and_guillemet", "mac_roman", "ab\xC7.", 4, true}),
    tltest::TRowName());

TEST(Segmentation, LegacyPageAndItsUtf8FormGiveTheSameUnits)
{
    // "Это дом. это сад. Это лес." in KOI8-R: the second full stop is followed by a lower-case
    // letter, the first by an upper-case one.
    const QByteArray koi8 = "\xFC\xD4\xCF \xC4\xCF\xCD. \xDC\xD4\xCF \xD3\xC1\xC4. "
                            "\xFC\xD4\xCF \xCC\xC5\xD3.";
    tl::tCharsets charsets;
    int fails = 0;
    const QByteArray utf8 = charsets.DecodeCharset(koi8, QStringLiteral("koi8_r"), fails).toUtf8();
    ASSERT_EQ(fails, 0);
    const auto units = [](const QByteArray &text, const char *charsetId) {
        QList<int> lengths;
        for (const auto &seg : tl::SegmentPieces(tl::TPieceTable({text}, types({"text-2"})),
                                                 QString::fromLatin1(charsetId)))
            if (seg.ttType == tl::ttPlainText)
                lengths.append(int(seg.srcText().size()));
        return lengths;
    };
    const QList<int> legacy = units(koi8, "koi8_r");
    ASSERT_EQ(legacy.size(), 2);
    // "Это дом. это сад." and "Это лес.", in bytes of each form.
    EXPECT_EQ(legacy, (QList<int>{17, 8}));
    EXPECT_EQ(units(utf8, "utf_8"), (QList<int>{29, 14}));
}

std::vector<std::unique_ptr<TSeg>>
makeUnits(std::initializer_list<std::pair<const char *, const char *>> list)
{
    std::vector<std::unique_ptr<TSeg>> units;
    for (const auto &[text, ids] : list) {
        auto seg = std::make_unique<TSeg>();
        seg->ttType = tl::ttPlainText;
        seg->setTgtText(text);
        seg->sTgtEnc = QStringLiteral("utf_8");
        seg->sSegId = QString::fromLatin1(ids);
        units.push_back(std::move(seg));
    }
    return units;
}

QMap<int, QString> reassemble(const std::vector<std::unique_ptr<TSeg>> &units, bool tagged)
{
    tl::tCharsets charsets;
    QMap<int, QString> pieces;
    std::vector<TSeg *> list;
    for (const auto &unit : units)
        list.push_back(unit.get());
    for (const tl::TPieceText &p : tl::ReassembleUnits(list, charsets, tagged)) {
        EXPECT_FALSE(pieces.contains(p.iPiece)) << "piece written twice: " << p.iPiece;
        pieces.insert(p.iPiece, p.sText);
    }
    return pieces;
}

TEST(Reassembly, TaggedPreviewNumbersPartsPerPiece)
{
    const auto units = makeUnits({{"Hello.\tWorld.", "[4][6]"}, {"Again.", "[6]"}});
    const QMap<int, QString> pieces = reassemble(units, true);
    EXPECT_EQ(pieces.value(4), QStringLiteral("<span id=\"tl4_0\">Hello.</span>"));
    EXPECT_EQ(pieces.value(6), QStringLiteral("<span id=\"tl6_0\">World.</span> "
                                              "<span id=\"tl6_1\">Again.</span>"));
}

TEST(Reassembly, SentencesOfOnePieceRejoinWithSpaces)
{
    const QMap<int, QString> pieces =
        reassemble(makeUnits({{"Eins.", "[2]"}, {"Zwei.", "[2]"}, {"Drei", "[5]"}}), false);
    EXPECT_EQ(pieces.value(2), QStringLiteral("Eins. Zwei."));
    EXPECT_EQ(pieces.value(5), QStringLiteral("Drei"));
}

TEST(Reassembly, FewerPartsLeaveLaterPiecesAlone)
{
    const QMap<int, QString> pieces = reassemble(makeUnits({{"Nur eins", "[1][3][5]"}}), false);
    EXPECT_EQ(pieces.keys(), QList<int>({1}));
}

TEST(Reassembly, ExtraPartsJoinTheLastPiece)
{
    const QMap<int, QString> pieces =
        reassemble(makeUnits({{"a\tb\tc\td", "[1][3]"}, {"next", "[7]"}}), false);
    EXPECT_EQ(pieces.value(1), QStringLiteral("a"));
    EXPECT_EQ(pieces.value(3), QStringLiteral("b c d"));
    EXPECT_EQ(pieces.value(7), QStringLiteral("next"));
}

TEST(Reassembly, PartsOfAPieceRejoinAcrossAnInterleavedUnit)
{
    // A sentence ends inside piece 9, whose rest starts the next sentence; a link title (piece
    // 12) inside that sentence is flushed as a unit before it.
    const auto units = makeUnits(
        {{"First.\tEnd one.", "[5][9]"}, {"Link title", "[12]"}, {"Next\tlink", "[9][14]"}});
    const QMap<int, QString> pieces = reassemble(units, true);
    EXPECT_EQ(pieces.value(9), QStringLiteral("<span id=\"tl9_0\">End one.</span> "
                                              "<span id=\"tl9_1\">Next</span>"));
    EXPECT_EQ(pieces.value(12), QStringLiteral("<span id=\"tl12_0\">Link title</span>"));
    EXPECT_EQ(pieces.value(14), QStringLiteral("<span id=\"tl14_0\">link</span>"));
}

TEST(Reassembly, NoUnitsChangeNoPiece)
{
    EXPECT_TRUE(reassemble({}, false).isEmpty());
}

// A unit's UTF-8 text taken as it stands (ASCII that its charset reads as itself) is the text
// that decoding and encoding it would give.
struct Utf8Case
{
    const char *name;
    QByteArray bytes;
    const char *charset;
    int ascii; // whether the bytes may be taken as they stand: 1, 0, or -1 for the charset's say
};

class UnitsAsUtf8 : public ::testing::TestWithParam<Utf8Case>
{
};

TEST_P(UnitsAsUtf8, SameAsDecodingAndEncoding)
{
    const Utf8Case &row = GetParam();
    const tl::TInternedName charset(QString::fromLatin1(row.charset));
    tl::tCharsets charsets;
    int fails = 0;
    const QByteArray decoded = charsets.DecodeCharset(row.bytes, charset, fails).toUtf8();
    if (row.ascii >= 0) {
        EXPECT_EQ(tl::IsAsciiIn(row.bytes, charset), row.ascii == 1);
    }
    EXPECT_EQ(tl::UnitTextUtf8(row.bytes, charset, charsets), decoded);
    EXPECT_EQ(tl::UnitTextUtf8(row.bytes, charset.toString(), charsets), decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnitsAsUtf8,
    ::testing::Values(Utf8Case{"ascii_latin1", "Tea & <b>cakes</b>", "8859_1", 1},
                      Utf8Case{"ascii_cp1251", "one\ttwo", "cp1251", 1},
                      Utf8Case{"ascii_utf8", "plain", "utf_8", 1},
                      Utf8Case{"empty", "", "8859_1", 1},
                      Utf8Case{"latin1_accent", "caf\xE9", "8859_1", 0},
                      Utf8Case{"cp1251_letters", "\xCF\xF0\xE8", "cp1251", 0},
                      Utf8Case{"utf8_accent", "caf\xC3\xA9", "utf_8", 0},
                      Utf8Case{"utf8_invalid",
                               "a\xFF"
                               "b",
                               "utf_8", 0},
                      Utf8Case{"shift_jis_kana", "\x83\x52", "shift_jis", 0},
                      Utf8Case{"nul_cp1251", QByteArray("a\0b", 3), "cp1251", -1},
                      Utf8Case{"nul_utf8", QByteArray("a\0b", 3), "utf_8", 1}),
    tltest::TRowName());

} // namespace

namespace {

// The bytes are read eight at a time: a byte above 0x7F at any place of texts of every length
// around that step is found, as one by one.
TEST(UnitsAsUtf8, AsciiTestFindsAHighByteAnywhere)
{
    const tl::TInternedName latin1(QStringLiteral("8859_1"));
    for (int length = 0; length <= 34; ++length) {
        const QByteArray ascii(length, 'a');
        EXPECT_TRUE(tl::IsAsciiIn(ascii, latin1)) << length;
        for (int at = 0; at < length; ++at) {
            for (const char high : {'\x80', '\xE9', '\xFF'}) {
                QByteArray text = ascii;
                text[at] = high;
                EXPECT_FALSE(tl::IsAsciiIn(text, latin1)) << length << " at " << at;
                // Seen through a view that starts off the buffer's alignment.
                EXPECT_FALSE(tl::IsAsciiIn(QByteArrayView(text).sliced(at), latin1))
                    << length << " at " << at;
            }
        }
    }
}

// A NUL, which some tables read as "?", found at any place as in a text of that byte alone.
TEST(UnitsAsUtf8, AsciiTestFindsANulAnywhere)
{
    for (const char *id : {"8859_1", "cp1251", "utf_8", "koi8_r", "shift_jis", "cp1252"}) {
        const tl::TInternedName charset(QString::fromLatin1(id));
        const bool nulAlone = tl::IsAsciiIn(QByteArray(1, '\0'), charset);
        for (int length = 1; length <= 26; ++length) {
            for (int at = 0; at < length; ++at) {
                QByteArray text(length, 'a');
                text[at] = '\0';
                EXPECT_EQ(tl::IsAsciiIn(text, charset), nulAlone)
                    << id << ' ' << length << ' ' << at;
            }
        }
    }
}

} // namespace
