// Span ids of the live copy: every part of every sentence finds its span in the copy the
// document writes, and every span leads back to its unit.

#include "googletest.h"

#include "clsTransDoc.h"
#include "libEngineStart.h"
#include "clsRealtimeView.h"
#include "libRealtimeIds.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class RealtimeIds : public tltest::TScratchFolder
{
protected:
    // Opens the page and writes its live copy; answers the copy.
    QByteArray open(const QByteArray &page)
    {
        doc.sBackupFolder = path(u"Backup"_s);
        doc.sRealtimeFile = path(u"realtime.htm"_s);
        EXPECT_TRUE(doc.LoadFromFile(write(u"page.htm"_s, page)));
        EXPECT_TRUE(doc.SaveToFile(doc.sRealtimeFile, u"utf_8"_s, true));
        // The writer breaks long lines at spaces; the browser reads any run of them as one.
        return read(doc.sRealtimeFile).simplified();
    }
    int unitOf(const QString &source)
    {
        for (int i = 0; i < doc.SegCount(); ++i)
            if (doc.DisplaySrcText(i) == source)
                return i;
        ADD_FAILURE() << "no unit " << source.toStdString();
        return -1;
    }
    tl::TTransDoc doc;
};

TEST_F(RealtimeIds, EveryPartFindsItsSpanAndLeadsBack)
{
    const QByteArray copy =
        open("<html><body>\r\n<p>One. Two <img alt=\"Logo\" src=\"x.png\"> three.</p>\r\n"
             "<p>Click <a href=\"x.htm\">here</a> now. And again.</p>\r\n"
             "<p>Last one.</p>\r\n</body></html>\r\n");
    int spans = 0;
    for (int unit = 0; unit < doc.SegCount(); ++unit) {
        if (doc.unit(unit)->ttType != tl::ttPlainText)
            continue;
        const int parts = int(doc.DisplayTgtText(unit).count(u'\t')) + 1;
        for (int k = 0; k < parts; ++k) {
            const QString id = tl::RealtimeSpanId(doc, unit, k);
            SCOPED_TRACE(id.toStdString());
            EXPECT_TRUE(copy.contains(QByteArray("<span id=\"" + id.toUtf8() + "\">")));
            EXPECT_EQ(tl::RealtimeUnitOfSpan(doc, id), unit);
            ++spans;
        }
    }
    EXPECT_EQ(spans, int(copy.count("<span id=\"tl")));
}

TEST_F(RealtimeIds, SentenceAfterAnAttributeValueCountsEveryEarlierPartOfItsPiece)
{
    open("<html><body><p>One. Two <img alt=\"Logo\" src=\"x.png\"> three.</p></body></html>");
    const int first = unitOf(u"One."_s);
    const int logo = unitOf(u"Logo"_s);
    const int second = unitOf(u"Two\tthree."_s);
    ASSERT_LT(first, logo);
    ASSERT_LT(logo, second);
    const QString piece = QString::number(doc.GetSegId(first, 0));
    // The row above the sentence is the picture's text, yet the sentence is the piece's second.
    EXPECT_EQ(tl::RealtimeSpanId(doc, second, 0), u"tl"_s + piece + u"_1"_s);
    EXPECT_EQ(tl::RealtimeUnitOfSpan(doc, u"tl"_s + piece + u"_1"_s), second);
}

struct TIdRow
{
    const char *name;
    QString sId;
    bool bValid;
    friend void PrintTo(const TIdRow &row, std::ostream *os) { *os << row.name; }
};

class SpanIdForm : public ::testing::TestWithParam<TIdRow>
{
};

TEST_P(SpanIdForm, IsChecked)
{
    EXPECT_EQ(tl::IsRealtimeSpanId(GetParam().sId), GetParam().bValid);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, SpanIdForm,
    ::testing::Values(TIdRow{"plain", u"tl17_0"_s, true}, TIdRow{"second", u"tl3_12"_s, true},
                      TIdRow{"no_part", u"tl17"_s, false}, TIdRow{"no_piece", u"tl_0"_s, false},
                      TIdRow{"quote", u"tl1_0');alert(1);('"_s, false},
                      TIdRow{"other_prefix", u"xl1_0"_s, false}, TIdRow{"empty", QString(), false}),
    [](const ::testing::TestParamInfo<TIdRow> &row) { return std::string(row.param.name); });

