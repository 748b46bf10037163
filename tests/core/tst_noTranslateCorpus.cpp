// On every page of the shared corpus, keeping what the page marks not to be translated leaves
// the rest of its units as they were.

#include "coreTestUtil.h"

#include "clsTransDoc.h"
#include "clsWebText.h"
#include "libErrors.h"
#include "libNoTranslate.h"
#include "libPieceKinds.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The pieces a unit covers, from its segment id ("[12][14]").
QList<int> piecesOfUnit(const tl::TSeg &unit)
{
    static const QRegularExpression number(u"\\[(\\d+)\\]"_s);
    QList<int> pieces;
    for (auto it = number.globalMatch(unit.sSegId.toString()); it.hasNext();)
        pieces << it.next().captured(1).toInt();
    return pieces;
}

bool open(tl::TTransDoc &doc, const QString &file, bool keep)
{
    doc.bSilent = true;
    doc.bKeepNoTranslate = keep;
    try {
        doc.LoadFromFile(file);
    } catch (const tl::TError &) {
        return false;
    }
    return doc.webText() != nullptr;
}

TEST(NoTranslateCorpus, UnitsOutsideKeptTextStayAsTheyWere)
{
    const QList<QJsonObject> manifest = tltest::corpusManifest();
    if (manifest.isEmpty())
        GTEST_SKIP() << "the shared corpus (../shared/corpus or $TL_CORPUS) is not available";
    int pagesWithKeptText = 0;
    int pages = 0;
    for (const QJsonObject &entry : manifest) {
        const QString file = tltest::corpusDir() + u'/' + entry.value(u"file"_s).toString();
        SCOPED_TRACE(file.toStdString());
        tl::TTransDoc off, on;
        if (!open(off, file, false) || !open(on, file, true))
            continue;
        ++pages;
        tl::TPieceTable pieces = off.webText()->tsExtracted;
        const QList<int> keptList = tl::KeepNoTranslatePieces(pieces);
        const QSet<int> kept(keptList.begin(), keptList.end());
        if (!kept.isEmpty())
            ++pagesWithKeptText;

        // Where a run of running text and inline markup around a unit holds kept text, the
        // sentences of the run may be cut otherwise (a "!" inside kept code ends no sentence
        // any more); every other unit must come back as it was.
        const QStringList offTypes = off.webText()->tsExtracted.types();
        const auto runHoldsKeptText = [&](int first, int last) {
            const auto inRun = [&offTypes](int p) {
                const tl::TPieceKind kind(offTypes.value(p));
                return kind.isText() || kind.isInline();
            };
            for (int p = first; p <= last; ++p)
                if (kept.contains(p))
                    return true;
            for (int p = first; p >= 0 && (p == first || inRun(p)); --p)
                if (kept.contains(p))
                    return true;
            for (int p = last; p < offTypes.size() && (p == last || inRun(p)); ++p)
                if (kept.contains(p))
                    return true;
            return false;
        };
        QSet<QString> onUnits; // segment id and source
        for (int i = 0; i < on.SegCount(); ++i) {
            onUnits.insert(on.unit(i)->sSegId.toString() + u'\n' + on.DisplaySrcText(i));
            for (const int piece : piecesOfUnit(*on.unit(i)))
                EXPECT_FALSE(kept.contains(piece)) << on.DisplaySrcText(i).toStdString();
        }
        for (int i = 0; i < off.SegCount(); ++i) {
            const QList<int> covered = piecesOfUnit(*off.unit(i));
            if (covered.isEmpty() || runHoldsKeptText(covered.first(), covered.last()))
                continue;
            EXPECT_TRUE(
                onUnits.contains(off.unit(i)->sSegId.toString() + u'\n' + off.DisplaySrcText(i)))
                << off.unit(i)->sSegId.toString().toStdString() << " "
                << off.DisplaySrcText(i).toStdString();
        }
        if (kept.isEmpty()) {
            EXPECT_EQ(on.SegCount(), off.SegCount());
        }
    }
    EXPECT_GT(pages, 100);
    // The corpus has pages that mark code and names not to be translated.
    EXPECT_GT(pagesWithKeptText, 5);
}

} // namespace
