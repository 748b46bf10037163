/*
 * Turns each request line from one client into a reply: Handle parses the line and dispatches on
 * the command word, and every handler returns a TAnswer holding the wire reply and a short outcome
 * text for the log. login stores the project, subfolder, canonical subfolder path and client kind.
 * The page commands go through pageKey, which needs that login, the exact argument count and a key
 * from the share root, before they ask the checkout store. The holder handed to the store is
 * rebuilt on every request from the peer address, the latest reverse name and the login kind, so a
 * name that arrives late is used from then on.
 */
#include "clsProjectSession.h"

#include "clsShareRoot.h"
#include "libLineProtocol.h"

#include <QStringList>

namespace tl::projectd {

namespace {

using namespace Qt::StringLiterals;

// Accepts exactly two ASCII letters; login upper-cases before calling, so "pm" passes as "PM"
// while "ABC", "P1" or a non-ASCII letter are refused.
bool isKind(const QString &kind)
{
    return kind.size() == 2 && kind.at(0).isLetter() && kind.at(1).isLetter() &&
           kind.at(0).unicode() < 128 && kind.at(1).unicode() < 128;
}

// Minutes and the zone abbreviation, in local time, for the texts that tell a client since when a
// page is held.
QString since(const QDateTime &time)
{
    return time.toLocalTime().toString(u"yyyy-MM-dd HH:mm t"_s);
}

} // namespace

TProjectSession::TProjectSession(const TShareRoot &root, TCheckoutStore &store, QString peerAddress,
                                 std::function<QString()> nameOf)
    : vRoot(root), vStore(store), sPeerAddress(std::move(peerAddress)), fnNameOf(std::move(nameOf))
{}

// A single reply line: the flag that list sets while more lines follow is false here.
TProjectSession::TAnswer TProjectSession::ok(const QString &sequence, const QString &message)
{
    return {BuildReplyLine(sequence, false, {u"OK"_s, message}), u"OK "_s + message};
}

TProjectSession::TAnswer TProjectSession::error(const QString &sequence, const QString &message)
{
    return {BuildReplyLine(sequence, false, {u"ERROR"_s, message}), u"ERROR "_s + message};
}

// Names the page as the client sent it, not by its key.
QString TProjectSession::heldBy(const QString &path, const TCheckout &checkout)
{
    return u"'"_s + path + u"' is checked out by "_s + checkout.holder.Describe() + u" since "_s +
           since(checkout.since);
}

// The display name falls back to the address while the reverse lookup has not answered or gave an
// empty name.
THolder TProjectSession::holder() const
{
    const QString name = fnNameOf ? fnNameOf() : QString();
    return {sPeerAddress, name.isEmpty() ? sPeerAddress : name, sKind};
}

// Both an unparsable line and an unknown command are flagged bMalformed; refusals of well-formed
// commands (not logged in, wrong argument count, page held by another) are not.
TProjectSession::TAnswer TProjectSession::Handle(const QByteArray &line)
{
    TRequest request;
    QString problem;
    if (!ParseRequest(line, request, problem)) {
        // The parser rejected the whole line, so the sequence is recovered from the raw bytes; the
        // reply carries "0" when none can be read.
        TAnswer answer = error(SalvageSequence(line), u"Bad request: "_s + problem);
        answer.bMalformed = true;
        return answer;
    }
    // Command words are compared case-sensitively, so "LOGIN" gets the unknown-command answer.
    if (request.sCommand == u"login"_s)
        return login(request);
    if (request.sCommand == u"logout"_s)
        return logout(request);
    if (request.sCommand == u"check_out"_s)
        return checkOut(request);
    if (request.sCommand == u"check_in"_s)
        return checkIn(request);
    if (request.sCommand == u"set_file_status"_s)
        return setFileStatus(request);
    if (request.sCommand == u"list"_s)
        return list(request);
    TAnswer answer = error(request.sSequence, u"Unknown command '"_s + request.sCommand + u"'"_s);
    answer.bMalformed = true;
    return answer;
}

// The session changes only after every check has passed, so a refused login leaves an earlier
// login in place.
TProjectSession::TAnswer TProjectSession::login(const TRequest &request)
{
    if (request.tsArgs.size() != 3)
        return error(request.sSequence, u"login needs a project, a subfolder and a client kind"_s);
    const QString &project = request.tsArgs.at(0);
    const QString &subfolder = request.tsArgs.at(1);
    const QString kind = request.tsArgs.at(2).toUpper();
    if (!isKind(kind)) {
        return error(request.sSequence, u"The client kind must be two letters, not '"_s +
                                            request.tsArgs.at(2) + u"'"_s);
    }
    QString problem;
    // An empty path means refused, with `problem` naming the unknown project or subfolder.
    const QString path = vRoot.SubfolderPath(project, subfolder, problem);
    if (path.isEmpty())
        return error(request.sSequence, problem);
    sProject = project;
    sSubfolder = subfolder;
    sSubfolderPath = path;
    sKind = kind;
    return ok(request.sSequence, u"Logged in to project '"_s + project + u"', subfolder '"_s +
                                     subfolder + u"' as "_s + kind);
}

// Clearing sSubfolderPath is what LoggedIn tests, so page commands are refused again afterwards;
// arguments are ignored, and logging out twice still answers OK.
TProjectSession::TAnswer TProjectSession::logout(const TRequest &request)
{
    sProject.clear();
    sSubfolder.clear();
    sSubfolderPath.clear();
    sKind.clear();
    return ok(request.sSequence, u"Logged out"_s);
}

// Checks in this order: login, argument count, then the first argument as a page path; further
// arguments are left to the caller. bMustExist picks PageKey, which needs an existing file, or
// NamedPageKey, which also accepts a page that is gone. An empty key always comes with `refusal`
// filled.
QString TProjectSession::pageKey(const TRequest &request, qsizetype argCount, bool bMustExist,
                                 TAnswer &refusal) const
{
    if (!LoggedIn()) {
        refusal = error(request.sSequence, u"Not logged in: send login first"_s);
        return QString();
    }
    if (request.tsArgs.size() != argCount) {
        // For example, check_out with two arguments answers "check_out needs 1 argument(s)".
        refusal = error(request.sSequence, request.sCommand + u" needs "_s +
                                               QString::number(argCount) + u" argument(s)"_s);
        return QString();
    }
    QString problem;
    const QString key = bMustExist
                            ? vRoot.PageKey(sSubfolderPath, request.tsArgs.at(0), problem)
                            : vRoot.NamedPageKey(sSubfolderPath, request.tsArgs.at(0), problem);
    if (key.isEmpty())
        refusal = error(request.sSequence, problem);
    return key;
}

TProjectSession::TAnswer TProjectSession::checkOut(const TRequest &request)
{
    TAnswer refusal;
    // Only a page that exists as a file can be checked out.
    const QString key = pageKey(request, 1, true, refusal);
    if (key.isEmpty())
        return refusal;
    TCheckout current;
    // AlreadyDone is answered as the caller's own check-out, with its start time taken from
    // `current`; HeldByOther names the other holder from `current`.
    switch (vStore.CheckOut(key, holder(), current)) {
    case TCheckoutStore::TResult::Done:
        return ok(request.sSequence, u"Checked out"_s);
    case TCheckoutStore::TResult::AlreadyDone:
        return ok(request.sSequence, u"Already checked out by you since "_s + since(current.since));
    case TCheckoutStore::TResult::HeldByOther:
        return error(request.sSequence, heldBy(request.tsArgs.at(0), current));
    // Failed leaves the switch for the shared storage error below, which also answers any result
    // value not listed.
    case TCheckoutStore::TResult::Failed:
        break;
    }
    return error(request.sSequence,
                 u"The service could not store the check-out: "_s + vStore.LastError());
}

TProjectSession::TAnswer TProjectSession::checkIn(const TRequest &request)
{
    TAnswer refusal;
    // The page need not exist, so a page deleted after its check-out can still be checked in by
    // the key built from the names given.
    const QString key = pageKey(request, 1, false, refusal);
    if (key.isEmpty())
        return refusal;
    TCheckout current;
    switch (vStore.CheckIn(key, holder(), current)) {
    case TCheckoutStore::TResult::Done:
        return ok(request.sSequence, u"Checked in"_s);
    case TCheckoutStore::TResult::AlreadyDone:
        // Checking in a page nobody holds is answered OK, so repeating a check-in does not fail.
        return ok(request.sSequence, u"Was not checked out"_s);
    case TCheckoutStore::TResult::HeldByOther:
        return error(request.sSequence, heldBy(request.tsArgs.at(0), current) +
                                            u"; only its holder can check it in"_s);
    case TCheckoutStore::TResult::Failed:
        break;
    }
    return error(request.sSequence,
                 u"The service could not store the check-in: "_s + vStore.LastError());
}

TProjectSession::TAnswer TProjectSession::setFileStatus(const TRequest &request)
{
    TAnswer refusal;
    // Four arguments, the first being an existing page. The status is built from the key, the
    // fourth argument, then the second and third, the caller as holder and the current UTC time.
    const QString key = pageKey(request, 4, true, refusal);
    if (key.isEmpty())
        return refusal;
    const TFileStatus status{
        key,      request.tsArgs.at(3),           request.tsArgs.at(1), request.tsArgs.at(2),
        holder(), QDateTime::currentDateTimeUtc()};
    TCheckout current;
    switch (vStore.SetFileStatus(status, current)) {
    // Both results answer the same; only a page held by another client is refused.
    case TCheckoutStore::TResult::Done:
    case TCheckoutStore::TResult::AlreadyDone:
        return ok(request.sSequence, u"Status stored"_s);
    case TCheckoutStore::TResult::HeldByOther:
        return error(request.sSequence, heldBy(request.tsArgs.at(0), current));
    case TCheckoutStore::TResult::Failed:
        break;
    }
    return error(request.sSequence,
                 u"The service could not store the status: "_s + vStore.LastError());
}

// Lists only the check-outs under the logged-in subfolder. With root /srv/share and subfolder
// /srv/share/P/S the prefix is "P/S/"; the trailing "/" keeps a sibling such as "P/S2" from
// sharing it.
TProjectSession::TAnswer TProjectSession::list(const TRequest &request)
{
    if (!LoggedIn())
        return error(request.sSequence, u"Not logged in: send login first"_s);
    const QString prefix = sSubfolderPath.mid(vRoot.Folder().size() + 1) + u'/';
    const QList<TCheckout> checkouts = vStore.List(prefix);
    const QString count = QString::number(checkouts.size()) + u" page(s) checked out"_s;
    TAnswer answer;
    // The first line carries the count and sets the continuation flag only when entry lines
    // follow; each entry sets it except the last. With two check-outs the flags run true, true,
    // false.
    answer.sReply = BuildReplyLine(request.sSequence, !checkouts.isEmpty(), {u"OK"_s, count});
    for (qsizetype i = 0; i < checkouts.size(); ++i) {
        const TCheckout &c = checkouts.at(i);
        // Paths go back relative to the subfolder with backslashes: key "P/S/a/b.txt" is sent as
        // "a\b.txt".
        QString relative = c.sPath.mid(prefix.size());
        relative.replace(u'/', u'\\');
        answer.sReply += BuildReplyLine(request.sSequence, i + 1 < checkouts.size(),
                                        {relative, c.holder.Describe(), since(c.since)});
    }
    answer.sOutcome = u"OK "_s + count;
    return answer;
}

} // namespace tl::projectd