// The id's number counts the earlier units whose piece lists name the piece, as their texts
// read: attribute values between the parts of a sentence, sentences over inline markup, rows of
// a CSV document.
TEST_F(RealtimeIds, CountsTheEarlierUnitsWhoseListsNameThePiece)
{
    struct TCase
    {
        const char *name;
        const char *sFile;
        QByteArray sBytes;
    };
    const TCase cases[] = {
        {"sentences and inline markup", "a.htm",
         "<html><body>\r\n<p>One. Two <img alt=\"Logo\" src=\"x.png\"> three. Four.</p>\r\n"
         "<p>Click <a href=\"x.htm\" title=\"Go\">here</a> now. And <b>again</b>.</p>\r\n"
         "<ul><li>First</li><li>Second <i>one</i></li></ul></body></html>\r\n"},
        {"csv rows", "b.csv", "\"a\",\"b\"\r\n\"Hello\",\"\"\r\n\"World\",\"\"\r\n"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        tl::TTransDoc one;
        one.sBackupFolder = path(u"Backup"_s);
        ASSERT_TRUE(one.LoadFromFile(write(QString::fromLatin1(c.sFile), c.sBytes)));
        for (int unit = 0; unit < one.SegCount(); ++unit) {
            for (int k = 0; k < 4; ++k) {
                const int piece = one.GetSegId(unit, k);
                const QString bracketed = u"["_s + QString::number(piece) + u"]"_s;
                int n = 0;
                for (int i = 0; i < unit; ++i)
                    n += one.GetSegIdList(i).contains(bracketed) ? 1 : 0;
                const QString expected =
                    piece < 0 ? QString()
                              : u"tl"_s + QString::number(piece) + u"_"_s + QString::number(n);
                EXPECT_EQ(tl::RealtimeSpanId(one, unit, k), expected) << unit << ' ' << k;
            }
        }
    }
}

TEST_F(RealtimeIds, OutOfRangeGivesNothing)
{
    open("<html><body><p>Only.</p></body></html>");
    EXPECT_EQ(tl::RealtimeSpanId(doc, -1, 0), QString());
    EXPECT_EQ(tl::RealtimeSpanId(doc, doc.SegCount(), 0), QString());
    EXPECT_EQ(tl::RealtimeSpanId(doc, 0, 5), QString());
    EXPECT_EQ(tl::RealtimeUnitOfSpan(doc, u"tl99999_0"_s), -1);
    EXPECT_EQ(tl::RealtimeUnitOfSpan(doc, u"nonsense"_s), -1);
}

// The engine refuses to start for root without its sandbox switched off, and would take the
// program with it; a user's own switches stay.
struct TFlagsRow
{
    const char *name;
    bool bRoot;
    QByteArray user;
    QByteArray expected;
    friend void PrintTo(const TFlagsRow &row, std::ostream *os) { *os << row.name; }
};

class EngineFlags : public ::testing::TestWithParam<TFlagsRow>
{
};

TEST_P(EngineFlags, RootRunsWithoutTheSandboxAndUserSwitchesStay)
{
    EXPECT_EQ(tl::chromiumFlagsFor(GetParam().bRoot, GetParam().user), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EngineFlags,
    ::testing::Values(TFlagsRow{"userWithoutFlags", false, "", ""},
                      TFlagsRow{"userFlagsUntouched", false, "--disable-gpu", "--disable-gpu"},
                      TFlagsRow{"rootWithoutFlags", true, "", "--no-sandbox"},
                      TFlagsRow{"rootKeepsItsFlags", true, " --disable-gpu ",
                                "--disable-gpu --no-sandbox"},
                      TFlagsRow{"rootAlreadyWithout", true, "--disable-gpu --no-sandbox",
                                "--disable-gpu --no-sandbox"},
                      TFlagsRow{"lookalikeIsNotTheSwitch", true, "--no-sandboxes",
                                "--no-sandboxes --no-sandbox"}),
    tltest::TRowName());

// The page's share of its scroll range for the table's top row: row 1 is the top of the page, the
// last top row the table can reach is its bottom, and a table that cannot scroll divides by 1.
struct TShareRow
{
    const char *name;
    int topRow;
    int rowCount;
    int visibleRows;
    double expected;
    friend void PrintTo(const TShareRow &row, std::ostream *os) { *os << row.name; }
};

class SyncShare : public ::testing::TestWithParam<TShareRow>
{
};

TEST_P(SyncShare, FollowsTheTopRowOverTheRowsTheTableCanScroll)
{
    const TShareRow &row = GetParam();
    EXPECT_DOUBLE_EQ(tl::TRealtimeView::syncShare(row.topRow, row.rowCount, row.visibleRows),
                     row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SyncShare,
    ::testing::Values(TShareRow{"firstRowIsTheTop", 1, 101, 20, 0.0},
                      TShareRow{"halfway", 41, 101, 20, 0.5},
                      TShareRow{"lastTopRowIsTheBottom", 81, 101, 20, 1.0},
                      TShareRow{"visibleRowsCount", 41, 101, 60, 1.0},
                      TShareRow{"tableWithoutScrollingDividesByOne", 1, 10, 20, 0.0},
                      TShareRow{"neverPastTheBottom", 5, 10, 20, 1.0},
                      TShareRow{"noRowOpenIsTheTop", 0, 101, 20, 0.0}),
    tltest::TRowName());

} // namespace
