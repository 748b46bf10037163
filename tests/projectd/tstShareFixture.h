/*
 * Builds, per test, a shared project tree in a fresh temporary folder, with symbolic links of
 * which some point outside the shared root, so tests can tell which paths stay inside it. The
 * constructor makes the folders first, then the files, then the relative links. Page resolves
 * under the shared root and Path beside it in the temporary folder.
 */
#pragma once

#include "googletest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tltest {

// A shared project folder in a fresh temporary folder:
//   Marshal Projects/Website/German/{index.htm, pages/about.htm, alias.htm -> pages/about.htm,
//                                    leak.htm -> ../../../secret.htm, outside -> ../../../other}
//   Marshal Projects/Website/French/index.htm, Marshal Projects/Website/%System/
//   secret.htm and other/page.htm beside it, outside the shared folder.
class TShareFolder
{
public:
    // EXPECT rather than ASSERT, since a constructor cannot return early; a failed step is
    // reported and building continues.
    TShareFolder()
    {
        const QString r = Root();
        for (const char *folder : {"Website/German/pages", "Website/French", "Website/%System"})
            EXPECT_TRUE(QDir().mkpath(r + u'/' + QString::fromLatin1(folder)));
        EXPECT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/other")));
        for (const char *file : {"Website/German/index.htm", "Website/German/pages/about.htm",
                                 "Website/French/index.htm"})
            write(r + u'/' + QString::fromLatin1(file));
        write(dir.path() + QStringLiteral("/secret.htm"));
        write(dir.path() + QStringLiteral("/other/page.htm"));
        const QString german = r + QStringLiteral("/Website/German/");
        EXPECT_TRUE(
            QFile::link(QStringLiteral("pages/about.htm"), german + QStringLiteral("alias.htm")));
        // Link targets resolve from the link's own folder, and three levels up from Website/German
        // is the temporary folder, where secret.htm lies.
        EXPECT_TRUE(QFile::link(QStringLiteral("../../../secret.htm"),
                                german + QStringLiteral("leak.htm")));
        EXPECT_TRUE(
            QFile::link(QStringLiteral("../../../other"), german + QStringLiteral("outside")));
    }

    QString Root() const { return dir.path() + QStringLiteral("/Marshal Projects"); }
    QString Path(const QString &name) const { return dir.filePath(name); }
    QString Page(const QString &relative) const { return Root() + u'/' + relative; }

private:
    static void write(const QString &file)
    {
        // Each page's text holds its own path, so a test can tell which file was read.
        writeFile(file, "<html><body><p>Page " + file.toUtf8() + "</p></body></html>");
    }

    QTemporaryDir dir;
};

} // namespace tltest
