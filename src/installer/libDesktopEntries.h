#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What the installer registers with the desktop: freedesktop.org desktop entries for its
// shortcuts and shared-mime-info package files for its file associations.
namespace tl::desktop {

struct TDesktopEntry
{
    QString sName;           // shown name
    QString sTarget;         // absolute path the entry starts or opens
    bool bProgram = false;   // run the target itself; otherwise open it with its default program
    QString sIcon;           // a picture's path or an icon name
    QStringList tsMimeTypes; // types the program opens (adds a file argument)
};

// The text of a desktop entry (Type=Application). Its working folder is the target's folder.
QByteArray DesktopEntryText(const TDesktopEntry &entry);

// One argument of an Exec key, quoted and escaped as the desktop entry rules ask.
QString ExecArgument(const QString &arg);

// One pair of the installer's "Extensions" value.
struct TAssociation
{
    QString sExtension; // without the dot
    QString sDescription;
    QString sMimeType;     // the type known for the extension, or one of the application's own
    bool bNewType = false; // the type is defined by the application's package file
};

// Reads "ext=description,ext=description". Extensions the MIME database already knows keep
// their type; the others get "application/x-<app>-<ext>". Pairs whose extension is not a plain
// name (letters, digits, "_", "-", "+", ".") are left out.
QList<TAssociation> ParseExtensions(const QString &value, const QString &appName);

// A shared-mime-info package file defining the new types, or empty when there are none.
QByteArray MimePackageText(const QList<TAssociation> &associations);

// Runs a database tool (update-desktop-database, update-mime-database) on a folder when the
// tool is installed; its failure changes nothing for the caller.
void RunDatabaseTool(const QString &tool, const QString &folder);

} // namespace tl::desktop
