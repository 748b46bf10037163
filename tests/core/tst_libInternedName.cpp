/*
 * Tests TInternedName, which gives each text a 16-bit number shared by every name of equal text
 * and reads that number back as the text. A table of texts checks that a name returns its text and
 * equals both a name built from a separate copy and the plain string. Single tests check that
 * distinct texts get distinct nonzero numbers, even when they differ only in case or by a trailing
 * space. They also check that default and reassigned names read as expected, and that threads
 * interning the same texts at once agree on every number.
 */
#include "googletest.h"

#include "libInternedName.h"

#include <QSet>

#include <thread>
#include <vector>

namespace {

using tl::TInternedName;

struct NameCase
{
    // Only labels the row; the text under test is `text`.
    const char *name;
    QString text;
};

class InternedNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(InternedNames, GiveBackTheirTextAndOneNumberPerText)
{
    const QString &text = GetParam().text;
    const TInternedName a(text);
    // A copy of the text made apart, so that only its characters can match.
    const TInternedName b(QString(text.constData(), text.size()));
    EXPECT_EQ(a.toString(), text);
    EXPECT_EQ(a.id(), b.id());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, text);
    EXPECT_EQ(a.isEmpty(), text.isEmpty());
    // textOf goes from the bare number back to the text, with no name object in between.
    EXPECT_EQ(TInternedName::textOf(a.id()), text);
    // The implicit conversion to QString must give the same text as toString().
    const QString converted = a;
    EXPECT_EQ(converted, text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InternedNames,
    ::testing::Values(NameCase{"empty", QString()}, NameCase{"label", QStringLiteral("text")},
                      NameCase{"charset", QStringLiteral("utf_8")},
                      NameCase{"upper_case_is_another_text", QStringLiteral("UTF_8")},
                      NameCase{"non_ascii", QStringLiteral("\u00E9t\u00E9 \u4E2D")},
                      NameCase{"long", QString(300, QLatin1Char('x'))}),
    tltest::TRowName());

TEST(InternedNames, DifferentTextsDifferentNumbers)
{
    const QStringList texts = {QStringLiteral("img"), QStringLiteral("Img"),
                               QStringLiteral("img "), QStringLiteral("title"),
                               QStringLiteral("8859_1"), QStringLiteral("cp1251")};
    QSet<quint16> ids;
    for (const QString &text : texts)
        ids.insert(TInternedName(text).id());
    EXPECT_EQ(ids.size(), texts.size());
    // None of these non-empty texts may be handed number 0.
    EXPECT_FALSE(ids.contains(0));
    EXPECT_NE(TInternedName(QStringLiteral("img")), TInternedName(QStringLiteral("Img")));
}

TEST(InternedNames, AssignmentAndDefault)
{
    TInternedName name;
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(name.toString().isEmpty());
    name = QStringLiteral("koi8_r");
    EXPECT_EQ(name.toString(), QStringLiteral("koi8_r"));
    name = QString();
    EXPECT_TRUE(name.isEmpty());
    // A number never handed out reads as no text.
    EXPECT_TRUE(TInternedName::textOf(quint16(TInternedName::count())).isEmpty());
}

TEST(InternedNames, ThreadsAgreeOnTheNumbers)
{
    // Several threads intern the same new texts at once; each text gets one number, and every
    // thread reads it back as its text.
    constexpr int kThreads = 4;
    constexpr int kTexts = 600; // more than one block of the table
    std::vector<std::vector<quint16>> seen(kThreads, std::vector<quint16>(kTexts));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < kTexts; ++i) {
                // Each thread walks the texts in its own order, so the threads race to intern
                // different texts first: for i = 1, thread 0 takes k = 7 and thread 1 takes k =
                // 20. Since 7 and 600 share no factor, each thread still visits every k exactly
                // once.
                const int k = (i * 7 + t * 13) % kTexts;
                const QString text = QStringLiteral("thread-text-") + QString::number(k);
                seen[size_t(t)][size_t(k)] = TInternedName::idOf(text);
                // A number that reads back as another text is recorded as 0, which the checks
                // below reject.
                if (TInternedName::textOf(seen[size_t(t)][size_t(k)]) != text)
                    seen[size_t(t)][size_t(k)] = 0;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QSet<quint16> distinct;
    for (int k = 0; k < kTexts; ++k) {
        EXPECT_NE(seen[0][size_t(k)], 0) << k;
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(seen[size_t(t)][size_t(k)], seen[0][size_t(k)]) << k;
        distinct.insert(seen[0][size_t(k)]);
    }
    // Together with the per-text checks, 600 distinct numbers mean no two texts share one.
    EXPECT_EQ(distinct.size(), kTexts);
}

} // namespace
