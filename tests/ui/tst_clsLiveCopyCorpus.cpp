// The live view's copy made from a snapshot of the document, over every page of the shared
// corpus with a third of its units translated: byte for byte the document's own copy.

#include "googletest.h"

#include "clsLiveCopy.h"
#include "clsTransDoc.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace Qt::StringLiterals;
using tl::TLiveCopy;
using tl::TTransDoc;

// Each part of a unit's text translated, with quotes, markup characters and letters outside
// Latin-1.
QString translated(const QString &text, int unit)
{
    QStringList parts = text.split(u'\t');
    for (QString &part : parts)
        part = u"«%1» \"x\" & <z> №%2"_s.arg(part).arg(unit);
    return parts.join(u'\t');
}

TEST(LiveCopyCorpus, EveryPageIsTheDocumentsOwnCopy)
{
    const QList<QJsonObject> manifest = tltest::corpusManifest();
    if (manifest.isEmpty())
        GTEST_SKIP() << "the shared corpus is not available";
    int compared = 0;
    for (const QJsonObject &entry : manifest) {
        const QString file = entry.value(u"file"_s).toString();
        if (!tl::TTransDoc::SupportsFileType(file) || file.endsWith(u".csv"_s, Qt::CaseInsensitive))
            continue;
        SCOPED_TRACE(file.toStdString());
        QTemporaryDir dir;
        TTransDoc doc;
        doc.sBackupFolder = dir.filePath(u"Backup"_s);
        doc.sRealtimeFile = dir.filePath(u"realtime.htm"_s);
        const QString page = dir.filePath(QFileInfo(file).fileName());
        ASSERT_TRUE(QFile::copy(tltest::corpusDir() + u'/' + file, page));
        bool opened = false;
        try {
            opened = doc.LoadFromFile(page);
        } catch (...) {
            opened = false;
        }
        // A page the reader refuses (faulty HTML without anyone to ask) has no copy.
        if (!opened || doc.dtDocType != tl::dtHtml)
            continue;
        for (int i = 0; i < doc.SegCount(); i += 3)
            doc.EditTgtText(i, translated(doc.DisplayTgtText(i), i));
        const std::unique_ptr<TLiveCopy> copy = TLiveCopy::take(doc);
        ASSERT_NE(copy, nullptr);
        const QByteArray snapshot = copy->pageBytes();
        ASSERT_TRUE(doc.SaveToFile(doc.sRealtimeFile, u"utf_8"_s, true)) << doc.LastError().toStdString();
        ASSERT_EQ(snapshot, tltest::readFile(doc.sRealtimeFile));
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

} // namespace
