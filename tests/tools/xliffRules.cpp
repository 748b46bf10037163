/*
 * Checks XLIFF 1.2 and 2.1 bytes against the core element and attribute rules without a schema,
 * and offers xmllint as a second opinion. Each public check makes a TRules for its version's
 * namespace, parses with namespace processing, and walks down from the root: 1.2 through file,
 * header, body, groups and trans-units with inline12, and 2.1 through file, group21, unit21 and
 * inline21. Every helper appends to the one breaches list, so a run collects all broken rules
 * instead of stopping at the first; only a parse failure or a wrong root ends a check early. Sets
 * of ids travel by reference, which makes unit ids unique within each file.
 */
#include "xliffRules.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

namespace tltest {

namespace {

using namespace Qt::StringLiterals;

// Compared exactly against each element's namespaceURI; XLIFF 2.1 shares the 2.0 namespace, so the
// 2.1 check uses ns2 and tells the versions apart by the version attribute.
const QString ns12 = u"urn:oasis:names:tc:xliff:document:1.2"_s;
const QString ns2 = u"urn:oasis:names:tc:xliff:document:2.0"_s;

// Only element children, in document order; text, comments and processing instructions are left
// out.
QList<QDomElement> childElements(const QDomElement &e)
{
    QList<QDomElement> list;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        list << c;
    return list;
}

// Text that is only whitespace does not count, so indentation between elements passes.
bool hasText(const QDomElement &e)
{
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isText() && !n.toText().data().trimmed().isEmpty())
            return true;
    }
    return false;
}

// Holds the namespace of the version being checked and collects every broken rule as one readable
// line each.
class TRules
{
public:
    explicit TRules(QString ns) : sNs(std::move(ns)) {}

    QStringList breaches;

    void breach(const QDomElement &e, const QString &what)
    {
        breaches << u"line %1: <%2> %3"_s.arg(e.lineNumber()).arg(e.localName(), what);
    }

    // Namespace processing is on so that localName and namespaceURI are filled in for the later
    // checks; on failure the parser's line and message become the one breach and the caller stops.
    bool load(const QByteArray &bytes, QDomDocument &doc)
    {
        QString error;
        int line = 0;
        if (!doc.setContent(bytes, true, &error, &line)) {
            breaches << u"not well-formed (line %1): %2"_s.arg(line).arg(error);
            return false;
        }
        return true;
    }

    // Every element in our namespace, and nothing else.
    bool ours(const QDomElement &e)
    {
        if (e.namespaceURI() == sNs)
            return true;
        breach(e, u"is not in the XLIFF namespace"_s);
        return false;
    }

    // Reports each missing name separately, so an element lacking two attributes gives two lines.
    void required(const QDomElement &e, const QStringList &names)
    {
        for (const QString &n : names) {
            if (!e.hasAttribute(n))
                breach(e, u"lacks the required attribute "_s + n);
        }
    }

    // Attributes without a namespace that the element may carry.
    void allowedAttributes(const QDomElement &e, const QStringList &names)
    {
        const QDomNamedNodeMap attrs = e.attributes();
        for (int i = 0; i < attrs.count(); ++i) {
            const QDomAttr a = attrs.item(i).toAttr();
            if (a.namespaceURI().isEmpty() && !names.contains(a.name()))
                breach(e, u"may not carry the attribute "_s + a.name());
        }
    }

    // An absent attribute passes. With privateValues an x- prefix is accepted as well, so
    // ctype="x-bold" passes where ctype="bold" does not.
    void oneOf(const QDomElement &e, const QString &attribute, const QStringList &values,
               bool privateValues = false)
    {
        if (!e.hasAttribute(attribute))
            return;
        const QString v = e.attribute(attribute);
        if (!values.contains(v) && !(privateValues && v.startsWith(u"x-")))
            breach(e, u"has %1=\"%2\", not one of %3"_s.arg(attribute, v, values.join(u'|')));
    }

    // Children of the names given, in that order, each at most `max` times (-1: any).
    void sequence(const QDomElement &e, const QList<std::pair<QString, int>> &allowed,
                  const QStringList &requiredNames)
    {
        int at = 0;
        QHash<QString, int> seen;
        for (const QDomElement &c : childElements(e)) {
            if (!ours(c))
                continue;
            int found = -1;
            for (int k = at; k < allowed.size(); ++k) {
                if (allowed[k].first == c.localName()) {
                    found = k;
                    break;
                }
            }
            if (found < 0) {
                breach(c, u"may not stand here in <%1>"_s.arg(e.localName()));
                continue;
            }
            at = found;
            // A limit of -1 turns off the count check; the count is kept per name across the whole
            // element.
            if (++seen[c.localName()] > allowed[found].second && allowed[found].second >= 0)
                breach(c, u"stands too often in <%1>"_s.arg(e.localName()));
        }
        for (const QString &n : requiredNames) {
            if (!seen.contains(n))
                breach(e, u"lacks the required child <%1>"_s.arg(n));
        }
    }

