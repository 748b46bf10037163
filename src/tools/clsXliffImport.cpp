/*
 * Reads an XLIFF 1.x or 2.x file into units, checks them against a document, and applies them.
 * TXliffReader walks one QXmlStreamReader from start to end. read() finds the root and its
 * version. readContainer() descends through file, body and group. readUnit12() and readUnit2()
 * collect each unit's source, target and state. readInline() and startInline() turn inline codes
 * back into TABs or characters. PlanXliffImport reads the file through ReadXliff, matches its
 * units to the document by the ids XliffUnitIds computes, and fills either a list of changes or a
 * refusal. ApplyXliffImport writes only a plan without a refusal, and XliffRefusalText turns a
 * refusal into one message.
 */
#include "clsXliffImport.h"

#include "libTranslate.h"
#include "libXliffInline.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Reads the parts of an XLIFF file an import needs, by the element names of its own version;
// whatever else stands in it is stepped over whole.
class TXliffReader
{
public:
    explicit TXliffReader(const QByteArray &bytes) : r(bytes) {}

    bool read(TXliffFile &file, QString &error)
    {
        // Skips the prolog, comments and doctype, so that the root element becomes the current
        // token before it is checked.
        while (!r.atEnd() && !r.isStartElement())
            r.readNext();
        if (r.hasError())
            return fail(error);
        if (!r.isStartElement() || r.name() != u"xliff") {
            error = Translate(u"The file is not an XLIFF file."_s);
            return false;
        }
        const QString version = r.attributes().value(u"version"_s).toString();
        // Only the version's first digit and dot decide: "1.0" and "1.2" read as 1.2, and "2.0"
        // and "2.1" read as 2.1. A missing version is empty and gets the message below.
        if (version.startsWith(u"1."))
            file.iVersion = TXliffVersion::V12;
        else if (version.startsWith(u"2."))
            file.iVersion = TXliffVersion::V21;
        else {
            error = translateFormat(u"XLIFF version %s is not supported."_s, {version});
            return false;
        }
        // Every later element counts as XLIFF only when its namespace equals the root's (see
        // ours()). Elements of other namespaces that share local names are therefore skipped. A
        // root without a namespace makes only un-namespaced elements count.
        sNamespace = r.namespaceUri().toString();
        v12 = file.iVersion == TXliffVersion::V12;
        // In 2.x the languages stand on the root; in 1.2 they stand on each file element and are
        // read in readContainer.
        if (!v12) {
            file.sSourceLanguage = attribute(u"srcLang"_s);
            file.sTargetLanguage = attribute(u"trgLang"_s);
        }
        readContainer(file);
        // Errors met deep inside the content end every readNextStartElement loop and are reported
        // here, with their line and column.
        if (r.hasError())
            return fail(error);
        return true;
    }

private:
    bool fail(QString &error)
    {
        error = translateFormat(
            u"The XLIFF file is not well-formed (line %s, column %s): %s"_s,
            {QString::number(r.lineNumber()), QString::number(r.columnNumber()), r.errorString()});
        return false;
    }

    QString attribute(const QString &name) const { return r.attributes().value(name).toString(); }

    bool ours() const { return r.namespaceUri() == sNamespace; }

    // The children of xliff, file, body and group, down to the units.
    void readContainer(TXliffFile &file)
    {
        // readNextStartElement answers false at the current element's end tag. Each recursive call
        // therefore consumes exactly its own element and hands control back to its parent's loop.
        while (r.readNextStartElement()) {
            const QStringView name = r.name();
            if (!ours()) {
                r.skipCurrentElement();
            } else if (name == u"file") {
                // One entry for each file element, even an empty one; PlanXliffImport checks each
                // of them against the page.
                file.tsOriginals << attribute(u"original"_s);
                if (v12) {
                    // When there are several file elements, the languages of the last one remain.
                    file.sSourceLanguage = attribute(u"source-language"_s);
                    file.sTargetLanguage = attribute(u"target-language"_s);
                }
                readContainer(file);
            } else if (name == u"body" || name == u"group") {
                readContainer(file);
            } else if (v12 && name == u"trans-unit") {
                file.units << readUnit12();
            } else if (!v12 && name == u"unit") {
                file.units << readUnit2();
            } else {
                r.skipCurrentElement();
            }
        }
    }

