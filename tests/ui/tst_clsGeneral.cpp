/*
 * Tests for the fixed-size recent-files list. A parameter table checks where add puts a name,
 * given a full four-slot list in which empty strings are empty slots. Plain tests check that
 * construction and clear keep the count, and how menuUpdate shows entries on a menu's existing
 * actions.
 */
#include "googletest.h"

#include "clsGeneral.h"
#include "uiTestUtil.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;
using tl::tRecentFiles;

// before always holds exactly four entries, the list's count, with QString() for unused slots.
// after is the whole expected list once added has been passed to add.
struct TAddCase
{
    const char *name;
    QStringList before; // 4 entries
    QString added;
    QStringList after;
};

void PrintTo(const TAddCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecentAdd : public ::testing::TestWithParam<TAddCase>
{
};

TEST_P(RecentAdd, FollowsTheSubstringRule)
{
    const TAddCase &c = GetParam();
    tRecentFiles recent(4);
    // Filled from the last entry up, as the settings are read.
    for (int i = c.before.size() - 1; i >= 0; --i)
        recent.add(c.before.at(i));
    // Adding from the end reproduces before because each add goes on top. For example {one, two,
    // "", ""} is built as "", "", two, one.
    ASSERT_EQ(recent.list(), c.before);
    recent.add(c.added);
    EXPECT_EQ(recent.list(), c.after);
}

// A name goes on top and the last slot drops out, unless an entry already contains it. page.htm is
// inside page.html, so it is skipped, and the check is case-sensitive. An empty name is still
// pushed.
INSTANTIATE_TEST_SUITE_P(
    Rules, RecentAdd,
    ::testing::Values(TAddCase{"NewNameGoesOnTop",
                               {u"/a/one.htm"_s, u"/a/two.htm"_s, QString(), QString()},
                               u"/a/three.htm"_s,
                               {u"/a/three.htm"_s, u"/a/one.htm"_s, u"/a/two.htm"_s, QString()}},
                      TAddCase{"PresentNameKeepsTheOrder",
                               {u"/a/one.htm"_s, u"/a/two.htm"_s, u"/a/three.htm"_s, QString()},
                               u"/a/three.htm"_s,
                               {u"/a/one.htm"_s, u"/a/two.htm"_s, u"/a/three.htm"_s, QString()}},
                      TAddCase{"PartOfAnEntryIsNotAdded",
                               {u"/a/page.html"_s, QString(), QString(), QString()},
                               u"/a/page.htm"_s,
                               {u"/a/page.html"_s, QString(), QString(), QString()}},
                      TAddCase{"LetterCaseCounts",
                               {u"/a/page.htm"_s, QString(), QString(), QString()},
                               u"/a/PAGE.htm"_s,
                               {u"/a/PAGE.htm"_s, u"/a/page.htm"_s, QString(), QString()}},
                      TAddCase{"LastEntryDropsOut",
                               {u"/1.htm"_s, u"/2.htm"_s, u"/3.htm"_s, u"/4.htm"_s},
                               u"/5.htm"_s,
                               {u"/5.htm"_s, u"/1.htm"_s, u"/2.htm"_s, u"/3.htm"_s}},
                      TAddCase{"EmptyNamePushesAnEmptyEntry",
                               {u"/1.htm"_s, u"/2.htm"_s, QString(), QString()},
                               QString(),
                               {QString(), u"/1.htm"_s, u"/2.htm"_s, QString()}}),
    tltest::TRowName());

TEST(RecentFiles, CreateGivesEmptyEntriesAndClearKeepsTheCount)
{
    // The count fixed at construction holds every slot, empty ones included. clear empties the
    // entries but keeps all eight.
    tRecentFiles recent(8);
    EXPECT_EQ(recent.count(), 8);
    EXPECT_EQ(recent.list(), QStringList(8));
    recent.add(u"/x.htm"_s);
    recent.clear();
    EXPECT_EQ(recent.list(), QStringList(8));
}

TEST(RecentFiles, MenuShowsNamesHidesEmptyAndDisablesMissingFiles)
{
    QTemporaryDir dir;
    const QString present = uitest::writeFile(dir.filePath(u"Tom & Jerry.htm"_s), "<p>x</p>");
    const QString missing = dir.filePath(u"gone.htm"_s);
    tRecentFiles recent(3);
    // The missing file is added first, so the present one ends on top as entry 0.
    recent.add(missing);
    recent.add(present);

    QMenu menu;
    for (int i = 0; i < 3; ++i)
        menu.addAction(u"placeholder"_s);
    // The menu already has one action per entry, and each entry is read back from the action at
    // the same position. Entries show only the file name, a missing file is disabled and an empty
    // slot is hidden.
    recent.menuUpdate(&menu);
    const QList<QAction *> items = menu.actions();
    // A "&" in a file name is shown, not taken as an accelerator.
    EXPECT_EQ(items[0]->text(), u"Tom && Jerry.htm"_s);
    EXPECT_TRUE(items[0]->isVisible());
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_EQ(items[1]->text(), u"gone.htm"_s);
    EXPECT_TRUE(items[1]->isVisible());
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_FALSE(items[2]->isVisible());
}

} // namespace
