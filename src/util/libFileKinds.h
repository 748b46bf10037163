#pragma once

#include <QString>
#include <QStringList>

// The one list of the files Transloom translates. The document, the command-line front end, the
// windows and the project manager all decide a file's kind here, by its exact extension.
namespace tl {

enum class TFileKind {
    None,    // not a file Transloom translates
    WebPage, // HTML, PHP, ASP, HTML Help contents or index: running text re-flows
    XmlPage, // XML: every line is a phrase of its own
    Csv,     // a two-column CSV document
};

// The kind of the file by its extension, without regard to case ("INDEX.HTM" is a web page;
// "a.h", "a.cs" and a name without extension are none).
TFileKind fileKindOf(const QString &path);
inline bool isTranslatableFile(const QString &path)
{
    return fileKindOf(path) != TFileKind::None;
}

// The extensions (lower case, without the dot) of the pages, and of every kind, in the list's
// order: htm html php php3 php4 php5 asp aspx xml hhc hhk, then csv.
QStringList pageExtensions();
QStringList translatableExtensions();
// "*.htm", "*.html" ... for folder listings and file dialogs.
QStringList translatableNameFilters();

} // namespace tl
