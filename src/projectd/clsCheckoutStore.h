#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tl::projectd {

// Who holds a page. The protocol carries no user, so a holder is a client host (its address,
// with its reverse name for people to read) together with the client kind: a client that
// reconnects from the same host is the same holder.
struct THolder
{
    QString sAddress;
    QString sName; // reverse name, or the address when there is none
    QString sKind; // two letters: "TL", "PM", ...

    bool sameAs(const THolder &other) const
    {
        return sAddress == other.sAddress && sKind == other.sKind;
    }
    // "name (address, kind)", or "address (kind)" without a name.
    QString Describe() const;
};

struct TCheckout
{
    QString sPath; // key below the shared folder, "/" separators
    THolder holder;
    QDateTime since; // UTC
};

struct TFileStatus
{
    QString sPath;
    QString sStatus;
    QString sText1;
    QString sText2;
    THolder holder;
    QDateTime time; // UTC
};

// The service's state in SQLite (write-ahead log): check-outs and file statuses. Each change is
// committed before its reply is sent, so it survives a restart or a crash of the process.
class TCheckoutStore
{
public:
    TCheckoutStore();
    ~TCheckoutStore();
    TCheckoutStore(const TCheckoutStore &) = delete;
    TCheckoutStore &operator=(const TCheckoutStore &) = delete;

    // Opens (and creates) the database; false with LastError.
    bool Open(const QString &file);
    QString LastError() const { return sLastError; }

    enum class TResult { Done, AlreadyDone, HeldByOther, Failed };

    // Checks `path` out for `holder`: AlreadyDone when the holder has it already, HeldByOther
    // with `current` filled when someone else has it.
    TResult CheckOut(const QString &path, const THolder &holder, TCheckout &current);
    // Releases `path` for its holder: AlreadyDone when nobody has it, HeldByOther with
    // `current` when someone else has it.
    TResult CheckIn(const QString &path, const THolder &holder, TCheckout &current);
    // Stores a page's status; HeldByOther (with `current`) when someone else has it checked out.
    TResult SetFileStatus(const TFileStatus &status, TCheckout &current);

    std::optional<TCheckout> Holder(const QString &path);
    std::optional<TFileStatus> Status(const QString &path);
    // All check-outs, or those whose path starts with `prefix`, in path order.
    QList<TCheckout> List(const QString &prefix = QString());
    // The administrator's release, whoever holds the page: AlreadyDone when nobody does.
    TResult Release(const QString &path, TCheckout &released);

private:
    bool exec(const QString &sql);

    QString sConnection;
    QString sLastError;
};

} // namespace tl::projectd
