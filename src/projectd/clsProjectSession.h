#pragma once

#include "clsCheckoutStore.h"
#include "libRequest.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tl::projectd {

class TShareRoot;

// One client's conversation with the service, without the socket: its login and the commands
// it sends, answered in the line protocol.
class TProjectSession
{
public:
    // `nameOf` gives the reverse name of the client's address when known.
    TProjectSession(const TShareRoot &root, TCheckoutStore &store, QString peerAddress,
                    std::function<QString()> nameOf);

    struct TAnswer
    {
        QByteArray sReply;       // one or more reply lines with their CR LF
        QString sOutcome;        // for the log: "OK ..." or "ERROR ..."
        bool bMalformed = false; // the line was not a request at all
    };
    // Answers one request line (without its line break).
    TAnswer Handle(const QByteArray &line);

    bool LoggedIn() const { return !sSubfolderPath.isEmpty(); }

private:
    TAnswer login(const TRequest &request);
    TAnswer logout(const TRequest &request);
    TAnswer checkOut(const TRequest &request);
    TAnswer checkIn(const TRequest &request);
    TAnswer setFileStatus(const TRequest &request);
    TAnswer list(const TRequest &request);
    // The page's key for a command that needs a login and `argCount` arguments, or an error
    // answer in `refusal`.
    QString pageKey(const TRequest &request, qsizetype argCount, bool bMustExist,
                    TAnswer &refusal) const;
    THolder holder() const;

    static TAnswer ok(const QString &sequence, const QString &message);
    static TAnswer error(const QString &sequence, const QString &message);
    static QString heldBy(const QString &path, const TCheckout &checkout);

    const TShareRoot &vRoot;
    TCheckoutStore &vStore;
    QString sPeerAddress;
    std::function<QString()> fnNameOf;
    QString sProject;
    QString sSubfolder;
    QString sSubfolderPath;
    QString sKind;
};

} // namespace tl::projectd