    // The state is checked before approved, so approved="yes" with state "new" still gives
    // statUntranslated. An empty state gives statProtected when approved and statTranslated
    // otherwise.
    static TSegStatus status12(QStringView state, bool approved)
    {
        if (state == u"new" || state == u"needs-translation")
            return statUntranslated;
        if (approved || state == u"final" || state == u"signed-off")
            return statProtected;
        return statTranslated;
    }

    // Any state other than these, for example "translated" or "reviewed", counts as
    // statTranslated.
    static TSegStatus status2(QStringView state)
    {
        // A segment without a state is in its initial one.
        if (state.isEmpty() || state == u"initial")
            return statUntranslated;
        if (state == u"final")
            return statProtected;
        return statTranslated;
    }

    TXliffUnit readUnit12()
    {
        TXliffUnit unit;
        // The line of the unit's start tag, quoted in the planner's problem messages.
        unit.iLine = r.lineNumber();
        unit.sId = attribute(u"id"_s);
        const bool approved = attribute(u"approved"_s) == u"yes";
        // Stays empty when the unit has no target, so status12 then decides by approved alone.
        QString state;
        while (r.readNextStartElement()) {
            if (ours() && r.name() == u"source") {
                unit.sSource = readInline();
            } else if (ours() && r.name() == u"target") {
                state = attribute(u"state"_s);
                unit.sTarget = readInline();
                unit.bHasTarget = true;
            } else {
                // alt-trans, note, seg-source, context groups and foreign elements.
                r.skipCurrentElement();
            }
        }
        unit.ssStatus = status12(state, approved);
        return unit;
    }

    TXliffUnit readUnit2()
    {
        TXliffUnit unit;
        unit.iLine = r.lineNumber();
        unit.sId = attribute(u"id"_s);
        // One segment without a target makes the whole unit targetless.
        bool everyTarget = true;
        bool anySegment = false;
        // std::min keeps the smallest TSegStatus value among the unit's segments, starting from
        // statProtected.
        TSegStatus lowest = statProtected;
        while (r.readNextStartElement()) {
            const bool segment = ours() && r.name() == u"segment";
            // Ignorables are read for their text like segments, but they do not take part in the
            // state or in the target check.
            if (!segment && !(ours() && r.name() == u"ignorable")) {
                r.skipCurrentElement(); // notes, originalData, metadata of modules
                continue;
            }
            if (segment) {
                anySegment = true;
                lowest = std::min(lowest, status2(attribute(u"state"_s)));
            }
            QString source, target;
            bool hasTarget = false;
            while (r.readNextStartElement()) {
                if (ours() && r.name() == u"source") {
                    source = readInline();
                } else if (ours() && r.name() == u"target") {
                    target = readInline();
                    hasTarget = true;
                } else {
                    r.skipCurrentElement();
                }
            }
            // Segments and ignorables are joined in file order, putting a unit that another tool
            // cut apart back together.
            unit.sSource += source;
            // Between segments, an ignorable without a target keeps its source's white space.
            unit.sTarget += hasTarget || segment ? target : source;
            if (segment && !hasTarget)
                everyTarget = false;
        }
        // A unit with no segment, only ignorables or nothing at all, has no target and is
        // untranslated.
        unit.bHasTarget = anySegment && everyTarget;
        unit.ssStatus = anySegment ? lowest : statUntranslated;
        return unit;
    }

    // The text of a source or target up to its end tag: text as it stands, each code standing
    // for markup as a TAB, paired codes' content kept.
    QString readInline()
    {
        QString text;
        // Counts the paired elements (g, mrk, pc) opened inside the text whose content is kept. An
        // end tag at depth 0 belongs to the source or target itself and ends the read.
        int depth = 0;
        while (!r.atEnd()) {
            switch (r.readNext()) {
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::EntityReference:
                text += r.text();
                break;
            case QXmlStreamReader::StartElement:
                // A true answer means startInline has already consumed the whole element. Only an
                // element it leaves open raises the depth, to be matched by its end tag.
                if (!startInline(text))
                    ++depth;
                break;
            case QXmlStreamReader::EndElement:
                if (depth == 0)
                    return text;
                --depth;
                break;
            default:
                break;
            }
        }
        // Reached only when the input ends inside the element; the reader's error then shows in
        // read().
        return text;
    }