    void noTextIn(const QDomElement &e)
    {
        if (hasText(e))
            breach(e, u"holds text where only elements may stand"_s);
    }

    QString sNs;
};

// --- 1.2 ------------------------------------------------------------------------------------

void inline12(TRules &rules, const QDomElement &e)
{
    for (const QDomElement &c : childElements(e)) {
        if (!rules.ours(c))
            continue;
        const QString n = c.localName();
        if (n == u"x" || n == u"bx" || n == u"ex") {
            rules.required(c, {u"id"_s});
            if (c.hasChildNodes())
                rules.breach(c, u"must be empty"_s);
            rules.allowedAttributes(
                c, {u"id"_s, u"rid"_s, u"ctype"_s, u"clone"_s, u"xid"_s, u"equiv-text"_s});
            rules.oneOf(c, u"ctype"_s, {u"image"_s, u"pb"_s, u"lb"_s}, true);
        } else if (n == u"g" || n == u"mrk") {
            // g needs an id, mrk needs an mtype instead.
            rules.required(c, n == u"g" ? QStringList{u"id"_s} : QStringList{u"mtype"_s});
            inline12(rules, c);
        } else if (n == u"ph" || n == u"bpt" || n == u"ept" || n == u"it") {
            rules.required(c, {u"id"_s});
        } else {
            rules.breach(c, u"is no inline element of 1.2"_s);
        }
    }
}

// ids spans every trans-unit of one file's body, groups included, so a repeated id is reported at
// each repetition after the first.
void transUnit12(TRules &rules, const QDomElement &u, QSet<QString> &ids)
{
    rules.required(u, {u"id"_s});
    if (ids.contains(u.attribute(u"id"_s)))
        rules.breach(u, u"repeats the id "_s + u.attribute(u"id"_s));
    ids.insert(u.attribute(u"id"_s));
    // Attributes outside this list break the rule; namespaced ones are left to allowedAttributes'
    // own exemption.
    rules.allowedAttributes(u, {u"id"_s,          u"approved"_s,  u"translate"_s,  u"reformat"_s,
                                u"resname"_s,     u"extradata"_s, u"help-id"_s,    u"menu"_s,
                                u"menu-option"_s, u"menu-name"_s, u"coord"_s,      u"font"_s,
                                u"css-style"_s,   u"style"_s,     u"exstyle"_s,    u"extype"_s,
                                u"restype"_s,     u"datatype"_s,  u"phase-name"_s, u"size-unit"_s,
                                u"maxwidth"_s,    u"minwidth"_s,  u"maxheight"_s,  u"minheight"_s,
                                u"maxbytes"_s,    u"minbytes"_s,  u"charclass"_s});
    rules.oneOf(u, u"approved"_s, {u"yes"_s, u"no"_s});
    rules.oneOf(u, u"translate"_s, {u"yes"_s, u"no"_s});
    rules.noTextIn(u);
    // The note, context and alt-trans elements may mix in any order after the target.
    rules.sequence(u,
                   {{u"source"_s, 1},
                    {u"seg-source"_s, 1},
                    {u"target"_s, 1},
                    {u"context-group"_s, -1},
                    {u"count-group"_s, -1},
                    {u"prop-group"_s, -1},
                    {u"note"_s, -1},
                    {u"alt-trans"_s, -1}},
                   {u"source"_s});
    // firstChildElement here ignores namespaces, so a foreign element ahead of source is reported
    // here as well as by ours.
    if (u.firstChildElement().localName() != u"source")
        rules.breach(u, u"does not begin with <source>"_s);
    QStringList sourceIds;
    // Inline content is checked in both source and target; only the target's state is checked
    // against the fixed list, with x- values allowed.
    for (const QDomElement &c : childElements(u)) {
        if (c.localName() == u"source" || c.localName() == u"target")
            inline12(rules, c);
        if (c.localName() == u"target") {
            rules.oneOf(c, u"state"_s,
                        {u"final"_s, u"needs-adaptation"_s, u"needs-l10n"_s,
                         u"needs-review-adaptation"_s, u"needs-review-l10n"_s,
                         u"needs-review-translation"_s, u"needs-translation"_s, u"new"_s,
                         u"signed-off"_s, u"translated"_s},
                        true);
        }
    }
}

