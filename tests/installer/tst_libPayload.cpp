// The payload format: markers, control information, file entries, streams, scrambling.

#include "clsPayloadWriter.h"
#include "installerTestUtil.h"
#include "libPayload.h"
#include "libZStream.h"
#include "googletest.h"

#include "googletest.h"

namespace {

using namespace Qt::StringLiterals;
using namespace tl::payload;
using tltest::PrintTo;

TEST(PayloadMarkers, AreTheFixedTexts)
{
    // Each marker is pinned to its exact bytes, and the sizes catch a stray terminator or extra
    // character: the start marker has nine letters and eight '>' separators, 9 + 8 = 17, and the
    // end marker has 7 + 6 = 13.
    EXPECT_EQ(StartMarker(), QByteArray("d>a>t>a>s>t>a>r>t"));
    EXPECT_EQ(EndMarker(), QByteArray("d>a>t>a>e>n>d"));
    EXPECT_EQ(ScrambledMarker(), QByteArray("d>a>t>a>c>r>y>p>t"));
    EXPECT_EQ(StartMarker().size(), 17);
    EXPECT_EQ(EndMarker().size(), 13);
}

// One parameter row: the entry text handed to ParseFileEntry, whether it must parse, and the path
// and size expected when it does; name labels the row through TRowName.
struct TEntryRow
{
    const char *name;
    const char16_t *value;
    bool bOk;
    const char16_t *path;
    qint64 size;
};

class FileEntries : public ::testing::TestWithParam<TEntryRow>
{
};

// Accepted rows must also round-trip: FileEntryValue applied to the parsed entry has to give back
// the input text exactly, so parsing and writing stay in step.
TEST_P(FileEntries, Parse)
{
    const TEntryRow &row = GetParam();
    TFileEntry entry;
    // ASSERT ends the test on a mismatch, so a row accepted by mistake never goes on to compare
    // the fields of a half-filled entry.
    ASSERT_EQ(ParseFileEntry(QString::fromUtf16(row.value), entry), row.bOk);
    if (row.bOk) {
        EXPECT_EQ(entry.sPath, QString::fromUtf16(row.path));
        EXPECT_EQ(entry.iSize, row.size);
        EXPECT_EQ(FileEntryValue(entry), QString::fromUtf16(row.value));
    }
}

// Accepted rows cover nested backslash paths, spaces and size 0. Refused rows cover a size that is
// missing, empty, signed, non-digit or unclosed, a missing opening bracket, and an empty path. The
// last refused row has a twenty-digit size, one digit more than the largest qint64 can hold.
INSTANTIATE_TEST_SUITE_P(
    Rows, FileEntries,
    ::testing::Values(TEntryRow{"plain", u"<Transloom.exe><1404416>", true, u"Transloom.exe",
                                1404416},
                      TEntryRow{"subfolders", u"<Examples\\images\\white.jpg><12>", true,
                                u"Examples\\images\\white.jpg", 12},
                      TEntryRow{"emptyFile", u"<empty.txt><0>", true, u"empty.txt", 0},
                      TEntryRow{"spaces", u"<unicode utf8.htm><5>", true, u"unicode utf8.htm", 5},
                      TEntryRow{"noSize", u"<a.txt>", false, u"", 0},
                      TEntryRow{"emptySize", u"<a.txt><>", false, u"", 0},
                      TEntryRow{"signedSize", u"<a.txt><-5>", false, u"", 0},
                      TEntryRow{"letterSize", u"<a.txt><5k>", false, u"", 0},
                      TEntryRow{"unclosed", u"<a.txt><5", false, u"", 0},
                      TEntryRow{"noOpening", u"a.txt><5>", false, u"", 0},
                      TEntryRow{"emptyPath", u"<><5>", false, u"", 0},
                      TEntryRow{"hugeSize", u"<a><99999999999999999999>", false, u"", 0}),
    tltest::TRowName());

// A stored path as a file entry writes it, with backslashes, paired with the relative path
// SafeRelativePath must return.
struct TPathRow
{
    const char *name;
    const char16_t *stored;
    const char16_t *relative; // empty: refused
};

class RelativePaths : public ::testing::TestWithParam<TPathRow>
{
};

// Accepted paths come back with slashes in place of backslashes, and refused ones come back empty,
// so one comparison covers both outcomes.
TEST_P(RelativePaths, AreSafeOrRefused)
{
    EXPECT_EQ(SafeRelativePath(QString::fromUtf16(GetParam().stored)),
              QString::fromUtf16(GetParam().relative));
}

// Dots inside a name pass ("a..b"), while components of "." or "..", a leading separator, a drive
// letter, forward slashes with parent steps, an empty component from a doubled or trailing
// backslash, a control character and the empty path are all refused. The control-character literal
// is split so the hex escape ends after 01 instead of taking 'b' as another digit.
INSTANTIATE_TEST_SUITE_P(Rows, RelativePaths,
                         ::testing::Values(TPathRow{"name", u"transloom", u"transloom"},
                                           TPathRow{"subfolders", u"Examples\\images\\white.jpg",
                                                    u"Examples/images/white.jpg"},
                                           TPathRow{"dotsInName", u"a..b\\c.d", u"a..b/c.d"},
                                           TPathRow{"parent", u"..\\etc\\passwd", u""},
                                           TPathRow{"parentInside", u"help\\..\\..\\x", u""},
                                           TPathRow{"current", u".\\x", u""},
                                           TPathRow{"leadingBackslash", u"\\etc\\passwd", u""},
                                           TPathRow{"leadingSlash", u"/etc/passwd", u""},
                                           TPathRow{"drive", u"C:\\Windows\\x", u""},
                                           TPathRow{"slashInside", u"a/../../b", u""},
                                           TPathRow{"emptyName", u"a\\\\b", u""},
                                           TPathRow{"trailingBackslash", u"a\\", u""},
                                           TPathRow{"controlCharacter",
                                                    u"a\x01"
                                                    u"b",
                                                    u""},
                                           TPathRow{"empty", u"", u""}),
                         tltest::TRowName());

// The lines include the marker and the section header. The lookup matches keys without regard to
// case and returns the first match, so "Demo" wins over "Other". It splits only at the first '=',
// so Formula keeps "a=b". found tells an empty value from an absent key, and the "[Settings]"
// header is not reported as a key.
TEST(PayloadSettings, KeysIgnoreCaseAndTheFirstLineWins)
{
    const QStringList lines = {u"d>a>t>a>s>t>a>r>t"_s, u"[Settings]"_s,  u"AppName=Demo"_s,
                               u"APPNAME=Other"_s,     u"Formula=a=b"_s, u"Empty="_s};
    bool found = false;
    EXPECT_EQ(SettingValue(lines, u"appname", &found), u"Demo"_s);
    EXPECT_TRUE(found);
    EXPECT_EQ(SettingValue(lines, u"Formula"), u"a=b"_s);
    EXPECT_EQ(SettingValue(lines, u"Empty", &found), QString());
    EXPECT_TRUE(found);
    EXPECT_EQ(SettingValue(lines, u"Settings", &found), QString());
    EXPECT_FALSE(found);
}

TEST(ControlInformation, IsReadLineByLineDroppingControlCharacters)
{
    // The stub before the marker is skipped, the tab inside "De\tmo" is dropped, and the blank
    // line between "\r\n" and "\n" yields no entry; the markers themselves are kept as the first
    // and last lines.
    QByteArray image = tltest::StubImage() + StartMarker() + "\r\nAppName=De\tmo\r\n\nIcon=12\r\n" +
                       EndMarker() + "\r\nDATA";
    const TControlInformation info = ReadControlInformation(image, false);
    EXPECT_EQ(info.tsLines, QStringList({u"d>a>t>a>s>t>a>r>t"_s, u"AppName=Demo"_s, u"Icon=12"_s,
                                         u"d>a>t>a>e>n>d"_s}));
    // iDataStart points just past the line end that follows the end marker, where the data begins.
    EXPECT_EQ(image.mid(info.iDataStart), QByteArray("DATA"));
    EXPECT_FALSE(info.bScrambled);
}

TEST(ControlInformation, WindowsTextReadsAsWindows1252)
{
    // Bytes above 0x7F decode as Windows-1252: 0xE9 is é there as in Latin-1, but 0x80 gives the
    // euro sign, where Latin-1 would give a C1 control character.
    QByteArray image = StartMarker() + "\r\nAppCompany=by Caf\xE9 \x80\r\n" + EndMarker() + "\r\n";
    const TControlInformation info = ReadControlInformation(image, false);
    EXPECT_EQ(info.tsLines.value(1), u"AppCompany=by Caf\u00e9 \u20ac"_s);
}

// An image that must fail to read, the fault kind it must report and the first line of its
// message.
struct TFaultRow
{
    const char *name;
    QByteArray image;
    TPayloadFault fault;
    const char *line;
};

class ControlFaults : public ::testing::TestWithParam<TFaultRow>
{
};

// Every fault gives its own first line followed by the same two-paragraph hint; FAIL marks an
// image that read without throwing.
TEST_P(ControlFaults, GiveTheirMessage)
{
    QByteArray image = GetParam().image;
    try {
        ReadControlInformation(image, false);
        FAIL() << "read a damaged payload";
    } catch (const TPayloadError &e) {
        EXPECT_EQ(e.fault(), GetParam().fault);
        EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().line) +
                                   u"\n\nPart of the installer seems to be missing.\nMaybe the "
                                   u"download did not finish - try downloading again."_s);
    }
}

