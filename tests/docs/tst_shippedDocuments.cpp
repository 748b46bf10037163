// The documents shipped beside Transloom: the example pages must open as a translator opens them,
// in the character set they declare, with the pictures and pages they refer to; the help pages
// must hold together (well-formed, titled, relative links and pictures that resolve inside help/,
// anchors that exist, every topic reachable from the contents page).

#include "googletest.h"

#include "buildinfo.h"
#include "clsTransDoc.h"
#include "clsWebText.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The source tree's path comes from the TL_SOURCE_DIR macro, so these checks read the files kept
// in the sources.
QString sourceDir()
{
    return QString::fromUtf8(TL_SOURCE_DIR);
}
QString examplesDir()
{
    return sourceDir() + u"/examples"_s;
}
QString helpDir()
{
    return sourceDir() + u"/help"_s;
}

// A gtest parameter name from a file name: letters and digits, the rest as underscores.
std::string testName(const QString &fileName)
{
    // Non-ASCII letters become underscores too. For example, "unicode utf8.htm" becomes
    // "unicode_utf8_htm".
    std::string name;
    for (const QChar c : fileName)
        name += (c.isLetterOrNumber() && c.unicode() < 128) ? char(c.unicode()) : '_';
    return name;
}

// A reference as a page writes it, split into the file part (percent-decoded) and the fragment.
struct TReference
{
    QString sFile;
    QString sFragment;
    bool bRelative = true;
};

// A reference is relative when it has no scheme and does not start with '/'. For example,
// "a%20b.htm#top" gives file "a b.htm" and fragment "top". A bare "#top" gives an empty file,
// which means the page itself.
TReference splitReference(const QString &ref)
{
    TReference r;
    const QUrl url(ref);
    r.bRelative = url.scheme().isEmpty() && !ref.startsWith(u'/');
    r.sFile = url.path(QUrl::FullyDecoded);
    r.sFragment = url.fragment(QUrl::FullyDecoded);
    return r;
}

// ----------------------------------------------------------------------------------------------
// Example pages

struct TExamplePage
{
    // The file name inside examples/.
    const char *sFile;
    const char *sCharset;     // charset id the page's declaration names
    const char *sDecodedText; // a text with letters outside ASCII, as one of the page's units reads
};

// Lets gtest print a row as its file name.
void PrintTo(const TExamplePage &page, std::ostream *os)
{
    *os << page.sFile;
}

// The three pages seeded into the recent list at the first start, and the page the run script
// converts. Every .htm file of examples/ must be listed here.
const TExamplePage examplePages[] = {
    {"example1.htm", "cp1252",
     "Our café also offers a gluten-free scone; please ask at the counter."},
    {"example2.htm", "8859_1", "1½ teaspoons"},
    {"unicode utf8.htm", "utf_8", "Καλημέρα"},
    {"koi8-r-example.htm", "koi8_r", "Мастерская перевода"},
};

// Opens a page the way the editor does, but silently: a faulty page fails instead of asking.
class ExamplePage : public ::testing::TestWithParam<TExamplePage>
{
protected:
    // bSilent is set before loading. LoadFromFile's result is stored rather than asserted, so each
    // test judges its own part. A missing file or a throw stops the test here.
    void SetUp() override
    {
        doc.bSilent = true;
        path = examplesDir() + u'/' + QString::fromUtf8(GetParam().sFile);
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        ASSERT_NO_THROW(bLoaded = doc.LoadFromFile(path));
    }

    // Read as Latin-1, every byte becomes one character, so the ASCII markup can be searched
    // whatever the page's charset.
    QString pageText() const { return QString::fromLatin1(tltest::readFile(path)); }

    tl::TTransDoc doc;
    QString path;
    bool bLoaded = false;
};

TEST_P(ExamplePage, OpensAsAWebPageWithTranslationUnits)
{
    EXPECT_TRUE(bLoaded);
    EXPECT_EQ(doc.dtDocType, tl::dtHtml);
    EXPECT_GT(doc.SegCount(), 0);
    EXPECT_GT(doc.iSrcWordCount, 0);
}

