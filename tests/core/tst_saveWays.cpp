// A save writes each unit's text as UTF-8 the short way where it can (a text that is its own
// UTF-8, a single-byte table straight to UTF-8), puts the units back into their pieces as the
// writer reaches them, and makes the page's line breaks as it appends: each compared with the
// general way on every byte of every charset, on gathered unit lists, on line breaks cut
// anywhere, and on whole pages saved.

#include "coreTestUtil.h"
#include "saveWaysUtil.h"

#include "clsCharsets.h"
#include "clsStatusFile.h"
#include "clsTransDoc.h"
#include "libByteAppend.h"
#include "libBytes.h"
#include "libLineBreaks.h"
#include "libReassembly.h"
#include "libSentences.h"
#include "libUnitUtf8.h"

#include <QMap>
#include <QTemporaryDir>

#include <memory>
#include <random>

namespace {

using tltest::PrintTo;

// Lists the charset ids to test: both spellings of the UTF-8 id, an id no table knows, and then
// every id of every language group. An id already in the list is skipped, so each id is tested
// once.
QStringList everyCharset()
{
    tl::tCharsets charsets;
    QStringList ids{QStringLiteral("utf_8"), QStringLiteral("UTF_8"),
                    QStringLiteral("no-such-charset")};
    for (const QString &group : charsets.GetLangList()) {
        for (const QString &id : charsets.GetIdList(group)) {
            if (!ids.contains(id))
                ids << id;
        }
    }
    return ids;
}

// Produces the reference result for a text. The bytes are decoded through the charset into a
// QString and then encoded as UTF-8. The count of failed bytes is dropped, so a text with bad
// bytes still yields whatever the decoder made of them.
QByteArray decodedAndEncoded(tl::tCharsets &charsets, const QByteArray &bytes,
                             const QString &charset)
{
    int fails = 0;
    return charsets.DecodeCharset(bytes, charset, fails).toUtf8();
}

// Every byte alone, between letters, after each lead byte, and all bytes in a row: the short
// way gives what decoding and encoding give, for every charset; where it claims to go byte by
// byte, any cut of the bytes converts to the same cut of the UTF-8.
TEST(UnitUtf8, EveryByteOfEveryCharsetAsDecodingAndEncoding)
{
    // Each charset gets its own converter. The reference results come from a second tCharsets, so
    // nothing the converter keeps between calls reaches the expected bytes.
    for (const QString &id : everyCharset()) {
        SCOPED_TRACE(id.toStdString());
        tl::tCharsets charsets;
        tl::tCharsets general;
        tl::TUnitUtf8 utf8(charsets);
        const tl::TInternedName charset(id);
        QList<QByteArray> texts;
        QByteArray all;
        // For each of the 256 byte values this adds three texts: the byte alone, the byte between
        // "a" and TAB-"z", and the byte at both ends of a text in which it follows the byte 0x81.
        for (int b = 0; b < 256; ++b) {
            all += char(b);
            texts << QByteArray(1, char(b)) << "a" + QByteArray(1, char(b)) + "\tz"
                  << QByteArray(1, char(b)) + "A\t" + char(0x81) + char(b);
        }
        // One byte in a run of ASCII, at each place of the blocks the tests go by.
        for (const char b : {'\0', '\x01', '\x7F', '\x80', '\xC3', '\xFF'}) {
            for (const int at : {0, 5, 15, 16, 23, 31}) {
                // The literal is exactly 32 bytes long. Its places 0, 5, 15, 16, 23 and 31 cover
                // the first byte, the last byte and both sides of the middle at 16.
                QByteArray run = QByteArray("Plain ASCII text, thirty-two by.").left(32);
                run[at] = b;
                texts << run;
            }
        }
        // Adds the four remaining kinds of text. The first is all 256 bytes in a row. The second
        // is the empty text, which must convert to an empty result. The third is plain ASCII with
        // a TAB. The last two are a byte order mark followed by UTF-8 and a text of single-byte
        // letters.
        texts << all << QByteArray() << "plain ASCII\ttext"
              << "\xEF\xBB\xBF"
                 "caf\xC3\xA9"
              << "caf\xE9\t\xE9t\xE9";
        // One scratch buffer serves every view call. toByteArray copies each result before the
        // next call can reuse it.
        QByteArray scratch;
        for (const QByteArray &text : texts) {
            const QByteArray expected = decodedAndEncoded(general, text, id);
            ASSERT_EQ(utf8.view(text, charset, scratch).toByteArray(), expected)
                << text.toHex().toStdString();
            // append must add after what the array already holds. The "x" in front shows that
            // earlier bytes are kept.
            QByteArray appended = "x";
            utf8.append(appended, text, charset);
            ASSERT_EQ(appended, "x" + expected);
            // The cut test runs only for forms other than Whole, which are the forms claimed to
            // convert stretch by stretch.
            if (utf8.form(text, charset) == tl::TUnitUtf8::TForm::Whole)
                continue;
            // The step is 1 + size/7, so each text is cut in about eight places. For a 32-byte run
            // the step is 5, giving cuts 0, 5, 10 up to 30. A 1-byte text is cut at 0 and 1. The
            // empty text is cut only at 0.
            for (qsizetype cut = 0; cut <= text.size(); cut += 1 + text.size() / 7) {
                QByteArray parts;
                // The two halves are converted one after the other into the same array. They must
                // join into exactly the whole text's UTF-8.
                utf8.appendStretch(parts, QByteArrayView(text).first(cut), charset);
                utf8.appendStretch(parts, QByteArrayView(text).sliced(cut), charset);
                ASSERT_EQ(parts, expected) << "cut at " << cut;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------

struct TBreakRow
{
    // The row's name, used by the row-naming helper for the test name.
    std::string name;
    // Byte pieces handed to the normaliser one after another, as the writer would append them.
    QList<QByteArray> stretches;
};

class LineBreaks : public ::testing::TestWithParam<TBreakRow>
{
};

// Stretch by stretch as setLineBreaks makes the whole, in both forms.
TEST_P(LineBreaks, StretchByStretchAsTheWhole)
{
    // lfOnly true must give LF breaks and false must give CR LF breaks, matching the separator
    // that the expected value passes to setLineBreaks.
    for (const bool lfOnly : {false, true}) {
        SCOPED_TRACE(lfOnly ? "LF" : "CR LF");
        tl::TLineBreakNormaliser breaks(lfOnly);
        // The "head" prefix sits before every stretch. The normaliser is only ever pointed at
        // bytes after it, and finish gets 4, the prefix's size.
        QByteArray out = "head";
        QByteArray whole;
        for (const QByteArray &stretch : GetParam().stretches) {
            // from marks where this stretch begins, so each call looks only at the newly appended
            // bytes. A CR ending one stretch must still pair with an LF that opens a later
            // stretch.
            const qsizetype from = out.size();
            out += stretch;
            whole += stretch;
            breaks.normaliseFrom(out, from);
        }
        breaks.finish(out, 4);
        // With no stretches there is nothing to normalise, so the expected result is the bare
        // prefix. Otherwise the expected result is setLineBreaks over the prefix and every stretch
        // joined.
        const QByteArray expected = whole.isEmpty()
                                        ? QByteArray("head")
                                        : tl::setLineBreaks(QByteArray("head" + whole),
                                                            QByteArrayView(lfOnly ? "\n" : "\r\n"));
        EXPECT_EQ(out, expected);
    }
}

std::vector<TBreakRow> breakRows()
{
    // The hand-made rows cover the awkward cases. These are a CR LF split across stretches, or
    // across an empty stretch between them, lone CR and LF, CR CR LF, LF CR, and a CR at the very
    // end.
    std::vector<TBreakRow> rows = {
        {"nothing", {}},
        {"no_breaks", {"abc", " def"}},
        {"normal_already", {"a\r\n", "b\r\n"}},
        {"cr_lf_across_stretches", {"a\r", "\nb"}},
        {"cr_lf_across_an_empty_stretch", {"a\r", "", "\nb\r\n"}},
        {"lone_cr_and_lf", {"a\rb\nc"}},
        {"cr_cr_lf", {"\r\r\n"}},
        {"lf_cr", {"\n\r", "x"}},
        {"final_cr", {"end\r"}},
        {"lf_alone_after_cr_stretch", {"\r", "\n", "\n"}},
    };
    // Random texts of letters, spaces and line-break bytes, cut anywhere.
    std::mt19937 random(18);
    // Two of the four symbols are break bytes, so a short random stretch is about half line
    // breaks.
    const char alphabet[] = {'a', ' ', '\r', '\n'};
    // The fixed seed gives the same 60 rows on every run, so a failing row name always points to
    // the same data.
    for (int n = 0; n < 60; ++n) {
        TBreakRow row{"random_" + std::to_string(n), {}};
        // count may be 0, giving a row with no stretches at all.
        const int count = int(random() % 6);
        for (int s = 0; s < count; ++s) {
            QByteArray stretch;
            const int size = int(random() % 7);
            for (int c = 0; c < size; ++c)
                stretch += alphabet[random() % 4];
            row.stretches << stretch;
        }
        rows.push_back(row);
    }
    // Longer stretches with few breaks: the search goes many bytes at a time between them.
    for (int n = 0; n < 40; ++n) {
        TBreakRow row{"random_long_" + std::to_string(n), {}};
        // Each long row has 1 to 5 stretches of 0 to 89 bytes.
        const int count = 1 + int(random() % 5);
        for (int s = 0; s < count; ++s) {
            QByteArray stretch;
            const int size = int(random() % 90);
            for (int c = 0; c < size; ++c)
                stretch += random() % 12 ? 'a' : alphabet[random() % 4];
            row.stretches << stretch;
        }
        rows.push_back(row);
    }
    return rows;
}

// Each row becomes its own test, named by the row's name.
INSTANTIATE_TEST_SUITE_P(Save, LineBreaks, ::testing::ValuesIn(breakRows()), tltest::TRowName());

// ---------------------------------------------------------------------------------------------

// The status file's field the plain way: backslash, CR and LF escaped, quotes doubled.
QByteArray plainField(const QByteArray &text)
{
    // For example, the text a"b followed by an LF becomes "a""b\n" with the quotes around it.
    QByteArray out = "\"";
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '"')
            out += "\"\"";
        else
            out += c;
    }
    return out + '"';
}

// Each byte that is escaped, and its neighbours, at every place of texts of up to five words
// of eight bytes: a row as the plain escaping writes it.
TEST(StatusRows, EscapedAsThePlainWay)
{
    // Besides the four escaped bytes, the list holds CR LF, a TAB, a two-byte UTF-8 letter, DEL
    // and NUL. It also holds two backslashes, a CR before an unescaped byte, and a quote before
    // '#'.
    const QByteArray specials[] = {"\\",       "\r",       "\n",
                                   "\"",       "\r\n",     "\t",
                                   "\xC3\xA9", "\x7F",     QByteArray(1, '\0'),
                                   "\x5C\x5C", "\x0D\x0E", "\x22\x23"};
    // The list starts with the empty text. For each size from 1 to 40 it adds that many letters of
    // the pangram, and then each special at every place from 0 to size. Size 2 gives "Th" with a
    // special before, between and after the letters.
    QList<QByteArray> texts{QByteArray()};
    for (int size = 1; size <= 40; ++size) {
        const QByteArray letters =
            QByteArray("The quick brown fox jumps over the lazy dog").left(size);
        texts << letters;
        for (const QByteArray &special : specials) {
            for (int at = 0; at <= size; ++at)
                texts << QByteArray(letters).insert(at, special);
        }
    }
    // Long runs of escaped bytes: 9 copies of 4 bytes make 36, and 17 copies of "abc\"" make 68.
    texts << QByteArray("\"\\\r\n").repeated(9) << QByteArray("abc\"").repeated(17);
    // The rows are appended after an existing line, so appendRow must leave earlier bytes alone.
    QByteArray out = "before\r\n";
    QByteArray expected = out;
    for (qsizetype k = 0; k < texts.size(); ++k) {
        const QByteArray &src = texts[k];
        // Each source is paired with the text from the other end of the list, so the two fields
        // differ. The status cycles through 0 to 11.
        const QByteArray &tgt = texts[texts.size() - 1 - k];
        const int status = int(k % 12);
        const qsizetype from = out.size();
        tl::TStatusFile::appendRow(out, status, src, tgt);
        // A row is the quoted status and the two quoted fields, separated by commas and ended by
        // CR LF. For example, status 3 with source "a" and an empty target gives "3","a","" and
        // then CR LF.
        const QByteArray row = '"' + QByteArray::number(status) + "\"," + plainField(src) + ',' +
                               plainField(tgt) + "\r\n";
        // Only this row's bytes are compared, so a failure names the source that produced it.
        ASSERT_EQ(out.sliced(from), row) << src.toHex().toStdString();
        expected += row;
    }
    EXPECT_EQ(out, expected);
}

// The short way of appending, against Qt's own: room left or not, a shared array, bytes from
// inside the array, nothing.
TEST(ByteAppend, AsQtAppend)
{
    // room is the spare capacity reserved beyond the 5 bytes of "start". The sizes up to 40 make
    // some appends fit that reserve and others grow the array; for example, room 5 with size 6 is
    // one byte short.
    for (const qsizetype room : {0, 1, 5, 64}) {
        for (const qsizetype size : {0, 1, 5, 6, 40}) {
            for (const bool shared : {false, true}) {
                for (const bool inside : {false, true}) {
                    QByteArray out = "start";
                    out.reserve(out.size() + room);
                    // When shared, a copy holds the same implicitly shared data. appendBytes must
                    // not write into it, so the copy still reads "start" afterwards.
                    const QByteArray copy = shared ? out : QByteArray();
                    const QByteArray outside = QByteArray("0123456789").repeated(5).left(size);
                    QByteArray expected = out;
                    // When inside, the bytes come from out's own buffer and number at most 5. Size
                    // 40 appends "start" again, giving "startstart". The expected value is built
                    // from a separate copy of those bytes.
                    const QByteArray part =
                        inside ? QByteArray(out.constData(), std::min(size, out.size())) : outside;
                    expected.append(part);
                    tl::appendBytes(out, inside ? out.constData() : outside.constData(),
                                    part.size());
                    EXPECT_EQ(out, expected)
                        << room << " " << size << " " << shared << " " << inside;
                    // The byte after the last one must still be the terminating NUL that
                    // QByteArray keeps after its data.
                    EXPECT_EQ(out.constData()[out.size()], '\0');
                    if (shared) {
                        EXPECT_EQ(copy, QByteArray("start"));
                    }
                }
            }
        }
    }
    // appendByte is tried on an empty array with nothing reserved.
    QByteArray out;
    tl::appendByte(out, 'x');
    tl::appendByte(out, '\r');
    EXPECT_EQ(out, QByteArray("x\r"));
}

// ---------------------------------------------------------------------------------------------

struct TUnitRow
{
    // The target bytes, read in the row's charset.
    const char *text;
    // The charset id stored as the unit's target encoding.
    const char *charset;
    // Piece numbers in brackets, such as "[4][6]"; an empty list names no piece.
    const char *ids;
    tl::TSegType type = tl::ttPlainText;
};

using TUnitList = std::vector<std::unique_ptr<tl::TSeg>>;

// Makes one unit per row, with its type, target text, target encoding and id list. The list owns
// the units.
TUnitList makeUnits(const std::vector<TUnitRow> &rows)
{
    TUnitList units;
    for (const TUnitRow &row : rows) {
        auto seg = std::make_unique<tl::TSeg>();
        seg->ttType = row.type;
        seg->setTgtText(row.text);
        seg->sTgtEnc = QString::fromLatin1(row.charset);
        seg->sSegId = QString::fromLatin1(row.ids);
        units.push_back(std::move(seg));
    }
    return units;
}

// Every piece the gathered list names gets the same text, and no other piece gets one.
void expectSameAsGathering(const TUnitList &owned, bool tagged, const QList<bool> *rendered)
{
    // The plain pointers are borrowed from owned, which must outlive both the gathering and the
    // reassembly built on them.
    std::vector<tl::TSeg *> units;
    for (const auto &unit : owned)
        units.push_back(unit.get());
    tl::tCharsets charsets;
    QMap<int, QByteArray> gathered;
    // The general way's result, keyed by piece. If a piece appears twice, QMap::insert keeps the
    // later text.
    for (const tl::TPieceBytes &piece : tl::ReassembleUnitsUtf8(units, charsets, tagged, rendered))
        gathered.insert(piece.iPiece, piece.sText);
    tl::tCharsets own;
    tl::TUnitUtf8 utf8(own);
    tl::TReassembly reassembly(units, utf8, tagged, rendered);
    QByteArray scratch;
    // nextCovered(from) must give the smallest gathered piece at or after from, or -1 when there
    // is none. With pieces {2, 5}, from 3 gives 5 and from 6 gives -1.
    for (int from = 0; from <= 40; ++from) {
        const auto next = gathered.lowerBound(from);
        EXPECT_EQ(reassembly.nextCovered(from), next == gathered.cend() ? -1 : next.key())
            << "from " << from;
    }
    // In order, as the writer asks, and then backwards.
    for (const bool backwards : {false, true}) {
        // Pieces 0 to 40 are checked in rising order and then falling order, so textOf must answer
        // for any piece whatever was asked before it. 40 is the highest piece the random rows
        // name.
        for (int k = 0; k <= 40; ++k) {
            const int piece = backwards ? 40 - k : k;
            QByteArrayView text;
            // textOf reports whether the piece is covered and sets text, using scratch where it
            // needs a buffer.
            const bool covered = reassembly.textOf(piece, scratch, text);
            EXPECT_EQ(covered, gathered.contains(piece)) << "piece " << piece;
            EXPECT_EQ(reassembly.covers(piece), covered) << "piece " << piece;
            if (covered) {
                EXPECT_EQ(text.toByteArray(), gathered.value(piece)) << "piece " << piece;
            }
            // A byte the text holds outside the spans is never ruled out.
            if (covered && !tagged) {
                // mayHold is checked only for untagged reassembly and only for these three bytes.
                for (const char c : {'<', '?', 'x'}) {
                    if (text.contains(c)) {
                        EXPECT_TRUE(reassembly.mayHold(piece, c)) << "piece " << piece << c;
                    }
                }
            }
        }
    }
}

struct TReassemblyRow
{
    std::string name;
    std::vector<TUnitRow> units;
};

class Reassembly : public ::testing::TestWithParam<TReassemblyRow>
{
};

TEST_P(Reassembly, SameAsGatheringEveryPiece)
{
    const TUnitList units = makeUnits(GetParam().units);
    // Per-piece flags for the third pass, which uses tagged reassembly.
    const QList<bool> rendered = {true, false, true, true, false, true, true, true, false, true};
    // The same units are compared three ways: untagged, tagged, and tagged with the rendered
    // flags.
    expectSameAsGathering(units, false, nullptr);
    expectSameAsGathering(units, true, nullptr);
    expectSameAsGathering(units, true, &rendered);
}

std::vector<TReassemblyRow> reassemblyRows()
{
    // The hand-made rows cover several unit lists. Some units share a piece. Some have more ids
    // than TAB-separated parts, and some have fewer. Others hold a tag-type unit, texts in single-
    // and double-byte charsets, or broken UTF-8. Still others have an empty id list, a piece named
    // twice, or markup bytes in the text.
    std::vector<TReassemblyRow> rows = {
        {"one_piece_each",
         {{"Eins.", "utf_8", "[2]"}, {"Zwei.", "utf_8", "[2]"}, {"Drei", "utf_8", "[5]"}}},
        {"parts_over_pieces", {{"Hello.\tWorld.", "utf_8", "[4][6]"}, {"Again.", "utf_8", "[6]"}}},
        {"fewer_parts", {{"Nur eins", "utf_8", "[1][3][5]"}}},
        {"extra_parts", {{"a\tb\tc\td", "utf_8", "[1][3]"}, {"next", "utf_8", "[7]"}}},
        {"interleaved_value",
         {{"A title", "utf_8", "[9]", tl::ttTagText},
          {"Start.\tend.", "utf_8", "[7][9]"},
          {"Next.", "utf_8", "[9]"}}},
        {"legacy_bytes",
         {{"caf\xE9 na\xEFve\tsuite", "8859_1", "[1][2]"},
          {"\xD0\xD2\xC9", "koi8_r", "[2]"},
          {"\x93\xfa\x96\x7b\t\x8c\xea", "shiftjis", "[3][4]"},
          {"\xE9\t", "cp1252", "[8]"}}},
        {"broken_utf8", {{"a\xE2\x82\tb\xFF", "utf_8", "[1][2]"}, {"\xC3", "utf_8", "[2]"}}},
        {"extra_part_without_piece", {{"x\ty", "utf_8", ""}, {"z", "utf_8", "[0]"}}},
        {"same_piece_twice", {{"a\tb", "utf_8", "[3][3]"}, {"c", "utf_8", "[3]"}}},
        {"converted_whole_with_empty_parts",
         {{"a\xFF\t", "utf_8", "[1][2]"},
          {"\t\x82\xa0\t\t", "shiftjis", "[3][4][5]"},
          {"\xFF", "utf_8", "[5]"}}},
        {"markup_characters",
         {{"a < b\t<?xml x", "utf_8", "[1][2]"},
          {"\x93\xfa<\tc", "shiftjis", "[4][5]"},
          {"caf\xE9 <", "8859_1", "[6]"}}},
    };
    // Random lists: pieces in any order, TABs, legacy and broken bytes.
    std::mt19937 random(180);
    // The rows keep only const char pointers. These static arrays hold the bytes so the pointers
    // stay valid after this function returns.
    static std::vector<QByteArray> texts;
    static std::vector<QByteArray> idLists;
    const char *charsets[] = {"utf_8", "cp1251", "shiftjis", "8859_1"};
    const char *bits[] = {"Word", "\t", " ", "\xE9", "\xC3\xA9", "\x82\xA0", "x"};
    // The most units made are 40 × 8 + 20 × 59 = 1500. A reserve of 2000 means push_back never
    // reallocates while pointers into earlier entries are kept.
    texts.reserve(2000);
    idLists.reserve(2000);
    for (int n = 0; n < 60; ++n) {
        // The last rows are long lists, where most pieces come in order and some do not.
        TReassemblyRow row{"random_" + std::to_string(n), {}};
        // The first 40 rows have 1 to 8 units; the last 20 have 20 to 59.
        const int count = n < 40 ? 1 + int(random() % 8) : 20 + int(random() % 40);
        for (int u = 0; u < count; ++u) {
            QByteArray text;
            // Each text joins up to 5 bits, so it may be empty.
            for (int b = int(random() % 6); b > 0; --b)
                text += bits[random() % 7];
            QByteArray ids;
            for (int p = int(random() % 4); p > 0; --p) {
                // In the first 40 rows, pieces are drawn from 0 to 11. Later rows use u − 2 + p
                // plus a draw from 0 to 4, capped at 40 and floored at 0 below, so pieces mostly
                // rise with u. For example, u = 10, p = 2 and a draw of 1 give 11.
                const int piece =
                    n < 40 ? int(random() % 12) : std::min(40, u + int(random() % 5) - 2 + p);
                ids += '[' + QByteArray::number(std::max(0, piece)) + ']';
            }
            texts.push_back(text);
            idLists.push_back(ids);
            // The charset is one of four. The unit is a tag unit when random() % 3 is 0, about one
            // unit in three.
            row.units.push_back({texts.back().constData(), charsets[random() % 4],
                                 idLists.back().constData(),
                                 random() % 3 ? tl::ttPlainText : tl::ttTagText});
        }
        rows.push_back(row);
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Save, Reassembly, ::testing::ValuesIn(reassemblyRows()),
                         tltest::TRowName());

// ---------------------------------------------------------------------------------------------

struct TPageRow
{
    std::string name;
    // The raw page bytes written to disk before the save.
    QByteArray page;
    QString sourceCharset; // every unit's source read in this charset before saving
};

class SaveWays : public ::testing::TestWithParam<TPageRow>
{
};

TEST_P(SaveWays, PageCopyAndStatusFileAsTheGeneralWay)
{
    // The page is compared once for each value of every, each time in a fresh temporary folder.
    for (const int every : {1, 2, 3}) {
        QTemporaryDir dir;
        const QString path =
            coretest::writeFile(dir.filePath(QStringLiteral("page.htm")), GetParam().page);
        // An empty string is the passing result; any other text is shown by the failing check.
        EXPECT_EQ(savetest::compareSaveWays(path, dir.filePath(QStringLiteral("Backup")), every,
                                            GetParam().sourceCharset),
                  std::string())
            << "every " << every;
    }
}

// Wraps content in a page whose meta tag declares charset and whose title holds the byte 0xE9.
// After the page is built, every CR LF is replaced by lineBreak, so an "\n" page has LF breaks
// inside the content too.
QByteArray body(const char *charset, const QByteArray &content, const char *lineBreak = "\r\n")
{
    QByteArray page = "<html><head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                      "charset=" +
                      QByteArray(charset) +
                      "\">\r\n<title>Caf\xE9 page</title>\r\n</head>\r\n<body>\r\n" + content +
                      "\r\n</body></html>\r\n";
    return page.replace("\r\n", lineBreak);
}

std::vector<TPageRow> pageRows()
{
    // The content holds running text, inline tags, title, alt and value attributes, a pre block,
    // an input field and a comment. All of it uses single-byte letters.
    const QByteArray latin =
        "<p>Caf\xE9 cr\xE8me. Na\xEFve <b>fa\xE7on</b> d'\xEAtre. Plus de texte ici, "
        "assez long pour \xEAtre repli\xE9 sur plusieurs lignes quand la page est "
        "enregistr\xE9"
        "e de nouveau. <a href=\"x.htm\" title=\"Le \xAB titre \xBB\">lien</a> "
        "fin.</p>\r\n<pre>  code \xE9\r\n  line</pre>\r\n<img src=\"i.png\" alt='l\xE0'>\r\n"
        "<input type=\"text\" value=\"valeur\">\r\n<!-- note \xE9 -->\r\n";
    // Only the bytes 0xE9 and 0xE8 are rewritten, each as its two-byte UTF-8 form.
    const QByteArray utf8 =
        QByteArray(latin).replace("\xE9", "\xC3\xA9").replace("\xE8", "\xC3\xA8");
    // Each row is a page and the charset its units' sources are read in. An empty charset leaves
    // that choice to the helper.
    return {
        {"latin1", body("iso-8859-1", latin), {}},
        {"latin1_lf_only", body("iso-8859-1", latin, "\n"), {}},
        {"windows1251",
         body("windows-1251", "<p>\xCF\xF0\xE8\xE2\xE5\xF2. \xCC\xE8\xF0 <i>\xE4\xEE\xEC</i>.</p>"),
         {}},
        {"shift_jis",
         body("shift_jis", "<p>\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6. <b>\x82\xa0</b> "
                           "\x82\xa2.</p><p title=\"\x82\xa4\">x</p>"),
         {}},
        {"utf8", body("utf-8", utf8), {}},
        {"utf8_broken_bytes",
         body("utf-8", "<p>Bad \xE2\x82 bytes \xFF here. More.</p>" + utf8),
         {}},
        {"html5_charset",
         "<!DOCTYPE html><html><head><meta charset=\"iso-8859-1\"><title>T</title></head>"
         "<body><p>Caf\xE9.</p></body></html>",
         {}},
        {"xml_declaration",
         "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<html><head><title>T\xE9</title>"
         "</head><body><p>Text \xE9.</p></body></html>\r\n",
         {}},
        {"no_head", "<p>Just text \xE9. And more.</p>", {}},
        {"text_first", "Top text. <p>Then \xE9.</p>", {}},
        // Larger than the steps in which a page is written.
        {"large_latin", body("iso-8859-1", QByteArray(latin).repeated(2500)), {}},
        {"large_utf8_lf_only", body("utf-8", QByteArray(utf8).repeated(2500), "\n"), {}},
        {"step_before_a_last_letter",
         "<html><head></head><body><!--" + QByteArray("a b\r\n").repeated(250000) + "-->x",
         {}},
        {"step_before_the_end",
         "<html><head></head><body><!--" + QByteArray("a b\r\n").repeated(250000) + "-->",
         {}},
        {"step_before_a_last_line_break",
         "<html><head></head><body><!--" + QByteArray("a b\r\n").repeated(250000) + "-->\r\n",
         {}},
        {"step_before_a_last_letter_lf",
         "<html><head></head><body><!--" + QByteArray("a b\n").repeated(300000) + "-->x",
         {}},
        {"sources_read_as_koi8r", body("iso-8859-1", latin), QStringLiteral("koi8_r")},
        {"sources_read_as_shift_jis", body("iso-8859-1", latin), QStringLiteral("shiftjis")},
    };
}

// Each page row becomes its own test, named by the row's name.
INSTANTIATE_TEST_SUITE_P(Save, SaveWays, ::testing::ValuesIn(pageRows()), tltest::TRowName());

} // namespace