// Takes the bytes by value and returns the copy with bit 0x20 toggled at index at; the length
// stays the same, so only a check of the content can notice the change.
QByteArray flipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 0x20);
    return bytes;
}

// A scrambled payload with one setting and four data bytes, built anew on each call, so every row
// damages its own copy.
QByteArray scrambledPayload()
{
    return tl::AssemblePayload({u"AppName=Demo"_s}, "data", true);
}

// halfMarker holds only part of the start marker, endMarkerBrokenByLine has a CR inside the end
// marker so it splits across two lines, and lineEndMissing ends right after the end marker. Both
// scrambled rows report Checksum: one flips a byte two from the end, and the other drops the last
// byte.
INSTANTIATE_TEST_SUITE_P(
    Rows, ControlFaults,
    ::testing::Values(TFaultRow{"noMarker", "just a program", TPayloadFault::NoControlInformation,
                                "Can't find control information (damaged installer?)"},
                      TFaultRow{"halfMarker", "d>a>t>a>s>t>a>", TPayloadFault::NoControlInformation,
                                "Can't find control information (damaged installer?)"},
                      TFaultRow{"noEndMarker", StartMarker() + "\r\nAppName=Demo\r\n",
                                TPayloadFault::NotTerminated,
                                "Control information not terminated (damaged installer?)"},
                      TFaultRow{"endMarkerBrokenByLine", StartMarker() + "\r\nd>a>t>a>\re>n>d\r\n",
                                TPayloadFault::NotTerminated,
                                "Control information not terminated (damaged installer?)"},
                      TFaultRow{"lineEndMissing", StartMarker() + "\r\n" + EndMarker(),
                                TPayloadFault::Failed, "Failed to initialise (damaged installer?)"},
                      TFaultRow{"checksum",
                                flipped(scrambledPayload(), scrambledPayload().size() - 2),
                                TPayloadFault::Checksum, "Checksum error (damaged installer?)"},
                      TFaultRow{"scrambledCutShort", scrambledPayload().chopped(1),
                                TPayloadFault::Checksum, "Checksum error (damaged installer?)"}),
    tltest::TRowName());

