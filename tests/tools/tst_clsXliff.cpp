// XLIFF out of a document and back: what other translation tools receive, and what Transloom
// takes from them.

#include "googletest.h"

#include "clsTransDoc.h"
#include "clsXliffExport.h"
#include "clsXliffImport.h"
#include "xliffRules.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <functional>

using namespace tl;
using namespace Qt::StringLiterals;

namespace {

using tltest::PrintTo;

// Five units: the title, a sentence around a link (two placeholders), a text with escaped
// markup characters, an attribute value, and the sentence with the link once more.
const QByteArray kPage =
    "<html lang=\"en-GB\">\r\n<head><title>Welcome</title></head>\r\n<body>\r\n"
    "<p>Click <a href=\"x.htm\">here</a> now.</p>\r\n"
    "<p>Tom &amp; Jerry &lt;3</p>\r\n"
    "<img src=\"logo.png\" alt=\"Company logo\">\r\n"
    "<p>Click <a href=\"x.htm\">here</a> now.</p>\r\n"
    "</body>\r\n</html>\r\n";

// The link sentence as the grid shows it: each tag of the link becomes a tab, and the spaces
// beside the tags in kPage are not in the shown text. Units 1 and 4 both read like this, and
// targets written for them carry the same two tabs so that their placeholders match the source's.
const QString kLink = u"Click\there\tnow."_s;

// One row of the grid as the tests compare it: its shown target and its status. The defaulted ==
// lets EXPECT_EQ compare whole lists from states() at once.
struct TUnitState
{
    QString sTarget;
    TSegStatus ssStatus;
    bool operator==(const TUnitState &) const = default;
};

// The file without the indentation between its elements, to be searched and edited as text.
QByteArray flat(QByteArray xliff)
{
    // Each newline is removed together with the spaces that follow it, so "</source>\n
    // </trans-unit>" becomes "</source></trans-unit>". Spaces that do not follow a newline are
    // kept, so text inside elements is left as it was.
    static const QRegularExpression indentation(u"\n *"_s);
    return QString::fromUtf8(xliff).remove(indentation).toUtf8();
}

// Found by gtest through argument-dependent lookup, since it sits in the same namespace as
// TUnitState. It prints the status as its number, so a failed comparison of states() shows each
// row readably.
void PrintTo(const TUnitState &s, std::ostream *os)
{
    *os << s.sTarget.toStdString() << " / " << int(s.ssStatus);
}

// Every test starts from kPage written into the scratch folder and loaded. open replaces doc, so
// any index taken from unitWith is only valid for the document that was current when it was taken.
class Xliff : public tltest::TScratchFolder
{
protected:
    // The parameterised tests call this again in the middle of a test to get an untouched copy of
    // the page.
    void SetUp() override { open(write(u"page.htm"_s, kPage)); }

    void open(const QString &file)
    {
        // A new document on every open, so nothing from an earlier load or edit carries over.
        // bSilent is set before LoadFromFile is called.
        doc = std::make_unique<TTransDoc>();
        doc->bSilent = true;
        doc->LoadFromFile(file);
    }

    // Searches the shown source texts in row order and returns the first match. For kLink this is
    // always unit 1 and never unit 4. When nothing matches, it records a failure that does not
    // stop the test and returns -1.
    int unitWith(const QString &source)
    {
        for (int i = 0; i < doc->SegCount(); ++i) {
            if (doc->DisplaySrcText(i) == source)
                return i;
        }
        ADD_FAILURE() << "no unit " << source.toStdString();
        return -1;
    }

    // Changes only the first unit with that source. The status is written after the text, and the
    // test reads it back as given.
    void translate(const QString &source, const QString &target, TSegStatus status)
    {
        const int i = unitWith(source);
        doc->EditTgtText(i, target);
        doc->WriteSegStatus(i, status);
    }

    // A snapshot of every unit in row order. The tests take one before an import and compare it
    // with one taken after.
    QList<TUnitState> states()
    {
        QList<TUnitState> list;
        for (int i = 0; i < doc->SegCount(); ++i)
            list.append({doc->DisplayTgtText(i), doc->ReadSegStatus(i)});
        return list;
    }

    // Target language "de" unless one is given. An empty QString is passed to check the fallback
    // used when no target language is named.
    QByteArray exported(TXliffVersion version, const QString &target = u"de"_s)
    {
        TXliffExportOptions options;
        options.iVersion = version;
        options.sTargetLanguage = target;
        return XliffFromDocument(*doc, options);
    }

    // The file's plan, applied when nothing refused it.
    TXliffImportPlan import(const QByteArray &xliff)
    {
        // The plan is worked out first without touching the document. The refusal tests check that
        // applying a refused plan leaves states() unchanged.
        const TXliffImportPlan plan = PlanXliffImport(*doc, xliff);
        ApplyXliffImport(*doc, plan);
        return plan;
    }

