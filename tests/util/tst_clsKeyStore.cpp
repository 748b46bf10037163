/*
 * Checks a two-hive key store that keeps each hive as an INI file, using backslash key paths as
 * section names and value names as entries. The fixture gives every test a fresh temporary folder.
 * Tests write through one store and read back through it or a second store on the same files, so
 * each write must reach its file at once. Also covered: case-insensitive names, subkey deletion,
 * refused input that would not survive an INI round trip, failure on an unwritable path, and
 * default file locations taken from the XDG variables.
 */
#include "googletest.h"

#include "buildinfo.h"
#include "clsKeyStore.h"
#include "googletest.h"

#include <QTemporaryDir>

namespace {

using tltest::PrintTo;

using tl::TKeyStore;
using THive = tl::TKeyStore::THive;

const QString sKey = QStringLiteral("Software\\Quillmarsh\\Transloom");
const QString sUninstall =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Transloom");

// Both hive files live under one temporary folder that goes away with the fixture, and neither
// file exists until its hive is written.
class KeyStore : public ::testing::Test
{
protected:
    QString userFile() const { return dir.filePath(QStringLiteral("user/registry.ini")); }
    QString machineFile() const { return dir.filePath(QStringLiteral("machine/registry.ini")); }

    QTemporaryDir dir;
    // Members are built in declaration order, so dir must come before store: userFile and
    // machineFile read dir's path while store is being constructed.
    TKeyStore store{userFile(), machineFile()};
};

TEST_F(KeyStore, WrittenValuesReadBackPerHive)
{
    EXPECT_TRUE(store.WriteString(THive::User, sKey, QStringLiteral("Folder"),
                                  QStringLiteral("/home/u/Pages")));
    EXPECT_TRUE(store.WriteString(THive::Machine, sKey, QStringLiteral("Folder"),
                                  QStringLiteral("/opt/transloom")));
    EXPECT_EQ(store.ReadString(THive::User, sKey, QStringLiteral("Folder")),
              QStringLiteral("/home/u/Pages"));
    EXPECT_EQ(store.ReadString(THive::Machine, sKey, QStringLiteral("Folder")),
              QStringLiteral("/opt/transloom"));
    // A fresh object sees the files.
    EXPECT_EQ(TKeyStore(userFile(), machineFile())
                  .ReadString(THive::User, sKey, QStringLiteral("Folder")),
              QStringLiteral("/home/u/Pages"));
}

TEST_F(KeyStore, KeysAreSectionsOfAnIniFile)
{
    ASSERT_TRUE(
        store.WriteString(THive::User, sKey, QStringLiteral("Folder"), QStringLiteral("/x")));
    ASSERT_TRUE(store.WriteString(THive::User, sUninstall, QStringLiteral("DisplayName"),
                                  QStringLiteral("Transloom 1.0")));
    // Each key becomes one bracketed section in write order, with its backslashes kept as they
    // are; every line ends in CRLF and a blank line closes each section.
    EXPECT_EQ(tltest::readFile(userFile()),
              QByteArray("[Software\\Quillmarsh\\Transloom]\r\nFolder=/x\r\n\r\n"
                         "[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Transloom]\r\n"
                         "DisplayName=Transloom 1.0\r\n\r\n"));
    // Writing to the user hive alone must not create the machine file.
    EXPECT_FALSE(QFile::exists(machineFile()));
}

TEST_F(KeyStore, NamesIgnoreCaseAndATrailingBackslash)
{
    ASSERT_TRUE(
        store.WriteString(THive::User, sKey, QStringLiteral("Folder"), QStringLiteral("/x")));
    // Key lookup ignores case and a trailing backslash, and value names ignore case too, so this
    // upper-cased path with an extra backslash and FOLDER still reach the entry written as Folder.
    EXPECT_EQ(store.ReadString(THive::User, sKey.toUpper() + u'\\', QStringLiteral("FOLDER")),
              QStringLiteral("/x"));
    EXPECT_TRUE(store.KeyExists(THive::User, sKey.toLower()));
    EXPECT_TRUE(store.ValueExists(THive::User, sKey, QStringLiteral("folder")));
}

TEST_F(KeyStore, MissingThingsReadAsTheDefault)
{
    // An absent value with no default given reads as a null QString.
    EXPECT_EQ(store.ReadString(THive::User, sKey, QStringLiteral("x")), QString());
    EXPECT_EQ(store.ReadString(THive::User, sKey, QStringLiteral("x"), QStringLiteral("d")),
              QStringLiteral("d"));
    // Nothing in this test touches the machine hive, so neither the key nor a value in it exists.
    EXPECT_FALSE(store.KeyExists(THive::Machine, sKey));
    EXPECT_FALSE(store.ValueExists(THive::Machine, sKey, QStringLiteral("x")));
}

TEST_F(KeyStore, DeleteValueRemovesOnlyThatValue)
{
    ASSERT_TRUE(store.WriteString(THive::User, sKey, QStringLiteral("A"), QStringLiteral("1")));
    ASSERT_TRUE(store.WriteString(THive::User, sKey, QStringLiteral("B"), QStringLiteral("2")));
    // Deletion matches the value name without regard to case, so a removes the entry written as A.
    EXPECT_TRUE(store.DeleteValue(THive::User, sKey, QStringLiteral("a")));
    EXPECT_FALSE(store.ValueExists(THive::User, sKey, QStringLiteral("A")));
    EXPECT_EQ(store.ReadString(THive::User, sKey, QStringLiteral("B")), QStringLiteral("2"));
    // Deleting a value that was never written still reports success.
    EXPECT_TRUE(store.DeleteValue(THive::User, sKey, QStringLiteral("never")));
}

TEST_F(KeyStore, DeleteKeyRemovesTheKeyAndItsSubkeysOnly)
{
    const QString sub = sKey + QStringLiteral("\\Recent");
    // The sibling shares the key's text as a prefix but has no backslash after it, so deleting the
    // key must leave it alone.
    const QString sibling = sKey + QStringLiteral("Extra");
    ASSERT_TRUE(store.WriteString(THive::Machine, sKey, QStringLiteral("A"), QStringLiteral("1")));
    ASSERT_TRUE(store.WriteString(THive::Machine, sub, QStringLiteral("0"), QStringLiteral("f")));
    ASSERT_TRUE(
        store.WriteString(THive::Machine, sibling, QStringLiteral("B"), QStringLiteral("2")));
    // The lower-cased path deletes the key and the Recent subkey below it.
    EXPECT_TRUE(store.DeleteKey(THive::Machine, sKey.toLower()));
    EXPECT_FALSE(store.KeyExists(THive::Machine, sKey));
    EXPECT_FALSE(store.KeyExists(THive::Machine, sub));
    EXPECT_EQ(store.ReadString(THive::Machine, sibling, QStringLiteral("B")), QStringLiteral("2"));
    // Deleting a key that no longer exists succeeds, but an empty key path is refused.
    EXPECT_TRUE(store.DeleteKey(THive::Machine, sKey));
    EXPECT_FALSE(store.DeleteKey(THive::Machine, QString()));
}

// One refused write: name labels the row, and the other fields are the key path, value name and
// value, given as UTF-8.
struct TRefusedRow
{
    const char *name;
    const char *key;
    const char *valueName;
    const char *value;
};

class KeyStoreRefuses : public ::testing::TestWithParam<TRefusedRow>
{
};

TEST_P(KeyStoreRefuses, WhatWouldNotReadBackAsWritten)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.ini"));
    // Both hives point at the same file here, and the write goes to the user hive only.
    TKeyStore store(file, file);
    const TRefusedRow &row = GetParam();
    EXPECT_FALSE(store.WriteString(THive::User, QString::fromUtf8(row.key),
                                   QString::fromUtf8(row.valueName), QString::fromUtf8(row.value)));
    // The refusal must come before anything is saved, since the file is not even created.
    EXPECT_FALSE(QFile::exists(file));
}

