/*
 * Tests TShareRoot against a prepared share folder. The fixture points a root at the share and
 * resolves the Website/German subfolder once. The parameterised suites then check two things:
 * project and subfolder names must name existing folders, and page paths map to keys of the form
 * project/subfolder/relative path. Page lookups refuse absolute paths, '.' and '..' components,
 * and links that lead out of the subfolder or the share, while a link inside resolves to its
 * target's key. NamedPageKey builds a key for a page that need not exist, and NormaliseKey turns
 * either separator into single forward slashes.
 */
#include "googletest.h"
#include "tstShareFixture.h"

#include "clsShareRoot.h"

namespace {

using namespace Qt::StringLiterals;
using tl::projectd::TShareRoot;

class ShareRoot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT in SetUp ends the test at once, so each test below can assume a usable root and a
        // resolved German subfolder path.
        ASSERT_TRUE(root.SetFolder(share.Root()));
        QString error;
        // german is the absolute folder path that PageKey and NamedPageKey take as their base. An
        // empty result means the lookup failed, and error then holds the reason.
        german = root.SubfolderPath(u"Website"_s, u"German"_s, error);
        ASSERT_FALSE(german.isEmpty()) << error.toStdString();
    }

    tltest::TShareFolder share;
    TShareRoot root;
    QString german;
};

TEST_F(ShareRoot, RootMustBeAFolder)
{
    TShareRoot other;
    // Both a plain file and a path that does not exist are refused, so a root must be an existing
    // directory.
    EXPECT_FALSE(other.SetFolder(share.Path(u"secret.htm"_s)));
    EXPECT_FALSE(other.SetFolder(share.Path(u"missing"_s)));
}

struct TLoginRow
{
    const char *name;
    QString sProject;
    QString sSubfolder;
    QString sError; // empty: known
};

// Gives gtest the row name alone when it prints a parameter, instead of a byte dump of the struct.
void PrintTo(const TLoginRow &row, std::ostream *os)
{
    *os << row.name;
}

class ShareRootLogin : public ShareRoot, public ::testing::WithParamInterface<TLoginRow>
{
};

TEST_P(ShareRootLogin, KnowsProjectsAndSubfolders)
{
    QString error;
    const QString path = root.SubfolderPath(GetParam().sProject, GetParam().sSubfolder, error);
    // Path and error must agree: a row that expects an error must yield an empty path, and a known
    // row a non-empty one.
    EXPECT_EQ(path.isEmpty(), !GetParam().sError.isEmpty());
    EXPECT_EQ(error, GetParam().sError);
}

// Names are matched as whole folder names. A slash inside a name, '..' or an empty name is refused
// rather than walked, and each refusal quotes the name exactly as given.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShareRootLogin,
    ::testing::Values(
        TLoginRow{"known", u"Website"_s, u"French"_s, QString()},
        TLoginRow{"unknown_project", u"Intranet"_s, u"German"_s, u"Unknown project 'Intranet'"_s},
        TLoginRow{"unknown_subfolder", u"Website"_s, u"Dutch"_s,
                  u"Unknown subfolder 'Dutch' in project 'Website'"_s},
        TLoginRow{"page_as_subfolder", u"Website"_s, u"German/index.htm"_s,
                  u"Unknown subfolder 'German/index.htm' in project 'Website'"_s},
        TLoginRow{"dots_as_project", u".."_s, u"Marshal Projects"_s, u"Unknown project '..'"_s},
        TLoginRow{"path_as_project", u"Website/German"_s, u"pages"_s,
                  u"Unknown project 'Website/German'"_s},
        TLoginRow{"dots_as_subfolder", u"Website"_s, u".."_s,
                  u"Unknown subfolder '..' in project 'Website'"_s},
        TLoginRow{"empty", QString(), QString(), u"Unknown project ''"_s}),
    tltest::TRowName());

struct TPageRow
{
    const char *name;
    QString sRelative;
    QString sKey; // empty: refused
    // Only a prefix of the error is compared, so an empty prefix matches any error text, an empty
    // one included.
    QString sErrorStart;
};

