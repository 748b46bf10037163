#include "clsLiveCopy.h"

#include "clsAtomicFile.h"
#include "clsWebText.h"
#include "libPreviewPieces.h"
#include "libSentences.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <utility>

namespace tl {

TLiveCopy::TLiveCopy() = default;

TLiveCopy::~TLiveCopy() = default;

std::unique_ptr<TLiveCopy> TLiveCopy::take(const TTransDoc &doc)
{
    const tWebText *web = doc.webText();
    if (doc.dtDocType != dtHtml || !web)
        return nullptr;
    std::unique_ptr<TLiveCopy> copy(new TLiveCopy);
    copy->units.reserve(size_t(doc.SegCount()));
    for (int i = 0; i < doc.SegCount(); ++i)
        copy->units.push_back(*doc.unit(i));

    // What the writer reads of the page; the scanner's own state stays behind.
    auto page = std::make_unique<tWebText>();
    page->sWebTextVersion = web->sWebTextVersion;
    page->sDefaultEncoding = web->sDefaultEncoding;
    page->sSourceEncoding = web->sSourceEncoding;
    page->sTextEncoding = web->sTextEncoding;
    page->sSourceId = web->sSourceId;
    page->bHasSourceId = web->bHasSourceId;
    page->bHasLanguageId = web->bHasLanguageId;
    page->bHasHtmlDir = web->bHasHtmlDir;
    page->bHasHtml5Charset = web->bHasHtml5Charset;
    page->bHasDeclaration = web->bHasDeclaration;
    page->bShortPhrases = web->bShortPhrases;
    page->bLFOnly = web->bLFOnly;
    page->sSource = web->sSource;
    page->tsExtracted = web->tsExtracted;
    // The copy lies elsewhere: the page's pictures and links are found through its folder.
    page->sBase = QFileInfo(doc.sDocFilename).absolutePath() + QLatin1Char('/');
    copy->page = std::move(page);
    return copy;
}

QByteArray TLiveCopy::pageBytes()
{
    std::vector<TSeg *> list;
    list.reserve(units.size());
    for (TSeg &unit : units)
        list.push_back(&unit);
    // Only running text that the browser renders as markup may carry the spans.
    const QList<bool> rendered = RenderedTextPieces(page->tsExtracted);
    for (const TPieceBytes &piece : ReassembleUnitsUtf8(list, *page->sCharsets, true, &rendered))
        page->SetPieceUtf8(piece.iPiece, piece.sText);
    return page->pageBytes();
}

TLiveCopyJob::TLiveCopyJob(std::unique_ptr<TLiveCopy> copy, const QString &path)
    : vCopy(std::move(copy)), sPath(path)
{}

TLiveCopyJob::~TLiveCopyJob() = default;

void TLiveCopyJob::run()
{
    if (isCancelled() || !vCopy)
        return;
    const QByteArray page = vCopy->pageBytes();
    // The snapshot's memory goes before the writing, which waits for the disk.
    vCopy.reset();
    TAtomicFile file(sPath);
    if (isCancelled() || !file.stage(page))
        return;
    const QMutexLocker locker(&lock);
    if (bCancelled)
        file.discard();
    else
        bWritten = file.commit();
}

void TLiveCopyJob::cancel()
{
    const QMutexLocker locker(&lock);
    bCancelled = true;
}

bool TLiveCopyJob::isCancelled() const
{
    const QMutexLocker locker(&lock);
    return bCancelled;
}

bool TLiveCopyJob::isWritten() const
{
    const QMutexLocker locker(&lock);
    return bWritten;
}

} // namespace tl
