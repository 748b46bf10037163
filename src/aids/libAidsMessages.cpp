#include "libAidsMessages.h"

#include "libTranslate.h"

namespace tl {

QString TranslateWith(const QString &english, const QStringList &args)
{
    const QString pattern = Translate(english);
    QString result;
    result.reserve(pattern.size());
    qsizetype next = 0;
    qsizetype from = 0;
    while (from < pattern.size()) {
        const qsizetype at = pattern.indexOf(u'%', from);
        const bool placeholder = at >= 0 && at + 1 < pattern.size() &&
                                 (pattern.at(at + 1) == u's' || pattern.at(at + 1) == u'd');
        if (!placeholder || next >= args.size()) {
            const qsizetype stop = at < 0 ? pattern.size() : at + 1;
            result += QStringView(pattern).sliced(from, stop - from);
            from = stop;
            continue;
        }
        result += QStringView(pattern).sliced(from, at - from);
        result += args.at(next++);
        from = at + 2;
    }
    return result;
}

QString FileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace tl
