#pragma once

// Helpers of the aids tests: warnings recorded instead of shown, files written and read back,
// archives built on the spot.

#include "googletest.h"
#include "libAidsMessages.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tl {
class TTransDoc;
}

namespace aidstest {

using tltest::TRowName;

// Records every warning with its button.
class TWarningLog : public tl::IAidsWarnings
{
public:
    void Warn(const QString &text, tl::TWarningButton button) override
    {
        tsTexts.append(text);
        vButtons.append(button);
    }
    QStringList tsTexts;
    QList<tl::TWarningButton> vButtons;
};

// Interface texts shown as "<<english>>" while the object lives, so that a test sees that a
// message went through the interface language.
class TMarkedTranslations
{
public:
    TMarkedTranslations();
    ~TMarkedTranslations();
};

// A test with a folder of its own, interface texts marked and warnings recorded.
class TAidsTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    TMarkedTranslations marked;
    TWarningLog log;
};

// The document's targets as the grid shows them.
QStringList targetsOf(tl::TTransDoc &doc);

using tltest::readFile;
using tltest::writeFile;

// One member of an archive built for a test.
struct TMember
{
    QString sName;
    QByteArray sData;
    QString sLinkTarget; // a symbolic link to this target instead of a file
};
// Writes a zip ("zip") or gzip-compressed tar ("tar.gz") archive with the members.
void writeArchive(const QString &path, const char *kind, const QList<TMember> &members);

// Display names of Debian's dictionaries in the language catalogue.
inline const QString english = QStringLiteral("English (United States)");
inline const QString german = QStringLiteral("German, Deutsch");

// The files of Debian's dictionaries, read in place.
QString systemDictionaries();
QByteArray systemFile(const QString &name);

// Makes a file unwritable even for root: no write bit at all.
void dropWriteBits(const QString &path);

} // namespace aidstest
