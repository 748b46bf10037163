/*
 * Keeps check-outs and file statuses of pages in two SQLite tables keyed by path, each store using
 * its own named Qt SQL connection. Open must succeed before any other call, since every method
 * fetches the connection by name; failures put the driver's text in sLastError. CheckOut, CheckIn
 * and SetFileStatus answer with TResult and fill `current` only when another holder is involved;
 * Holder, Status and List read rows back, turning stored text into UTC times. Holders match by
 * address and kind only, so the stored name never decides ownership.
 */
#include "clsCheckoutStore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace tl::projectd {

namespace {

using namespace Qt::StringLiterals;

QString sqlError(const QSqlError &error)
{
    return error.text().trimmed();
}

QString toText(const QDateTime &time)
{
    // Stored as UTC text with milliseconds, so stored times do not depend on the server's time
    // zone.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime fromText(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Forces UTC on the parsed time; text that does not parse gives an invalid QDateTime.
    time.setTimeSpec(Qt::UTC);
    return time;
}

TCheckout readCheckout(const QSqlQuery &q)
{
    // Column order must match selectCheckout: path, then the holder's address, name and kind, then
    // since.
    return {q.value(0).toString(),
            {q.value(1).toString(), q.value(2).toString(), q.value(3).toString()},
            fromText(q.value(4).toString())};
}

const QString selectCheckout =
    u"SELECT path, holder_address, holder_name, kind, since FROM checkouts"_s;

} // namespace

QString THolder::Describe() const
{
    // Name "host1", address "addr", kind "TL" gives "host1 (addr, TL)"; an empty name, or one
    // equal to the address, gives "addr (TL)".
    if (sName.isEmpty() || sName == sAddress)
        return sAddress + u" ("_s + sKind + u')';
    return sName + u" ("_s + sAddress + u", "_s + sKind + u')';
}

TCheckoutStore::TCheckoutStore()
{
    // The counter gives each store a distinct connection name, so two stores in one process never
    // share or remove each other's connection.
    static std::atomic<int> counter{0};
    sConnection = u"projectd-store-"_s + QString::number(++counter);
}

TCheckoutStore::~TCheckoutStore()
{
    {
        QSqlDatabase db = QSqlDatabase::database(sConnection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(sConnection);
}

bool TCheckoutStore::exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(sConnection));
    if (!q.exec(sql)) {
        sLastError = sqlError(q.lastError());
        return false;
    }
    return true;
}

bool TCheckoutStore::Open(const QString &file)
{
    if (!QSqlDatabase::isDriverAvailable(u"QSQLITE"_s)) {
        sLastError = u"the SQLite driver of Qt SQL is not installed (Debian: libqt6sql6-sqlite)"_s;
        return false;
    }
    {
        // The handle lives only in this block; later calls fetch the connection again by
        // sConnection.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, sConnection);
        db.setDatabaseName(file);
        // Another process (an administrator's --release) may hold the lock for a moment.
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
        if (!db.open()) {
            sLastError = sqlError(db.lastError());
            return false;
        }
    }
    // WAL with NORMAL synchronisation: a commit survives a crash of the process; a power loss
    // may lose the last moment's commits, never the database.
    QSqlQuery q(QSqlDatabase::database(sConnection));
    if (!q.exec(u"PRAGMA journal_mode=WAL"_s) || !q.next() ||
        q.value(0).toString().compare(u"wal"_s, Qt::CaseInsensitive) != 0) {
        sLastError = u"the database cannot use a write-ahead log: "_s + file;
        return false;
    }
    // Each step runs only if the previous one succeeded, leaving the first failure's text in
    // sLastError; IF NOT EXISTS keeps existing rows when reopening.
    return exec(u"PRAGMA synchronous=NORMAL"_s) &&
           exec(u"CREATE TABLE IF NOT EXISTS checkouts ("
                "path TEXT PRIMARY KEY, holder_address TEXT NOT NULL, holder_name TEXT NOT NULL,"
                " kind TEXT NOT NULL, since TEXT NOT NULL)"_s) &&
           exec(u"CREATE TABLE IF NOT EXISTS file_status ("
                "path TEXT PRIMARY KEY, status TEXT NOT NULL, text1 TEXT NOT NULL,"
                " text2 TEXT NOT NULL, holder_address TEXT NOT NULL, holder_name TEXT NOT NULL,"
                " kind TEXT NOT NULL, time TEXT NOT NULL)"_s);
}

std::optional<TCheckout> TCheckoutStore::Holder(const QString &path)
{
    QSqlQuery q(QSqlDatabase::database(sConnection));
    q.prepare(selectCheckout + u" WHERE path = ?"_s);
    q.addBindValue(path);
    if (!q.exec()) {
        sLastError = sqlError(q.lastError());
        return std::nullopt;
    }
    // No row means nobody holds the path; a failed query also returns nullopt, told apart only by
    // sLastError being set.
    if (!q.next())
        return std::nullopt;
    return readCheckout(q);
}

