/*
 * Holds the update check's helpers that need no network: building the two request addresses,
 * comparing dotted versions, reading the two XML documents and formatting download figures. Both
 * readers use walkBelowRoot, which tracks the element path below the root and lets a callback take
 * whole elements. On XML that is not well-formed, both readers fail and clear their output.
 */
#include "libUpdateCheck.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// A version field as an integer, -1 when missing or not a number.
int versionField(const QStringList &fields, qsizetype i)
{
    if (i >= fields.size())
        return -1;
    bool bNumber = false;
    // For example, "05" gives 5, while "x" or a field past the end gives -1.
    const int n = fields.at(i).toInt(&bNumber);
    return bNumber ? n : -1;
}

int majorNumber(const QString &version)
{
    bool bNumber = false;
    // The text before the first dot: "3.1" gives 3, and "beta" gives 0.
    const int n = version.section(u'.', 0, 0).toInt(&bNumber);
    return bNumber ? n : 0;
}

// Walks the document below its root element; `visit` gets the path of element names from the
// root's child downwards and may read the element (returning true when it consumed it up to its
// end). False when the document is not well-formed.
bool walkBelowRoot(const QByteArray &xml,
                   const std::function<bool(const QStringList &, QXmlStreamReader &)> &visit)
{
    QXmlStreamReader reader(xml);
    QStringList path;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The root itself never appears in the path.
            if (++depth == 1)
                continue;
            path << reader.name().toString();
            // When visit has read the element through its end tag, readNext never returns that end
            // tag, so the path and depth are unwound here instead.
            if (visit(path, reader)) {
                path.removeLast();
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (--depth >= 1)
                path.removeLast();
        }
    }
    // Besides a parse error, the depth must be back to 0.
    return !reader.hasError() && depth == 0;
}

} // namespace

QString UpdateCheckAddress(const QString &site, const QString &appTitle)
{
    QString address = site.trimmed();
    const QString lower = address.toLower();
    if (!lower.startsWith(u"http://"_s) && !lower.startsWith(u"https://"_s))
        address.prepend(u"http://"_s);
    while (address.endsWith(u'/'))
        address.chop(1);
    return address + u"/softpad2.htm?"_s + appTitle.toLower();
}

QString DescriptionAddress(const QString &folder, const QString &appTitle)
{
    QString address = folder.trimmed();
    if (!address.endsWith(u'/'))
        address += u'/';
    // The whole address is lowercased, the folder included; for example, "Pads" and "Editor" give
    // "pads/editor.xml".
    return (address + appTitle + u".xml"_s).toLower();
}

bool IsNewerVersion(const QString &current, const QString &remote)
{
    const QStringList c = current.trimmed().split(u'.');
    const QStringList d = remote.trimmed().split(u'.');
    // Fields compare left to right, with a missing or non-numeric field counting as -1. So 2.3
    // against 2.3.1 is newer, 2.3 against 2.x is not newer, and equal versions return false once
    // both run out.
    for (qsizetype i = 0;; ++i) {
        const int ci = versionField(c, i);
        const int di = versionField(d, i);
        if (ci == -1 && di == -1)
            return false;
        if (di < ci)
            return false;
        if (ci < di)
            return true;
    }
}

bool IsMajorRise(const QString &current, const QString &remote)
{
    return majorNumber(remote.trimmed()) > majorNumber(current.trimmed());
}

bool ReadPadFolder(const QByteArray &xml, QString &folder)
{
    folder.clear();
    bool bFound = false;
    const bool bRead = walkBelowRoot(xml, [&](const QStringList &path, QXmlStreamReader &reader) {
        // Only the first pad element directly under body counts. Returning false lets the walk go
        // on through it.
        if (!bFound && path == QStringList{u"body"_s, u"pad"_s}) {
            bFound = true;
            folder = reader.attributes().value(u"folder"_s).toString().trimmed();
        }
        return false;
    });
    // On a parse error the folder is cleared, even if one was found before the error.
    if (!bRead)
        folder.clear();
    return bRead;
}

bool ReadPadDescription(const QByteArray &xml, TPadDescription &description)
{
    description = {};
    // The keys are element paths below the root, joined with "/".
    const std::map<QString, QString *> wanted = {
        {u"Program_Info/Program_Version"_s, &description.sProgramVersion},
        {u"Program_Info/Program_Change_Info"_s, &description.sChangeInfo},
        {u"Quillmarsh/Quillmarsh_UPGRADE_MAJOR"_s, &description.sUpgradeMajor},
        {u"Quillmarsh/Quillmarsh_UPGRADE_MINOR"_s, &description.sUpgradeMinor},
        {u"Quillmarsh/Quillmarsh_MORE_INFO_URL"_s, &description.sMoreInfoUrl},
        {u"Program_Info/File_Info/File_Size_Bytes"_s, &description.sFileSizeBytes},
        {u"Program_Info/File_Info/File_Size_MB"_s, &description.sFileSizeMB},
        {u"Web_Info/Download_URLs/Primary_Download_URL"_s, &description.sDownloadUrl},
    };
    std::map<QString, bool> seen;
    const bool bRead = walkBelowRoot(xml, [&](const QStringList &path, QXmlStreamReader &reader) {
        const QString key = path.join(u'/');
        const auto it = wanted.find(key);
        // Only the first element on each path is read; later duplicates are walked over like any
        // other element.
        if (it == wanted.end() || seen[key])
            return false;
        seen[key] = true;
        *it->second = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        return true;
    });
    if (!bRead)
        description = {};
    return bRead;
}

QString ProposedDownloadName(const QString &downloadUrl, const QString &appTitle)
{
    // The text after the last slash is used; a URL without a slash is taken whole, and one ending
    // in "/" falls back to "<title> Installer.exe".
    const QString name = downloadUrl.mid(downloadUrl.lastIndexOf(u'/') + 1);
    return name.isEmpty() ? appTitle + u" Installer.exe"_s : name;
}

QString ElapsedTimeText(qint64 msecs)
{
    // For example, 125,400 ms gives 125 s and so "2:05"; a negative value counts as 0.
    const qint64 seconds = std::max<qint64>(msecs, 0) / 1000;
    return QString::number(seconds / 60) + u':' +
           QString::number(seconds % 60).rightJustified(2, u'0');
}

qint64 TransferRateKBs(qint64 bytes, qint64 msecs)
{
    // Returns kilobytes of 1024 bytes per second, rounded to the nearest whole number, and 0 when
    // no time has passed. For example, 1,536,000 bytes in 3000 ms gives 500.
    if (msecs <= 0)
        return 0;
    return std::llround(double(bytes) / (double(msecs) / 1000.0) / 1024.0);
}

} // namespace tl