    // Owned by the fixture and replaced on each open.
    std::unique_ptr<TTransDoc> doc;
};

// Pins down the row indices that the other tests use: 0 is the title, 1 and 4 are the link
// sentence, 2 is the text with its entities decoded, and 3 is the alt attribute.
TEST_F(Xliff, TheTestPageHasTheUnitsItIsMeantToHave)
{
    ASSERT_EQ(doc->SegCount(), 5);
    EXPECT_EQ(doc->DisplaySrcText(0), u"Welcome"_s);
    EXPECT_EQ(doc->DisplaySrcText(1), kLink);
    EXPECT_EQ(doc->DisplaySrcText(2), u"Tom & Jerry <3"_s);
    EXPECT_EQ(doc->DisplaySrcText(3), u"Company logo"_s);
    EXPECT_EQ(doc->DisplaySrcText(4), kLink);
}

// Checks the 1.2 export against xmllint and the 1.2 rule checks. It expects one trans-unit per
// unit, the page's lang attribute as the source language, and the file name without any folder as
// original.
TEST_F(Xliff, Version12IsWellFormedAndKeepsTheRules)
{
    translate(kLink, u"Klicken Sie\thier\tjetzt."_s, statTranslated);
    const QByteArray xliff = exported(TXliffVersion::V12);
    EXPECT_EQ(tltest::xmllintComplaints(xliff), QString());
    EXPECT_EQ(tltest::xliff12RuleBreaches(xliff), QStringList());
    EXPECT_EQ(xliff.count("<trans-unit "), 5);
    EXPECT_TRUE(xliff.contains("source-language=\"en-GB\" target-language=\"de\""));
    EXPECT_TRUE(xliff.contains("original=\"page.htm\""));
    EXPECT_TRUE(xliff.contains("datatype=\"html\""));
    // Placeholders where the link's markup stands; escaped markup characters are text.
    EXPECT_TRUE(xliff.contains("<source>Click<x id=\"1\"/>here<x id=\"2\"/>now.</source>"));
    // The typed tabs come out as the same x ids as in the source, and the Translated status is
    // written as state="translated".
    EXPECT_TRUE(xliff.contains("<target state=\"translated\">Klicken Sie<x id=\"1\"/>hier<x "
                               "id=\"2\"/>jetzt.</target>"));
    // The shown text "Tom & Jerry <3" is escaped again once when written as XML, not twice, so the
    // file holds &amp; and &lt; rather than &amp;amp;.
    EXPECT_TRUE(xliff.contains("<source>Tom &amp; Jerry &lt;3</source>"));
}

// In 2.1, each unit carries exactly one segment, and the placeholders are ph elements marked
// canDelete="no".
TEST_F(Xliff, Version21IsWellFormedAndKeepsTheRules)
{
    translate(kLink, u"Klicken Sie\thier\tjetzt."_s, statProtected);
    const QByteArray xliff = exported(TXliffVersion::V21);
    EXPECT_EQ(tltest::xmllintComplaints(xliff), QString());
    EXPECT_EQ(tltest::xliff21RuleBreaches(xliff), QStringList());
    EXPECT_EQ(xliff.count("<unit "), 5);
    EXPECT_EQ(xliff.count("<segment "), 5);
    EXPECT_TRUE(xliff.contains("srcLang=\"en-GB\" trgLang=\"de\""));
    EXPECT_TRUE(xliff.contains(
        "<source>Click<ph id=\"1\" canDelete=\"no\"/>here<ph id=\"2\" canDelete=\"no\"/>"
        "now.</source>"));
}

TEST_F(Xliff, Version21NamesATargetLanguageWheneverATargetStands)
{
    translate(u"Welcome"_s, u"Willkommen"_s, statTranslated);
    const QByteArray xliff = exported(TXliffVersion::V21, QString());
    EXPECT_TRUE(xliff.contains("trgLang=\"und\""));
    EXPECT_EQ(tltest::xliff21RuleBreaches(xliff), QStringList());
}

TEST_F(Xliff, APageWithoutUnitsStillMakesValidFiles)
{
    // A page whose only element is <br> yields no units at all.
    open(write(u"empty.htm"_s, "<html><body><br></body></html>"));
    ASSERT_EQ(doc->SegCount(), 0);
    EXPECT_EQ(tltest::xliff12RuleBreaches(exported(TXliffVersion::V12)), QStringList());
    EXPECT_EQ(tltest::xliff21RuleBreaches(exported(TXliffVersion::V21)), QStringList());
    // Both versions require a source language: "not known" when the page names none.
    EXPECT_TRUE(exported(TXliffVersion::V12).contains("source-language=\"und\""));
}

// One status case. The s12 and s21 fields are fragments to be found in the flattened export, so
// they are written without indentation.
struct TStateRow
{
    std::string name;
    TSegStatus ssStatus;
    bool bTarget;   // whether the unit's target is written
    QByteArray s12; // what 1.2 writes for the unit
    QByteArray s21; // what 2.1 writes
};

class XliffStates : public Xliff, public ::testing::WithParamInterface<TStateRow>
{
};

// For each version, the test starts from a fresh page and sets unit 3's status, with or without a
// typed target. It exports, checks the fragment, then loads a fresh page again and imports. A unit
// without a target shows its source as its target, which is why "Company logo" is expected then.
TEST_P(XliffStates, StatusesBecomeStatesAndComeBack)
{
    const TStateRow &row = GetParam();
    for (const TXliffVersion version : {TXliffVersion::V12, TXliffVersion::V21}) {
        // Reloading resets the page, so the V21 round does not see what the V12 round typed. The
        // index i stays valid because every reload gives the same five units.
        Xliff::SetUp();
        const int i = unitWith(u"Company logo"_s);
        if (row.bTarget)
            doc->EditTgtText(i, u"Firmenlogo"_s);
        doc->WriteSegStatus(i, row.ssStatus);
        const QByteArray xliff = exported(version);
        const QByteArray expected = version == TXliffVersion::V12 ? row.s12 : row.s21;
        // The export is flattened because the expected fragments span elements that the export
        // indents on separate lines.
        EXPECT_TRUE(flat(xliff).contains(expected)) << expected.toStdString() << "\n"
                                                    << xliff.toStdString();
        // Read back into a fresh copy of the page, the unit gets what it had.
        Xliff::SetUp();
        // The page has just been reloaded with no target, so any target or status seen after this
        // line came from the file.
        const TXliffImportPlan plan = import(xliff);
        ASSERT_EQ(plan.iRefusal, TXliffImportPlan::TRefusal::None) << plan.sMessage.toStdString();
        EXPECT_EQ(doc->ReadSegStatus(i), row.ssStatus);
        EXPECT_EQ(doc->DisplayTgtText(i), row.bTarget ? u"Firmenlogo"_s : u"Company logo"_s);
    }
}

// The mapping, traced per row. Untranslated writes no target, with approved="no" in 1.2 and state
// "initial" in 2.1. A typed target on an untranslated unit gets state="new" in 1.2 but stays
// "initial" in 2.1. Translated writes "translated" in both versions. statProtected writes
// approved="yes" with state="final" in 1.2 and "final" in 2.1.
INSTANTIATE_TEST_SUITE_P(
    Statuses, XliffStates,
    ::testing::Values(
        TStateRow{"Untranslated", statUntranslated, false,
                  "approved=\"no\"><source>Company logo</source></trans-unit>",
                  "<segment state=\"initial\"><source>Company logo</source></segment>"},
        TStateRow{"UntranslatedButChanged", statUntranslated, true,
                  "approved=\"no\"><source>Company logo</source><target "
                  "state=\"new\">Firmenlogo</target>",
                  "<segment state=\"initial\"><source>Company logo</source>"
                  "<target>Firmenlogo</target>"},
        TStateRow{"Translated", statTranslated, true,
                  "approved=\"no\"><source>Company logo</source><target "
                  "state=\"translated\">Firmenlogo</target>",
                  "<segment state=\"translated\"><source>Company logo</source>"
                  "<target>Firmenlogo</target>"},
        TStateRow{"Safe", statProtected, true,
                  "approved=\"yes\"><source>Company logo</source><target "
                  "state=\"final\">Firmenlogo</target>",
                  "<segment state=\"final\"><source>Company logo</source>"
                  "<target>Firmenlogo</target>"}),
    tltest::TRowName());

TEST_F(Xliff, IdsStayWhenThePageIsSavedReopenedAndChangedElsewhere)
{
    // Ids are compared as a set against the list, so any repeated id makes the sizes differ.
    const QStringList before = XliffUnitIds(*doc);
    EXPECT_EQ(QSet<QString>(before.begin(), before.end()).size(), before.size());
    // The same source twice: one id each, told apart by the occurrence.
    EXPECT_NE(before[1], before[4]);

    translate(u"Welcome"_s, u"Willkommen"_s, statTranslated);
    // The page is saved over itself and reopened, twice, and the ids must come out the same each
    // time.
    ASSERT_TRUE(doc->SaveToFile(path(u"page.htm"_s), u"utf_8"_s, false));
    open(path(u"page.htm"_s));
    EXPECT_EQ(XliffUnitIds(*doc), before);
    // Saved once more, and opened again.
    ASSERT_TRUE(doc->SaveToFile(path(u"page.htm"_s), u"utf_8"_s, false));
    open(path(u"page.htm"_s));
    EXPECT_EQ(XliffUnitIds(*doc), before);

    // Someone added a paragraph at the top: the units that were there keep their ids.
    open(write(u"other.htm"_s,
               QByteArray(kPage).replace("<body>\r\n", "<body>\r\n<p>New.</p>\r\n")));
    const QStringList after = XliffUnitIds(*doc);
    ASSERT_EQ(after.size(), 6);
    // "New." is inserted after <body>, and the title sits in <head>, so the new unit is at index
    // 1. With 6 ids, dropping index 1 must leave exactly the 5 from before.
    EXPECT_EQ(after.mid(0, 1) + after.mid(2), before);
}

// The file with the first `from` replaced by `to`, for each change; a failure when `from` is
// not in it.
QByteArray edited(QByteArray xliff, const QList<std::pair<QByteArray, QByteArray>> &changes)
{
    // Changes are applied in order, and each one sees the result of the earlier ones. Only the
    // first occurrence of from is replaced.
    for (const auto &[from, to] : changes) {
        const qsizetype at = xliff.indexOf(from);
        // A failure that does not stop the test: the change is skipped and the rest still run.
        EXPECT_GE(at, 0) << from.toStdString();
        if (at >= 0)
            xliff.replace(at, from.size(), to);
    }
    return xliff;
}

TEST_F(Xliff, TargetsFilledInTheFileComeBackIntoTheGrid12)
{
    // These patterns end in "\n" and so rely on the unflattened export putting a newline after
    // </source>.
    const QByteArray xliff =
        edited(exported(TXliffVersion::V12),
               {{"<source>Welcome</source>\n",
                 "<source>Welcome</source>\n<target state=\"translated\">Willkommen</target>\n"},
                {"<source>Tom &amp; Jerry &lt;3</source>\n",
                 "<source>Tom &amp; Jerry &lt;3</source>\n<target state=\"signed-off\">Tom &amp; "
                 "Jerry &lt;3 &lt;b&gt;</target>\n"}});
    // signed-off is read as statProtected and translated as statTranslated. The escaped
    // "&lt;b&gt;" arrives as the literal text "<b>", not as markup.
    const TXliffImportPlan plan = import(xliff);
    ASSERT_EQ(plan.iRefusal, TXliffImportPlan::TRefusal::None) << plan.sMessage.toStdString();
    // One change per filled target. Units whose target stays absent keep their untranslated state.
    EXPECT_EQ(plan.changes.size(), 2);
    EXPECT_EQ(states(), (QList<TUnitState>{{u"Willkommen"_s, statTranslated},
                                           {kLink, statUntranslated},
                                           {u"Tom & Jerry <3 <b>"_s, statProtected},
                                           {u"Company logo"_s, statUntranslated},
                                           {kLink, statUntranslated}}));
    // Stored as the editor stores typed text: markup characters escaped in the page.
    ASSERT_TRUE(doc->SaveToFile(path(u"page.htm"_s), u"utf_8"_s, false));
    const QByteArray saved = read(path(u"page.htm"_s));
    // The typed "<b>" must not become a tag in the saved page.
    EXPECT_TRUE(saved.contains("Jerry &lt;3 &lt;b&gt;</p>")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("<b>"));
    open(path(u"page.htm"_s));
    // The Protected status read from the file survives saving and reopening the page.
    EXPECT_EQ(doc->ReadSegStatus(2), statProtected);
}

TEST_F(Xliff, TargetsFilledInTheFileComeBackIntoTheGrid21)
{
    // The export is flattened so that the whole segment of unit 1 can be matched as one string.
    // Only its first occurrence is replaced, which leaves unit 4 as exported.
    const QByteArray xliff =
        edited(flat(exported(TXliffVersion::V21)),
               {{"<segment state=\"initial\"><source>Click<ph id=\"1\" canDelete=\"no\"/>here<ph "
                 "id=\"2\" canDelete=\"no\"/>now.</source>",
                 "<segment state=\"final\"><source>Click<ph id=\"1\" canDelete=\"no\"/>here<ph "
                 "id=\"2\" canDelete=\"no\"/>now.</source><target>Klicken Sie<ph id=\"1\" "
                 "canDelete=\"no\"/>hier<ph id=\"2\" canDelete=\"no\"/>jetzt.</target>"}});
    const TXliffImportPlan plan = import(xliff);
    ASSERT_EQ(plan.iRefusal, TXliffImportPlan::TRefusal::None) << plan.sMessage.toStdString();
    // Only the first of the two equal sentences was filled.
    EXPECT_EQ(states()[1], (TUnitState{u"Klicken Sie\thier\tjetzt."_s, statProtected}));
    EXPECT_EQ(states()[4], (TUnitState{kLink, statUntranslated}));
}

struct TRefusalRow
{
    std::string name;
    TXliffVersion iVersion;
    // Turns a good export into the file under test. sSays must appear in XliffRefusalText of the
    // plan.
    std::function<QByteArray(QByteArray)> edit;
    TXliffImportPlan::TRefusal iRefusal;
    QString sSays; // found in the message or the problems
};

class XliffRefusals : public Xliff, public ::testing::WithParamInterface<TRefusalRow>
{
};

TEST_P(XliffRefusals, AFileThatDoesNotFitChangesNothing)
{
    const TRefusalRow &row = GetParam();
    // The document holds a translated title before the import, so a refused import that still
    // changed something would show in states().
    translate(u"Welcome"_s, u"Willkommen"_s, statTranslated);
    // A filled target that would be taken, were the file not refused as a whole.
    const QByteArray good =
        edited(exported(row.iVersion),
               {{"Company logo</source>",
                 row.iVersion == TXliffVersion::V12
                     ? "Company logo</source><target state=\"final\">Firmenlogo</target>"
                     : "Company logo</source><target>Firmenlogo</target>"}});
    const QList<TUnitState> before = states();
    const TXliffImportPlan plan = import(row.edit(good));
    EXPECT_EQ(plan.iRefusal, row.iRefusal);
    // A refused plan carries no changes at all, not even for the units that would fit.
    EXPECT_TRUE(plan.changes.isEmpty());
    const QString text = XliffRefusalText(plan, 100);
    EXPECT_TRUE(text.contains(row.sSays)) << text.toStdString();
    EXPECT_EQ(states(), before);
}

using TRefusal = TXliffImportPlan::TRefusal;

QByteArray replaced(QByteArray xliff, const QByteArray &from, const QByteArray &to)
{
    // Unlike edited, this replaces every occurrence, and it works on its own copy of the bytes.
    return xliff.replace(from, to);
}

INSTANTIATE_TEST_SUITE_P(
    Files, XliffRefusals,
    ::testing::Values(
        TRefusalRow{"MadeFromAnotherPage", TXliffVersion::V12,
                    [](QByteArray x) {
                        // A path with folders and a different file name still counts as another
                        // page, and the message names that file.
                        return replaced(x, "original=\"page.htm\"",
                                        "original=\"C:\\site\\other.htm\"");
                    },
                    TRefusal::OtherPage, u"other.htm"_s},
        TRefusalRow{"MadeFromAnotherPage21", TXliffVersion::V21,
                    [](QByteArray x) {
                        return replaced(x, "original=\"page.htm\"", "original=\"other.htm\"");
                    },
                    TRefusal::OtherPage, u"other.htm"_s},
        TRefusalRow{"SourceChanged", TXliffVersion::V12,
                    [](QByteArray x) {
                        // The row in the message is counted from 1, so the title, which is unit 0,
                        // is "row 1".
                        return replaced(x, "<source>Welcome</source>", "<source>Welcome!</source>");
                    },
                    TRefusal::Mismatch, u"differs from row 1 of the page"_s},
        TRefusalRow{
            "UnknownUnit", TXliffVersion::V21,
            [](QByteArray x) {
                // Every unit id is replaced with the same one that the page does not have, and the
                // message names that id.
                static const QRegularExpression id(u"<unit id=\"[^\"]+\""_s);
                return QString::fromUtf8(x).replace(id, u"<unit id=\"u0000000000-1\""_s).toUtf8();
            },
            TRefusal::Mismatch, u"u0000000000-1 is not a unit of this page"_s},
        TRefusalRow{"UnitTwice", TXliffVersion::V12,
                    [](QByteArray x) {
                        // The length of "</trans-unit>" is 13, so to points just past the first
                        // unit. The copy from from to to is then inserted right after it.
                        const qsizetype from = x.indexOf("<trans-unit ");
                        const qsizetype to = x.indexOf("</trans-unit>") + 13;
                        return x.insert(to, x.mid(from, to - from));
                    },
                    TRefusal::Mismatch, u"appears twice"_s},
        TRefusalRow{"PlaceholderLost", TXliffVersion::V12,
                    [](QByteArray x) {
                        // Both link units get a target that has lost x id 1, so each keeps only
                        // one of the source's two placeholders.
                        return replaced(x, "now.</source>",
                                        "now.</source><target>Klicken Sie hier<x id=\"2\"/>"
                                        "jetzt.</target>");
                    },
                    TRefusal::Mismatch, u"does not keep the source's 2 placeholders"_s},
        TRefusalRow{"NotWellFormed", TXliffVersion::V12,
                    [](QByteArray x) { return replaced(x, "</body>", "</bodx>"); },
                    TRefusal::NotXliff, u"not well-formed (line"_s},
        TRefusalRow{"NotXliff", TXliffVersion::V12,
                    [](QByteArray) { return QByteArray("<?xml version=\"1.0\"?><tmx/>"); },
                    TRefusal::NotXliff, u"not an XLIFF file"_s},
        TRefusalRow{"UnknownVersion", TXliffVersion::V21,
                    [](QByteArray x) { return replaced(x, "version=\"2.1\"", "version=\"3.0\""); },
                    TRefusal::NotXliff, u"3.0"_s},
        TRefusalRow{"NoBytes", TXliffVersion::V12, [](QByteArray) { return QByteArray(); },
                    TRefusal::NotXliff, u"XLIFF"_s}),
    tltest::TRowName());

// Ids for units 0, 1 and 3 are filled into %1 to %3, while units 2 and 4 are left out of the file.
// Elements of the other tool's namespace are passed over, including a trans-unit and a target
// inside them, and so are notes, alt-trans and bin-unit. Units inside a group are still read, and
// original is matched by its file name.
TEST_F(Xliff, AFileOfAnotherToolWithNotesAltTransAndUnknownElementsIsRead12)
{
    const QStringList ids = XliffUnitIds(*doc);
    const QByteArray xliff =
        u"<?xml version='1.0' encoding='UTF-8'?>\n"
        "<xliff version='1.2' xmlns='urn:oasis:names:tc:xliff:document:1.2'\n"
        "       xmlns:o='urn:example:other-tool'>\n"
        " <file original='/home/me/page.htm' source-language='en' target-language='fr'\n"
        "       datatype='html'>\n"
        "  <header><o:settings mode='x'/><note>from the agency</note></header>\n"
        "  <body>\n"
        "   <o:private>ignored <trans-unit id='not-counted'/></o:private>\n"
        "   <group id='g'>\n"
        "    <trans-unit id='%1' approved='yes'>\n"
        "     <source>Welcome</source>\n"
        "     <target state='needs-review-translation'>Bienvenue</target>\n"
        "     <note from='reviewer'>Fine.</note>\n"
        "     <alt-trans match-quality='80'><source>Welcome!</source>"
        "<target>Bienvenue !</target></alt-trans>\n"
        "     <o:extra><target>not this one</target></o:extra>\n"
        "    </trans-unit>\n"
        "    <trans-unit id='%2'>\n"
        "     <source>Click<bpt id='1'>&lt;a&gt;</bpt>here<ept "
        "id='1'>&lt;/a&gt;</ept>now.</source>\n"
        "     <target><g id='x'>Cliquez<bx id='1'/>ici<ex id='1'/></g><mrk mtype='x-o'>"
        "maintenant</mrk>.</target>\n"
        "    </trans-unit>\n"
        "   </group>\n"
        "   <trans-unit id='%3'><source>Company logo</source><target/></trans-unit>\n"
        "   <bin-unit id='b' mime-type='image/png'><bin-source><external-file href='a'/>"
        "</bin-source></bin-unit>\n"
        "  </body>\n"
        " </file>\n"
        "</xliff>\n"_s.arg(ids[0], ids[1], ids[3])
            .toUtf8();
    const TXliffImportPlan plan = import(xliff);
    ASSERT_EQ(plan.iRefusal, TXliffImportPlan::TRefusal::None)
        << XliffRefusalText(plan, 10).toStdString();
    // approved='yes' makes the unit statProtected despite its needs-review state. A target with
    // neither a state nor approval becomes statTranslated. Inline g and mrk are unwrapped, and bx
    // and ex become tabs. An empty target leaves the unit untranslated, showing its source.
    EXPECT_EQ(states(), (QList<TUnitState>{{u"Bienvenue"_s, statProtected},
                                           {u"Cliquez\tici\tmaintenant."_s, statTranslated},
                                           {u"Tom & Jerry <3"_s, statUntranslated},
                                           {u"Company logo"_s, statUntranslated},
                                           {kLink, statUntranslated}}));
}

// A 2.0 file is read as well. Notes and metadata are passed over, and sc and ec with originalData
// count as placeholders.
TEST_F(Xliff, AFileOfAnotherToolThatCutUnitsIntoSegmentsIsRead21)
{
    const QStringList ids = XliffUnitIds(*doc);
    const QByteArray xliff =
        u"<xliff xmlns='urn:oasis:names:tc:xliff:document:2.0' version='2.0' srcLang='en'\n"
        "  trgLang='nl' xmlns:mda='urn:oasis:names:tc:xliff:metadata:2.0'>\n"
        " <file id='f' original='page.htm'>\n"
        "  <notes><note>Whole file</note></notes>\n"
        "  <unit id='%1'>\n"
        "   <mda:metadata><mda:metaGroup><mda:meta type='k'>v</mda:meta></mda:metaGroup>"
        "</mda:metadata>\n"
        "   <notes><note>Title</note></notes>\n"
        "   <segment state='reviewed'><source>Welcome</source><target>Welkom</target>"
        "</segment>\n"
        "  </unit>\n"
        "  <group id='g'><unit id='%2'>\n"
        "   <originalData><data id='d1'>&lt;a href=\"x.htm\"&gt;</data></originalData>\n"
        "   <segment state='translated'><source>Click<sc id='1' dataRef='d1'/>here<ec "
        "startRef='1'/></source>\n"
        "    <target>Klik <sc id='1' dataRef='d1'/>hier<ec startRef='1'/></target></segment>\n"
        "   <segment state='final'><source>now.</source><target><pc id='p'>nu</pc>."
        "<cp hex='000C'/></target></segment>\n"
        "  </unit></group>\n"
        "  <unit id='%3'><segment state='final'><source>Tom &amp; Jerry</source>"
        "<target>Tom &amp; Jerry</target></segment><ignorable><source> </source></ignorable>"
        "<segment state='final'><source>&lt;3</source><target>&lt;3 !</target></segment></unit>\n"
        "  <unit id='%4'><segment><source>Company logo</source></segment></unit>\n"
        " </file>\n"
        "</xliff>\n"_s.arg(ids[0], ids[1], ids[2], ids[3])
            .toUtf8();
    const TXliffImportPlan plan = import(xliff);
    ASSERT_EQ(plan.iRefusal, TXliffImportPlan::TRefusal::None)
        << XliffRefusalText(plan, 10).toStdString();
    // Segments joined again; the lowest state of the unit's segments is the unit's.
    EXPECT_EQ(states().mid(0, 3), (QList<TUnitState>{{u"Welkom"_s, statTranslated},
                                                     {u"Klik \thier\tnu.\f"_s, statTranslated},
                                                     {u"Tom & Jerry <3 !"_s, statProtected}}));
}

TEST_F(Xliff, CharactersXmlCannotCarryAndLineBreaksSurviveBothVersions)
{
    // The literal is split after \x0c because "feed" consists of hex digits and would otherwise be
    // read as part of the escape. The first field holds a line break inside quotes, and the second
    // field is the target.
    open(write(u"breaks.csv"_s, "\"Line one\r\nline two\",\"x\"\r\n\"Form\x0c"
                                "feed\",\"y\"\r\n"));
    ASSERT_EQ(doc->SegCount(), 2);
    EXPECT_EQ(doc->DisplaySrcText(1), u"Form\ffeed"_s);
    doc->EditTgtText(0, u"Zeile eins\r\nZeile zwei"_s);
    doc->EditTgtText(1, u"Seiten\fvorschub"_s);
    for (const TXliffVersion version : {TXliffVersion::V12, TXliffVersion::V21}) {
        const QByteArray xliff = exported(version);
        EXPECT_EQ(tltest::xmllintComplaints(xliff), QString());
        EXPECT_EQ(version == TXliffVersion::V12 ? tltest::xliff12RuleBreaches(xliff)
                                                : tltest::xliff21RuleBreaches(xliff),
                  QStringList());
        // 2.1 has no datatype attribute, so only 1.2 is checked here.
        EXPECT_TRUE(xliff.contains("datatype=\"plaintext\"") || version == TXliffVersion::V21);
        const QList<TUnitState> before = states();
        // Reopening brings back the CSV's own targets, so matching the snapshot afterwards shows
        // that the CR LF and the \f came through the file.
        open(path(u"breaks.csv"_s));
        const TXliffImportPlan plan = import(xliff);
        ASSERT_EQ(plan.iRefusal, TXliffImportPlan::TRefusal::None)
            << XliffRefusalText(plan, 10).toStdString();
        EXPECT_EQ(states(), before);
        // The typed targets are restored, so the 2.1 round exports the same text whatever the 1.2
        // import left behind.
        doc->EditTgtText(0, u"Zeile eins\r\nZeile zwei"_s);
        doc->EditTgtText(1, u"Seiten\fvorschub"_s);
    }
}

TEST_F(Xliff, ACsvDocumentGoesOutAndComesBack)
{
    // A row whose target equals its source is loaded as untranslated, which is why "Yes,Yes" is
    // exported without a target.
    open(write(u"list.csv"_s, "Yes,Yes\r\nNo,Nein\r\n"));
    const QByteArray xliff = exported(TXliffVersion::V12);
    EXPECT_EQ(tltest::xliff12RuleBreaches(xliff), QStringList());
    EXPECT_TRUE(xliff.contains("original=\"list.csv\""));
    // The untranslated row goes without a target; the translated one with its own.
    EXPECT_TRUE(flat(xliff).contains("<source>Yes</source></trans-unit>"));
    EXPECT_TRUE(xliff.contains("<target state=\"translated\">Nein</target>"));
    const TXliffImportPlan plan =
        import(edited(xliff, {{"<source>Yes</source>\n",
                               "<source>Yes</source><target state=\"final\">Ja</target>\n"}}));
    ASSERT_EQ(plan.iRefusal, TXliffImportPlan::TRefusal::None);
    ASSERT_TRUE(doc->SaveToFile(path(u"list.csv"_s), u"utf_8"_s, false));
    // The imported final target reaches the saved CSV.
    EXPECT_TRUE(read(path(u"list.csv"_s)).contains("Ja"));
}

struct TLanguageRow
{
    std::string name;
    QByteArray sPage;
    QString sLanguage;
};

class XliffPageLanguage : public Xliff, public ::testing::WithParamInterface<TLanguageRow>
{
};

TEST_P(XliffPageLanguage, IsTakenFromTheHtmlElementOrTheMetaElement)
{
    open(write(u"lang.htm"_s, GetParam().sPage));
    // The language comes only from the lang or xml:lang of the html element, or from a
    // Content-Language meta element. Attribute names are matched regardless of case and may be
    // unquoted, and "_" is written as "-". lang on other elements and hreflang give nothing.
    EXPECT_EQ(PageLanguage(*doc), GetParam().sLanguage);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, XliffPageLanguage,
    ::testing::Values(
        TLanguageRow{"HtmlLang", "<html lang=\"fr\"><body><p>x</p></body></html>", u"fr"_s},
        TLanguageRow{"XmlLangUnquotedUpperCase",
                     "<HTML XML:LANG=pt_BR dir=ltr><body><p>x</p></body></HTML>", u"pt-BR"_s},
        TLanguageRow{"MetaContentLanguage",
                     "<html><head><meta http-equiv=\"Content-Language\" content=\"de-AT\">"
                     "</head><body><p>x</p></body></html>",
                     u"de-AT"_s},
        TLanguageRow{"None", "<html><body><p lang=\"it\">x</p></body></html>", QString()},
        TLanguageRow{"NotTheLangOfAnotherElement",
                     "<html><head><link hreflang=\"es\"></head><body>x</body></html>", QString()}),
    tltest::TRowName());

// translate-toolkit, which no one here wrote, reads what Transloom writes.
class XliffToolkit : public Xliff
{
protected:
    QString run(const QString &program, const QStringList &args)
    {
        // The check does not stop the test: when the program is missing, start fails and the later
        // checks fail along with it.
        EXPECT_FALSE(QStandardPaths::findExecutable(program).isEmpty())
            << program.toStdString() << " is missing (Debian package translate-toolkit)";
        QProcess p;
        p.start(program, args);
        // Waits up to 120000 ms. Standard error is shown only when the exit code is not 0.
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(XliffToolkit, Xliff2poGivesOneEntryPerUnitAndPocountCountsThem)
{
    translate(u"Welcome"_s, u"Willkommen"_s, statTranslated);
    translate(u"Company logo"_s, u"Firmenlogo"_s, statProtected);
    const QString xlf = write(u"page.xlf"_s, exported(TXliffVersion::V12));
    const QString po = path(u"page.po"_s);
    run(u"xliff2po"_s, {xlf, po});
    const QString entries = QString::fromUtf8(read(po));
    // The header entry has an empty msgid; every unit has one of its own, its id in the
    // location comment.
    static const QRegularExpression msgid(u"^msgid \"(.+)\"$"_s,
                                          QRegularExpression::MultilineOption);
    // The pattern requires at least one character between the quotes, so the header's empty msgid
    // is not counted.
    QStringList sources;
    for (auto it = msgid.globalMatch(entries); it.hasNext();)
        sources << it.next().captured(1);
    EXPECT_EQ(sources.size(), doc->SegCount()) << entries.toStdString();
    EXPECT_TRUE(entries.contains(u"msgstr \"Willkommen\""_s));
    for (const QString &id : XliffUnitIds(*doc))
        EXPECT_TRUE(entries.contains(id)) << id.toStdString();

    const QString counted = run(u"pocount"_s, {u"--csv"_s, xlf});
    // Filename, Translated Messages, Translated Source Words, Translated Target Words,
    // Fuzzy Messages, Fuzzy Source Words, Untranslated Messages, ...
    const QStringList lines = counted.trimmed().split(u'\n');
    // At least a heading line and a data line are expected. The last line is the row for the file.
    ASSERT_GE(lines.size(), 2) << counted.toStdString();
    const QStringList fields = lines.last().split(u',');
    ASSERT_GE(fields.size(), 7) << counted.toStdString();
    // Translated, fuzzy and untranslated messages together must account for every unit once.
    EXPECT_EQ(fields[1].trimmed().toInt() + fields[4].trimmed().toInt() +
                  fields[6].trimmed().toInt(),
              doc->SegCount())
        << counted.toStdString();
    // The safe unit is approved, so final for the toolkit; a translated one waits for review.
    EXPECT_EQ(fields[1].trimmed().toInt(), 1) << counted.toStdString();
    EXPECT_EQ(fields[4].trimmed().toInt(), 1) << counted.toStdString();
}

} // namespace