    // Handles an inline element: true when it was read whole, false when its content follows
    // as part of the text.
    bool startInline(QString &text)
    {
        const QStringView name = r.name();
        // A foreign inline element is dropped with all of its content, adding neither text nor a
        // TAB.
        if (!ours()) {
            r.skipCurrentElement();
            return true;
        }
        if (v12) {
            if (name == u"x") {
                const QString ctype = attribute(u"ctype"_s);
                const QString prefix = QString::fromUtf16(kCharCtypePrefix);
                // A ctype that begins with kCharCtypePrefix carries the hex code the exporter
                // wrote. Any other x, or a code that decodes to 0, becomes a TAB placeholder
                // instead.
                const char32_t code = ctype.startsWith(prefix)
                                          ? codeFromHex(QStringView(ctype).mid(prefix.size()))
                                          : 0;
                if (code != 0)
                    text += QString::fromUcs4(&code, 1);
                else
                    text += u'\t';
                r.skipCurrentElement();
                return true;
            }
            if (name == u"bx" || name == u"ex" || name == u"ph" || name == u"it" ||
                name == u"bpt" || name == u"ept") {
                text += u'\t';
                r.skipCurrentElement();
                return true;
            }
            return false; // g, mrk: their text is the unit's
        }
        // In 2.x, each ph, sc and ec stands for markup and becomes one TAB. sm and em below are
        // dropped because they carry no text.
        if (name == u"ph" || name == u"sc" || name == u"ec") {
            text += u'\t';
            r.skipCurrentElement();
            return true;
        }
        if (name == u"cp") {
            const char32_t code = codeFromHex(attribute(u"hex"_s));
            // A cp whose hex does not decode to a code other than 0 adds nothing.
            if (code != 0)
                text += QString::fromUcs4(&code, 1);
            r.skipCurrentElement();
            return true;
        }
        if (name == u"sm" || name == u"em") {
            r.skipCurrentElement();
            return true;
        }
        return false; // pc, mrk
    }

    QXmlStreamReader r;
    QString sNamespace;
    bool v12 = true;
};

