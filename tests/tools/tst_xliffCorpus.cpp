// Every page and CSV file of the shared corpus goes out as XLIFF of both versions that keeps
// their rules, and the file read back fits its page and changes nothing.

#include "googletest.h"

#include "clsTransDoc.h"
#include "clsXliffExport.h"
#include "clsXliffImport.h"
#include "libErrors.h"
#include "xliffRules.h"

using namespace tl;
using namespace Qt::StringLiterals;

namespace {

TEST(XliffCorpus, EveryFileGoesOutValidAndComesBackUnchanged)
{
    const QList<QJsonObject> manifest = tltest::corpusManifest();
    if (manifest.isEmpty())
        GTEST_SKIP() << "the shared corpus (../shared/corpus or $TL_CORPUS) is not available";
    int exported = 0;
    for (const QJsonObject &entry : manifest) {
        const QString file = tltest::corpusDir() + u'/' + entry.value(u"file"_s).toString();
        SCOPED_TRACE(file.toStdString());
        TTransDoc doc;
        doc.bSilent = true;
        try {
            doc.LoadFromFile(file);
        } catch (const TError &) {
            continue; // the corpus tests of the document say which files open
        }
        if (doc.SegCount() == 0)
            continue;
        ++exported;
        for (const TXliffVersion version : {TXliffVersion::V12, TXliffVersion::V21}) {
            TXliffExportOptions options;
            options.iVersion = version;
            options.sTargetLanguage = u"eo"_s;
            const QByteArray xliff = XliffFromDocument(doc, options);
            EXPECT_EQ(version == TXliffVersion::V12 ? tltest::xliff12RuleBreaches(xliff)
                                                    : tltest::xliff21RuleBreaches(xliff),
                      QStringList());
            // xmllint for one version: a process per file and version would double the time.
            if (version == TXliffVersion::V12) {
                EXPECT_EQ(tltest::xmllintComplaints(xliff), QString());
            }
            const TXliffImportPlan plan = PlanXliffImport(doc, xliff);
            EXPECT_EQ(plan.iRefusal, TXliffImportPlan::TRefusal::None)
                << XliffRefusalText(plan, 5).toStdString();
            EXPECT_TRUE(plan.changes.isEmpty());
            EXPECT_EQ(plan.iUnits, doc.SegCount());
        }
    }
    EXPECT_GT(exported, 100);
}

} // namespace
