// The translation memory's apply and update passes over documents, and pretranslation.

#include "aidsTestUtil.h"
#include "clsGlossary.h"
#include "clsMemoryPass.h"
#include "clsTransDoc.h"
#include "glossaryReference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tl;
using namespace Qt::StringLiterals;
using aidstest::readFile;
using aidstest::writeFile;

namespace {

// Checks TMemoryPass's Apply and Update over TTransDoc documents loaded from small CSV files, and
// PretranslateFile over HTML and CSV files. Each test writes a memory file into the scratch folder
// and builds a pass over the fixture's tGlossary store. It then hooks the pass's callbacks
// (onStart, onProgress, onUnitChanged, isCancelled) to record what the pass reports, and compares
// result counts, unit targets and statuses with fixed expectations. Warnings reach the fixture's
// log only in tests that set store.vWarnings to it. A parameterised suite repeats Update and Apply
// over memories that cannot be read, and one test compares Apply on a corpus page with
// aidstest::referenceTranslate.
class memoryPass : public aidstest::TAidsTest
{
protected:
    // A CSV document: rows whose target equals the source are untranslated, others translated.
    void openCsv(const QByteArray &rows)
    {
        // The encoding is set before loading, and the rows are written with the UTF-8 byte-order
        // mark in front.
        doc.sDefaultEncoding = u"utf_8"_s;
        doc.LoadFromFile(writeFile(path(u"doc.csv"_s), "\xEF\xBB\xBF" + rows));
    }
    QList<TSegStatus> statuses() const
    {
        // Collects ReadSegStatus for every unit in document order, so a whole document is checked
        // against one list.
        QList<TSegStatus> list;
        for (int i = 0; i < doc.SegCount(); ++i)
            list.append(doc.ReadSegStatus(i));
        return list;
    }
    QStringList targets() { return aidstest::targetsOf(doc); }