// Builds one payload plain and scrambled behind the same stub, then reads both and compares their
// lines, their data and the zero XOR of the scrambled bytes.
TEST(ScrambledPayload, ReadsLikeThePlainOne)
{
    const tl::TPayloadWriter writer = tltest::DemoPayload();
    tl::TPayloadWriter scrambledWriter = writer;
    scrambledWriter.bScramble = true;
    QByteArray plain = tltest::StubImage() + writer.Payload();
    QByteArray hidden = tltest::StubImage() + scrambledWriter.Payload();
    ASSERT_TRUE(hidden.contains(ScrambledMarker()));
    EXPECT_FALSE(hidden.contains("AppName=Demo")); // the control information is hidden too

    const TControlInformation p = ReadControlInformation(plain, false);
    const TControlInformation s = ReadControlInformation(hidden, false);
    EXPECT_TRUE(s.bScrambled);
    // Scrambling starts right after the scrambled marker, which directly follows the stub.
    EXPECT_EQ(s.iScrambledFrom, tltest::StubImage().size() + ScrambledMarker().size());
    // The same lines, and one more: the seal that makes the bytes XOR to 0.
    QStringList lines = s.tsLines;
    ASSERT_TRUE(lines.value(lines.size() - 2).startsWith(u"Seal="_s));
    // The seal sits just before the last line, the end marker. Once the seal is removed and the
    // first line, which differs between the two, is replaced, the lines must equal the plain ones.
    lines.removeAt(lines.size() - 2);
    lines[0] = p.tsLines[0];
    EXPECT_EQ(lines, p.tsLines);
    // The streams after the control information are stored unchanged. Even so, the zero-XOR check
    // runs from iScrambledFrom to the end of the image, data included.
    EXPECT_EQ(hidden.mid(s.iDataStart), plain.mid(p.iDataStart));
    EXPECT_EQ(XorOf(QByteArrayView(hidden).sliced(s.iScrambledFrom)), 0);
}

TEST(ScrambledPayload, CutShortPassesOnlyWhenTheCheckIsWaived)
{
    // Two bytes fewer break the zero XOR, so the strict read throws; passing true waives that
    // check, and the control lines still read.
    QByteArray image = scrambledPayload().chopped(2);
    EXPECT_THROW(ReadControlInformation(image, false), TPayloadError);
    image = scrambledPayload().chopped(2);
    EXPECT_EQ(ReadControlInformation(image, true).tsLines.value(1), u"AppName=Demo"_s);
}