TEST_P(ExamplePage, DeclaresTheIntendedCharset)
{
    // webText() may be null, so it is asserted before it is used.
    ASSERT_NE(doc.webText(), nullptr);
    EXPECT_TRUE(doc.webText()->bHasLanguageId) << "the page carries no encoding declaration";
    EXPECT_EQ(doc.webText()->sSourceEncoding, QString::fromUtf8(GetParam().sCharset));
}

TEST_P(ExamplePage, ShowsItsLettersDecoded)
{
    const QString expected = QString::fromUtf8(GetParam().sDecodedText);
    QStringList sources;
    // One unit must read the row's text exactly, and no unit may hold a replacement character.
    for (int i = 0; i < doc.SegCount(); ++i)
        sources << doc.DisplaySrcText(i);
    EXPECT_TRUE(sources.contains(expected)) << "no unit reads " << expected.toStdString();
    for (const QString &s : sources)
        EXPECT_FALSE(s.contains(QChar::ReplacementCharacter)) << s.toStdString();
}

TEST_P(ExamplePage, PicturesAndLocalLinksExist)
{
    // Only double-quoted src and href values are matched, in any letter case.
    static const QRegularExpression attr(uR"re((?i)\b(src|href)\s*=\s*"([^"]*)")re"_s);
    const QString text = pageText();
    const QDir dir = QFileInfo(path).dir();
    for (auto it = attr.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const TReference ref = splitReference(m.captured(2));
        if (!ref.bRelative)
            continue; // web and mail addresses
        // An empty file part points back to the page itself.
        const QString target = ref.sFile.isEmpty() ? path : dir.filePath(ref.sFile);
        EXPECT_TRUE(QFileInfo(target).isFile()) << m.captured(0).toStdString();
        if (!ref.sFragment.isEmpty()) {
            // The anchor is looked for as plain text, either name="…" or id="…".
            const QString anchor = QString::fromLatin1(tltest::readFile(target));
            EXPECT_TRUE(anchor.contains(u"name=\""_s + ref.sFragment + u'"') ||
                        anchor.contains(u"id=\""_s + ref.sFragment + u'"'))
                << m.captured(0).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExamplePage, ::testing::ValuesIn(examplePages),
                         [](const ::testing::TestParamInfo<TExamplePage> &row) {
                             return testName(QString::fromUtf8(row.param.sFile));
                         });

// This checks one direction only: each .htm in the folder must have a row. A listed row whose file
// is missing fails in SetUp.
TEST(ExamplePages, EveryPageOfTheFolderIsChecked)
{
    QStringList listed;
    for (const TExamplePage &page : examplePages)
        listed << QString::fromUtf8(page.sFile);
    const QStringList present = QDir(examplesDir()).entryList({u"*.htm"_s}, QDir::Files);
    for (const QString &name : present)
        EXPECT_TRUE(listed.contains(name)) << name.toStdString() << " has no row above";
}

// Between them the pages offer a translator every kind of text the page scanner extracts.
TEST(ExamplePages, ShowEveryKindOfTranslatableText)
{
    QSet<QString> kinds;
    // Only the first three pages count here; the KOI8-R page is left out.
    for (const char *file : {"example1.htm", "example2.htm", "unicode utf8.htm"}) {
        tl::TTransDoc doc;
        doc.bSilent = true;
        ASSERT_NO_THROW(doc.LoadFromFile(examplesDir() + u'/' + QString::fromUtf8(file)));
        for (int i = 0; i < doc.SegCount(); ++i)
            kinds.insert(doc.unit(i)->sInfo);
    }
    for (const QString &kind :
         {u"text"_s, u"img"_s, u"title"_s, u"keywords"_s, u"description"_s, u"table"_s, u"th"_s,
          u"td"_s, u"option"_s, u"optgroup"_s, u"submit"_s, u"reset"_s, u"button"_s})
        EXPECT_TRUE(kinds.contains(kind))
            << "no example offers a unit of the kind " << kind.toStdString();
}

TEST(ExamplePages, ShowTheMarkupATranslatorMeets)
{
    // The pages are joined as Latin-1 text so their markup can be searched byte for byte.
    QString all;
    for (const char *file : {"example1.htm", "example2.htm", "unicode utf8.htm"})
        all +=
            QString::fromLatin1(tltest::readFile(examplesDir() + u'/' + QString::fromUtf8(file)));
    for (const QString &markup : {u"&eacute;"_s, u"&nbsp;"_s, u"&copy;"_s, u"&#8364;"_s, u"<pre>"_s,
                                  u"<form"_s, u"<code>"_s, u"<em>"_s, u"<b>"_s, u"type=\"text\""_s,
                                  u"<meta name=\"keywords\""_s, u"<meta name=\"description\""_s})
        EXPECT_TRUE(all.contains(markup)) << markup.toStdString();
}

// A picture must start with the 8-byte PNG signature and appear in some page exactly as
// src="images/<name>".
TEST(ExamplePages, EveryPictureIsAPngThatAPageShows)
{
    QString all;
    for (const QString &name : QDir(examplesDir()).entryList({u"*.htm"_s}, QDir::Files))
        all += QString::fromLatin1(tltest::readFile(examplesDir() + u'/' + name));
    const QStringList pictures = QDir(examplesDir() + u"/images"_s).entryList(QDir::Files);
    EXPECT_FALSE(pictures.isEmpty());
    for (const QString &name : pictures) {
        EXPECT_TRUE(
            tltest::readFile(examplesDir() + u"/images/"_s + name).startsWith("\x89PNG\r\n\x1a\n"))
            << name.toStdString();
        EXPECT_TRUE(all.contains(u"src=\"images/"_s + name + u'"'))
            << name.toStdString() << " is not shown by any example page";
    }
}

// ----------------------------------------------------------------------------------------------
// Help pages

// What a help page links to and declares, read as the well-formed markup the pages are kept in.
struct THelpPage
{
    QString sError;
    QString sTitle;
    QStringList tsReferences; // href and src values
    QStringList tsStyleSheets;
    QSet<QString> ids;
    bool bHasScript = false;
};

// Walks start elements only. An attribute beginning with "on", or a script element, marks the page
// as scripted. Ids are collected, stylesheets come from link rel="stylesheet", and each href or
// src is gathered from any element. The title keeps its text with child elements included,
// trimmed. A parse error stores its line and message; whatever was read before it stays.
THelpPage readHelpPage(const QString &path)
{
    THelpPage page;
    QXmlStreamReader xml(tltest::readFile(path));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        for (const QXmlStreamAttribute &a : attrs) {
            if (a.name().startsWith(u"on"))
                page.bHasScript = true;
            if (a.name() == u"id")
                page.ids.insert(a.value().toString());
        }
        if (xml.name() == u"script")
            page.bHasScript = true;
        if (xml.name() == u"link" && attrs.value(u"rel"_s) == u"stylesheet")
            page.tsStyleSheets << attrs.value(u"href"_s).toString();
        for (const QString &name : {u"href"_s, u"src"_s})
            if (attrs.hasAttribute(name))
                page.tsReferences << attrs.value(name).toString();
        if (xml.name() == u"title")
            page.sTitle = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    if (xml.hasError())
        page.sError = u"line %1: %2"_s.arg(xml.lineNumber()).arg(xml.errorString());
    return page;
}

// The pages are sorted by name so tests come in the same order every run.
std::vector<QString> helpPages()
{
    std::vector<QString> pages;
    for (const QString &name : QDir(helpDir()).entryList({u"*.htm"_s}, QDir::Files, QDir::Name))
        pages.push_back(name);
    return pages;
}

// The contents page is the product name in lower case plus ".htm".
QString entryPage()
{
    return QString::fromLatin1(tl::buildinfo::sProductName).toLower() + u".htm"_s;
}

class HelpPage : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override { page = readHelpPage(helpDir() + u'/' + GetParam()); }
    THelpPage page;
};

TEST_P(HelpPage, IsWellFormedWithATitle)
{
    EXPECT_TRUE(page.sError.isEmpty()) << page.sError.toStdString();
    EXPECT_FALSE(page.sTitle.isEmpty());
}

TEST_P(HelpPage, UsesTheSharedStyleSheetAndNoScripts)
{
    // Each page must link exactly one stylesheet, help.css.
    EXPECT_EQ(page.tsStyleSheets, QStringList{u"help.css"_s});
    EXPECT_FALSE(page.bHasScript);
}

TEST_P(HelpPage, RelativeLinksAndPicturesResolveInsideHelp)
{
    // Each target's folder must equal help/ itself once links are resolved. A file in a subfolder
    // fails just as one outside does.
    const QString root = QDir(helpDir()).canonicalPath();
    for (const QString &reference : page.tsReferences) {
        const TReference ref = splitReference(reference);
        if (!ref.bRelative) {
            ADD_FAILURE() << reference.toStdString() << " is not a relative link";
            continue;
        }
        // An empty file part means the page itself.
        const QString target =
            ref.sFile.isEmpty() ? helpDir() + u'/' + GetParam() : helpDir() + u'/' + ref.sFile;
        const QFileInfo info(target);
        if (!info.isFile()) {
            ADD_FAILURE() << reference.toStdString() << ": no such file";
            continue;
        }
        EXPECT_EQ(info.canonicalPath(), root) << reference.toStdString() << " leaves help/";
        // Anchors are checked only in .htm targets, using the ids readHelpPage collected.
        if (!ref.sFragment.isEmpty() && info.suffix() == u"htm") {
            EXPECT_TRUE(readHelpPage(target).ids.contains(ref.sFragment))
                << reference.toStdString() << ": no such anchor";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Help, HelpPage, ::testing::ValuesIn(helpPages()),
                         [](const ::testing::TestParamInfo<QString> &row) {
                             return testName(row.param);
                         });

TEST(HelpPages, EntryAndWelcomePagesExist)
{
    EXPECT_TRUE(QFileInfo(helpDir() + u'/' + entryPage()).isFile()) << entryPage().toStdString();
    EXPECT_TRUE(QFileInfo(helpDir() + u"/welcome.htm"_s).isFile());
}

TEST(HelpPages, EveryTopicIsListedOnTheContentsPage)
{
    // Only the file part of each link counts, so links to a topic's anchors also list the topic.
    const THelpPage contents = readHelpPage(helpDir() + u'/' + entryPage());
    QSet<QString> linked;
    for (const QString &reference : contents.tsReferences)
        linked.insert(splitReference(reference).sFile);
    for (const QString &name : helpPages()) {
        // The welcome page belongs to the live view, not to the help.
        if (name == entryPage() || name == u"welcome.htm")
            continue;
        EXPECT_TRUE(linked.contains(name)) << name.toStdString() << " is not in the contents";
    }
}

// ----------------------------------------------------------------------------------------------
// The copies beside the program (this test program is built with the same rule as Transloom)

TEST(ShippedBesideTheProgram, FoldersMatchTheSources)
{
    // The copies sit beside the executable, in Examples and help.
    const QString exeDir = QCoreApplication::applicationDirPath();
    const struct
    {
        QString sSource;
        QString sCopy;
    } folders[] = {{examplesDir(), exeDir + u"/Examples"_s}, {helpDir(), exeDir + u"/help"_s}};
    for (const auto &folder : folders) {
        QStringList sourceFiles;
        // Files in subfolders are included, by path relative to their folder. Both lists are
        // sorted, then compared as lists and file by file, byte for byte.
        for (QDirIterator it(folder.sSource, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            sourceFiles << QDir(folder.sSource).relativeFilePath(it.next());
        QStringList copiedFiles;
        for (QDirIterator it(folder.sCopy, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            copiedFiles << QDir(folder.sCopy).relativeFilePath(it.next());
        sourceFiles.sort();
        copiedFiles.sort();
        EXPECT_EQ(copiedFiles, sourceFiles) << folder.sCopy.toStdString();
        for (const QString &name : sourceFiles)
            EXPECT_EQ(tltest::readFile(folder.sCopy + u'/' + name),
                      tltest::readFile(folder.sSource + u'/' + name))
                << name.toStdString();
    }
}

} // namespace
