// TMX: reading hand-written files, importing into and exporting from a translation memory.

#include "aidsTestUtil.h"
#include "clsGlossary.h"
#include "clsMemoryTmx.h"
#include "libErrors.h"
#include "libTmx.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tl;
using namespace Qt::StringLiterals;
using aidstest::readFile;
using aidstest::writeFile;

namespace {

// TL_AIDS_DATA is a build-time folder path; the name is appended after a slash.
QString dataFile(const QString &name)
{
    return QStringLiteral(TL_AIDS_DATA "/") + name;
}

// The German pairs that the three-language file must yield in order. Inline codes vanish from the
// text, and entities arrive as plain characters.
const QList<TTextPair> germanPairs = {
    {u"Welcome to our web site"_s, u"Willkommen auf unserer Website"_s},
    {u"Click here to continue"_s, u"Klicken Sie hier, um fortzufahren"_s},
    {u"Tom & Jerry say \"café\" – it's 5 < 6"_s, u"Tom & Jerry sagen „Café“ – 5 < 6"_s},
    {u"Line oneline two with emphasis"_s, u"Zeile einsZeile zwei mit Betonung"_s},
    {u"Use <b> for bold & keep it"_s, u"Verwenden Sie <b> für Fett & behalten Sie es"_s},
};

// Answers the language questions and remembers them.
class TChooser : public ITmxLanguageChooser
{
public:
    // Records the offered languages so tests can check whether, and with what, a question was
    // asked.
    QString ChooseSourceLanguage(const QStringList &languages) override
    {
        tsAskedSource = languages;
        return sSource;
    }
    QString ChooseTargetLanguage(const QString &src, const QStringList &languages) override
    {
        sAskedWith = src;
        tsAskedTarget = languages;
        return sTarget;
    }
    // Answers stay empty unless a test sets them; an empty answer is what
    // CancelledQuestionLeavesTheMemoryAlone relies on.
    QString sSource, sTarget, sAskedWith;
    QStringList tsAskedSource, tsAskedTarget;
};

class tmx : public aidstest::TAidsTest
{
protected:
    // Reads a memory file back through the glossary with the given separator and returns its pairs
    // in entry order. A failed load marks the test failed but still returns whatever pairs were
    // read.
    QList<TTextPair> memoryPairs(const QString &file, QChar sep = u',')
    {
        tGlossary g;
        EXPECT_TRUE(g.LoadFromFile(file, sep));
        QList<TTextPair> pairs;
        for (int f = 0; f < g.Count(); ++f)
            pairs.append({g.GlossaryGetSrc(f), g.GlossaryGetTgt(f)});
        return pairs;
    }