// --- 2.1 ------------------------------------------------------------------------------------

// The ids of the placeholders in a source or target, checked on the way.
QStringList inline21(TRules &rules, const QDomElement &e)
{
    QStringList ids;
    for (const QDomElement &c : childElements(e)) {
        if (!rules.ours(c))
            continue;
        const QString n = c.localName();
        if (n == u"ph" || n == u"sc" || n == u"ec") {
            // An ec that refers to its sc through startRef needs no id of its own.
            if (n != u"ec" || !c.hasAttribute(u"startRef"_s))
                rules.required(c, {u"id"_s});
            if (c.hasChildNodes())
                rules.breach(c, u"must be empty"_s);
            rules.oneOf(c, u"canDelete"_s, {u"yes"_s, u"no"_s});
            rules.oneOf(c, u"canCopy"_s, {u"yes"_s, u"no"_s});
            rules.oneOf(c, u"canReorder"_s, {u"yes"_s, u"firstNo"_s, u"no"_s});
            ids << c.attribute(u"id"_s);
        } else if (n == u"cp") {
            rules.required(c, {u"hex"_s});
            if (c.hasChildNodes())
                rules.breach(c, u"must be empty"_s);
        } else if (n == u"pc" || n == u"mrk") {
            rules.required(c, {u"id"_s});
            ids << c.attribute(u"id"_s) << inline21(rules, c);
        } else if (n == u"sm" || n == u"em") {
            rules.required(c, {n == u"sm" ? u"id"_s : u"startRef"_s});
        } else {
            rules.breach(c, u"is no inline element of 2.1"_s);
        }
    }
    return ids;
}

// ids spans the units of one file, while inlineIds spans all segments and ignorables of this one
// unit. anyTarget is only ever set to true, which lets the root check ask for trgLang once any
// target has been seen.
void unit21(TRules &rules, const QDomElement &u, QSet<QString> &ids, bool &anyTarget)
{
    rules.required(u, {u"id"_s});
    if (ids.contains(u.attribute(u"id"_s)))
        rules.breach(u, u"repeats the id "_s + u.attribute(u"id"_s));
    ids.insert(u.attribute(u"id"_s));
    rules.allowedAttributes(u, {u"id"_s, u"name"_s, u"canResegment"_s, u"translate"_s, u"srcDir"_s,
                                u"trgDir"_s, u"type"_s});
    rules.noTextIn(u);
    bool anySegment = false;
    QSet<QString> inlineIds;
    for (const QDomElement &c : childElements(u)) {
        if (!rules.ours(c))
            continue;
        const QString n = c.localName();
        // notes and originalData are allowed in a unit and their content is not checked.
        if (n == u"notes" || n == u"originalData")
            continue;
        if (n != u"segment" && n != u"ignorable") {
            rules.breach(c, u"may not stand in <unit>"_s);
            continue;
        }
        anySegment = anySegment || n == u"segment";
        rules.allowedAttributes(
            c, n == u"segment" ? QStringList{u"id"_s, u"canResegment"_s, u"state"_s, u"subState"_s}
                               : QStringList{u"id"_s});
        // This applies to ignorable too, though allowedAttributes already reports a state there.
        rules.oneOf(c, u"state"_s, {u"initial"_s, u"translated"_s, u"reviewed"_s, u"final"_s});
        if (c.hasAttribute(u"subState"_s) && !c.hasAttribute(u"state"_s))
            rules.breach(c, u"has a subState without a state"_s);
        rules.noTextIn(c);
        // Each segment or ignorable holds one source and at most one target, in that order; a
        // missing source is reported here.
        rules.sequence(c, {{u"source"_s, 1}, {u"target"_s, 1}}, {u"source"_s});
        // With no source, firstChildElement gives a null element with no children, so inline21
        // finds no ids and adds no breach of its own.
        const QDomElement source = c.firstChildElement(u"source"_s);
        const QDomElement target = c.firstChildElement(u"target"_s);
        const QStringList sourceIds = inline21(rules, source);
        // An inline id may occur only once across all sources of the unit, not only within one
        // segment.
        for (const QString &id : sourceIds) {
            if (inlineIds.contains(id))
                rules.breach(source, u"repeats the inline id "_s + id + u" of its unit"_s);
            inlineIds.insert(id);
        }
        if (!target.isNull()) {
            anyTarget = true;
            const QStringList targetIds = inline21(rules, target);
            // Every id in the target must come from the same segment's source; a target ph id="3"
            // beside a source holding only ids 1 and 2 is one breach.
            for (const QString &id : targetIds) {
                if (!sourceIds.contains(id))
                    rules.breach(target, u"has inline id %1, which its source lacks"_s.arg(id));
            }
            // A code the other tool may not delete stays in the target.
            for (const QDomElement &ph : childElements(source)) {
                // Only direct children of the source are looked at, so a code nested in pc or mrk
                // is not checked here.
                if (ph.attribute(u"canDelete"_s) == u"no" &&
                    !targetIds.contains(ph.attribute(u"id"_s)))
                    rules.breach(target, u"lost the undeletable code "_s + ph.attribute(u"id"_s));
            }
        } else if (c.hasAttribute(u"state"_s) && c.attribute(u"state"_s) != u"initial") {
            rules.breach(c, u"has a state beyond initial without a target"_s);
        }
    }
    // A unit holding only ignorables, or nothing, breaks this rule.
    if (!anySegment)
        rules.breach(u, u"has no <segment>"_s);
}

