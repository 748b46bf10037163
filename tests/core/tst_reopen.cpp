// A page that the program saved opens again with the units it was saved with - same number,
// sources, targets and statuses - whatever the translator typed; a page changed elsewhere since
// gets its statuses back by the texts of its units.

#include "coreTestUtil.h"

#include "clsStatusFile.h"
#include "clsTransDoc.h"
#include "clsWebText.h"
#include "libStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

using coretest::unitWithSource;
using tl::TTransDoc;
using tltest::readFile;
using tltest::writeFile;

namespace {

// Table rows print as their names.
using tltest::PrintTo;

const QByteArray kPage =
    coretest::welcomePage("<p>Click <a href=\"x.htm\">here</a> now.</p>\r\n"
                          "<p>Read the <b>manual</b> before you take it with you.</p>\r\n"
                          "<img src=\"logo.png\" alt=\"Company logo\">\r\n"
                          "<input type=\"text\" value='Name'>\r\n"
                          "<p>Last line of the page.</p>\r\n");

struct TUnitView
{
    QString sSource;
    QString sTarget;
    int iStatus = 0;
    bool operator==(const TUnitView &) const = default;
};

void PrintTo(const TUnitView &u, std::ostream *os)
{
    *os << u.iStatus << " [" << u.sSource.toStdString() << "] -> [" << u.sTarget.toStdString()
        << "]";
}

QList<TUnitView> unitsOf(TTransDoc &doc)
{
    QList<TUnitView> units;
    for (int i = 0; i < doc.SegCount(); ++i)
        units.append({doc.DisplaySrcText(i), doc.DisplayTgtText(i), int(doc.ReadSegStatus(i))});
    return units;
}

struct TTargetRow
{
    const char *name;
    const char *source; // the unit edited
    QString target;     // typed as the translator types it
};

class ReopenAfterTyping : public ::testing::TestWithParam<TTargetRow>
{
protected:
    QTemporaryDir dir;
};

TEST_P(ReopenAfterTyping, GivesBackTheSameUnits)
{
    const QString path = writeFile(dir.filePath(QStringLiteral("page.htm")), kPage);
    QList<TUnitView> before;
    {
        TTransDoc doc;
        doc.LoadFromFile(path);
        const int edited = unitWithSource(doc, QString::fromUtf8(GetParam().source));
        ASSERT_GE(edited, 0);
        ASSERT_TRUE(doc.EditTgtText(edited, GetParam().target));
        // Statuses on both sides of the edited unit, and at the end.
        doc.WriteSegStatus(0, tl::statProtected);
        doc.WriteSegStatus(doc.SegCount() - 1, tl::statTranslated);
        if (edited + 1 < doc.SegCount())
            doc.WriteSegStatus(edited + 1, tl::statProtected);
        before = unitsOf(doc);
        ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false))
            << doc.LastError().toStdString();
    }
    const QByteArray firstSave = readFile(path);
    TTransDoc doc;
    doc.LoadFromFile(path);
    EXPECT_TRUE(doc.bSrcFromBackup);
    EXPECT_EQ(unitsOf(doc), before);

    // Saved again unchanged, the page keeps every byte.
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    EXPECT_EQ(readFile(path), firstSave) << coretest::firstDifference(readFile(path), firstSave);
    TTransDoc third;
    third.LoadFromFile(path);
    EXPECT_EQ(unitsOf(third), before);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ReopenAfterTyping,
    ::testing::Values(
        TTargetRow{"DoubleSpaces", "First sentence.", QStringLiteral("Erster  Satz.")},
        TTargetRow{"TrailingSpace", "First sentence.", QStringLiteral("Erster Satz. ")},
        TTargetRow{"LeadingSpace", "Second sentence.", QStringLiteral(" Zweiter Satz.")},
        TTargetRow{"SpaceBesideMarkers", "Read the\tmanual\tbefore you take it with you.",
                   QStringLiteral("Lesen Sie die \tAnleitung\t bevor Sie ihn mitnehmen.")},
        TTargetRow{"TabInOnePieceUnit", "First sentence.", QStringLiteral("Erster\tSatz.")},
        TTargetRow{"MorePartsThanPieces", "Click\there\tnow.",
                   QStringLiteral("Klicken\thier\tjetzt\tsofort.")},
        TTargetRow{"FewerPartsThanPieces", "Click\there\tnow.",
                   QStringLiteral("Klicken Sie jetzt.")},
        TTargetRow{"SeveralSentences", "First sentence.", QStringLiteral("Erster Satz. XYZ")},
        TTargetRow{"SentenceEndingTheOtherUnit", "First sentence.",
                   QStringLiteral("Erster Satz. Zweiter Satz.")},
        TTargetRow{"ChineseWithoutSpaces", "Second sentence.",
                   QStringLiteral("\u7B2C\u4E00\u53E5\u3002\u7B2C\u4E8C\u53E5\u3002")},
        TTargetRow{"JapaneseWithoutSpaces", "Last line of the page.",
                   QStringLiteral("\u6700\u5F8C\u3067\u3059\u3002\u3069\u3046\u305E\u3002")},
        TTargetRow{"LineBreak", "First sentence.", QStringLiteral("Erste\nZeile.")},
        TTargetRow{"EmptyTarget", "Second sentence.", QString()},
        TTargetRow{"DoubledQuotes", "First sentence.", QStringLiteral("Set x = \"\" here.")},
        TTargetRow{"MarkupCharacters", "First sentence.", QStringLiteral("a < b & c > d.")},
        TTargetRow{"ApostropheInSingleQuotedValue", "Name", QStringLiteral("Nom d'usager")},
        TTargetRow{"QuotesInAttribute", "Company logo",
                   QStringLiteral("Das \"Logo\" l'\u00E9t\u00E9")}),
    tltest::TRowName());

