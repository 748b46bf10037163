// Checks the embedded interface translations as data: every language section must line up with
// the English one, keep the placeholders, line breaks and ampersands that the program relies
// on, and be valid UTF-8. A broken line would otherwise only show up as a garbled caption or a
// crash in QString::arg at run time, in a language nobody on the team reads.

#include "googletest.h"

#include "libErrors.h"
#include "libResources.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QByteArray kHeaderStart = QByteArrayLiteral("@@@[");

// The resource split into its sections; lines are kept as bytes so that their encoding can be
// checked before anything decodes them.
struct TLocaliseData
{
    QList<QByteArray> tsOrder;                     // section names in resource order
    QHash<QByteArray, QList<QByteArray>> sections; // name -> lines
    bool bLoaded = false;
    QString sLoadError;
};

TLocaliseData parseLocalise(const QByteArray &resource)
{
    TLocaliseData data;
    data.bLoaded = true;
    QList<QByteArray> lines = resource.split('\n');
    // The resource ends with a line break, which leaves one empty piece behind.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    QByteArray current;
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith(kHeaderStart) && line.endsWith(']')) {
            current = line.mid(kHeaderStart.size(), line.size() - kHeaderStart.size() - 1);
            data.tsOrder.append(current);
            data.sections.insert(current, {});
            continue;
        }
        if (current.isEmpty()) {
            data.sLoadError = QStringLiteral("text before the first section header");
            continue;
        }
        data.sections[current].append(line);
    }
    return data;
}

const TLocaliseData &localise()
{
    static const TLocaliseData data = [] {
        try {
            return parseLocalise(tl::LoadResource(QStringLiteral("localise")));
        } catch (const tl::TError &e) {
            TLocaliseData failed;
            failed.sLoadError = e.message();
            return failed;
        }
    }();
    return data;
}

QString decodeStrict(const QByteArray &bytes, bool *ok)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    *ok = !decoder.hasError();
    return text;
}

QString englishLine(qsizetype i)
{
    const QList<QByteArray> &en = localise().sections.value("en");
    return i < en.size() ? QString::fromUtf8(en[i]) : QString();
}

// Placeholders that QString::arg or a printf-style formatter fills: %s, %d and %1 ... %99.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("%(?:[sd]|[1-9][0-9]?)"));
    QStringList found;
    for (const QRegularExpressionMatch &m : re.globalMatch(text))
        found.append(m.captured());
    return found;
}

QStringList printfPlaceholders(const QString &text)
{
    QStringList found = placeholders(text);
    found.removeIf([](const QString &p) { return p != u"%s" && p != u"%d"; });
    return found;
}

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Ampersands that mark a keyboard accelerator: an "&" that is not half of "&&".
int singleAmpersands(const QString &text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (i + 1 < text.size() && text[i + 1] == u'&') {
            ++i;
            continue;
        }
        ++count;
    }
    return count;
}

QString where(const QString &language, qsizetype i)
{
    return QStringLiteral("[%1] line %2 (English: \"%3\")")
        .arg(language)
        .arg(i + 1)
        .arg(englishLine(i));
}

std::string str(const QString &s)
{
    return s.toStdString();
}

TEST(localiseResource, IsEmbeddedAndHasLanguagesAndEnglishFirst)
{
    const TLocaliseData &data = localise();
    ASSERT_TRUE(data.bLoaded) << str(data.sLoadError);
    EXPECT_TRUE(data.sLoadError.isEmpty()) << str(data.sLoadError);
    ASSERT_GE(data.tsOrder.size(), 2);
    EXPECT_EQ(data.tsOrder[0], QByteArrayLiteral("languages"));
    EXPECT_EQ(data.tsOrder[1], QByteArrayLiteral("en"));
    EXPECT_FALSE(data.sections.value("languages").isEmpty());
    EXPECT_FALSE(data.sections.value("en").isEmpty());
}

TEST(localiseResource, LinesEndWithCrLf)
{
    const QByteArray resource = tl::LoadResource(QStringLiteral("localise"));
    ASSERT_TRUE(resource.endsWith("\r\n"));
    qsizetype lf = resource.count('\n');
    qsizetype crlf = resource.count("\r\n");
    EXPECT_EQ(lf, crlf) << "a line ends with a bare LF";
    EXPECT_EQ(resource.count('\r'), crlf) << "a bare CR inside a line";
}

TEST(localiseResource, EverySectionIsAListedLanguage)
{
    const TLocaliseData &data = localise();
    const QList<QByteArray> listed = data.sections.value("languages");
    for (const QByteArray &name : data.tsOrder) {
        if (name == "languages" || name == "en")
            continue;
        EXPECT_TRUE(listed.contains(name))
            << "section @@@[" << name.toStdString() << "] is not in @@@[languages]";
    }
    // Sections follow the order of the language list, which is the order translators expect.
    QList<QByteArray> sectionOrder = data.tsOrder.mid(2);
    QList<QByteArray> listedOrder = listed;
    listedOrder.removeIf([&](const QByteArray &code) { return !sectionOrder.contains(code); });
    EXPECT_EQ(sectionOrder, listedOrder);
    QList<QByteArray> unique = data.tsOrder;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::adjacent_find(unique.begin(), unique.end()), unique.end())
        << "a section occurs twice";
}

