/*
 * Exercises the charset library's handling of encoding declarations and its whole-file conversion
 * through table-driven and fixture tests. Row tables feed inputs and expected outputs to the
 * attribute helpers, markup-kind detection, the locate and rewrite methods of tCharsets, and
 * line-ending normalisation, and each row is labelled by its name field. The ConvertFile fixture
 * writes source bytes into a scratch folder, calls tCharsets::ConvertFile with source and target
 * ids plus two flags, and compares the returned failure count and the bytes written. Free tests
 * cover the windows-1252 decoder and label helpers, and check that page-level detection agrees
 * with findDeclaration run over the whole page.
 */
#include "googletest.h"

#include "charsetsShared.h"
#include "clsCharsets.h"
#include "libPageEncodings.h"
#include "libErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using tl::tCharsets;

// Test rows print as their names in test listings.
template <typename Row>
requires requires(const Row &r)
{
    // The constraint admits any row type that has a name member, so this one overload serves every
    // case struct here. gtest finds it by argument-dependent lookup because the row types live in
    // this same namespace.
    r.name;
}
void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.name;
}

// ---------------------------------------------------------------------------------------------
// Attribute routines

struct ExtractCase
{
    const char *name;
    // attribute is the name searched for, text the haystack, separator what must follow the name
    // (blanks around it are allowed, as BlanksAroundSeparator shows), and expected the returned
    // value, which is empty when the attribute is absent.
    const char *attribute;
    const char *text;
    const char *separator;
    const char *expected;
};

class ExtractAttribute : public ::testing::TestWithParam<ExtractCase>
{
};

TEST_P(ExtractAttribute, Gives)
{
    const ExtractCase &c = GetParam();
    // The rows show how a value ends. A double-quoted value stops at the closing quote or at '>',
    // and an unquoted one stops at a blank or '>'. Single quotes count as ordinary characters.
    // Every occurrence of the name is concatenated, so RepeatedNameConcatenates turns x and y into
    // xy.
    EXPECT_EQ(tl::ExtractAttributeValue(QLatin1String(c.attribute), QLatin1String(c.text),
                                        QLatin1String(c.separator)),
              QLatin1String(c.expected));
}

// In NameWithoutSeparatorIsSkipped the first match of content lies inside "content-type" and is
// followed by '-', so it is passed over and the later content= supplies the value. NameAtTheEnd
// matches the name as the last characters with nothing after it, so the result is empty.
const ExtractCase kExtractCases[] = {
    {"XmlEncoding", "encoding", "<?xml version=\"1.0\" encoding=\"utf-8\"?", "=", "utf-8"},
    {"CharsetParameter", "charset", "text/html; charset=utf-8", "=", "utf-8"},
    {"BlanksAroundSeparator", "charset", "text/html; charset = shift_jis", "=", "shift_jis"},
    {"NameWithoutSeparatorIsSkipped", "content",
     "meta http-equiv=\"content-type\" content=\"text/html\"", "=", "text/html"},
    {"RepeatedNameConcatenates", "a", "a=\"x\" a=\"y\"", "=", "xy"},
    {"SingleQuotesAreOrdinary", "encoding", "encoding='utf-8' x", "=", "'utf-8'"},
    {"UnquotedEndsAtSpace", "a", "a=b c", "=", "b"},
    {"UnquotedEndsAtAngle", "a", "a=b>c", "=", "b"},
    {"QuotedEndsAtAngle", "a", "a=\"b>c\"", "=", "b"},
    {"ValueRunsToTheEnd", "a", "a=\"bc", "=", "bc"},
    {"Absent", "charset", "text/html", "=", ""},
    {"NameAtTheEnd", "a", "xa", "=", ""},
    {"EmptyName", "", "a=b", "=", ""},
    {"OtherSeparator", "a", "a: bc", ":", "bc"},
};

// The fourth argument is gtest's parameter-name generator, so each row's name becomes part of its
// test name.
INSTANTIATE_TEST_SUITE_P(Declarations, ExtractAttribute, ::testing::ValuesIn(kExtractCases),
                         tltest::TRowName());

struct ReplaceCase
{
    const char *name;
    // tag is the tag text without its opening '<'. attribute is the name to set, matched ignoring
    // case. value is the new value, and expected is the tag after the in-place rewrite.
    const char *tag;
    const char *attribute;
    const char *value;
    const char *expected;
};

class ReplaceAttribute : public ::testing::TestWithParam<ReplaceCase>
{
};

TEST_P(ReplaceAttribute, Gives)
{
    const ReplaceCase &c = GetParam();
    QString tag = QLatin1String(c.tag);
    // ReplaceAttributeValue edits its first argument in place, so the row's literal is copied into
    // a QString first.
    tl::ReplaceAttributeValue(tag, QLatin1String(c.attribute), QLatin1String(c.value));
    EXPECT_EQ(tag, QLatin1String(c.expected));
}