// Line breaks as XML reading leaves them: a line feed for every CR LF and lone CR.
QString normalisedBreaks(QString text)
{
    // Replacing CR LF first matters: replacing lone CR first would turn each CR LF into two line
    // feeds.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

// The file name at the end of a path, whichever separator the other tool wrote.
QString lastPathPart(const QString &path)
{
    // lastIndexOf gives -1 when there is no separator, so mid(0) keeps the whole path. For
    // example, "C:\site\a.htm" gives "a.htm" and "a.htm" stays "a.htm".
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

} // namespace

bool ReadXliff(const QByteArray &bytes, TXliffFile &file, QString &error)
{
    // Resets the output, so nothing from an earlier read survives a failed one.
    file = TXliffFile();
    return TXliffReader(bytes).read(file, error);
}

TXliffImportPlan PlanXliffImport(TTransDoc &doc, const QByteArray &bytes)
{
    using TRefusal = TXliffImportPlan::TRefusal;
    TXliffImportPlan plan;
    TXliffFile file;
    // The reader's message becomes the plan's message.
    if (!ReadXliff(bytes, file, plan.sMessage)) {
        plan.iRefusal = TRefusal::NotXliff;
        return plan;
    }
    plan.iUnits = int(file.units.size());
    const QString page = lastPathPart(doc.sDocFilename);
    // Only file names are compared, so the same page name in another folder passes, and an empty
    // original is accepted.
    for (const QString &original : file.tsOriginals) {
        if (!original.isEmpty() && lastPathPart(original) != page) {
            plan.iRefusal = TRefusal::OtherPage;
            plan.sMessage = translateFormat(
                u"The XLIFF file was made from another page (%s), not from %s. Nothing was "
                "imported."_s,
                {original, page});
            return plan;
        }
    }

    // The ids are computed from the document as it is now, by the same function the export uses. A
    // file's unit therefore matches only while that unit's source and its occurrence count are
    // unchanged.
    const QStringList ids = XliffUnitIds(doc);
    QHash<QString, int> unitOfId;
    for (int i = 0; i < ids.size(); ++i)
        unitOfId.insert(ids[i], i);
    QSet<QString> seen;
    for (const TXliffUnit &unit : file.units) {
        const QString line = QString::number(unit.iLine);
        // The second and later units with a repeated id are reported; the first one is still
        // checked normally.
        if (seen.contains(unit.sId)) {
            plan.tsProblems << translateFormat(u"Line %s: unit %s appears twice."_s,
                                               {line, unit.sId});
            continue;
        }
        seen.insert(unit.sId);
        const int index = unitOfId.value(unit.sId, -1);
        if (index < 0) {
            plan.tsProblems << translateFormat(u"Line %s: unit %s is not a unit of this page."_s,
                                               {line, unit.sId});
            continue;
        }
        const QString row = QString::number(index + 1);
        const QString source = doc.DisplaySrcText(index);
        // Both sides are normalised because XML reading has already turned the file's CR LF into
        // LF, while the page may still hold CR LF.
        if (normalisedBreaks(source) != normalisedBreaks(unit.sSource)) {
            plan.tsProblems << translateFormat(
                u"Line %s: the source of unit %s differs from row %s of the page."_s,
                {line, unit.sId, row});
            continue;
        }
        // An empty target of a non-empty source is a unit the other tool left untranslated.
        const bool hasTarget = unit.bHasTarget && (!unit.sTarget.isEmpty() || source.isEmpty());
        // A unit without a usable target is neither a change nor a problem, so the status the file
        // gives it is not applied.
        if (!hasTarget)
            continue;
        // Each TAB stands for markup, so the counts must match. For example, source "a\tb\tc" has
        // 2 TABs; a target "x\ty" has 1 and is reported.
        if (unit.sTarget.count(u'\t') != source.count(u'\t')) {
            plan.tsProblems << translateFormat(
                u"Line %s: the target of unit %s (row %s) does not keep the source's %s "
                "placeholders."_s,
                {line, unit.sId, row, QString::number(source.count(u'\t'))});
            continue;
        }
        // Normalising first keeps a CR LF already in the target from turning into CR CR LF. For
        // example, "a\r\nb" becomes "a\nb", and then "a\r\nb" for a CR LF page.
        QString target = normalisedBreaks(unit.sTarget);
        // The page's own line breaks, which XML reading turned into line feeds.
        if (source.contains(u"\r\n"_s))
            target.replace(u"\n"_s, u"\r\n"_s);
        // Only real differences become changes; every change recorded here has bHasTarget set.
        if (target != doc.DisplayTgtText(index) || unit.ssStatus != doc.ReadSegStatus(index))
            plan.changes.append({index, true, target, unit.ssStatus});
    }
    // A single problem refuses the whole file, and clearing the changes leaves the plan listing
    // none.
    if (!plan.tsProblems.isEmpty()) {
        plan.iRefusal = TRefusal::Mismatch;
        plan.sMessage =
            Translate(u"The XLIFF file does not fit this page, so nothing was imported:"_s);
        plan.changes.clear();
    }
    return plan;
}

int ApplyXliffImport(TTransDoc &doc, const TXliffImportPlan &plan)
{
    // A refused plan changes nothing and reports 0.
    if (plan.iRefusal != TXliffImportPlan::TRefusal::None)
        return 0;
    for (const TXliffImportPlan::TChange &change : plan.changes) {
        if (change.bHasTarget)
            doc.EditTgtText(change.iUnit, change.sTarget);
        doc.WriteSegStatus(change.iUnit, change.ssStatus);
    }
    // Counts every change in the plan, since each one was written above.
    return int(plan.changes.size());
}

QString XliffRefusalText(const TXliffImportPlan &plan, int maxProblems)
{
    QString text = plan.sMessage;
    // For example, with 12 problems and maxProblems 10, ten lines are listed and then "... and 2
    // more."
    const qsizetype shown = std::min<qsizetype>(plan.tsProblems.size(), maxProblems);
    for (qsizetype i = 0; i < shown; ++i)
        text += u'\n' + plan.tsProblems[i];
    if (plan.tsProblems.size() > shown) {
        text += u'\n' + translateFormat(u"... and %s more."_s,
                                        {QString::number(plan.tsProblems.size() - shown)});
    }
    return text;
}

} // namespace tl