TCheckoutStore::TResult TCheckoutStore::CheckOut(const QString &path, const THolder &holder,
                                                 TCheckout &current)
{
    QSqlQuery q(QSqlDatabase::database(sConnection));
    // One statement decides, so two check-outs of one page can never both succeed, not even
    // from two processes on one database.
    q.prepare(u"INSERT INTO checkouts (path, holder_address, holder_name, kind, since)"
              " VALUES (?, ?, ?, ?, ?) ON CONFLICT(path) DO NOTHING"_s);
    q.addBindValue(path);
    q.addBindValue(holder.sAddress);
    q.addBindValue(holder.sName);
    q.addBindValue(holder.sKind);
    q.addBindValue(toText(QDateTime::currentDateTimeUtc()));
    if (!q.exec()) {
        sLastError = sqlError(q.lastError());
        return TResult::Failed;
    }
    // One affected row means the insert happened; zero means the path already had a row, whose
    // holder then decides between AlreadyDone and HeldByOther.
    if (q.numRowsAffected() == 1)
        return TResult::Done;
    // If the row is gone by the time it is read back, the result is Failed with its own message.
    const std::optional<TCheckout> existing = Holder(path);
    if (!existing) {
        sLastError = u"the check-out could not be read back"_s;
        return TResult::Failed;
    }
    current = *existing;
    return current.holder.sameAs(holder) ? TResult::AlreadyDone : TResult::HeldByOther;
}

TCheckoutStore::TResult TCheckoutStore::CheckIn(const QString &path, const THolder &holder,
                                                TCheckout &current)
{
    QSqlQuery q(QSqlDatabase::database(sConnection));
    // Matches on address and kind, not name, so the same host and client kind can check in under a
    // changed reverse name.
    q.prepare(u"DELETE FROM checkouts WHERE path = ? AND holder_address = ? AND kind = ?"_s);
    q.addBindValue(path);
    q.addBindValue(holder.sAddress);
    q.addBindValue(holder.sKind);
    if (!q.exec()) {
        sLastError = sqlError(q.lastError());
        return TResult::Failed;
    }
    if (q.numRowsAffected() == 1)
        return TResult::Done;
    // Zero rows deleted: nobody holds the path (AlreadyDone, also what a failed lookup yields) or
    // another holder does (HeldByOther with `current`).
    const std::optional<TCheckout> existing = Holder(path);
    if (!existing)
        return TResult::AlreadyDone;
    current = *existing;
    return TResult::HeldByOther;
}

TCheckoutStore::TResult TCheckoutStore::SetFileStatus(const TFileStatus &status, TCheckout &current)
{
    // Refused only when someone else holds the path; a path nobody holds takes a status from any
    // holder. The check and the upsert are separate statements.
    const std::optional<TCheckout> existing = Holder(status.sPath);
    if (existing && !existing->holder.sameAs(status.holder)) {
        current = *existing;
        return TResult::HeldByOther;
    }
    QSqlQuery q(QSqlDatabase::database(sConnection));
    // An empty text may reach here as a null string, which SQL would store as NULL.
    q.prepare(u"INSERT INTO file_status (path, status, text1, text2, holder_address,"
              " holder_name, kind, time) VALUES (?, COALESCE(?, ''), COALESCE(?, ''), COALESCE(?, "
              "''), ?, ?, ?, ?)"
              " ON CONFLICT(path) DO UPDATE SET status = excluded.status,"
              " text1 = excluded.text1, text2 = excluded.text2,"
              " holder_address = excluded.holder_address, holder_name = excluded.holder_name,"
              " kind = excluded.kind, time = excluded.time"_s);
    q.addBindValue(status.sPath);
    q.addBindValue(status.sStatus);
    q.addBindValue(status.sText1);
    q.addBindValue(status.sText2);
    q.addBindValue(status.holder.sAddress);
    q.addBindValue(status.holder.sName);
    q.addBindValue(status.holder.sKind);
    // A status without a valid time is stamped with the current time.
    q.addBindValue(toText(status.time.isValid() ? status.time : QDateTime::currentDateTimeUtc()));
    if (!q.exec()) {
        sLastError = sqlError(q.lastError());
        return TResult::Failed;
    }
    return TResult::Done;
}

std::optional<TFileStatus> TCheckoutStore::Status(const QString &path)
{
    QSqlQuery q(QSqlDatabase::database(sConnection));
    q.prepare(u"SELECT path, status, text1, text2, holder_address, holder_name, kind, time"
              " FROM file_status WHERE path = ?"_s);
    q.addBindValue(path);
    // A failed query and a missing row both give nullopt, and neither sets sLastError.
    if (!q.exec() || !q.next())
        return std::nullopt;
    return TFileStatus{q.value(0).toString(),
                       q.value(1).toString(),
                       q.value(2).toString(),
                       q.value(3).toString(),
                       {q.value(4).toString(), q.value(5).toString(), q.value(6).toString()},
                       fromText(q.value(7).toString())};
}

QList<TCheckout> TCheckoutStore::List(const QString &prefix)
{
    QList<TCheckout> list;
    QSqlQuery q(QSqlDatabase::database(sConnection));
    // All rows are fetched and filtered by prefix here, not in SQL; the default empty prefix
    // matches every path.
    if (!q.exec(selectCheckout + u" ORDER BY path"_s)) {
        sLastError = sqlError(q.lastError());
        return list;
    }
    while (q.next()) {
        TCheckout checkout = readCheckout(q);
        if (checkout.sPath.startsWith(prefix))
            list << std::move(checkout);
    }
    return list;
}

// Ignores who holds the page; `released` receives the row as it was before the delete.
TCheckoutStore::TResult TCheckoutStore::Release(const QString &path, TCheckout &released)
{
    const std::optional<TCheckout> existing = Holder(path);
    if (!existing)
        return TResult::AlreadyDone;
    QSqlQuery q(QSqlDatabase::database(sConnection));
    q.prepare(u"DELETE FROM checkouts WHERE path = ?"_s);
    q.addBindValue(path);
    if (!q.exec()) {
        sLastError = sqlError(q.lastError());
        return TResult::Failed;
    }
    released = *existing;
    return TResult::Done;
}

} // namespace tl::projectd