// Only a double-quoted value counts as found. A single-quoted match is treated as absent, so a new
// double-quoted attribute is appended after a blank. An unclosed quote has everything after it
// replaced, and the tag keeps its own spelling of the attribute name.
const ReplaceCase kReplaceCases[] = {
    {"Found", "meta content=\"text/html; charset=utf-8\">", "content", "text/html; charset=koi8-r",
     "meta content=\"text/html; charset=koi8-r\">"},
    {"CaseOfTheTagKept", "META CONTENT=\"x\" NAME=\"y\"", "content", "v",
     "META CONTENT=\"v\" NAME=\"y\""},
    {"NameIgnoresCase", "a b=\"x\"", "B", "v", "a b=\"v\""},
    {"NotFoundAppends", "meta name=\"x\"", "content", "v", "meta name=\"x\" content=\"v\""},
    {"SingleQuotedIsNotFound", "a x='1'", "x", "2", "a x='1' x=\"2\""},
    {"UnclosedValue", "a x=\"abc", "x", "v", "a x=\"v\""},
};

INSTANTIATE_TEST_SUITE_P(Declarations, ReplaceAttribute, ::testing::ValuesIn(kReplaceCases),
                         tltest::TRowName());

struct KindCase
{
    const char *name;
    const char *text;
    const char *expected;
};

