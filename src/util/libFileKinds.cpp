/*
 * Maps file names to kinds through one constant table, matching the name's last suffix against
 * each entry without regard to case. The extension lists and the name filters are built from that
 * same table in its order, so one added entry reaches all of them.
 */
#include "libFileKinds.h"

#include <QFileInfo>

namespace tl {

namespace {

struct TKindEntry
{
    const char16_t *sExtension;
    TFileKind iKind;
};

constexpr TKindEntry kKinds[] = {
    {u"htm", TFileKind::WebPage},  {u"html", TFileKind::WebPage}, {u"php", TFileKind::WebPage},
    {u"php3", TFileKind::WebPage}, {u"php4", TFileKind::WebPage}, {u"php5", TFileKind::WebPage},
    {u"asp", TFileKind::WebPage},  {u"aspx", TFileKind::WebPage}, {u"xml", TFileKind::XmlPage},
    {u"hhc", TFileKind::WebPage},  {u"hhk", TFileKind::WebPage},  {u"csv", TFileKind::Csv},
};

} // namespace

TFileKind fileKindOf(const QString &path)
{
    // The name's own last dot: "dir.htm/readme" has no extension.
    const QString suffix = QFileInfo(path).suffix();
    // Names without a dot and names ending in one, such as "readme.", give an empty suffix.
    if (suffix.isEmpty())
        return TFileKind::None;
    for (const TKindEntry &entry : kKinds) {
        if (suffix.compare(QStringView(entry.sExtension), Qt::CaseInsensitive) == 0)
            return entry.iKind;
    }
    return TFileKind::None;
}

QStringList pageExtensions()
{
    QStringList list;
    for (const TKindEntry &entry : kKinds) {
        // Every kind but Csv counts as a page, so a new entry of any other kind joins this list
        // too.
        if (entry.iKind != TFileKind::Csv)
            list << QString::fromUtf16(entry.sExtension);
    }
    return list;
}

QStringList translatableExtensions()
{
    QStringList list;
    for (const TKindEntry &entry : kKinds)
        list << QString::fromUtf16(entry.sExtension);
    return list;
}

QStringList translatableNameFilters()
{
    QStringList list;
    // Built from translatableExtensions, so the filters keep the table's order.
    for (const QString &extension : translatableExtensions())
        list << QStringLiteral("*.") + extension;
    return list;
}

} // namespace tl