// Walks groups to any depth; units counts unit elements at every level. A group needs an id, but
// its id is not added to the id set; notes and skeleton are allowed without further checks.
void group21(TRules &rules, const QDomElement &parent, QSet<QString> &ids, bool &anyTarget,
             int &units)
{
    for (const QDomElement &c : childElements(parent)) {
        if (!rules.ours(c))
            continue;
        if (c.localName() == u"unit") {
            ++units;
            unit21(rules, c, ids, anyTarget);
        } else if (c.localName() == u"group") {
            rules.required(c, {u"id"_s});
            group21(rules, c, ids, anyTarget, units);
        } else if (c.localName() != u"notes" && c.localName() != u"skeleton") {
            rules.breach(c, u"may not stand in <%1>"_s.arg(parent.localName()));
        }
    }
}

} // namespace

QStringList xliff12RuleBreaches(const QByteArray &xliff)
{
    TRules rules(ns12);
    QDomDocument doc;
    if (!rules.load(xliff, doc))
        return rules.breaches;
    const QDomElement root = doc.documentElement();
    if (root.localName() != u"xliff" || !rules.ours(root))
        return rules.breaches << u"the root is no 1.2 <xliff>"_s;
    // Only the exact string "1.2" passes.
    if (root.attribute(u"version"_s) != u"1.2")
        rules.breach(root, u"is not version 1.2"_s);
    rules.noTextIn(root);
    rules.sequence(root, {{u"file"_s, -1}}, {u"file"_s});
    for (const QDomElement &file : childElements(root)) {
        rules.required(file, {u"original"_s, u"source-language"_s, u"datatype"_s});
        rules.oneOf(file, u"datatype"_s,
                    {u"asp"_s,
                     u"c"_s,
                     u"cdf"_s,
                     u"cfm"_s,
                     u"cpp"_s,
                     u"csharp"_s,
                     u"cstring"_s,
                     u"csv"_s,
                     u"database"_s,
                     u"documentfooter"_s,
                     u"documentheader"_s,
                     u"filedialog"_s,
                     u"form"_s,
                     u"html"_s,
                     u"htmlbody"_s,
                     u"ini"_s,
                     u"interleaf"_s,
                     u"javaclass"_s,
                     u"javapropertyresourcebundle"_s,
                     u"javalistresourcebundle"_s,
                     u"javascript"_s,
                     u"jscript"_s,
                     u"layout"_s,
                     u"lisp"_s,
                     u"margin"_s,
                     u"menufile"_s,
                     u"messagefile"_s,
                     u"mif"_s,
                     u"mimetype"_s,
                     u"mo"_s,
                     u"msglib"_s,
                     u"pagefooter"_s,
                     u"pageheader"_s,
                     u"parameters"_s,
                     u"pascal"_s,
                     u"php"_s,
                     u"plaintext"_s,
                     u"po"_s,
                     u"report"_s,
                     u"resources"_s,
                     u"resx"_s,
                     u"rtf"_s,
                     u"sgml"_s,
                     u"sgmldtd"_s,
                     u"svg"_s,
                     u"vbscript"_s,
                     u"warning"_s,
                     u"winres"_s,
                     u"xhtml"_s,
                     u"xml"_s,
                     u"xmldtd"_s,
                     u"xsl"_s,
                     u"xul"_s},
                    true);
        rules.noTextIn(file);
        // header is optional and comes first; body is required and appears once.
        rules.sequence(file, {{u"header"_s, 1}, {u"body"_s, 1}}, {u"body"_s});
        const QDomElement header = file.firstChildElement(u"header"_s);
        // A missing header is a null element without children, so the loop is skipped; header
        // children are judged by local name only.
        for (const QDomElement &h : childElements(header)) {
            if (h.localName() == u"tool")
                rules.required(h, {u"tool-id"_s, u"tool-name"_s});
            else if (!QStringList{u"skl"_s, u"phase-group"_s, u"glossary"_s, u"reference"_s,
                                  u"count-group"_s, u"note"_s}
                          .contains(h.localName()))
                rules.breach(h, u"may not stand in <header>"_s);
        }
        QSet<QString> ids;
        // Held in a std::function so that the lambda can call itself for nested groups.
        const std::function<void(const QDomElement &)> walk = [&](const QDomElement &parent) {
            rules.noTextIn(parent);
            for (const QDomElement &c : childElements(parent)) {
                if (!rules.ours(c))
                    continue;
                if (c.localName() == u"trans-unit")
                    transUnit12(rules, c, ids);
                else if (c.localName() == u"group")
                    walk(c);
                else if (c.localName() != u"bin-unit")
                    rules.breach(c, u"may not stand in <%1>"_s.arg(parent.localName()));
            }
        };
        walk(file.firstChildElement(u"body"_s));
    }
    return rules.breaches;
}

