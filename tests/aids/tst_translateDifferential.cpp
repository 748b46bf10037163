// Translate and Scan against the plain one-entry-at-a-time rule, on thousands of random
// glossaries and texts built to collide: few letters in both cases, terms inside terms, the
// delimiters and the characters beside them, equal terms with other targets, targets that hold
// terms again.

#include "aidsTestUtil.h"
#include "clsGlossary.h"
#include "glossaryReference.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace tl;
using namespace Qt::StringLiterals;
using aidstest::TEntry;

namespace {

class TCaseMaker
{
public:
    explicit TCaseMaker(quint32 seed) : vRandom(seed) {}

    QString word()
    {
        static const QString letters = u"aAbBcCéÉß\u0130i1"_s;
        QString w;
        const int n = 1 + pick(3);
        for (int i = 0; i < n; ++i)
            w += letters[pick(int(letters.size()))];
        return w;
    }

    QString gap()
    {
        static const QString gaps = u" -.,'!\u00A3\u00A9\t\u0001_"_s;
        switch (pick(6)) {
        case 0:
            return QString(); // words run together
        case 1:
            return QString(gaps[pick(int(gaps.size()))]);
        default:
            return u" "_s;
        }
    }

    QString phrase(int maxWords)
    {
        QString p = word();
        const int n = pick(maxWords);
        for (int i = 0; i < n; ++i)
            p += gap() + word();
        return p;
    }

    QList<TEntry> glossary()
    {
        QList<TEntry> entries;
        const int n = 1 + pick(30);
        for (int i = 0; i < n; ++i) {
            QString src = phrase(2);
            // Variants of an earlier term: other case, other target, longer, shorter.
            if (!entries.isEmpty() && pick(3) == 0) {
                src = entries[pick(int(entries.size()))].first;
                if (pick(2))
                    src = pick(2) ? src.toUpper() : src.toLower();
                else if (pick(2))
                    src += gap() + word();
            }
            src.remove(QChar(0x0001));
            QString tgt = pick(5) == 0 ? phrase(2) : word().toUpper() + QString::number(i);
            if (pick(10) == 0)
                tgt.clear();
            entries.append({src, tgt});
        }
        return entries;
    }

    QString text(const QList<TEntry> &entries)
    {
        QString t;
        const int n = pick(12);
        for (int i = 0; i < n; ++i) {
            t += gap();
            t += pick(2) ? entries[pick(int(entries.size()))].first : word();
        }
        return t;
    }

    int pick(int below) { return int(vRandom.bounded(quint32(below))); }

private:
    QRandomGenerator vRandom;
};

// Entries reach the glossary through a file, as the reading does: terms as they are, empty
// ones included, duplicates once.
QList<TEntry> load(tGlossary &g, const QList<TEntry> &entries, const QString &file)
{
    QByteArray csv;
    for (const TEntry &e : entries)
        csv += (u'"' + QString(e.first).replace(u"\""_s, u"\"\""_s) + u"\",\""_s +
                QString(e.second).replace(u"\""_s, u"\"\""_s) + u"\"\r\n"_s)
                   .toUtf8();
    aidstest::writeFile(file, csv);
    EXPECT_TRUE(g.LoadFromFile(file, u','));
    QList<TEntry> loaded;
    for (int f = 0; f < g.Count(); ++f)
        loaded.append({g.GlossaryGetSrc(f), g.GlossaryGetTgt(f)});
    return loaded;
}

// The entry numbers that the plain rule finds, as Scan writes them.
QStringList referenceIndexes(const QList<TEntry> &entries, const QString &text, int max)
{
    QStringList indexes;
    for (int e : aidstest::referenceScan(entries, text, max))
        indexes.append(QString::number(e));
    return indexes;
}

TEST(translateDifferential, EqualsThePlainRuleOnRandomCases)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"g.csv"_s);
    TCaseMaker make(20261213);
    int replaced = 0;
    for (int round = 0; round < 1500; ++round) {
        tGlossary g;
        const QList<TEntry> entries = load(g, make.glossary(), file);
        for (int t = 0; t < 4; ++t) {
            const QString text = make.text(entries);
            const QString expected = aidstest::referenceTranslate(entries, text);
            ASSERT_EQ(g.Translate(text), expected)
                << "round " << round << ", text " << text.toStdString();
            replaced += expected != text ? 1 : 0;
        }
    }
    // The cases must exercise replacing, not only leaving texts alone.
    EXPECT_GT(replaced, 3000);
}

TEST(translateDifferential, ScanEqualsThePlainRuleOnRandomCases)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"g.csv"_s);
    TCaseMaker make(4180);
    int found = 0;
    for (int round = 0; round < 1500; ++round) {
        tGlossary g;
        const QList<TEntry> entries = load(g, make.glossary(), file);
        const QString text = make.text(entries);
        const int max = 1 + make.pick(9);
        g.Scan(text, max);
        const QStringList indexes = referenceIndexes(entries, text, max);
        QStringList targets;
        for (const QString &e : indexes)
            targets.append(entries[e.toInt()].second);
        ASSERT_EQ(g.sMatchIndex, indexes) << "round " << round << ", text " << text.toStdString();
        ASSERT_EQ(g.sMatches, targets);
        found += int(indexes.size());
    }
    EXPECT_GT(found, 3000);
}

// Entries added and deleted one by one keep the index up to date without building it again;
// the results must still equal the plain rule over the entries as they stand.
TEST(translateDifferential, StaysEqualWhileEntriesComeAndGo)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"g.csv"_s);
    TCaseMaker make(1213);
    int checks = 0;
    for (int round = 0; round < 300; ++round) {
        tGlossary g;
        QList<TEntry> entries = load(g, make.glossary(), file);
        g.Prepare();
        for (int step = 0; step < 12; ++step) {
            if (!entries.isEmpty() && make.pick(3) == 0) {
                const int f = make.pick(int(entries.size()));
                ASSERT_TRUE(g.Delete(f));
                entries.removeAt(f);
            } else {
                const TEntry e = make.glossary().front();
                bool added = false;
                if (g.AddQuiet(e.first, e.second, &added) && added)
                    entries.append(
                        {g.GlossaryGetSrc(g.Count() - 1), g.GlossaryGetTgt(g.Count() - 1)});
            }
            if (entries.isEmpty())
                continue;
            const QString text = make.text(entries);
            ASSERT_EQ(g.Translate(text), aidstest::referenceTranslate(entries, text))
                << "round " << round << ", step " << step << ", text " << text.toStdString();
            g.Scan(text, 9);
            ASSERT_EQ(g.sMatchIndex, referenceIndexes(entries, text, 9))
                << "round " << round << ", step " << step;
            ++checks;
        }
    }
    EXPECT_GT(checks, 3000);
}

} // namespace
