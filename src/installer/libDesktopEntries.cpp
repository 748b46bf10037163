/*
 * Produces the text of desktop entries and shared-mime-info package files, and runs the desktop's
 * database tools. DesktopEntryText builds its Exec value with ExecArgument and then escapes the
 * Name, Exec, Path and Icon values with escapeValue; ParseExtensions turns the extension list into
 * associations, making up a type with mimeName for each extension the MIME database does not know,
 * and MimePackageText writes only those made-up types.
 */
#include "libDesktopEntries.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace tl::desktop {

namespace {

using namespace Qt::StringLiterals;

// The escapes of a desktop entry's string values.
QString escapeValue(const QString &value)
{
    // Each character is handled on its own, so a backslash in the value becomes two and a tab
    // becomes the two characters "\t".
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\t')
            out += u"\\t"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else
            out += c;
    }
    // A leading space would be taken for the space after "=".
    if (out.startsWith(u' '))
        out.replace(0, 1, u"\\s"_s);
    return out;
}

// Lowercases and turns each run of other characters into one hyphen, then trims leading hyphens
// and dots and trailing hyphens: "My App!" gives "my" then "my-app-" then "my-app". Nothing left
// gives "application".
QString mimeName(const QString &text)
{
    QString out;
    for (const QChar c : text.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'.')
            out += c;
        else if (!out.endsWith(u'-'))
            out += u'-';
    }
    while (out.startsWith(u'-') || out.startsWith(u'.'))
        out.remove(0, 1);
    while (out.endsWith(u'-'))
        out.chop(1);
    return out.isEmpty() ? u"application"_s : out;
}

// Only ASCII letters and digits and "_", "-", "+", "." pass, with no dot at either end, so
// "tar.gz" is accepted and "gz." is not.
bool plainExtension(const QString &ext)
{
    if (ext.isEmpty() || ext.startsWith(u'.') || ext.endsWith(u'.'))
        return false;
    for (const QChar c : ext) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'-' && c != u'+' &&
            c != u'.')
            return false;
    }
    return true;
}

} // namespace

QString ExecArgument(const QString &arg)
{
    static const QString reserved = u" \t\n\"'\\><~|&;$*?#()`"_s;
    bool quote = arg.isEmpty();
    for (const QChar c : arg)
        quote = quote || reserved.contains(c);
    QString out;
    if (quote) {
        out += u'"';
        for (const QChar c : arg) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                out += u'\\';
            out += c;
        }
        out += u'"';
    } else {
        out = arg;
    }
    // "%" introduces the field codes; a literal one is doubled.
    return out.replace(u'%', u"%%"_s);
}

QByteArray DesktopEntryText(const TDesktopEntry &entry)
{
    QString exec =
        entry.bProgram ? ExecArgument(entry.sTarget) : u"xdg-open "_s + ExecArgument(entry.sTarget);
    if (entry.bProgram && !entry.tsMimeTypes.isEmpty())
        exec += u" %F"_s;

    QString text = u"[Desktop Entry]\n"
                   u"Type=Application\n"
                   u"Version=1.0\n"_s;
    text += u"Name="_s + escapeValue(entry.sName) + u'\n';
    // Two layers of escaping: ExecArgument's for the argument, then escapeValue's for the string
    // value, so one backslash in a path ends up as four.
    text += u"Exec="_s + escapeValue(exec) + u'\n';
    text += u"Path="_s + escapeValue(QFileInfo(entry.sTarget).absolutePath()) + u'\n';
    if (!entry.sIcon.isEmpty())
        text += u"Icon="_s + escapeValue(entry.sIcon) + u'\n';
    text += u"Terminal=false\n"_s;
    // %F, added only for programs with types, lets the desktop hand the opened files to the
    // program.
    if (entry.bProgram && !entry.tsMimeTypes.isEmpty())
        text += u"MimeType="_s + entry.tsMimeTypes.join(u';') + u";\n"_s;
    return text.toUtf8();
}

// A pair without "=" gets an empty description; a leading dot is dropped before the check. An
// unknown "xyz" for the application "My App" gets the type "application/x-my-app-xyz".
QList<TAssociation> ParseExtensions(const QString &value, const QString &appName)
{
    QList<TAssociation> result;
    const QMimeDatabase db;
    for (const QString &pair : value.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        TAssociation a;
        a.sExtension = (eq < 0 ? pair : pair.left(eq)).trimmed();
        if (a.sExtension.startsWith(u'.'))
            a.sExtension.remove(0, 1);
        a.sDescription = eq < 0 ? QString() : pair.mid(eq + 1).trimmed();
        if (!plainExtension(a.sExtension))
            continue;
        // The type of the first match for a made-up file name with this extension is kept.
        const QList<QMimeType> known = db.mimeTypesForFileName(u"file."_s + a.sExtension);
        if (!known.isEmpty()) {
            a.sMimeType = known.first().name();
        } else {
            a.sMimeType = u"application/x-"_s + mimeName(appName) + u'-' + mimeName(a.sExtension);
            a.bNewType = true;
        }
        result << a;
    }
    return result;
}

// The document is always written, but answered only when at least one new type was in it; a
// missing description falls back to the extension.
QByteArray MimePackageText(const QList<TAssociation> &associations)
{
    QByteArray out;
    bool any = false;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(u"http://www.freedesktop.org/standards/shared-mime-info"_s);
    xml.writeStartElement(u"mime-info"_s);
    for (const TAssociation &a : associations) {
        if (!a.bNewType)
            continue;
        any = true;
        xml.writeStartElement(u"mime-type"_s);
        xml.writeAttribute(u"type"_s, a.sMimeType);
        xml.writeTextElement(u"comment"_s,
                             a.sDescription.isEmpty() ? a.sExtension : a.sDescription);
        xml.writeEmptyElement(u"glob"_s);
        xml.writeAttribute(u"pattern"_s, u"*."_s + a.sExtension);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return any ? out : QByteArray();
}

// The tool is searched for on the PATH; its output is discarded and the call waits at most 60
// seconds, with the outcome ignored.
void RunDatabaseTool(const QString &tool, const QString &folder)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {folder});
    if (process.waitForStarted())
        process.waitForFinished(60000);
}

} // namespace tl::desktop