void PrintTo(const TPageRow &row, std::ostream *os)
{
    *os << row.name;
}

class ShareRootPage : public ShareRoot, public ::testing::WithParamInterface<TPageRow>
{
};

TEST_P(ShareRootPage, ConfinesPagesToTheSharedFolder)
{
    QString error;
    // Keys are relative to the share root and use forward slashes: the german base plus
    // 'pages\\about.htm' gives 'Website/German/pages/about.htm'.
    EXPECT_EQ(root.PageKey(german, GetParam().sRelative, error), GetParam().sKey);
    EXPECT_TRUE(error.startsWith(GetParam().sErrorStart)) << error.toStdString();
}

// '..\\French\\index.htm' is refused although it would stay inside the share, so paths are
// confined to the subfolder and not just to the share. './index.htm' is refused with the same
// message. alias.htm yields the key of pages/about.htm, while leak.htm and the outside folder get
// the share-level refusal.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShareRootPage,
    ::testing::Values(
        TPageRow{"page", u"index.htm"_s, u"Website/German/index.htm"_s, QString()},
        TPageRow{"backslashes", u"pages\\about.htm"_s, u"Website/German/pages/about.htm"_s,
                 QString()},
        TPageRow{"slashes", u"pages/about.htm"_s, u"Website/German/pages/about.htm"_s, QString()},
        TPageRow{"link_inside_is_its_target", u"alias.htm"_s, u"Website/German/pages/about.htm"_s,
                 QString()},
        TPageRow{"missing", u"nothing.htm"_s, QString(), u"No such page: nothing.htm"_s},
        TPageRow{"folder", u"pages"_s, QString(), u"Not a page: pages"_s},
        TPageRow{"up_and_over", u"..\\French\\index.htm"_s, QString(),
                 u"Paths may not leave the subfolder"_s},
        TPageRow{"far_up", u"../../../secret.htm"_s, QString(),
                 u"Paths may not leave the subfolder"_s},
        TPageRow{"dot", u"./index.htm"_s, QString(), u"Paths may not leave the subfolder"_s},
        TPageRow{"absolute", u"/etc/passwd"_s, QString(), u"Absolute paths are refused"_s},
        TPageRow{"absolute_backslash", u"\\etc\\passwd"_s, QString(),
                 u"Absolute paths are refused"_s},
        TPageRow{"drive_letter", u"C:\\Windows\\win.ini"_s, QString(),
                 u"Absolute paths are refused"_s},
        TPageRow{"link_out_of_the_root", u"leak.htm"_s, QString(),
                 u"Paths may not leave the shared folder"_s},
        TPageRow{"folder_link_out_of_the_root", u"outside\\page.htm"_s, QString(),
                 u"Paths may not leave the shared folder"_s},
        TPageRow{"empty", QString(), QString(), u"No page named"_s}),
    tltest::TRowName());

// NamedPageKey still gives a key for a page that is not there, still resolves an existing link to
// its target, and still refuses a path that climbs out of the subfolder.
TEST_F(ShareRoot, NamedKeyOfADeletedPage)
{
    QString error;
    EXPECT_EQ(root.NamedPageKey(german, u"gone\\old.htm"_s, error),
              u"Website/German/gone/old.htm"_s);
    EXPECT_EQ(root.NamedPageKey(german, u"alias.htm"_s, error),
              u"Website/German/pages/about.htm"_s);
    EXPECT_TRUE(root.NamedPageKey(german, u"..\\x.htm"_s, error).isEmpty());
}

TEST(ShareRootKeys, AdministratorPathsUseEitherSeparator)
{
    // Backslashes from administrator input become forward slashes.
    EXPECT_EQ(TShareRoot::NormaliseKey(u"Website\\German\\pages\\a.htm"_s),
              u"Website/German/pages/a.htm"_s);
    // The leading slash is dropped and the doubled slash collapses to one.
    EXPECT_EQ(TShareRoot::NormaliseKey(u"/Website//German/a.htm"_s), u"Website/German/a.htm"_s);
}

} // namespace