TEST(localiseEnglish, NoEmptyOrDuplicateLines)
{
    // Look-ups ignore case, so two lines differing only in case would shadow each other.
    const QList<QByteArray> en = localise().sections.value("en");
    ASSERT_FALSE(en.isEmpty());
    QHash<QString, qsizetype> seen;
    for (qsizetype i = 0; i < en.size(); ++i) {
        const QString text = QString::fromUtf8(en[i]);
        EXPECT_FALSE(text.trimmed().isEmpty()) << "[en] line " << i + 1 << " is empty";
        EXPECT_EQ(text, text.trimmed())
            << "[en] line " << i + 1 << " has outer white space, which look-ups strip: \""
            << str(text) << '"';
        const QString key = text.toLower();
        if (seen.contains(key))
            ADD_FAILURE() << "[en] line " << i + 1 << " repeats line " << seen[key] + 1 << ": \""
                          << str(text) << '"';
        else
            seen.insert(key, i);
    }
}

TEST(localiseEnglish, AtMostOneAcceleratorPerLine)
{
    const QList<QByteArray> en = localise().sections.value("en");
    for (qsizetype i = 0; i < en.size(); ++i)
        EXPECT_LE(singleAmpersands(QString::fromUtf8(en[i])), 1)
            << str(where(QStringLiteral("en"), i));
}

TEST(localiseUtf8, EverySectionIsStrictUtf8)
{
    const TLocaliseData &data = localise();
    for (const QByteArray &name : data.tsOrder) {
        const QList<QByteArray> lines = data.sections.value(name);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            bool ok = false;
            decodeStrict(lines[i], &ok);
            EXPECT_TRUE(ok) << "not valid UTF-8: " << str(where(QString::fromLatin1(name), i));
        }
    }
}

// One row per language that has a section; languages still waiting for their translator have
// none and are shown in English.
std::vector<std::string> translatedLanguages()
{
    std::vector<std::string> codes;
    const TLocaliseData &data = localise();
    for (const QByteArray &code : data.sections.value("languages")) {
        if (data.sections.contains(code) && code != "en")
            codes.push_back(code.toStdString());
    }
    return codes;
}

class localiseTranslation : public ::testing::TestWithParam<std::string>
{
protected:
    QString language() const { return QString::fromStdString(GetParam()); }
    QList<QByteArray> lines() const
    {
        return localise().sections.value(QByteArray::fromStdString(GetParam()));
    }
};

TEST_P(localiseTranslation, HasOneLinePerEnglishLine)
{
    const qsizetype expected = localise().sections.value("en").size();
    const QList<QByteArray> tgt = lines();
    EXPECT_EQ(tgt.size(), expected)
        << "[" << GetParam() << "] has " << tgt.size() << " lines, English has " << expected;
    if (tgt.size() != expected && !tgt.isEmpty()) {
        // Point at the first line that looks shifted, which is where a line went missing.
        const qsizetype n = std::min(tgt.size(), expected);
        for (qsizetype i = 0; i < n; ++i) {
            const QString src = englishLine(i);
            const QString t = QString::fromUtf8(tgt[i]);
            if (placeholders(src) != placeholders(t) || src.count(u"\\r") != t.count(u"\\r")) {
                ADD_FAILURE() << "first mismatch, probably near " << str(where(language(), i));
                break;
            }
        }
    }
}

TEST_P(localiseTranslation, NoEmptyLineWhereEnglishHasText)
{
    const QList<QByteArray> tgt = lines();
    for (qsizetype i = 0; i < tgt.size(); ++i) {
        if (englishLine(i).trimmed().isEmpty())
            continue;
        EXPECT_FALSE(QString::fromUtf8(tgt[i]).trimmed().isEmpty())
            << "empty: " << str(where(language(), i));
    }
}

TEST_P(localiseTranslation, KeepsPlaceholders)
{
    const QList<QByteArray> tgt = lines();
    for (qsizetype i = 0; i < tgt.size(); ++i) {
        const QString src = englishLine(i);
        const QString t = QString::fromUtf8(tgt[i]);
        if (sorted(placeholders(t)) != sorted(placeholders(src))) {
            ADD_FAILURE() << "placeholders differ: " << str(where(language(), i)) << " -> \""
                          << str(t) << '"';
            continue;
        }
        // %s and %d are filled by position, so their order must not change either.
        EXPECT_EQ(printfPlaceholders(t), printfPlaceholders(src))
            << "%s/%d order differs: " << str(where(language(), i)) << " -> \"" << str(t) << '"';
    }
}

TEST_P(localiseTranslation, KeepsLineBreaks)
{
    const QList<QByteArray> tgt = lines();
    for (qsizetype i = 0; i < tgt.size(); ++i) {
        const QString src = englishLine(i);
        const QString t = QString::fromUtf8(tgt[i]);
        EXPECT_EQ(t.count(u"\\r"), src.count(u"\\r"))
            << "number of \\r differs: " << str(where(language(), i)) << " -> \"" << str(t) << '"';
    }
}

TEST_P(localiseTranslation, KeepsAmpersands)
{
    const QList<QByteArray> tgt = lines();
    for (qsizetype i = 0; i < tgt.size(); ++i) {
        const QString src = englishLine(i);
        const QString t = QString::fromUtf8(tgt[i]);
        EXPECT_EQ(t.count(u"&&"), src.count(u"&&"))
            << "number of && differs: " << str(where(language(), i)) << " -> \"" << str(t) << '"';
        EXPECT_LE(singleAmpersands(t), 1)
            << "more than one accelerator: " << str(where(language(), i)) << " -> \"" << str(t)
            << '"';
    }
}

std::string languageName(const ::testing::TestParamInfo<std::string> &info)
{
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(languages, localiseTranslation, ::testing::ValuesIn(translatedLanguages()),
                         languageName);
// Before the first translation arrives there is nothing to instantiate.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(localiseTranslation);

} // namespace
