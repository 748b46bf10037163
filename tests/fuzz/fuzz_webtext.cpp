// Fuzz target for the page scanner: any bytes must scan without crashing, and the pieces must
// hold every character of the page (white space aside, which running text normalises).
// Built as a libFuzzer program with -DTL_BUILD_FUZZERS=ON (clang); its seed corpus is replayed
// by an ordinary test.

#include "clsCharsets.h"
#include "clsTransDoc.h"
#include "clsWebText.h"
#include "libSentences.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

namespace {

class AlwaysContinue : public tl::IHtmlErrorHandler
{
public:
    bool ContinueAfterHtmlError(const tl::THtmlErrorReport &) override { return true; }
};

QByteArray withoutWhitespace(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        if (uchar(c) > 32)
            out += c;
    }
    return out;
}

// Whether `pieces` holds every character of `page` in order, allowing only the double quotes
// that the scanner adds around unquoted attribute values.
bool holdsEveryCharacter(const QByteArray &pieces, const QByteArray &page)
{
    qsizetype i = 0;
    for (const char c : page) {
        while (i < pieces.size() && pieces[i] != c && pieces[i] == '"')
            ++i;
        if (i == pieces.size() || pieces[i] != c)
            return false;
        ++i;
    }
    for (; i < pieces.size(); ++i) {
        if (pieces[i] != '"')
            return false;
    }
    return true;
}

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "page scanner property violated: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray page(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const bool shortPhrases : {false, true}) {
        AlwaysContinue handler;
        tl::tWebText web;
        web.vErrorHandler = &handler;
        web.loadFromBytes(page, shortPhrases);
        check(!web.bErr, "a scan that may always continue failed");
        check(web.tsExtracted.texts().size() == web.tsExtracted.types().size(),
              "piece and type lists differ in length");

        QByteArray joined;
        for (const QByteArray &piece : web.tsExtracted.texts())
            joined += piece;
        QByteArray scanned = web.sSource;
        if (scanned.startsWith("\xEF\xBB\xBF"))
            scanned.remove(0, 3);
        check(holdsEveryCharacter(withoutWhitespace(joined), withoutWhitespace(scanned)),
              "a character was lost");

        // Every piece of running text or attribute value lands in exactly one unit part.
        const auto parsed = tl::SegmentPieces(web.tsExtracted, web.sTextEncoding);
        for (size_t i = 0; i < parsed.size(); ++i)
            check(parsed[i].sTuId == int(i), "parsed list positions are off");
        // The units alone, as a document keeps them, are those of the whole list.
        const auto units = tl::SegmentUnits(web.tsExtracted, web.sTextEncoding);
        size_t u = 0;
        for (const tl::TSeg &seg : parsed) {
            if (seg.ttType != tl::ttPlainText && seg.ttType != tl::ttTagText)
                continue;
            check(u < units.size() && units[u].sTuId == seg.sTuId &&
                      units[u].srcText() == seg.srcText() &&
                      units[u].sSegId.toString() == seg.sSegId.toString(),
                  "the units alone differ from those of the whole list");
            ++u;
        }
        check(u == units.size(), "the units alone are more than those of the whole list");
    }
    return 0;
}
