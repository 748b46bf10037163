/*
 * Tests the store that records which holder has each project page checked out, kept in a database
 * file inside a temporary folder. A holder is matched on address, host and client kind together.
 * Each change reports Done, AlreadyDone or HeldByOther, and a refusal fills current with the
 * holder in place.
 */
#include "googletest.h"

#include "clsCheckoutStore.h"

namespace {

using namespace Qt::StringLiterals;
using tl::projectd::TCheckout;
using tl::projectd::TCheckoutStore;
using tl::projectd::TFileStatus;
using tl::projectd::THolder;
using TResult = TCheckoutStore::TResult;

class CheckoutStore : public ::testing::Test
{
protected:
    // Each test opens a fresh database file. A failed open stops the test and prints the store's
    // error.
    void SetUp() override { ASSERT_TRUE(store.Open(file())) << store.LastError().toStdString(); }
    QString file() const { return dir.filePath(u"projectd.db"_s); }

    QTemporaryDir dir;
    TCheckoutStore store;
    const THolder anna{u"192.168.1.20"_s, u"anna-pc.team.lan"_s, u"TL"_s};
    // Same address and host as the first holder but another client kind, so it counts as a
    // different holder.
    const THolder annaPm{u"192.168.1.20"_s, u"anna-pc.team.lan"_s, u"PM"_s};
    // Host equals address, so Describe prints the address only once, followed by the kind.
    const THolder ben{u"192.168.1.30"_s, u"192.168.1.30"_s, u"TL"_s};
};

TEST_F(CheckoutStore, OneHolderPerPage)
{
    TCheckout current;
    EXPECT_EQ(store.CheckOut(u"P/S/a.htm"_s, anna, current), TResult::Done);
    EXPECT_EQ(store.CheckOut(u"P/S/a.htm"_s, anna, current), TResult::AlreadyDone);
    // A refusal fills current with the holder already in place.
    EXPECT_EQ(store.CheckOut(u"P/S/a.htm"_s, ben, current), TResult::HeldByOther);
    EXPECT_EQ(current.holder.sAddress, anna.sAddress);
    EXPECT_EQ(current.holder.Describe(), u"anna-pc.team.lan (192.168.1.20, TL)"_s);
    EXPECT_TRUE(current.since.isValid());
    // The same host with another kind of client is another holder.
    EXPECT_EQ(store.CheckOut(u"P/S/a.htm"_s, annaPm, current), TResult::HeldByOther);
    EXPECT_EQ(store.CheckOut(u"P/S/b.htm"_s, ben, current), TResult::Done);
}

TEST_F(CheckoutStore, OnlyTheHolderChecksIn)
{
    TCheckout current;
    ASSERT_EQ(store.CheckOut(u"P/S/a.htm"_s, anna, current), TResult::Done);
    EXPECT_EQ(store.CheckIn(u"P/S/a.htm"_s, ben, current), TResult::HeldByOther);
    EXPECT_EQ(current.holder.Describe(), u"anna-pc.team.lan (192.168.1.20, TL)"_s);
    EXPECT_EQ(store.CheckIn(u"P/S/a.htm"_s, anna, current), TResult::Done);
    // Checking in a page that no one holds gives AlreadyDone, and afterwards another holder can
    // check it out.
    EXPECT_EQ(store.CheckIn(u"P/S/a.htm"_s, anna, current), TResult::AlreadyDone);
    EXPECT_EQ(store.CheckOut(u"P/S/a.htm"_s, ben, current), TResult::Done);
    EXPECT_EQ(ben.Describe(), u"192.168.1.30 (TL)"_s);
}

TEST_F(CheckoutStore, CheckOutsSurviveReopening)
{
    TCheckout current;
    ASSERT_EQ(store.CheckOut(u"P/S/a.htm"_s, anna, current), TResult::Done);
    // A second store opened on the same file sees the earlier checkout.
    TCheckoutStore reopened;
    ASSERT_TRUE(reopened.Open(file()));
    const auto holder = reopened.Holder(u"P/S/a.htm"_s);
    ASSERT_TRUE(holder.has_value());
    EXPECT_TRUE(holder->holder.sameAs(anna));
    EXPECT_EQ(reopened.CheckOut(u"P/S/a.htm"_s, ben, current), TResult::HeldByOther);
}

TEST_F(CheckoutStore, StatusIsStoredWithTimeAndUser)
{
    // A fixed UTC time lets the stored time compare equal.
    const QDateTime at = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
    TCheckout current;
    ASSERT_EQ(
        store.SetFileStatus({u"P/S/a.htm"_s, u"1"_s, QString(), u"note"_s, anna, at}, current),
        TResult::Done);
    // A second status replaces the first one.
    ASSERT_EQ(
        store.SetFileStatus({u"P/S/a.htm"_s, u"2"_s, QString(), QString(), anna, at}, current),
        TResult::Done);
    const auto status = store.Status(u"P/S/a.htm"_s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->sStatus, u"2"_s);
    EXPECT_TRUE(status->holder.sameAs(anna));
    EXPECT_EQ(status->time, at);

    // Setting a status does not check the page out, so another holder can still take it. After
    // that, the first holder's status change is refused and the stored status stays.
    ASSERT_EQ(store.CheckOut(u"P/S/a.htm"_s, ben, current), TResult::Done);
    EXPECT_EQ(
        store.SetFileStatus({u"P/S/a.htm"_s, u"3"_s, QString(), QString(), anna, at}, current),
        TResult::HeldByOther);
    EXPECT_EQ(store.Status(u"P/S/a.htm"_s)->sStatus, u"2"_s);
}

TEST_F(CheckoutStore, ListAndRelease)
{
    TCheckout current;
    ASSERT_EQ(store.CheckOut(u"P/S/b.htm"_s, anna, current), TResult::Done);
    ASSERT_EQ(store.CheckOut(u"P/S/a.htm"_s, ben, current), TResult::Done);
    ASSERT_EQ(store.CheckOut(u"P/T/a.htm"_s, ben, current), TResult::Done);
    QStringList paths;
    // List returns checkouts ordered by path, not by the order they were made.
    for (const TCheckout &c : store.List())
        paths << c.sPath;
    EXPECT_EQ(paths, (QStringList{u"P/S/a.htm"_s, u"P/S/b.htm"_s, u"P/T/a.htm"_s}));
    // A prefix limits the list to one folder.
    EXPECT_EQ(store.List(u"P/T/"_s).size(), 1);
    // Names with the characters of SQL patterns are only names.
    EXPECT_TRUE(store.List(u"P/%"_s).isEmpty());

    TCheckout released;
    // Release frees the page whoever holds it and hands back the former holder.
    EXPECT_EQ(store.Release(u"P/S/b.htm"_s, released), TResult::Done);
    EXPECT_TRUE(released.holder.sameAs(anna));
    EXPECT_EQ(store.Release(u"P/S/b.htm"_s, released), TResult::AlreadyDone);
    EXPECT_EQ(store.List().size(), 2);
}

TEST(CheckoutStoreFile, UnopenableDatabaseIsReported)
{
    QTemporaryDir dir;
    TCheckoutStore store;
    // A path inside folders that do not exist cannot be opened, so Open fails and LastError is not
    // empty.
    EXPECT_FALSE(store.Open(dir.filePath(u"missing/folder/x.db"_s)));
    EXPECT_FALSE(store.LastError().isEmpty());
}

} // namespace
