/*
 * Test helpers. TMarkedTranslations wraps each translated text in "<<" and ">>" for as long as it
 * lives, so a test can see which texts went through Translate. The other helpers collect a
 * document's displayed targets, write zip or gzip-compressed pax archives through libarchive, read
 * files from the system hunspell directory and take away a file's write permissions.
 */
#include "aidsTestUtil.h"

#include "clsTransDoc.h"
#include "libTranslate.h"

#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

namespace aidstest {

TMarkedTranslations::TMarkedTranslations()
{
    tl::SetTranslateHandler([](const QString &key) {
        // Line breaks are expanded as the fallback does, so the markers are the only difference
        // from untranslated output.
        QString marked = tl::ExpandLineBreaks(key);
        return marked.prepend(u"<<").append(u">>");
    });
}

TMarkedTranslations::~TMarkedTranslations()
{
    // An empty handler brings back the English fallback for later tests.
    tl::SetTranslateHandler({});
}

QStringList targetsOf(tl::TTransDoc &doc)
{
    QStringList list;
    for (int i = 0; i < doc.SegCount(); ++i)
        list.append(doc.DisplayTgtText(i));
    return list;
}

void writeArchive(const QString &path, const char *kind, const QList<TMember> &members)
{
    archive *a = archive_write_new();
    if (qstrcmp(kind, "zip") == 0) {
        archive_write_set_format_zip(a);
    } else {
        archive_write_add_filter_gzip(a);
        archive_write_set_format_pax_restricted(a);
    }
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK)
        << archive_error_string(a);
    for (const TMember &m : members) {
        archive_entry *entry = archive_entry_new();
        const QByteArray name = m.sName.toUtf8();
        archive_entry_set_pathname(entry, name.constData());
        archive_entry_set_perm(entry, 0644);
        // A non-empty link target makes a symbolic link of size zero with no data written;
        // otherwise a regular file the size of sData is written.
        if (!m.sLinkTarget.isEmpty()) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, m.sLinkTarget.toUtf8().constData());
            archive_entry_set_size(entry, 0);
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, m.sData.size());
        }
        // A warning is accepted; only a failure ends the helper, as ASSERT returns from this void
        // function.
        ASSERT_GE(archive_write_header(a, entry), ARCHIVE_WARN) << archive_error_string(a);
        if (m.sLinkTarget.isEmpty()) {
            ASSERT_EQ(archive_write_data(a, m.sData.constData(), size_t(m.sData.size())),
                      m.sData.size());
        }
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
}

QString systemDictionaries()
{
    return QStringLiteral("/usr/share/hunspell");
}

QByteArray systemFile(const QString &name)
{
    const QByteArray data = readFile(systemDictionaries() + u'/' + name);
    // Content equal to "<unreadable>" fails the expectation, but the data is still returned to the
    // caller.
    EXPECT_NE(data, QByteArray("<unreadable>"))
        << name.toStdString() << ": install the test packages (scripts/deps.sh test)";
    return data;
}

void dropWriteBits(const QString &path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace aidstest
