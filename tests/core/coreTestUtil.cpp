/*
 * Implements the helpers declared in coreTestUtil.h: a small welcome page, the row of a unit found
 * by its source text, the pieces of a tWebText as (bytes, type) pairs, iconv conversions, and text
 * comparisons for failure messages. piecesOf(page) writes the page to a temporary folder and reads
 * it back through tWebText::LoadFromFile.
 */
#include "coreTestUtil.h"

#include "clsTransDoc.h"
#include "clsWebText.h"

#include <QFile>

#include <cerrno>
#include <iconv.h>

namespace coretest {

QByteArray welcomePage(const QByteArray &moreBody)
{
    return "<html>\r\n<head>\r\n<title>Welcome</title>\r\n</head>\r\n<body>\r\n"
           "<p>First sentence. Second sentence.</p>\r\n" +
           moreBody + "</body>\r\n</html>\r\n";
}

int unitWithSource(tl::TTransDoc &doc, const QString &source)
{
    // A linear search over displayed sources; the first matching row is returned.
    for (int i = 0; i < doc.SegCount(); ++i) {
        if (doc.DisplaySrcText(i) == source)
            return i;
    }
    ADD_FAILURE() << "no unit " << source.toStdString();
    return -1;
}

QList<TPiece> piecesOf(const tl::tWebText &web)
{
    QList<TPiece> out;
    for (qsizetype i = 0; i < web.tsExtracted.size(); ++i)
        out.append({web.tsExtracted[i], web.tsExtracted.type(i)});
    return out;
}

QList<TPiece> piecesOf(const QByteArray &page, bool shortPhrases)
{
    // The folder and its file are removed when the folder object goes out of scope, which happens
    // after the pieces have been copied out.
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("page.htm")), page);
    tl::tWebText web;
    web.LoadFromFile(path, shortPhrases);
    // A load error is reported, but the pieces found are still returned.
    EXPECT_FALSE(web.bErr) << web.sErr.toStdString();
    return piecesOf(web);
}

namespace {
QByteArray runIconv(const QByteArray &in, const char *to, const char *from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) {
        ADD_FAILURE() << "iconv cannot convert " << from << " to " << to;
        return {};
    }
    // One iconv call is made, with room for four output bytes per input byte plus 16. Output
    // beyond that makes iconv return -1, and the check below then fails.
    QByteArray out(in.size() * 4 + 16, Qt::Uninitialized);
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = size_t(in.size());
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    EXPECT_NE(r, size_t(-1)) << "iconv failed (" << errno << ") " << from << " -> " << to;
    // A call with no input writes any shift sequence that a stateful encoding needs at the end.
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    iconv_close(cd);
    out.truncate(dst - out.data());
    return out;
}
} // namespace

QByteArray iconvEncode(const QString &text, const char *iconvName)
{
    return runIconv(text.toUtf8(), iconvName, "UTF-8");
}

QString iconvDecode(const QByteArray &bytes, const char *iconvName)
{
    return QString::fromUtf8(runIconv(bytes, "UTF-8", iconvName));
}

QByteArray collapseWhitespace(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    bool space = false;
    for (const char c : bytes) {
        // Every byte up to 32 counts as a space. A space is written only before the next other
        // byte and only once output has started, so " a \r\n b " gives "a b".
        if (uchar(c) <= 32) {
            space = true;
            continue;
        }
        if (space && !out.isEmpty())
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::string firstDifference(const QString &a, const QString &b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return {};
    // Context starts 60 units before the difference and shows 140 units of each text, so a
    // difference at 100 shows units 40 to 179. When one text is a prefix of the other, the
    // difference is reported at the shorter text's end.
    const qsizetype from = std::max<qsizetype>(0, i - 60);
    return "first difference at " + std::to_string(i) + ":\n  left:  ..." +
           a.mid(from, 140).toStdString() + "\n  right: ..." + b.mid(from, 140).toStdString();
}

std::string firstDifference(const QByteArray &a, const QByteArray &b)
{
    return firstDifference(QString::fromUtf8(a), QString::fromUtf8(b));
}

} // namespace coretest
