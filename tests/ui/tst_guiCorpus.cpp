// The real pages of the shared corpus in the real window: every page opens into the grid exactly
// as the document reads it, walking through the rows changes nothing, and a typed translation
// survives saving and reopening.

#include "googletest.h"

#include "clsDocumentSession.h"
#include "clsSegmentEditor.h"
#include "clsStringGrid.h"
#include "clsTargetEditor.h"
#include "clsTransDoc.h"
#include "guiMain.h"
#include "uiTestUtil.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

struct TCorpusFile
{
    QString sFile; // relative to the corpus folder; empty when the corpus is missing
};

void PrintTo(const TCorpusFile &f, std::ostream *os)
{
    *os << f.sFile.toStdString();
}

std::vector<TCorpusFile> corpusFiles()
{
    std::vector<TCorpusFile> files;
    for (const QJsonObject &o : tltest::corpusManifest())
        files.push_back({o.value(u"file"_s).toString()});
    if (files.empty())
        files.push_back({});
    return files;
}

// Rows walked through in each page: enough to meet every kind of unit, few enough that the
// largest pages stay quick.
constexpr int kRowsVisited = 300;

class CorpusInTheWindow : public ::testing::TestWithParam<TCorpusFile>
{
protected:
    void SetUp() override
    {
        if (GetParam().sFile.isEmpty())
            GTEST_SKIP() << "the shared corpus is not available";
        // A copy, so that saving leaves the shared corpus alone.
        const QString source = tltest::corpusDir() + u'/' + GetParam().sFile;
        sPage = run.work(QFileInfo(source).fileName());
        ASSERT_TRUE(QFile::copy(source, sPage));
        QFile::setPermissions(sPage, QFile::ReadOwner | QFile::WriteOwner);
    }

    tl::TfrmMain &m() { return run.main(); }
    tl::TDocumentSession &session() { return m().session(); }
    tl::TSegmentEditor &editor() { return m().segmentEditor(); }
    tl::TTransDoc &doc() { return m().session().document(); }
    tl::TStringGrid *grid() { return uitest::child<tl::TStringGrid>(m(), u"stGrid"_s); }
    tl::TTargetEditor *inplace() { return uitest::child<tl::TTargetEditor>(m(), u"xmemInplace"_s); }

    void open()
    {
        // Real pages are full of HTML errors; the translator goes on past every one of them.
        uitest::THtmlErrorAnswerer answerer(run.program().htmlError(), true, true);
        m().OpenDocument(sPage);
        uitest::activate(m());
    }

    // Everything of the document that the grid shows, as the document has it.
    struct TSnapshot
    {
        QStringList tsTargets;
        QList<tl::TSegStatus> statuses;
        bool operator==(const TSnapshot &) const = default;
    };
    TSnapshot document()
    {
        TSnapshot s;
        for (int i = 0; i < doc().SegCount(); ++i) {
            s.tsTargets.append(doc().DisplayTgtText(i));
            s.statuses.append(doc().ReadSegStatus(i));
        }
        return s;
    }
    QStringList gridColumn(int col)
    {
        QStringList cells;
        for (int i = 0; i < doc().SegCount(); ++i)
            cells.append(grid()->Cell(col, i + 1));
        return cells;
    }

    uitest::TRunningProgram run;
    QString sPage;
};

TEST_P(CorpusInTheWindow, GridShowsTheDocumentAndWalkingTheRowsChangesNothing)
{
    open();
    ASSERT_FALSE(session().docName().isEmpty()) << "the page did not open";
    const int units = doc().SegCount();
    if (units == 0)
        GTEST_SKIP() << "no translatable text";
    ASSERT_GE(grid()->RowCount(), units + 1);

    QStringList sources;
    for (int i = 0; i < units; ++i)
        sources.append(doc().DisplaySrcText(i));
    const TSnapshot before = document();
    EXPECT_EQ(gridColumn(2), sources);
    EXPECT_EQ(gridColumn(3), before.tsTargets);

    // Every row opened in both editors, forwards and back, as Enter and Page Up do.
    const int last = std::min(units, kRowsVisited);
    for (int row = 1; row <= last; ++row)
        editor().gotoRow(row);
    for (int row = last; row >= 1; --row)
        editor().gotoRow(row);
    EXPECT_FALSE(session().isModified());
    EXPECT_TRUE(document() == before) << "opening rows changed the document";
    EXPECT_EQ(gridColumn(3), before.tsTargets) << "opening rows changed the grid";
}

TEST_P(CorpusInTheWindow, TypedTranslationSurvivesSaveAndReopen)
{
    open();
    ASSERT_FALSE(session().docName().isEmpty()) << "the page did not open";
    const int units = doc().SegCount();
    if (units == 0)
        GTEST_SKIP() << "no translatable text";

    // The first row that the translator can type into (a protected row cannot be edited).
    int row = 1;
    while (row <= units && doc().ReadSegStatus(row - 1) == tl::statProtected)
        ++row;
    if (row > units)
        GTEST_SKIP() << "every unit is protected";
    editor().gotoRow(row);
    inplace()->setFocus();
    // In front: behind a full stop it would start a sentence of its own when the page is read
    // again.
    QTest::keyClick(inplace(), Qt::Key_Home, Qt::ControlModifier);
    const QString typed = u"Ωμέγα №7 "_s;
    // Typed as a keyboard delivers text the test library has no key for.
    for (const QChar c : typed) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(inplace(), &press);
    }
    const QString edited = grid()->Cell(3, row);
    ASSERT_TRUE(edited.startsWith(typed)) << edited.toStdString();
    ASSERT_EQ(doc().ReadSegStatus(row - 1), tl::statTranslated);

    uitest::button(m(), u"btnSaveOnly"_s)->click();
    ASSERT_FALSE(session().isModified()) << "the page was not saved";
    const TSnapshot saved = document();
    if (!sPage.endsWith(u".csv"_s)) {
        EXPECT_TRUE(QFileInfo::exists(doc().sBackupFileName));
    }

    m().ResetDocument();
    open();
    ASSERT_FALSE(session().docName().isEmpty()) << "the saved page did not open again";
    ASSERT_EQ(doc().SegCount(), units);
    EXPECT_EQ(grid()->Cell(3, row), edited);
    EXPECT_EQ(doc().ReadSegStatus(row - 1), tl::statTranslated);
    EXPECT_EQ(document().statuses, saved.statuses);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusInTheWindow, ::testing::ValuesIn(corpusFiles()),
                         [](const auto &param) {
                             std::string name = param.param.sFile.isEmpty()
                                                    ? std::string("missing")
                                                    : param.param.sFile.toStdString();
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name + '_' + std::to_string(param.index);
                         });

} // namespace