    TTransDoc doc;
    tGlossary store;
};

TEST_F(memoryPass, ApplyFillsUntranslatedUnitsAndMarksThemSafe)
{
    // Hello,Hallo already differs, so it loads as translated and is skipped. The other three rows
    // are the units the pass visits, which is why onStart receives 3.
    openCsv("Welcome!,Welcome!\r\nHello,Hallo\r\nThe web site,The web site\r\nNothing,Nothing\r\n");
    const QString memory =
        writeFile(path(u"memory.csv"_s), "Welcome,Willkommen\r\nweb site,Website\r\n"
                                         "Hello,Servus\r\n");
    store.vWarnings = &log;
    TMemoryPass pass(store);
    int total = -1;
    QList<int> progress, changedUnits;
    pass.onStart = [&](int n) { total = n; };
    // Each progress call is packed as visited*10+changed, so 11 means one unit visited and one
    // changed. The expected 11, 22, 32 show Welcome! and The web site changing, and Nothing
    // matching no entry.
    pass.onProgress = [&](int visited, int changed) { progress.append(visited * 10 + changed); };
    // Units are reported by their index in the document, so the changed ones are 0 and 2, not
    // their positions among the visited units.
    pass.onUnitChanged = [&](int unit) { changedUnits.append(unit); };

    const TPassResult result = pass.Apply(doc, memory, u',');
    EXPECT_TRUE(result.bOk);
    EXPECT_FALSE(result.bCancelled);
    EXPECT_EQ(result.iChanged, 2);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(progress, (QList<int>{11, 22, 32}));
    EXPECT_EQ(changedUnits, (QList<int>{0, 2}));
    // Memory entries replace matching parts of a text: Welcome inside Welcome! gives Willkommen!.
    // The Hello entry never reaches the translated row.
    EXPECT_EQ(targets(),
              (QStringList{u"Willkommen!"_s, u"Hallo"_s, u"The Website"_s, u"Nothing"_s}));
    EXPECT_EQ(statuses(),
              (QList<TSegStatus>{statProtected, statTranslated, statProtected, statUntranslated}));
    EXPECT_EQ(store.Count(), 0) << "the store holds entries only during a pass";
    EXPECT_TRUE(log.tsTexts.isEmpty());
}

TEST_F(memoryPass, CaptionsNameTheMemoryFile)
{
    EXPECT_EQ(TMemoryPass::Caption(TPassMode::Apply, u"/x/memory.csv"_s),
              u"<<Applying Translation Memory...>> (memory.csv)"_s);
    EXPECT_EQ(TMemoryPass::Caption(TPassMode::Update, u"/x/m.csv"_s),
              u"<<Updating Translation Memory...>> (m.csv)"_s);
}

TEST_F(memoryPass, UpdateStoresTrimmedPairsAndALaterApplyUsesThem)
{
    // Row 2 has equal texts and so loads as untranslated; it is set to translated so that Update
    // visits it. Row 4's source is only dots.
    openCsv("Welcome!,Willkommen!\r\nSame,Same\r\n\"(Yes)\",\"(Ja)\"\r\n...,Oui\r\n");
    doc.WriteSegStatus(1, statTranslated);
    const QString memory = writeFile(path(u"memory.csv"_s), "");
    TMemoryPass pass(store);
    const TPassResult result = pass.Update(doc, memory, u',');
    EXPECT_TRUE(result.bOk);
    EXPECT_EQ(result.iChanged, 2);
    // All four units become protected, though only two pairs are stored: Same equals its source,
    // and the dots of row 4 leave no term.
    EXPECT_EQ(statuses(), QList<TSegStatus>(4, statProtected));
    // Marks around the terms are left out, so Welcome! and (Yes) are stored as Welcome and Yes.
    // Every field is quoted, and a byte-order mark comes first.
    EXPECT_EQ(readFile(memory), "\xEF\xBB\xBF\"Welcome\",\"Willkommen\"\r\n\"Yes\",\"Ja\"\r\n");
    // The backup holds the memory as it was before saving, here the empty file.
    EXPECT_EQ(readFile(memory + u".bak"_s), "");

    TTransDoc later;
    later.sDefaultEncoding = u"utf_8"_s;
    later.LoadFromFile(writeFile(path(u"later.csv"_s), "Welcome!,Welcome!\r\n"));
    // Welcome inside Welcome! is replaced, so the mark outside the stored term stays in the new
    // document.
    EXPECT_EQ(pass.Apply(later, memory, u',').iChanged, 1);
    EXPECT_EQ(later.DisplayTgtText(0), u"Willkommen!"_s);
}

TEST_F(memoryPass, UpdateOfUnitsEqualToTheirSourcesAddsNothingButConfirmsThem)
{
    openCsv("One,Two\r\nThree,Four\r\n");
    doc.WriteTgtText(0, u"One"_s);
    doc.WriteTgtText(1, u"Three"_s);
    // The memory starts as a,b, so the expected file shows it is rewritten in quoted form even
    // when no pair is added.
    const QString memory = writeFile(path(u"memory.csv"_s), "a,b\r\n");
    TMemoryPass pass(store);
    EXPECT_EQ(pass.Update(doc, memory, u',').iChanged, 0);
    EXPECT_EQ(statuses(), QList<TSegStatus>(2, statProtected));
    EXPECT_EQ(readFile(memory), "\xEF\xBB\xBF\"a\",\"b\"\r\n");
}

struct TUnreadableRow
{
    const char *name;
    const char *content; // nullptr: no such file; "/": a folder
};

class memoryUnreadable : public memoryPass, public ::testing::WithParamInterface<TUnreadableRow>
{
protected:
    QString makeMemory()
    {
        const QString memory = path(u"memory.csv"_s);
        if (!GetParam().content)
            return memory;
        if (qstrcmp(GetParam().content, "/") == 0)
            QDir(dir.path()).mkdir(u"memory.csv"_s);
        else
            writeFile(memory, GetParam().content);
        return memory;
    }
};

// The pass may not start from an empty memory and save it: a second pass would then replace
// the backup too, and the memory would be lost.
TEST_P(memoryUnreadable, UpdateChangesNothing)
{
    openCsv("Hello,Hallo\r\n");
    const QString memory = makeMemory();
    const QByteArray before = readFile(memory);
    store.vWarnings = &log;
    TMemoryPass pass(store);
    // Each run must fail and change nothing. The .bak check below would catch a first run that
    // saved.
    for (int run = 0; run < 2; ++run) {
        const TPassResult result = pass.Update(doc, memory, u',');
        EXPECT_FALSE(result.bOk);
        EXPECT_EQ(result.iChanged, 0);
    }
    EXPECT_EQ(readFile(memory), before);
    EXPECT_FALSE(QFile::exists(memory + u".bak"_s));
    // The unit keeps its translated status instead of becoming protected, since nothing reached
    // the memory.
    EXPECT_EQ(statuses(), QList<TSegStatus>{statTranslated});
    // Four warnings arrive over the two runs; the second is the pass's own message, naming the
    // file by its short name.
    ASSERT_EQ(log.tsTexts.size(), 4);
    EXPECT_EQ(log.tsTexts[1], u"<<The translation memory memory.csv could not be read, so it "
                              "was not updated.\nThe file has been left as it is.>>"_s);
}

TEST_P(memoryUnreadable, ApplyChangesNothing)
{
    // Hello,Hello loads as untranslated, so Apply would change it if any entry were read.
    openCsv("Hello,Hello\r\n");
    const QString memory = makeMemory();
    TMemoryPass pass(store);
    const TPassResult result = pass.Apply(doc, memory, u',');
    EXPECT_FALSE(result.bOk);
    EXPECT_EQ(targets(), QStringList{u"Hello"_s});
    EXPECT_EQ(statuses(), QList<TSegStatus>{statUntranslated});
}

// The last row fails because its second line uses a semicolon while the pass reads with a comma.
const TUnreadableRow unreadableRows[] = {
    {"missing", nullptr},
    {"folder", "/"},
    {"line_without_separator", "Hello,Hallo\r\nWorld;Welt\r\n"},
};

INSTANTIATE_TEST_SUITE_P(memory, memoryUnreadable, ::testing::ValuesIn(unreadableRows),
                         aidstest::TRowName());

TEST_F(memoryPass, UpdateThatCannotSaveLeavesTheUnitsTranslated)
{
    openCsv("Hello,Hallo\r\nWorld,Welt\r\n");
    const QString memory = writeFile(path(u"memory.csv"_s), "a,b\r\n");
    // With the write bits removed, the save fails after the units were already marked.
    aidstest::dropWriteBits(memory);
    store.vWarnings = &log;
    TMemoryPass pass(store);
    QList<int> redrawn;
    pass.onUnitChanged = [&](int unit) { redrawn.append(unit); };
    const TPassResult result = pass.Update(doc, memory, u',');
    EXPECT_FALSE(result.bOk);
    EXPECT_EQ(statuses(), QList<TSegStatus>(2, statTranslated));
    // Each unit is reported twice: once when marked protected, and again when put back to
    // translated after the failed save, which matches the final statuses.
    EXPECT_EQ(redrawn, (QList<int>{0, 1, 0, 1}));
    EXPECT_EQ(readFile(memory), "a,b\r\n");
    EXPECT_EQ(log.tsTexts, QStringList{u"<<Could not save glossary - disk full or protected?>>"_s});
}

TEST_F(memoryPass, CancelledUpdateSavesThePairsCollectedSoFar)
{
    openCsv("One,Eins\r\nTwo,Zwei\r\nThree,Drei\r\n");
    const QString memory = writeFile(path(u"memory.csv"_s), "");
    TMemoryPass pass(store);
    int visits = 0;
    // isCancelled returns true only on its second call.
    pass.isCancelled = [&] { return ++visits == 2; };
    const TPassResult result = pass.Update(doc, memory, u',');
    EXPECT_TRUE(result.bCancelled);
    // The two units handled before the pass stopped are protected and their pairs saved; Three
    // keeps its translated status.
    EXPECT_EQ(result.iChanged, 2);
    EXPECT_EQ(statuses(), (QList<TSegStatus>{statProtected, statProtected, statTranslated}));
    EXPECT_EQ(readFile(memory), "\xEF\xBB\xBF\"One\",\"Eins\"\r\n\"Two\",\"Zwei\"\r\n");
}

TEST_F(memoryPass, CancelledApplyStopsAtTheNextUnit)
{
    openCsv("a,a\r\nb,b\r\nc,c\r\n");
    const QString memory = writeFile(path(u"memory.csv"_s), "a,A\r\nb,B\r\nc,C\r\n");
    TMemoryPass pass(store);
    // Although every check cancels, unit 0 is still changed, so the pass stops at the unit after
    // it.
    pass.isCancelled = [] { return true; };
    const TPassResult result = pass.Apply(doc, memory, u',');
    EXPECT_TRUE(result.bCancelled);
    EXPECT_EQ(targets(), (QStringList{u"A"_s, u"b"_s, u"c"_s}));
}

TEST_F(memoryPass, ApplyOverAnEmptyDocumentChangesNothing)
{
    const QString memory = writeFile(path(u"memory.csv"_s), "a,A\r\n");
    TMemoryPass pass(store);
    int total = -1;
    pass.onStart = [&](int n) { total = n; };
    const TPassResult result = pass.Apply(doc, memory, u',');
    EXPECT_TRUE(result.bOk);
    EXPECT_EQ(result.iChanged, 0);
    // A document with no units still calls onStart, with 0, and counts as a successful pass.
    EXPECT_EQ(total, 0);
}

// A real page with a real memory of aligned sentences: every unit the pass fills is exactly
// what the plain rule makes of its text, and markup characters of the memory are saved as text.
TEST_F(memoryPass, ApplyOnACorpusPageEqualsThePlainRule)
{
    const QString corpus = tltest::corpusDir();
    // As the other corpus tests, this one runs where the shared corpus is (CI, the main
    // checkout, or TL_CORPUS).
    if (corpus.isEmpty())
        GTEST_SKIP() << "no shared corpus here; set TL_CORPUS";
    const QString page = path(u"page.html"_s);
    QFile::copy(corpus + u"/pages/en/debian-reference-en__ch03.en.html"_s, page);
    // The copy takes the corpus file's permissions; owner read and write let the test save over it
    // at the end.
    QFile::setPermissions(page, QFile::ReadOwner | QFile::WriteOwner);
    doc.sDefaultEncoding = u"8859_1"_s;
    doc.LoadFromFile(page);
    ASSERT_GT(doc.SegCount(), 100);

    // The corpus memory plus entries for texts of this page, some with markup characters.
    tGlossary memory;
    ASSERT_TRUE(memory.LoadFromFile(corpus + u"/csv/03_debian-reference_en-fr.csv"_s, u','));
    // Every seventh unit gets an entry made from the first two words of its source. Its target
    // holds <, > and &, so the way they are saved can be checked.
    for (int i = 0; i < doc.SegCount(); i += 7)
        memory.AddQuiet(doc.DisplaySrcText(i).section(u' ', 0, 1),
                        u"<fr> & "_s + QString::number(i));
    const QString memoryFile = path(u"memory.csv"_s);
    // The memory is saved and reread so that the reference works from the entries exactly as the
    // pass will read them from the file.
    ASSERT_TRUE(memory.SaveToFile(memoryFile));
    tGlossary reread;
    ASSERT_TRUE(reread.LoadFromFile(memoryFile, u','));
    ASSERT_GT(reread.Count(), 50);
    QList<aidstest::TEntry> entries;
    for (int f = 0; f < reread.Count(); ++f)
        entries.append({reread.GlossaryGetSrc(f), reread.GlossaryGetTgt(f)});

    QStringList before;
    for (int i = 0; i < doc.SegCount(); ++i)
        before.append(doc.DisplayTgtText(i));
    TMemoryPass pass(store);
    const TPassResult result = pass.Apply(doc, memoryFile, u',');
    ASSERT_TRUE(result.bOk);
    EXPECT_GT(result.iChanged, 10);
    int changed = 0;
    for (int i = 0; i < doc.SegCount(); ++i) {
        // The plain rule is applied to each unit's text from before the pass. A unit counts as
        // changed only if that gives a different text, and only such units must become protected.
        const QString expected = aidstest::referenceTranslate(entries, before[i]);
        EXPECT_EQ(doc.DisplayTgtText(i), expected) << "unit " << i;
        changed += expected != before[i] ? 1 : 0;
        EXPECT_EQ(doc.ReadSegStatus(i), expected != before[i] ? statProtected : statUntranslated);
    }
    EXPECT_EQ(changed, result.iChanged);

    ASSERT_TRUE(doc.SaveToFile(page, u"utf_8"_s, false)) << doc.LastError().toStdString();
    const QByteArray saved = readFile(page);
    EXPECT_TRUE(saved.contains("&lt;fr&gt; &amp; ")) << "stored as text, not as markup";
    EXPECT_FALSE(saved.contains("<fr>"));
}

TEST_F(memoryPass, PretranslateSavesOnlyDocumentsThatChanged)
{
    const QByteArray page1 = "<html><head><title>Hello</title></head><body><p>Good morning."
                             "</p></body></html>";
    const QByteArray page2 = "<html><head><title>Nothing</title></head><body><p>Else.</p>"
                             "</body></html>";
    const QString one = writeFile(path(u"one.html"_s), page1);
    const QString two = writeFile(path(u"two.html"_s), page2);
    tGlossary memory;
    memory.AddQuiet(u"Good morning"_s, u"Guten Morgen"_s);
    memory.AddQuiet(u"Hello"_s, u"Hallo"_s);

    // The title Hello and the paragraph Good morning are the two units changed; the full stop
    // outside the entry stays.
    const TPretranslateResult r1 = PretranslateFile(one, memory, u"8859_1"_s);
    EXPECT_TRUE(r1.bOk) << r1.sError.toStdString();
    EXPECT_EQ(r1.iChanged, 2);
    EXPECT_TRUE(readFile(one).simplified().contains("<p>Guten Morgen.</p>")); // lines are wrapped
    const TPretranslateResult r2 = PretranslateFile(two, memory, u"8859_1"_s);
    EXPECT_TRUE(r2.bOk);
    EXPECT_EQ(r2.iChanged, 0);
    // A file with no change is not rewritten, so its bytes stay exactly as written.
    EXPECT_EQ(readFile(two), page2);

    const QString csv = writeFile(path(u"doc.csv"_s), "Hello,Hello\r\nGood morning,Moin\r\n");
    const TPretranslateResult r3 = PretranslateFile(csv, memory, u"utf_8"_s);
    EXPECT_TRUE(r3.bOk);
    EXPECT_EQ(r3.iChanged, 1) << "the translated row is left alone";
    // The saved CSV is requoted with a byte-order mark; the already translated Moin row is
    // unchanged.
    EXPECT_EQ(readFile(csv), "\xEF\xBB\xBF\"Hello\",\"Hallo\"\r\n\"Good morning\",\"Moin\"\r\n");

    // A missing file gives bOk false with an error text rather than an exception.
    const TPretranslateResult missing = PretranslateFile(path(u"none.html"_s), memory, u"8859_1"_s);
    EXPECT_FALSE(missing.bOk);
    EXPECT_FALSE(missing.sError.isEmpty());
}

} // namespace