// The example page's rows 24 and 28 as a translator typed them.
TEST(ReopenExample, TypedRowsOfTheTeaHousePage)
{
    QTemporaryDir dir;
    const QString example =
        QString::fromUtf8(TL_SOURCE_DIR) + QStringLiteral("/examples/example1.htm");
    const QString path = dir.filePath(QStringLiteral("example1.htm"));
    ASSERT_TRUE(QFile::copy(example, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QList<TUnitView> before;
    {
        TTransDoc doc;
        doc.LoadFromFile(path);
        ASSERT_GE(doc.SegCount(), 28);
        ASSERT_TRUE(doc.DisplaySrcText(23).endsWith(QStringLiteral("start.")));
        doc.EditTgtText(23, doc.DisplayTgtText(23) + QStringLiteral(" XYZ"));
        doc.EditTgtText(27, QStringLiteral("Lesen Sie die \tAnleitung\t bevor Sie ihn mitnehmen."));
        for (int i = 0; i < doc.SegCount(); i += 3)
            doc.WriteSegStatus(i, tl::statProtected);
        before = unitsOf(doc);
        ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    }
    TTransDoc doc;
    doc.LoadFromFile(path);
    EXPECT_EQ(unitsOf(doc), before);
    EXPECT_EQ(doc.iSrcWordCount, [&] {
        TTransDoc original;
        original.LoadFromFile(example);
        return original.iSrcWordCount;
    }()) << "the source words are counted from the sources, whatever the targets hold";
}

// Replaces a text of a saved page, whose running text the writer re-wraps: where `from` has a
// space, the page may have any white space.
void replaceText(QByteArray &page, const QString &from, const QString &to)
{
    QString pattern = QRegularExpression::escape(from);
    pattern.replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
    const QRegularExpression expression(pattern);
    QString text = QString::fromUtf8(page);
    EXPECT_TRUE(text.contains(expression)) << "the page holds no " << from.toStdString();
    text.replace(expression, to);
    page = text.toUtf8();
}

class ChangedOutside : public ::testing::Test
{
protected:
    // The page saved with statuses: every unit protected, "First sentence." translated.
    QString savedPage()
    {
        const QString path = writeFile(dir.filePath(QStringLiteral("page.htm")), kPage);
        TTransDoc doc;
        doc.LoadFromFile(path);
        for (int i = 0; i < doc.SegCount(); ++i)
            doc.WriteSegStatus(i, tl::statProtected);
        doc.EditTgtText(unitWithSource(doc, QStringLiteral("First sentence.")),
                        QStringLiteral("Erster kurzer Satz."));
        units = unitsOf(doc);
        EXPECT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
        return path;
    }
    // The saved page as another program leaves it: `edit` changes its bytes, which replace the
    // page (a new file, as an editor writes it).
    void changeElsewhere(const QString &path, const std::function<void(QByteArray &)> &edit)
    {
        QByteArray page = readFile(path);
        edit(page);
        ASSERT_TRUE(QFile::remove(path));
        writeFile(dir.filePath(QFileInfo(path).fileName()), page);
    }
    QTemporaryDir dir;
    QList<TUnitView> units;
};

// A paragraph added at the top and a sentence changed: the rows follow their texts, not their
// positions, and the new and changed units stay untranslated with their own text.
TEST_F(ChangedOutside, StatusesFollowTheTextsInOrder)
{
    const QString path = savedPage();
    changeElsewhere(path, [](QByteArray &page) {
        page.replace("<body>", "<body>\r\n<p>A new paragraph.</p>");
        replaceText(page, QStringLiteral("Last line of the page."),
                    QStringLiteral("Last line, rewritten."));
    });
    TTransDoc doc;
    doc.LoadFromFile(path);
    QList<TUnitView> expected = units;
    expected.insert(1, {QStringLiteral("A new paragraph."), QStringLiteral("A new paragraph."), 0});
    for (TUnitView &unit : expected) {
        if (unit.sTarget == QStringLiteral("Last line of the page."))
            unit = {QStringLiteral("Last line, rewritten."),
                    QStringLiteral("Last line, rewritten."), 0};
    }
    EXPECT_EQ(unitsOf(doc), expected);
    // Words are counted in the sources the rows gave back, not in the page's translations.
    int words = 0;
    for (const TUnitView &unit : expected)
        words += tl::WordCount(unit.sSource);
    EXPECT_EQ(doc.iSrcWordCount, words);
}

// The order decides: a row never moves past another to find its text.
TEST_F(ChangedOutside, RowsDoNotMoveOutOfOrder)
{
    const QString path = savedPage();
    // The first two sentences swapped.
    changeElsewhere(path, [](QByteArray &page) {
        replaceText(page, QStringLiteral("Erster kurzer Satz. Second sentence."),
                    QStringLiteral("Second sentence. Erster kurzer Satz."));
    });
    TTransDoc doc;
    doc.LoadFromFile(path);
    ASSERT_EQ(doc.SegCount(), units.size());
    // One of the two keeps its row; the other, met out of order, is untranslated.
    const int restored = int(doc.ReadSegStatus(1) == tl::statProtected) +
                         int(doc.ReadSegStatus(2) == tl::statProtected);
    EXPECT_EQ(restored, 1);
    for (int i = 3; i < doc.SegCount(); ++i)
        EXPECT_EQ(doc.ReadSegStatus(i), tl::statProtected) << i;
}

TEST(alignInOrder, LongestCommonSubsequence)
{
    const QList<QByteArray> a = {"a", "b", "c", "a", "b", "b", "a"};
    const QList<QByteArray> b = {"c", "b", "a", "b", "a", "c"};
    const auto pairs = tl::alignInOrder(a, b);
    ASSERT_EQ(pairs.size(), 4);
    for (qsizetype k = 0; k < pairs.size(); ++k) {
        EXPECT_EQ(a[pairs[k].first], b[pairs[k].second]);
        if (k > 0) {
            EXPECT_LT(pairs[k - 1].first, pairs[k].first);
            EXPECT_LT(pairs[k - 1].second, pairs[k].second);
        }
    }
    EXPECT_TRUE(tl::alignInOrder({}, b).isEmpty());
    EXPECT_TRUE(tl::alignInOrder(a, {"x"}).isEmpty());
}

TEST(normalisedUnitText, SpacingAsAPageReadsIt)
{
    EXPECT_EQ(tl::normalisedUnitText("  a  b\r\n c \tx\t  y "), QByteArray("a b c\tx\ty"));
}

} // namespace