    TChooser chooser;
};

TEST_F(tmx, ReadsLanguagesSegmentsInlineCodesAndEntities)
{
    const TTmxContent content = ReadTmx(dataFile(u"three-languages.tmx"_s));
    EXPECT_EQ(content.sSrcLang, u"en-US"_s);
    EXPECT_EQ(content.tsLanguages, (QStringList{u"en-US"_s, u"de-DE"_s, u"fr-FR"_s}));
    // Seven units, but two lack a usable pair for each target, so both German and French give 5
    // pairs. The mixed-case "en-us" and the underscore in "de_de" still match the header's en-US
    // and de-DE.
    ASSERT_EQ(content.vUnits.size(), 7);
    int skipped = -1;
    EXPECT_EQ(TmxPairs(content, u"en-us"_s, u"de_de"_s, &skipped), germanPairs);
    EXPECT_EQ(skipped, 2);
    const QList<TTextPair> french = TmxPairs(content, u"en-US"_s, u"fr-FR"_s, &skipped);
    EXPECT_EQ(skipped, 2);
    ASSERT_EQ(french.size(), 5);
    EXPECT_EQ(french[2].second, u"Tom & Jerry disent «\u00A0café\u00A0» – 5 < 6"_s);
    EXPECT_EQ(french[3], TTextPair(u"See the manual"_s, u"Voir le manuel"_s));
}

TEST_F(tmx, ImportAsksForTheTargetWhenTheFileHoldsSeveral)
{
    chooser.sTarget = u"de-DE"_s;
    TMemoryTmx transfer;
    transfer.vChooser = &chooser;
    transfer.vWarnings = &log;
    const QString memory = path(u"memory.csv"_s);
    // The header names en-US as the source, so only the target is asked. The offer is the two
    // other languages, and the source question is never put.
    const TTmxTransfer result = transfer.Import(dataFile(u"three-languages.tmx"_s), memory, u';');
    EXPECT_TRUE(result.bOk);
    EXPECT_EQ(result.iPairs, 5);
    EXPECT_EQ(result.iSkipped, 2);
    EXPECT_EQ(result.sSrcLang, u"en-US"_s);
    EXPECT_EQ(chooser.sAskedWith, u"en-US"_s);
    EXPECT_EQ(chooser.tsAskedTarget, (QStringList{u"de-DE"_s, u"fr-FR"_s}));
    EXPECT_TRUE(chooser.tsAskedSource.isEmpty());
    EXPECT_EQ(memoryPairs(memory, u';'), germanPairs);
    EXPECT_TRUE(log.tsTexts.isEmpty());
}

// Import, export and read again: the same pairs, so a memory moves between tools unchanged.
TEST_F(tmx, ImportedAndExportedBackEqualInContent)
{
    chooser.sTarget = u"fr-FR"_s;
    TMemoryTmx transfer;
    transfer.vChooser = &chooser;
    const QString memory = path(u"memory.csv"_s);
    ASSERT_TRUE(transfer.Import(dataFile(u"three-languages.tmx"_s), memory, u',').bOk);
    const QString exported = path(u"out.tmx"_s);
    const TTmxTransfer out = transfer.Export(memory, u',', exported, u"en-US"_s, u"fr-FR"_s);
    ASSERT_TRUE(out.bOk);
    EXPECT_EQ(out.iPairs, 5);
    const TTmxContent original = ReadTmx(dataFile(u"three-languages.tmx"_s));
    const TTmxContent back = ReadTmx(exported);
    EXPECT_EQ(back.sSrcLang, u"en-US"_s);
    EXPECT_EQ(back.tsLanguages, (QStringList{u"en-US"_s, u"fr-FR"_s}));
    EXPECT_EQ(TmxPairs(back, u"en-US"_s, u"fr-FR"_s), TmxPairs(original, u"en-US"_s, u"fr-FR"_s));
    const QByteArray xml = readFile(exported);
    EXPECT_TRUE(xml.contains("<tmx version=\"1.4\">"));
    EXPECT_TRUE(xml.contains("creationtool=\"Transloom\""));
    EXPECT_TRUE(xml.contains("<tuv xml:lang=\"fr-FR\">"));
}

// The header does not fix a source, so the source is asked from both languages. After es-ES is
// chosen only en-GB remains, which becomes the target without a question.
TEST_F(tmx, HeaderSayingAllAsksForTheSource)
{
    chooser.sSource = u"es-ES"_s;
    TMemoryTmx transfer;
    transfer.vChooser = &chooser;
    const QString memory = path(u"memory.csv"_s);
    const TTmxTransfer result = transfer.Import(dataFile(u"all-sources.tmx"_s), memory, u',');
    EXPECT_TRUE(result.bOk);
    EXPECT_EQ(chooser.tsAskedSource, (QStringList{u"en-GB"_s, u"es-ES"_s}));
    EXPECT_TRUE(chooser.tsAskedTarget.isEmpty()) << "one language is left: no question";
    EXPECT_EQ(result.sTgtLang, u"en-GB"_s);
    EXPECT_EQ(memoryPairs(memory),
              (QList<TTextPair>{{u"Color"_s, u"Colour"_s}, {u"Archivo"_s, u"File"_s}}));
}

// With no target chosen the import counts as cancelled and is not a success. The memory's bytes
// are left exactly as written.
TEST_F(tmx, CancelledQuestionLeavesTheMemoryAlone)
{
    const QString memory = writeFile(path(u"memory.csv"_s), "a,b\r\n");
    TMemoryTmx transfer;
    transfer.vChooser = &chooser; // answers nothing
    const TTmxTransfer result = transfer.Import(dataFile(u"three-languages.tmx"_s), memory, u',');
    EXPECT_TRUE(result.bCancelled);
    EXPECT_FALSE(result.bOk);
    EXPECT_EQ(readFile(memory), "a,b\r\n");
}

TEST_F(tmx, ImportAddsToAnExistingMemoryAndKeepsABackup)
{
    chooser.sTarget = u"de-DE"_s;
    const QString memory = writeFile(path(u"memory.csv"_s),
                                     "Welcome to our web site,Willkommen auf unserer Website\r\n"
                                     "Old,Alt\r\n");
    TMemoryTmx transfer;
    transfer.vChooser = &chooser;
    const TTmxTransfer result = transfer.Import(dataFile(u"three-languages.tmx"_s), memory, u',');
    EXPECT_TRUE(result.bOk);
    // One of the five German pairs already exists, so 5 - 1 = 4 are added and the memory holds 2 +
    // 4 = 6. The .bak file holds the memory's bytes from before the import.
    EXPECT_EQ(result.iPairs, 4) << "the first pair was there already";
    EXPECT_EQ(memoryPairs(memory).size(), 6);
    EXPECT_EQ(readFile(memory + u".bak"_s),
              "Welcome to our web site,Willkommen auf unserer Website\r\nOld,Alt\r\n");
}

// A memory line without the separator makes the memory unreadable. The import then fails with
// exactly one warning and leaves the file untouched.
TEST_F(tmx, UnreadableMemoryIsNotReplacedByTheImport)
{
    chooser.sTarget = u"de-DE"_s;
    const QString memory = writeFile(path(u"memory.csv"_s), "no separator on this line\r\n");
    TMemoryTmx transfer;
    transfer.vChooser = &chooser;
    transfer.vWarnings = &log;
    EXPECT_FALSE(transfer.Import(dataFile(u"three-languages.tmx"_s), memory, u',').bOk);
    EXPECT_EQ(readFile(memory), "no separator on this line\r\n");
    EXPECT_EQ(log.tsTexts.size(), 1);
}

struct TBrokenRow
{
    const char *name;
    QByteArray content;
};

// Reuses the tmx fixture, with its scratch folder, warning log and chooser, for a table of
// malformed files.
class tmxBroken : public tmx, public ::testing::WithParamInterface<TBrokenRow>
{
};

// Every malformed file must fail with one warning that names the file by its name only, not its
// full path. The existing memory must stay byte for byte.
TEST_P(tmxBroken, IsReportedAndChangesNothing)
{
    const QString file = writeFile(path(u"broken.tmx"_s), GetParam().content);
    const QString memory = writeFile(path(u"memory.csv"_s), "a,b\r\n");
    TMemoryTmx transfer;
    transfer.vChooser = &chooser;
    transfer.vWarnings = &log;
    EXPECT_FALSE(transfer.Import(file, memory, u',').bOk);
    ASSERT_EQ(log.tsTexts.size(), 1);
    EXPECT_TRUE(log.tsTexts[0].startsWith(u"<<The file broken.tmx is not a valid TMX file.>>"_s))
        << log.tsTexts[0].toStdString();
    EXPECT_EQ(readFile(memory), "a,b\r\n");
}

// Covers input that is not XML, XML of another kind, a file that ends mid-segment and tags closed
// in the wrong order.
const TBrokenRow brokenRows[] = {
    {"not_xml", "a,b\r\n"},
    {"other_xml", "<?xml version=\"1.0\"?><xliff/>"},
    {"cut_short", "<tmx version=\"1.4\"><header srclang=\"en\"/><body><tu><tuv xml:lang=\"en\">"
                  "<seg>Hel"},
    {"mismatched_tags", "<tmx version=\"1.4\"><body><tu></body></tmx>"},
};

INSTANTIATE_TEST_SUITE_P(tmx, tmxBroken, ::testing::ValuesIn(brokenRows), aidstest::TRowName());

// No chooser is set: reading fails before any question. The memory file is not created.
TEST_F(tmx, MissingFileIsReported)
{
    TMemoryTmx transfer;
    transfer.vWarnings = &log;
    EXPECT_FALSE(transfer.Import(path(u"none.tmx"_s), path(u"m.csv"_s), u',').bOk);
    EXPECT_EQ(log.tsTexts, QStringList{u"<<Could not read the file none.tmx.>>"_s});
    EXPECT_FALSE(QFile::exists(path(u"m.csv"_s)));
}

// The pair holding U+0001 cannot be carried in the XML, so WriteTmx counts it as skipped. The
// other two must come back identical, with \r\n, \n and a lone \r kept apart and with tab, a
// non-BMP character and markup characters intact.
TEST_F(tmx, LineBreaksTabsAndRareCharactersSurviveTheRoundTrip)
{
    const QList<TTextPair> pairs = {
        {u"one\r\ntwo"_s, u"eins\nzwei\rdrei"_s},
        {u"tab\there"_s, u"\U0001F600 <&> \"'"_s},
        {u"control \u0001 character"_s, u"cannot be carried"_s},
    };
    int skipped = -1;
    WriteTmx(path(u"out.tmx"_s), u"en"_s, u"de"_s, pairs, &skipped);
    EXPECT_EQ(skipped, 1);
    const TTmxContent back = ReadTmx(path(u"out.tmx"_s));
    EXPECT_EQ(TmxPairs(back, u"en"_s, u"de"_s), pairs.mid(0, 2));
}

// Writing into a folder that does not exist throws TError, even with no pairs to write.
TEST_F(tmx, UnwritableTargetThrowsTranslated)
{
    EXPECT_THROW(WriteTmx(path(u"no/such/folder/out.tmx"_s), u"en"_s, u"de"_s, {}), TError);
}

} // namespace
