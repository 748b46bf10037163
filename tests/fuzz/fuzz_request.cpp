// Fuzz target for the project service's request parser and its answers: any bytes, cut into
// lines as the service cuts them, must parse or be refused without crashing; a parsed request
// must come back the same after being written out again; and every answer must be whole reply
// lines that name the request's sequence number, however the request tried to break them.
// Built as a libFuzzer program with -DTL_BUILD_FUZZERS=ON (clang); its seed corpus is replayed
// by an ordinary test.

#include "clsCheckoutStore.h"
#include "clsProjectSession.h"
#include "clsShareRoot.h"
#include "fileBytes.h"
#include "libLineProtocol.h"
#include "libRequest.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace Qt::StringLiterals;
using namespace tl::projectd;

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "request parser property violated: %s\n", what);
        std::abort();
    }
}

// A small shared folder and database, made once for the whole run.
struct TWorld
{
    TWorld()
    {
        QDir().mkpath(dir.filePath(u"root/P/S/sub"_s));
        tltest::writeBytes(dir.filePath(u"root/P/S/a.htm"_s), QByteArray());
        root.SetFolder(dir.filePath(u"root"_s));
        store.Open(dir.filePath(u"state.db"_s));
    }
    QTemporaryDir dir;
    TShareRoot root;
    TCheckoutStore store;
};

TWorld &world()
{
    static int argc = 1;
    static char name[] = "fuzz_request";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    static TWorld w;
    return w;
}

void checkReply(const QByteArray &reply, const QString &sequence)
{
    check(reply.endsWith("\r\n"), "a reply does not end its line");
    for (const QByteArray &line : reply.chopped(2).split('\n')) {
        const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
        check(!bare.contains('\r'), "a reply line holds a stray CR");
        const QString text = QString::fromUtf8(bare);
        check(tl::LineField(text, 1) == sequence, "a reply line names another sequence number");
        bool bNumber = false;
        tl::LineField(text, 2).toInt(&bNumber);
        check(bNumber, "a reply line has no continuation number");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TWorld &w = world();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    TProjectSession session(w.root, w.store, u"127.0.0.1"_s, [] { return u"fuzz"_s; });
    for (QByteArray line : input.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        TRequest request;
        QString error;
        if (ParseRequest(line, request, error)) {
            check(!request.sCommand.isEmpty(), "a request without a command word parsed");
            bool bNumber = false;
            const int sequence = request.sSequence.toInt(&bNumber);
            if (bNumber && QString::number(sequence) == request.sSequence) {
                for (const QString &arg : std::as_const(request.tsArgs))
                    check(tl::IsSendableArgument(arg), "a parsed argument cannot be sent");
                const QByteArray again =
                    tl::BuildRequestLine(request.sCommand, sequence, request.tsArgs);
                TRequest reparsed;
                check(ParseRequest(again.chopped(2), reparsed, error),
                      "a written request does not parse");
                check(reparsed.sCommand == request.sCommand &&
                          reparsed.sSequence == request.sSequence &&
                          reparsed.tsArgs == request.tsArgs,
                      "a request changed on its way out and back");
            }
        } else {
            check(!error.isEmpty(), "a refusal without a reason");
        }
        if (line.trimmed().isEmpty())
            continue;
        const TProjectSession::TAnswer answer = session.Handle(line);
        checkReply(answer.sReply,
                   ParseRequest(line, request, error) ? request.sSequence : SalvageSequence(line));
    }
    return 0;
}