class MarkupKind : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(MarkupKind, Gives)
{
    // DetectMarkupKind returns a lower-case kind or empty. Matching ignores case, an XML
    // declaration takes precedence over a later html tag, and '< html' with a blank after the
    // angle is not taken as a tag.
    EXPECT_EQ(tl::DetectMarkupKind(QLatin1String(GetParam().text)),
              QLatin1String(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Declarations, MarkupKind,
    ::testing::Values(KindCase{"Xml", "<?XML version=\"1.0\"?><a/>", "xml"},
                      KindCase{"XmlWinsOverHtml", "<?xml version=\"1.0\"?><html>", "xml"},
                      KindCase{"Html", "<!DOCTYPE html><HTML lang=en>", "html"},
                      KindCase{"Xhtml", "<xhtml>", "xhtml"},
                      KindCase{"Nothing", "plain text < html", ""}),
    tltest::TRowName());

// ---------------------------------------------------------------------------------------------
// Locating a declaration

struct LocateCase
{
    const char *name;
    // doc is a QString so that rows can be written as UTF-16 literals and converted to bytes later
    // by PageDeclaration.
    QString doc;
    // id is the library's internal charset id the declaration maps to, such as utf_8 or cp1251. It
    // is empty when no declaration is found or the named charset is not listed.
    const char *id;
    const char *span; // the located span; empty: none (start 0)
};

class Locate : public ::testing::TestWithParam<LocateCase>
{
};

TEST_P(Locate, Gives)
{
    const LocateCase &c = GetParam();
    tCharsets cs;
    // start and length are seeded with -1 so the test can see that LocateDocEncodingId writes them
    // even when it finds nothing.
    int start = -1;
    int length = -1;
    EXPECT_EQ(cs.LocateDocEncodingId(c.doc, start, length), QLatin1String(c.id));
    const QString span = QLatin1String(c.span);
    if (span.isEmpty()) {
        EXPECT_EQ(start, 0);
    } else {
        // start is a one-based position: for XmlUtf8 the span sits at index 0, so start is 1. An
        // XML span includes '<' but stops before '>', while a meta span starts after '<' and
        // includes '>'. length is checked only when a span exists.
        EXPECT_EQ(start, c.doc.indexOf(span) + 1);
        EXPECT_EQ(length, span.size());
    }
    // GetIdFromDocEncodingTag must give the same id as LocateDocEncodingId for every row.
    EXPECT_EQ(cs.GetIdFromDocEncodingTag(c.doc), QLatin1String(c.id));
}

// An XML declaration settles the id on its own: without an encoding it gives utf_8, and it takes
// precedence over any meta tag. Among meta tags inside a closed head the last one wins. A meta
// outside head, or in a head with no closing tag, is not found. A charset-only meta is no
// declaration here. An unlisted charset name gives an empty id but still reports its span.
const LocateCase kLocateCases[] = {
    {"XmlUtf8", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root/>"_s, "utf_8",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?"},
    {"XmlWithoutEncodingIsUtf8AndMetaIgnored",
     u"<?xml version=\"1.0\"?><html><head><meta http-equiv=\"Content-Type\" "
     "content=\"text/html; charset=koi8-r\"></head></html>"_s,
     "utf_8", "<?xml version=\"1.0\"?"},
    {"XmlAfterOtherText", u"\r\n  <?xml version=\"1.0\" encoding=\"windows-1251\"?>"_s, "cp1251",
     "<?xml version=\"1.0\" encoding=\"windows-1251\"?"},
    // Single quotes are as good as double ones in an XML declaration.
    {"XmlSingleQuotes", u"<?xml version='1.0' encoding='windows-1251'?><a/>"_s, "cp1251",
     "<?xml version='1.0' encoding='windows-1251'?"},
    {"XmlUnknownEncoding", u"<?xml version=\"1.0\" encoding=\"utf-16\"?>"_s, "",
     "<?xml version=\"1.0\" encoding=\"utf-16\"?"},
    {"MetaShiftJis",
     u"<html><head><title>t</title><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
     "charset=Shift_JIS\"></head><body></body></html>"_s,
     "shiftjis", "META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">"},
    {"LastMetaWins",
     u"<head><meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\">"
     "<meta http-equiv=\"content-type\" content=\"text/html; charset=koi8-r\"></head>"_s,
     "koi8_r", "meta http-equiv=\"content-type\" content=\"text/html; charset=koi8-r\">"},
    {"MetaSingleQuotes",
     u"<head><meta http-equiv='content-type' content='text/html; charset=koi8-r'></head>"_s,
     "koi8_r", "meta http-equiv='content-type' content='text/html; charset=koi8-r'>"},
    {"MetaUnquoted",
     u"<head><meta http-equiv=content-type content=text/html;charset=koi8-r>"
     "</head>"_s,
     "koi8_r", "meta http-equiv=content-type content=text/html;charset=koi8-r>"},
    {"Html5CharsetOnlyIsNoDeclaration", u"<html><head><meta charset=\"utf-8\"></head>"_s, "", ""},
    {"MetaOutsideHead",
     u"<html><head></head><body><meta http-equiv=\"content-type\" content=\"text/html; "
     "charset=koi8-r\"></body>"_s,
     "", ""},
    {"HeadWithoutEnd",
     u"<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=koi8-r\">"_s, "",
     ""},
    {"UnlistedCharsetKeepsTheSpan",
     u"<head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf8\"></head>"_s, "",
     "meta http-equiv=\"content-type\" content=\"text/html; charset=utf8\">"},
    {"NoDeclaration", u"<p>plain</p>"_s, "", ""},
    {"Empty", QString(), "", ""},
};

INSTANTIATE_TEST_SUITE_P(Declarations, Locate, ::testing::ValuesIn(kLocateCases),
                         tltest::TRowName());

// The '<' of the declaration is at one-based position 3, but with no closing '>' no id is
// returned. start still marks where the declaration began, and length is 0.
TEST(Locate, XmlWithoutClosingAngle)
{
    tCharsets cs;
    int start = -1;
    int length = -1;
    const QString doc = u"ab<?xml version=\"1.0\" encoding=\"utf-8\""_s;
    EXPECT_EQ(cs.LocateDocEncodingId(doc, start, length), QString());
    EXPECT_EQ(start, 3);
    EXPECT_EQ(length, 0);
}

// ---------------------------------------------------------------------------------------------
// Rewriting a declaration

struct RewriteCase
{
    const char *name;
    QString doc;
    const char *id;
    // rewritten is the expected return of SetDocEncodingTag. When it is false the document must
    // come back unchanged and expected is left empty.
    bool rewritten;
    QString expected;
};

class Rewrite : public ::testing::TestWithParam<RewriteCase>
{
};

TEST_P(Rewrite, Gives)
{
    const RewriteCase &c = GetParam();
    tCharsets cs;
    QString doc = c.doc;
    // SetDocEncodingTag rewrites doc in place and reports whether it changed anything.
    EXPECT_EQ(cs.SetDocEncodingTag(doc, QLatin1String(c.id)), c.rewritten);
    // When nothing was rewritten the check compares against c.doc, so rows with false carry no
    // copy of their input.
    EXPECT_EQ(doc, c.rewritten ? c.expected : c.doc);
}

// Target ids are written as web names: cp1252 becomes windows-1252 and koi8_r becomes koi8-r. An
// XML declaration comes out in lower case with its quote style and blanks kept, and a missing
// encoding is inserted after version and before standalone. In a meta tag, content becomes
// text/html with the new charset. A capitalised meta comes out entirely in lower case, and an
// unquoted content value gains double quotes. mac_thai maps to an empty web name.
const RewriteCase kRewriteCases[] = {
    {"XmlDoubleQuotes", u"<?XML Version=\"1.0\" Encoding=\"UTF-8\"?>\r\n<Root/>"_s, "cp1252", true,
     u"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<Root/>"_s},
    {"XmlSingleQuotesKeepTheirQuotes", u"<?xml version='1.0' encoding='utf-8'?><a/>"_s, "cp1252",
     true, u"<?xml version='1.0' encoding='windows-1252'?><a/>"_s},
    {"XmlBlanksAroundEquals", u"<?xml version=\"1.0\" encoding = \"utf-8\" ?><a/>"_s, "koi8_r",
     true, u"<?xml version=\"1.0\" encoding = \"koi8-r\" ?><a/>"_s},
    // Without an encoding the declaration gets one, where XML allows it.
    {"XmlWithoutEncoding", u"<?xml version=\"1.0\"?><a/>"_s, "cp1252", true,
     u"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a/>"_s},
    {"XmlWithoutEncodingStandalone", u"<?xml version=\"1.0\" standalone=\"yes\"?><a/>"_s, "cp1252",
     true, u"<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"yes\"?><a/>"_s},
    {"MetaInCapitalsComesOutInLowerCase",
     u"<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">"
     "</HEAD><BODY>Text</BODY></HTML>"_s,
     "cp1251", true,
     u"<HTML><HEAD><meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1251\">"
     "</HEAD><BODY>Text</BODY></HTML>"_s},
    {"MetaMediaTypeReplaced",
     u"<head><meta http-equiv=\"content-type\" content=\"application/xhtml+xml; "
     "charset=utf-8\"></head>"_s,
     "koi8_r", true,
     u"<head><meta http-equiv=\"content-type\" content=\"text/html; charset=koi8-r\"></head>"_s},
    {"MetaUnlistedCharsetStillRewritten",
     u"<head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf8\"></head>"_s,
     "utf_8", true,
     u"<head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"></head>"_s},
    {"MetaSingleQuotes",
     u"<head><meta http-equiv='content-type' content='text/html; charset=utf-8'></head>"_s,
     "cp1252", true,
     u"<head><meta http-equiv='content-type' content='text/html; charset=windows-1252'>"
     "</head>"_s},
    {"MetaUnquotedGetsQuotes",
     u"<head><meta http-equiv=content-type content=text/html;charset=utf-8></head>"_s, "koi8_r",
     true, u"<head><meta http-equiv=content-type content=\"text/html; charset=koi8-r\"></head>"_s},
    {"MacThaiHasAnEmptyName",
     u"<head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"></head>"_s,
     "mac_thai", true,
     u"<head><meta http-equiv=\"content-type\" content=\"text/html; charset=\"></head>"_s},
    {"Html5CharsetOnly", u"<html><head><meta charset=\"utf-8\"></head>"_s, "cp1252", false, {}},
    {"NoDeclaration", u"<p>text</p>"_s, "cp1252", false, {}},
    {"XmlWithoutClosingAngleUnchanged", u"<?xml version=\"1.0\""_s, "cp1252", false, {}},
};

INSTANTIATE_TEST_SUITE_P(Declarations, Rewrite, ::testing::ValuesIn(kRewriteCases),
                         tltest::TRowName());

// ---------------------------------------------------------------------------------------------
// Whole-file conversion

class ConvertFile : public tltest::TScratchFolder
{
protected:
    // Each test gets a fresh tCharsets. As used here, write stores bytes and returns the file's
    // path, path names a file in the scratch folder, read returns a file's bytes, and dir is the
    // folder itself.
    tCharsets cs;
};

// The page declares iso-8859-1 in a meta tag and holds one &eacute; reference plus two raw 0xE9
// bytes. A CRLF follows </head>, and another ends the page.
const QByteArray kMetaPage(
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
    "</head>\r\n<body>caf&eacute; \xE9t\xE9</body></html>\r\n");

// The last two ConvertFile flags are, as these tests show, whether the page's own declaration
// decides the source charset and whether entity references are kept as written. With both false,
// the reference is decoded and fails like the raw letters, giving a count of 3.
TEST_F(ConvertFile, EntityWithoutTargetCodeBecomesAFailure)
{
    const QString src = write(u"page.htm"_s, kMetaPage);
    // é has no KOI8-R code: the reference and both raw letters become "?".
    EXPECT_EQ(cs.ConvertFile(src, path(u"out.htm"_s), u"8859_1"_s, u"koi8_r"_s, false, false), 3);
    // The meta tag is rewritten to koi8-r, and the existing CRLF line endings are kept.
    EXPECT_EQ(read(path(u"out.htm"_s)),
              QByteArray("<html><head><meta http-equiv=\"content-type\" content=\"text/html; "
                         "charset=koi8-r\"></head>\r\n<body>caf? ?t?</body></html>\r\n"));
}

TEST_F(ConvertFile, CountsDecodeAndEncodeFailures)
{
    // 0x81 is undefined in cp1252; the euro sign (0x80) has no ISO-8859-1 code.
    const QString src = write(u"page.txt"_s, "a\x81\x80"
                                             "b\r\n");
    // Two failures are counted, one for the byte that cannot be decoded and one for the euro that
    // cannot be encoded, and each is written as '?'.
    EXPECT_EQ(cs.ConvertFile(src, path(u"out.txt"_s), u"cp1252"_s, u"8859_1"_s, false, false), 2);
    EXPECT_EQ(read(path(u"out.txt"_s)), QByteArray("a??b\r\n"));
}

TEST_F(ConvertFile, LegacyEntitiesKeepReferences)
{
    const QString src = write(u"page.htm"_s, kMetaPage);
    // With legacy entities on, the reference stays as text and the raw letters are written as
    // &eacute; instead of '?', so the failure count is zero.
    EXPECT_EQ(cs.ConvertFile(src, path(u"out.htm"_s), u"8859_1"_s, u"koi8_r"_s, false, true), 0);
    EXPECT_EQ(read(path(u"out.htm"_s)),
              QByteArray("<html><head><meta http-equiv=\"content-type\" content=\"text/html; "
                         "charset=koi8-r\"></head>\r\n<body>caf&eacute; &eacute;t&eacute;</body>"
                         "</html>\r\n"));
}

TEST_F(ConvertFile, DeclarationOverridesSourceIdWhenAsked)
{
    // "мир" in KOI8-R, declared as such; the caller's guess is ISO-8859-1.
    const QByteArray page("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=koi8-r\"></head><body>\xCD\xC9\xD2</body></html>");
    const QString src = write(u"page.html"_s, page);
    // With the flag set, the declared koi8-r overrides the caller's 8859_1.
    EXPECT_EQ(cs.ConvertFile(src, path(u"a.html"_s), u"8859_1"_s, u"utf_8"_s, true, false), 0);
    EXPECT_TRUE(read(path(u"a.html"_s)).contains("<body>\xD0\xBC\xD0\xB8\xD1\x80</body>"));
    EXPECT_TRUE(read(path(u"a.html"_s)).contains("charset=utf-8\">"));

    // Without the flag the same three body bytes are read as Latin-1, so each becomes a two-byte
    // UTF-8 sequence.
    EXPECT_EQ(cs.ConvertFile(src, path(u"b.html"_s), u"8859_1"_s, u"utf_8"_s, false, false), 0);
    EXPECT_TRUE(read(path(u"b.html"_s)).contains("<body>\xC3\x8D\xC3\x89\xC3\x92</body>"));
}

TEST_F(ConvertFile, TextFileIgnoresItsDeclaration)
{
    const QByteArray text("<?xml version=\"1.0\" encoding=\"koi8-r\"?>\n\xCD\xC9\xD2\n");
    const QString src = write(u"notes.TXT"_s, text);
    // The .TXT name, matched ignoring case, makes the file plain text: the declaration flag has no
    // effect and cp1251 is used. The XML declaration line is still rewritten to utf-8, and the LF
    // endings become CRLF.
    EXPECT_EQ(cs.ConvertFile(src, path(u"out.txt"_s), u"cp1251"_s, u"utf_8"_s, true, false), 0);
    // Read as cp1251: Н (U+041D), Й (U+0419), Т (U+0422).
    EXPECT_EQ(read(path(u"out.txt"_s)), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                                   "\xD0\x9D\xD0\x99\xD0\xA2\r\n"));
}

TEST_F(ConvertFile, UndeclaredFileFallsBackToSourceId)
{
    const QString src = write(u"plain.htm"_s, "<html><body>\xE9</body></html>");
    // No declaration is found, so the caller's cp1252 is used even with the flag set, and a
    // missing final line break is added.
    EXPECT_EQ(cs.ConvertFile(src, path(u"out.htm"_s), u"cp1252"_s, u"utf_8"_s, true, false), 0);
    EXPECT_EQ(read(path(u"out.htm"_s)), QByteArray("<html><body>\xC3\xA9</body></html>\r\n"));
}

TEST_F(ConvertFile, MacThaiWritesAnEmptyCharsetName)
{
    const QString src = write(u"thai.htm"_s, kMetaPage);
    // The failure count is not checked here; only the empty charset written into the meta tag
    // matters.
    cs.ConvertFile(src, path(u"out.htm"_s), u"8859_1"_s, u"mac_thai"_s, false, true);
    EXPECT_TRUE(read(path(u"out.htm"_s)).contains("content=\"text/html; charset=\">"));
}

TEST_F(ConvertFile, XmlDocumentIsNotHtml)
{
    const QString src =
        write(u"data.xml"_s, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>&eacute;</a>");
    // A .xml file is not treated as HTML. &eacute; is neither decoded nor counted as a failure
    // even though legacy entities are off, and the declaration is rewritten to koi8-r.
    EXPECT_EQ(cs.ConvertFile(src, path(u"out.xml"_s), u"8859_1"_s, u"koi8_r"_s, true, false), 0);
    EXPECT_EQ(read(path(u"out.xml"_s)),
              QByteArray("<?xml version=\"1.0\" encoding=\"koi8-r\"?><a>&eacute;</a>\r\n"));
}

// With --use-declaration the page's own declaration decides, and the page is read as browsers
// read it.
TEST_F(ConvertFile, DeclaredLatin1ReadsAsWindows1252)
{
    // The page declares iso-8859-1, and its body holds 0x93, 0x94 and 0x80, which fall in the
    // 0x80-0x9F range.
    const QString src = write(
        u"page.htm"_s, "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=iso-8859-1\"></head><body>\x93Quoted\x94 \x80 5</body></html>");
    EXPECT_EQ(cs.ConvertFile(src, path(u"a.htm"_s), u"8859_1"_s, u"utf_8"_s, true, false), 0);
    EXPECT_TRUE(read(path(u"a.htm"_s))
                    .contains("<body>\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x82\xAC 5</body>"));
    // An explicit charset stays exact: 0x93 is the control U+0093 in ISO-8859-1.
    EXPECT_EQ(cs.ConvertFile(src, path(u"b.htm"_s), u"8859_1"_s, u"utf_8"_s, false, false), 0);
    EXPECT_TRUE(read(path(u"b.htm"_s)).contains("<body>\xC2\x93Quoted\xC2\x94 \xC2\x80 5</body>"));
}

TEST_F(ConvertFile, Html5CharsetIsReadAndRewritten)
{
    const QString src =
        write(u"page.htm"_s, "<html><head><meta charset=\"shift_jis\"><title>x</title>"
                             "</head><body>\x93\xFA\x96\x7B</body></html>");
    // A charset-only meta, which LocateDocEncodingId ignores, still decides the source charset
    // here and is rewritten in its own short form.
    EXPECT_EQ(cs.ConvertFile(src, path(u"out.htm"_s), u"8859_1"_s, u"utf_8"_s, true, false), 0);
    const QByteArray out = read(path(u"out.htm"_s));
    EXPECT_TRUE(out.contains("<meta charset=\"utf-8\">")) << out.toStdString();
    EXPECT_TRUE(out.contains("<body>\xE6\x97\xA5\xE6\x9C\xAC</body>"));
    // Converting the output back with the flag set reads the new utf-8 declaration, and the target
    // id shiftjis is written as shift_jis.
    EXPECT_EQ(cs.ConvertFile(path(u"out.htm"_s), path(u"back.htm"_s), u"8859_1"_s, u"shiftjis"_s,
                             true, false),
              0);
    // The round trip must reproduce the original bytes with one CRLF appended at the end.
    EXPECT_EQ(read(path(u"back.htm"_s)),
              QByteArray(read(src)).replace("shift_jis", "shift_jis").append("\r\n"));
}

TEST_F(ConvertFile, Utf8MarkWinsOverAStaleDeclaration)
{
    const QString src =
        write(u"page.htm"_s, "\xEF\xBB\xBF<html><head><meta http-equiv=\"Content-Type\" "
                             "content=\"text/html; charset=iso-8859-1\"></head><body>Caf\xC3\xA9"
                             "</body></html>");
    // The UTF-8 byte-order mark decides the source charset over both the stale iso-8859-1
    // declaration and the caller's id. The mark is not copied, and the declaration is rewritten to
    // windows-1252.
    EXPECT_EQ(cs.ConvertFile(src, path(u"out.htm"_s), u"8859_1"_s, u"cp1252"_s, true, false), 0);
    EXPECT_TRUE(read(path(u"out.htm"_s)).contains("<body>Caf\xE9</body>"));
    EXPECT_TRUE(read(path(u"out.htm"_s)).contains("charset=windows-1252"));
}

TEST_F(ConvertFile, PipeOrDeviceIsAFileError)
{
    // A device path is refused with TFileError rather than read, and no target file may appear.
    EXPECT_THROW(
        cs.ConvertFile(u"/dev/zero"_s, path(u"out.htm"_s), u"8859_1"_s, u"utf_8"_s, false, false),
        tl::TFileError);
    EXPECT_FALSE(QFileInfo::exists(path(u"out.htm"_s)));
}

// Browsers' windows-1252: the table, and the five bytes it leaves undefined as their own value.
TEST(Windows1252, DecodesEveryByte)
{
    QByteArray all;
    // Bytes 1 to 255 are fed and 0 is left out, so index b-1 of the result holds the character for
    // byte b, and the expected size is 255.
    for (int b = 1; b < 256; ++b)
        all += char(b);
    // fails is seeded with -1 to show that decodeWindows1252 always overwrites it.
    int fails = -1;
    const QString text = tl::decodeWindows1252(all, fails);
    EXPECT_EQ(fails, 0);
    ASSERT_EQ(text.size(), 255);
    EXPECT_EQ(text[0x80 - 1], QChar(0x20AC));
    EXPECT_EQ(text[0x93 - 1], QChar(0x201C));
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text[b - 1], QChar(b)) << b;
    EXPECT_EQ(text[0xE9 - 1], QChar(0xE9));
    // A zero byte is the one input counted as a failure, and it decodes to '?', giving one failure
    // for the three-byte input.
    EXPECT_EQ(tl::decodeWindows1252(QByteArray("a\0b", 3), fails), u"a?b"_s);
    EXPECT_EQ(fails, 1);
}

TEST(Windows1252, LabelsAndIds)
{
    // Labels match ignoring case and surrounding blanks, and the ASCII labels count as
    // windows-1252 too, while iso-8859-15 does not.
    for (const char16_t *label :
         {u"iso-8859-1", u"Latin1", u" US-ASCII ", u"ascii", u"l1", u"windows-1252", u"x-cp1252"})
        EXPECT_TRUE(tl::isWindows1252Label(QString::fromUtf16(label)));
    EXPECT_FALSE(tl::isWindows1252Label(u"iso-8859-15"_s));
    EXPECT_TRUE(tl::readsAsWindows1252(u"8859_1"_s));
    EXPECT_TRUE(tl::readsAsWindows1252(u"cp1252"_s));
    EXPECT_FALSE(tl::readsAsWindows1252(u"8859_15"_s));
    // browserTableFor keeps 8859_1 when the text has no byte in 0x80-0x9F and switches to cp1252
    // when it has one. For cp1252 itself, an undefined byte gives an empty id. Other tables are
    // returned unchanged.
    EXPECT_EQ(tl::browserTableFor("caf\xE9", u"8859_1"_s), u"8859_1"_s);
    EXPECT_EQ(tl::browserTableFor("\x93x\x94", u"8859_1"_s), u"cp1252"_s);
    EXPECT_EQ(tl::browserTableFor("\x81", u"cp1252"_s), QString());
    EXPECT_EQ(tl::browserTableFor("\x81", u"koi8_r"_s), u"koi8_r"_s);
}

// A page's declaration is searched for in the part of the page that findDeclaration reads,
// found by the quick search; it must be what findDeclaration finds over the whole page. The
// located documents above as bytes, and pages where the parts stand elsewhere.
TEST(PageDeclaration, IsWhatTheWholePageDeclares)
{
    QList<QByteArray> pages;
    // toLatin1 turns every located document into the byte page that detectPageEncoding reads.
    for (const LocateCase &c : kLocateCases)
        pages << c.doc.toLatin1();
    const QByteArray meta =
        "<meta http-equiv=\"content-type\" content=\"text/html; charset=koi8-r\">";
    const QByteArray filler(40, 'x');
    // The extra pages each probe a boundary: a closing head before the opening one, mixed-case
    // head tags, filler before and inside head, an XML declaration after the head, an unclosed XML
    // declaration, high bytes inside head, a truncated closing tag, a truncated '<?xm', and an
    // empty page.
    pages << "</head><head>" + meta + "</head>"
          << "<head>" + meta + "</HEAD>" << filler + "<HEAD>" + filler + meta + "</Head>" + filler
          << "<head>" + meta + "</head>" + filler + "<?XmL version=\"1.0\" encoding=\"cp1251\"?>"
          << filler + "<?xml version=\"1.0\""
          << "<head>\xC0\xE0" + meta + "</head>"
          << "<head>" + meta + "</he"
          << "<?xm" << QByteArray();
    tCharsets cs;
    for (const QByteArray &page : pages) {
        // findDeclaration over the whole page is the reference answer that the quick search must
        // match.
        const tl::TDeclaration whole = tl::findDeclaration(QLatin1StringView(page));
        const tl::TPageEncoding enc = tl::detectPageEncoding(cs, page, u"8859_1"_s);
        // The detector's found flag must match whether the reference reported a non-negative
        // iStart.
        EXPECT_EQ(enc.bDeclarationFound, whole.iStart >= 0) << page.toStdString();
        // A declared result must carry the reference's trimmed web id. Otherwise the reference
        // must have found no name, or a name GetIdFromWebId cannot map, so a found but unmappable
        // declaration does not count as declared.
        if (enc.bDeclared)
            EXPECT_EQ(enc.sWebId, whole.sWebId.trimmed()) << page.toStdString();
        else
            EXPECT_TRUE(whole.sWebId.trimmed().isEmpty() ||
                        cs.GetIdFromWebId(whole.sWebId.trimmed()).isEmpty())
                << page.toStdString();
    }
}

// Bytes 0x80-0x9F are looked for eight at a time: one such byte at every place of texts up to
// 20 bytes long, and the bytes around the range, which must not count.
TEST(Windows1252, LatinPagesWithC1BytesReadAsWindows1252)
{
    // Lengths 1 to 20 with every position give 210 texts per byte value, covering texts shorter
    // than one eight-byte block, whole blocks and leftover tails.
    for (int length = 1; length <= 20; ++length) {
        for (int at = 0; at < length; ++at) {
            for (const int b : {0x7F, 0x80, 0x93, 0x9F, 0xA0, 0xBF, 0xE0, 0x00, 0x1F}) {
                QByteArray text(length, 'a');
                text[at] = char(b);
                // Only 0x80-0x9F may switch the table. 0x7F and 0xA0 sit just outside the range,
                // and 0x00 and 0x1F are ASCII controls.
                const bool c1 = b >= 0x80 && b <= 0x9F;
                EXPECT_EQ(tl::browserTableFor(text, u"8859_1"_s), c1 ? u"cp1252"_s : u"8859_1"_s)
                    << length << " " << at << " " << b;
            }
        }
    }
}

struct LineCase
{
    const char *name;
    QByteArray in;
    QByteArray out;
};

// The suite reuses the scratch-folder fixture and its tCharsets, adding a LineCase row per test.
class ConvertFileLines : public ConvertFile, public ::testing::WithParamInterface<LineCase>
{
};

TEST_P(ConvertFileLines, Normalised)
{
    const QString src = write(u"in.txt"_s, GetParam().in);
    EXPECT_EQ(cs.ConvertFile(src, path(u"out.txt"_s), u"8859_1"_s, u"utf_8"_s, false, false), 0);
    EXPECT_EQ(read(path(u"out.txt"_s)), GetParam().out);
}

// Every lone CR, lone LF and CRLF becomes CRLF, and a last line without a break gains one. An
// empty file stays empty, and a UTF-8 mark is dropped. CR CR LF counts as two breaks, giving one
// blank line.
INSTANTIATE_TEST_SUITE_P(
    Charsets, ConvertFileLines,
    ::testing::Values(LineCase{"Empty", "", ""}, LineCase{"OneLine", "a", "a\r\n"},
                      LineCase{"Mixed", "a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
                      LineCase{"BlankLines", "\n\n", "\r\n\r\n"},
                      LineCase{"CrCrLf", "a\r\r\nb\r\n", "a\r\n\r\nb\r\n"},
                      LineCase{"Utf8MarkDropped", "\xEF\xBB\xBFx\n", "x\r\n"}),
    tltest::TRowName());

TEST_F(ConvertFile, Utf8SourceMarkDroppedAndNoneWritten)
{
    // A UTF-8 source's mark is dropped, and none is written even when the target is utf_8 as well;
    // a final CRLF is added in both cases.
    const QString src = write(u"bom.htm"_s, "\xEF\xBB\xBF<p>\xC3\xA9</p>");
    EXPECT_EQ(cs.ConvertFile(src, path(u"a.htm"_s), u"utf_8"_s, u"utf_8"_s, false, false), 0);
    EXPECT_EQ(read(path(u"a.htm"_s)), QByteArray("<p>\xC3\xA9</p>\r\n"));
    EXPECT_EQ(cs.ConvertFile(src, path(u"b.htm"_s), u"utf_8"_s, u"cp1252"_s, false, false), 0);
    EXPECT_EQ(read(path(u"b.htm"_s)), QByteArray("<p>\xE9</p>\r\n"));
}

TEST_F(ConvertFile, Utf16SourceWithMarkIsReadAsUtf16)
{
    const QString page = u"<html><head><meta http-equiv=\"content-type\" content=\"text/html; "
                         "charset=utf-16\"></head>\n<body>\u043C\u0438\u0440</body></html>"_s;
    // Each buffer starts with its byte-order mark. That mark alone must make the page read as
    // UTF-16, since the caller's id is 8859_1.
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    for (QChar c : page) {
        // Each code unit is split into its low and high bytes, low first for little-endian and
        // high first for big-endian.
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    const QByteArray expected("<html><head><meta http-equiv=\"content-type\" content=\"text/html; "
                              "charset=koi8-r\"></head>\r\n<body>\xCD\xC9\xD2</body></html>\r\n");
    // Both passes write the same source and output names, so the second pass also checks that
    // existing files are replaced. The LF after </head> comes out as CRLF.
    for (const QByteArray &content : {le, be}) {
        const QString src = write(u"utf16.htm"_s, content);
        EXPECT_EQ(cs.ConvertFile(src, path(u"out.htm"_s), u"8859_1"_s, u"koi8_r"_s, true, false),
                  0);
        EXPECT_EQ(read(path(u"out.htm"_s)), expected);
    }
}

TEST_F(ConvertFile, ConvertsInPlace)
{
    const QString src = write(u"page.htm"_s, "<p>\xE9</p>\r\n");
    // Source and target are the same path, and the file must end up holding the converted bytes.
    EXPECT_EQ(cs.ConvertFile(src, src, u"8859_1"_s, u"utf_8"_s, false, false), 0);
    EXPECT_EQ(read(src), QByteArray("<p>\xC3\xA9</p>\r\n"));
}

TEST_F(ConvertFile, UnknownSourceIdIsLatin1)
{
    const QString src = write(u"page.htm"_s, "<p>\xE9</p>");
    // An unknown source id falls back to Latin-1 instead of failing, so 0xE9 becomes a two-byte
    // UTF-8 sequence.
    EXPECT_EQ(cs.ConvertFile(src, path(u"out.htm"_s), u"xyz"_s, u"utf_8"_s, false, false), 0);
    EXPECT_EQ(read(path(u"out.htm"_s)), QByteArray("<p>\xC3\xA9</p>\r\n"));
}

// A failing conversion leaves the target as it was: present and whole, or absent.
TEST_F(ConvertFile, UnknownTargetIdTouchesNothing)
{
    const QString src = write(u"page.htm"_s, kMetaPage);
    const QString existing = write(u"existing.htm"_s, "keep me");
    try {
        cs.ConvertFile(src, existing, u"8859_1"_s, u"xyz"_s, false, false);
        FAIL() << "expected TResourceNotFound";
    } catch (const tl::TResourceNotFound &e) {
        // The exception message names the unknown target id.
        EXPECT_EQ(e.message(), u"Resource xyz not found"_s);
    }
    EXPECT_EQ(read(existing), QByteArray("keep me"));
    EXPECT_THROW(cs.ConvertFile(src, path(u"new.htm"_s), u"8859_1"_s, u"xyz"_s, false, false),
                 tl::TResourceNotFound);
    EXPECT_FALSE(QFileInfo::exists(path(u"new.htm"_s)));
}

TEST_F(ConvertFile, MissingSourceIsAFileErrorAndTouchesNothing)
{
    const QString existing = write(u"existing.htm"_s, "keep me");
    const QString missing = path(u"missing.htm"_s);
    try {
        cs.ConvertFile(missing, existing, u"8859_1"_s, u"utf_8"_s, false, false);
        FAIL() << "expected TFileError";
    } catch (const tl::TFileError &e) {
        // The error message must include the missing source path.
        EXPECT_TRUE(e.message().contains(missing)) << e.what();
    }
    EXPECT_EQ(read(existing), QByteArray("keep me"));
}

TEST_F(ConvertFile, UnwritableTargetIsAFileError)
{
    const QString src = write(u"page.htm"_s, kMetaPage);
    // The target's folder does not exist, so writing fails, and the message must name the target.
    const QString target = path(u"no-such-folder/out.htm"_s);
    try {
        cs.ConvertFile(src, target, u"8859_1"_s, u"utf_8"_s, false, false);
        FAIL() << "expected TFileError";
    } catch (const tl::TFileError &e) {
        EXPECT_TRUE(e.message().contains(target)) << e.what();
    }
    // A folder in the target's place stays a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"taken.htm"_s));
    // A directory standing at the target path cannot be replaced, so TFileError is thrown.
    EXPECT_THROW(cs.ConvertFile(src, path(u"taken.htm"_s), u"8859_1"_s, u"utf_8"_s, false, false),
                 tl::TFileError);
    EXPECT_TRUE(QFileInfo(path(u"taken.htm"_s)).isDir());
    // Neither attempt left temporary files behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({u"page.htm"_s}));
}

TEST_F(ConvertFile, FolderAsSourceIsAFileError)
{
    // Passing the scratch folder itself as the source must throw TFileError and create no output.
    EXPECT_THROW(
        cs.ConvertFile(dir.path(), path(u"out.htm"_s), u"8859_1"_s, u"utf_8"_s, false, false),
        tl::TFileError);
    EXPECT_FALSE(QFileInfo::exists(path(u"out.htm"_s)));
}

} // namespace