// Each row would come back different after a save and reload: a line break would not come back as
// written, an equals sign would split the name, a leading bracket or semicolon would read as a
// section or comment, spaces around a name are trimmed on load, and an empty name or key leaves
// nothing to read back under.
const TRefusedRow refusedRows[] = {
    {"BreakInValue", "K", "n", "a\n[Other]\nx=y"},
    {"CrInValue", "K", "n", "a\rb"},
    {"EqualsInName", "K", "a=b", "v"},
    {"EmptyName", "K", "", "v"},
    {"NameOpensSection", "K", "[x", "v]"},
    {"NameOpensComment", "K", ";n", "v"},
    {"SpaceAroundName", "K", " n", "v"},
    {"BreakInName", "K", "n\nm", "v"},
    {"EmptyKey", "", "n", "v"},
    {"BreakInKey", "K\n[x]", "n", "v"},
};

INSTANTIATE_TEST_SUITE_P(Input, KeyStoreRefuses, ::testing::ValuesIn(refusedRows),
                         tltest::TRowName());

TEST_F(KeyStore, UnwritableHiveReportsFailure)
{
    const QString blocker = dir.filePath(QStringLiteral("plain-file"));
    tltest::writeFile(blocker, "x");
    // The user file lies below a plain file, so its folder can never be created.
    TKeyStore bad(blocker + QStringLiteral("/registry.ini"), machineFile());
    EXPECT_FALSE(bad.WriteString(THive::User, sKey, QStringLiteral("A"), QStringLiteral("1")));
    // The failed write leaves nothing behind, so the read gets the null default.
    EXPECT_EQ(bad.ReadString(THive::User, sKey, QStringLiteral("A")), QString());
}

TEST(KeyStoreDefaults, FilesFollowTheXdgFolders)
{
    // The test changes XDG_CONFIG_DIRS and puts back only a value that was set beforehand, so a
    // variable that was unset at the start stays unset.
    const QByteArray oldDirs = qgetenv("XDG_CONFIG_DIRS");
    const QString company = QString::fromUtf8(tl::buildinfo::sCompanyName);
    // The user file is expected under XDG_CONFIG_HOME exactly as the environment gives it, inside
    // a folder named after the build's company name.
    EXPECT_EQ(TKeyStore::DefaultUserFile(), QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) +
                                                u'/' + company + QStringLiteral("/registry.ini"));
    // From a colon-separated list, only the first folder is used for the machine file.
    qputenv("XDG_CONFIG_DIRS", "/first/dir:/second");
    EXPECT_EQ(TKeyStore::DefaultMachineFile(),
              QStringLiteral("/first/dir/") + company + QStringLiteral("/registry.ini"));
    qunsetenv("XDG_CONFIG_DIRS");
    // Without XDG_CONFIG_DIRS, the machine file falls back to /etc/xdg.
    EXPECT_EQ(TKeyStore::DefaultMachineFile(),
              QStringLiteral("/etc/xdg/") + company + QStringLiteral("/registry.ini"));
    // A default-constructed store uses the default machine file for its machine hive.
    EXPECT_EQ(TKeyStore().FileOf(THive::Machine), TKeyStore::DefaultMachineFile());
    if (!oldDirs.isNull())
        qputenv("XDG_CONFIG_DIRS", oldDirs);
}

} // namespace
