/*
 * Finds the characters a conversion would lose, without writing the target. check runs the same
 * ConvertFile call, but into UTF-8 in a temporary folder, and reads the result back. Unless the
 * target is UTF-8 itself, it then encodes that text line by line in the target charset. Only a
 * line that reports failures is encoded again, one character or surrogate pair at a time, to
 * locate each lost character. checkAll runs check over the files through runJob, and describe
 * turns a result into printable lines.
 */
#include "clsConvertCheck.h"

#include "libErrors.h"
#include "libJobMonitor.h"

#include <QFile>
#include <QTemporaryDir>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

const QString kUnicodeId = u"utf_8"_s;

} // namespace

TConvertCheck::TConvertCheck(TConvertSettings conversion, IJobMonitor *monitor)
    : settings(std::move(conversion)), vMonitor(monitor)
{
    settings.sFromId = TBatchConverter::normalisedId(settings.sFromId);
    settings.sToId = TBatchConverter::normalisedId(settings.sToId);
}

TCheckedFile TConvertCheck::check(const QString &file)
{
    TCheckedFile result;
    result.sFile = file;
    // The text a conversion would encode, as UTF-8: every step but the last one, the same
    // code; only the declarations name UTF-8 (they are ASCII either way).
    const QTemporaryDir scratch;
    const QString unicode = scratch.filePath(u"unicode"_s);
    try {
        charsets.ConvertFile(file, unicode, settings.sFromId, kUnicodeId, settings.bUseDeclaration,
                             settings.bLegacyEntities, vMonitor);
    } catch (const TCancelled &) {
        throw;
    } catch (const TError &e) {
        result.sError = e.message();
        return result;
    }
    QFile in(unicode);
    if (!in.open(QIODevice::ReadOnly)) {
        result.sError = in.errorString();
        return result;
    }
    const QString text = QString::fromUtf8(in.readAll());
    // Encoding into UTF-8 loses nothing, so a file that converted is clean without further work.
    if (settings.sToId == kUnicodeId)
        return result;

    int line = 1;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView lineText = QStringView(text).sliced(start, end - start);
        // The CR of a CR LF ending is dropped, so it is neither encoded nor counted as a column.
        if (lineText.endsWith(u'\r'))
            lineText.chop(1);
        int fails = 0;
        charsets.EncodeCharset(lineText.toString(), settings.sToId, fails);
        if (fails > 0) {
            // Only a line that loses something is tried character by character.
            int column = 1;
            for (qsizetype at = 0; at < lineText.size(); ++column) {
                // Columns count characters: a high surrogate is taken together with the unit after
                // it, so a character outside the BMP takes one column.
                const qsizetype width =
                    at + 1 < lineText.size() && lineText[at].isHighSurrogate() ? 2 : 1;
                const QStringView one = lineText.sliced(at, width);
                int oneFails = 0;
                charsets.EncodeCharset(one.toString(), settings.sToId, oneFails);
                if (oneFails > 0)
                    result.unheld.append({line, column, one.toUcs4().value(0)});
                at += width;
            }
        }
        if (vMonitor && vMonitor->cancelRequested())
            throw TCancelled();
        start = end + 1;
        ++line;
    }
    return result;
}

QList<TCheckedFile> TConvertCheck::checkAll(const QStringList &files)
{
    QList<TCheckedFile> results;
    bCancelled =
        !runJob(files, vMonitor, [&](const QString &file) { results.append(check(file)); });
    return results;
}

QStringList TConvertCheck::describe(const TCheckedFile &checked, const QString &name)
{
    QStringList lines;
    if (!checked.sError.isEmpty())
        lines << name + u": "_s + checked.sError;
    for (const TUnheldChar &unheld : checked.unheld) {
        const QString shown = QString::fromUcs4(&unheld.cChar, 1);
        // Upper-case hex padded to at least four digits: 0xE9 shows as U+00E9.
        const QString code = QString::number(uint(unheld.cChar), 16).toUpper();
        lines << u"%1:%2:%3: U+%4 '%5'"_s.arg(name, QString::number(unheld.iLine),
                                              QString::number(unheld.iColumn),
                                              code.rightJustified(4, u'0'), shown);
    }
    return lines;
}

} // namespace tl