QStringList xliff21RuleBreaches(const QByteArray &xliff)
{
    TRules rules(ns2);
    QDomDocument doc;
    if (!rules.load(xliff, doc))
        return rules.breaches;
    const QDomElement root = doc.documentElement();
    if (root.localName() != u"xliff" || !rules.ours(root))
        return rules.breaches << u"the root is no 2.x <xliff>"_s;
    // Only "2.1" passes, so a 2.0 file breaks this rule even though it shares the namespace.
    if (root.attribute(u"version"_s) != u"2.1")
        rules.breach(root, u"is not version 2.1"_s);
    rules.required(root, {u"version"_s, u"srcLang"_s});
    rules.allowedAttributes(root, {u"version"_s, u"srcLang"_s, u"trgLang"_s});
    rules.noTextIn(root);
    rules.sequence(root, {{u"file"_s, -1}}, {u"file"_s});
    // File ids must be unique across the document, unit ids only within their file.
    QSet<QString> fileIds;
    bool anyTarget = false;
    for (const QDomElement &file : childElements(root)) {
        rules.required(file, {u"id"_s});
        if (fileIds.contains(file.attribute(u"id"_s)))
            rules.breach(file, u"repeats a file id"_s);
        fileIds.insert(file.attribute(u"id"_s));
        rules.allowedAttributes(file, {u"id"_s, u"original"_s, u"canResegment"_s, u"translate"_s,
                                       u"srcDir"_s, u"trgDir"_s});
        rules.noTextIn(file);
        QSet<QString> ids;
        int units = 0;
        group21(rules, file, ids, anyTarget, units);
        // group21 accepts a file with only notes or skeleton, so this demands at least one unit or
        // group directly in the file.
        bool unitOrGroup = false;
        for (const QDomElement &c : childElements(file))
            unitOrGroup = unitOrGroup || c.localName() == u"unit" || c.localName() == u"group";
        if (!unitOrGroup)
            rules.breach(file, u"holds neither a unit nor a group"_s);
    }
    // Checked after all files, since a target in any file makes trgLang required on the root.
    if (anyTarget && !root.hasAttribute(u"trgLang"_s))
        rules.breach(root, u"lacks trgLang, but targets stand in the file"_s);
    return rules.breaches;
}

// Writes the bytes into a temporary folder that is removed with dir, and runs xmllint --noout on
// it; with no schema given, xmllint judges only the XML itself. Empty means xmllint had nothing to
// say.
QString xmllintComplaints(const QByteArray &xliff)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"file.xlf"_s));
    // A short write counts as a failure, so xmllint never reads a truncated file.
    if (!file.open(QIODevice::WriteOnly) || file.write(xliff) != xliff.size())
        return u"could not write the file for xmllint"_s;
    file.close();
    QProcess lint;
    lint.start(u"xmllint"_s, {u"--noout"_s, file.fileName()});
    // Waits at most 60 seconds; this also returns false when xmllint could not be started at all,
    // for example when it is not installed.
    if (!lint.waitForFinished(60000))
        return u"xmllint did not run"_s;
    const QString said = QString::fromUtf8(lint.readAllStandardError());
    // A crash or a non-zero exit always yields some text, even when xmllint wrote nothing to its
    // error output.
    if (lint.exitStatus() != QProcess::NormalExit || lint.exitCode() != 0)
        return said.isEmpty() ? u"xmllint failed"_s : said;
    return said;
}

} // namespace tltest