// Scrambling zeros exposes the key stream itself. The first iScrambleKeyLength bytes repeat
// exactly in the next block, and the two 24-byte halves differ, which rules out a shorter period
// of 24.
TEST(ScrambleKey, RepeatsAfter49Bytes)
{
    QByteArray zeros(3 * iScrambleKeyLength, '\0');
    Scramble(zeros.data(), zeros.size());
    EXPECT_EQ(zeros.mid(0, iScrambleKeyLength), zeros.mid(iScrambleKeyLength, iScrambleKeyLength));
    EXPECT_NE(zeros.mid(0, 24), zeros.mid(24, 24));
    // Scrambling again restores the bytes; a phase continues the key where it left off.
    QByteArray part = zeros.mid(10);
    Scramble(part.data(), part.size(), 10);
    EXPECT_EQ(part, QByteArray(part.size(), '\0'));
}

// A key is the text before the first '=', so section headers show up as whole lines. All nine
// shortcut-name slots come before all nine shortcut-path slots, and the file entries follow
// [Files] numbered from f1 upward.
TEST(PayloadWriter, WritesTheKeysInOrderAndStreamsAtBestCompression)
{
    const tl::TPayloadWriter writer = tltest::DemoPayload();
    const QStringList lines = writer.ControlLines();
    QStringList keys;
    for (const QString &line : lines)
        keys << line.section(u'=', 0, 0);
    QStringList expected = {u"[Settings]"_s, u"Splash"_s,  u"Icon"_s,       u"Filecount"_s,
                            u"Filebytes"_s,  u"ExeName"_s, u"ExeShortcut"_s};
    for (int i = 1; i <= 9; ++i)
        expected << u"ShortcutName%1"_s.arg(i);
    for (int i = 1; i <= 9; ++i)
        expected << u"ShortcutPath%1"_s.arg(i);
    expected << u"TargetFolder"_s << u"AppName"_s << u"AppCompany"_s << u"ExeVersion"_s
             << u"InfoAbout"_s << u"InfoInstall"_s << u"Extensions"_s << u"[Files]"_s;
    for (qsizetype i = 1; i <= writer.files.size(); ++i)
        expected << u"f%1"_s.arg(i);
    EXPECT_EQ(keys, expected);
    qint64 sum = 0;
    for (const tl::TPayloadFile &f : writer.files)
        sum += f.data.size();
    // Filebytes is the sum of the uncompressed sizes of the files.
    EXPECT_EQ(SettingValue(lines, u"Filebytes"), QString::number(sum));
    EXPECT_EQ(SettingValue(lines, u"f5"), u"<Examples\\images\\white.jpg><2000>"_s);

    QByteArray image = writer.Payload();
    const TControlInformation info = ReadControlInformation(image, false);
    // The first data bytes must be the zlib header written at the best compression level.
    EXPECT_EQ(image.mid(info.iDataStart, 2), QByteArray("\x78\xDA"));
}

TEST(ZStreams, InflateExactlyTheirSize)
{
    // The repeated text compresses well, and "next" after the stream checks that inflating stops
    // at the stream's own end and reports iEnd there.
    const QByteArray text = QByteArray("the same words again and again ").repeated(5000);
    const QByteArray stream = tl::zstream::DeflateBest(text) + "next";
    QByteArray out;
    // Returning true asks InflateExact to keep going.
    const auto collect = [&](QByteArrayView piece) {
        out += piece;
        return true;
    };
    tl::zstream::TInflated r = tl::zstream::InflateExact(stream, 0, text.size(), collect);
    EXPECT_TRUE(r.bOk);
    EXPECT_EQ(out, text);
    EXPECT_EQ(stream.mid(r.iEnd), QByteArray("next"));

    out.clear();
    // One byte less than the real size: the callback must never receive more than the promised
    // count.
    r = tl::zstream::InflateExact(stream, 0, text.size() - 1, collect);
    EXPECT_FALSE(r.bOk); // more than promised: stopped before handing it on
    EXPECT_LE(out.size(), text.size() - 1);
    // One byte more: the stream ends intact but short of the size, so bEnded is true while bOk is
    // false.
    r = tl::zstream::InflateExact(stream, 0, text.size() + 1, [](QByteArrayView) { return true; });
    EXPECT_FALSE(r.bOk);
    EXPECT_TRUE(r.bEnded);
    // Only 20 bytes: the input runs out before the stream's end, so bEnded stays false.
    r = tl::zstream::InflateExact(stream.left(20), 0, text.size(),
                                  [](QByteArrayView) { return true; });
    EXPECT_FALSE(r.bOk);
    EXPECT_FALSE(r.bEnded);
    // Index size - 6 lies two bytes before "next" (4 bytes), which places it inside the four
    // trailer bytes of the deflate stream.
    r = tl::zstream::InflateExact(flipped(stream, stream.size() - 6), 0, text.size(),
                                  [](QByteArrayView) { return true; });
    EXPECT_FALSE(r.bOk); // the Adler-32 trailer does not match
}

} // namespace
