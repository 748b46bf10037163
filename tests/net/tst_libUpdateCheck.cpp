/*
 * Checks the helpers behind the update check without any network: comparing version strings,
 * building the check and description addresses, reading the pad folder and the description fields,
 * naming the download, and turning bytes and milliseconds into a rate and a clock text. The table
 * groups each run one parameterised test over rows labelled through PrintTo. The other groups are
 * single tests with literal inputs.
 */
#include "googletest.h"

#include "libUpdateCheck.h"

namespace {

using namespace Qt::StringLiterals;
using namespace tl;

// One comparison: the current and remote version strings, whether the remote counts as newer, and
// whether its first field rose.
struct TVersionRow
{
    const char *name;
    QString sCurrent;
    QString sRemote;
    bool bNewer;
    bool bMajorRise;
};

void PrintTo(const TVersionRow &row, std::ostream *os)
{
    *os << row.name;
}

class VersionComparison : public ::testing::TestWithParam<TVersionRow>
{
};

TEST_P(VersionComparison, FirstDifferingFieldDecides)
{
    EXPECT_EQ(IsNewerVersion(GetParam().sCurrent, GetParam().sRemote), GetParam().bNewer);
    EXPECT_EQ(IsMajorRise(GetParam().sCurrent, GetParam().sRemote), GetParam().bMajorRise);
}

// Fields compare as numbers, so 3.10 beats 3.9. With all shared fields equal, a remote with an
// extra field is newer, even 3.91.0 over 3.91. A text field counts as missing, so 3.91.beta is not
// newer than 3.91, while 3.91.0 is newer than 3.91.x. An empty or all-text remote is never newer.
// Outer whitespace is ignored.
INSTANTIATE_TEST_SUITE_P(
    Rows, VersionComparison,
    ::testing::Values(TVersionRow{"minor_rise", u"3.91"_s, u"3.92"_s, true, false},
                      TVersionRow{"same", u"3.91"_s, u"3.91"_s, false, false},
                      TVersionRow{"extra_zero_field", u"3.91"_s, u"3.91.0"_s, true, false},
                      TVersionRow{"major_rise", u"3.91"_s, u"4.0"_s, true, true},
                      TVersionRow{"lower_with_more_fields", u"3.91"_s, u"3.90.9"_s, false, false},
                      TVersionRow{"numbers_not_text", u"3.9"_s, u"3.10"_s, true, false},
                      TVersionRow{"current_longer", u"3.91.2"_s, u"3.91"_s, false, false},
                      TVersionRow{"empty_remote", u"3.91"_s, QString(), false, false},
                      TVersionRow{"text_remote", u"3.91"_s, u"new"_s, false, false},
                      TVersionRow{"text_field_counts_missing", u"3.91"_s, u"3.91.beta"_s, false,
                                  false},
                      TVersionRow{"text_field_below_zero", u"3.91.x"_s, u"3.91.0"_s, true, false},
                      TVersionRow{"outer_spaces", u"3.91"_s, u" 3.92\n"_s, true, false},
                      TVersionRow{"double_digit_major", u"9.5"_s, u"10.0"_s, true, true}),
    tltest::TRowName());

struct TAddressRow
{
    const char *name;
    QString sSite;
    QString sExpected;
};

void PrintTo(const TAddressRow &row, std::ostream *os)
{
    *os << row.name;
}

class CheckAddress : public ::testing::TestWithParam<TAddressRow>
{
};

TEST_P(CheckAddress, IsSitePageAndLowerCaseTitle)
{
    EXPECT_EQ(UpdateCheckAddress(GetParam().sSite, u"Transloom"_s), GetParam().sExpected);
}

// A bare host gets the http scheme, and a given scheme keeps its case. A trailing slash is not
// doubled, outer spaces are trimmed, and a folder after the port is kept. The title goes into the
// query in lower case.
INSTANTIATE_TEST_SUITE_P(
    Rows, CheckAddress,
    ::testing::Values(TAddressRow{"bare_host", u"quillmarsh.example"_s,
                                  u"http://quillmarsh.example/softpad2.htm?transloom"_s},
                      TAddressRow{"http", u"http://quillmarsh.example"_s,
                                  u"http://quillmarsh.example/softpad2.htm?transloom"_s},
                      TAddressRow{"upper_case_scheme", u"HTTP://quillmarsh.example"_s,
                                  u"HTTP://quillmarsh.example/softpad2.htm?transloom"_s},
                      TAddressRow{"https_kept", u"https://quillmarsh.example/"_s,
                                  u"https://quillmarsh.example/softpad2.htm?transloom"_s},
                      TAddressRow{"port_and_folder", u" http://127.0.0.1:8080/site/ "_s,
                                  u"http://127.0.0.1:8080/site/softpad2.htm?transloom"_s}),
    tltest::TRowName());

// The whole address is lower-cased, host and folder included, and a slash is added only when one
// is missing.
TEST(DescriptionAddress, AddsSlashTitleAndXmlAllLowerCase)
{
    EXPECT_EQ(DescriptionAddress(u"http://Quillmarsh.example/PAD"_s, u"Transloom"_s),
              u"http://quillmarsh.example/pad/transloom.xml"_s);
    EXPECT_EQ(DescriptionAddress(u"http://quillmarsh.example/pad/"_s, u"Transloom"_s),
              u"http://quillmarsh.example/pad/transloom.xml"_s);
}

TEST(ReadPadFolder, TakesFolderOfBodyPad)
{
    QString folder;
    EXPECT_TRUE(ReadPadFolder(R"(<?xml version="1.0"?><html><body><p>x</p>
        <pad folder=" http://q.example/pad "/></body></html>)",
                              folder));
    // Only a pad element directly inside body counts, and its folder value is trimmed.
    EXPECT_EQ(folder, u"http://q.example/pad"_s);
}

TEST(ReadPadFolder, MissingAttributeOrPlaceGivesEmptyFolder)
{
    // The folder starts non-empty so the test can see it cleared. Well-formed XML with no usable
    // pad returns true with an empty folder.
    QString folder = u"old"_s;
    EXPECT_TRUE(ReadPadFolder("<html><body><pad/></body></html>", folder));
    EXPECT_TRUE(folder.isEmpty());
    EXPECT_TRUE(ReadPadFolder(R"(<html><head><pad folder="x"/></head></html>)", folder));
    EXPECT_TRUE(folder.isEmpty());
    EXPECT_TRUE(ReadPadFolder(R"(<html><body><div><pad folder="x"/></div></body></html>)", folder));
    EXPECT_TRUE(folder.isEmpty());
}

TEST(ReadPadFolder, MalformedXmlIsAnError)
{
    QString folder;
    EXPECT_FALSE(ReadPadFolder(R"(<html><body><pad folder="x"></body></html>)", folder));
    EXPECT_FALSE(ReadPadFolder("not xml at all", folder));
    EXPECT_FALSE(ReadPadFolder(QByteArray(), folder));
    // Unclosed tags, text that is not XML, and empty input all return false, and the folder ends
    // empty.
    EXPECT_TRUE(folder.isEmpty());
}

// Whitespace around the version and a CDATA section check how element text is read.
const char *const kDescription = R"(<?xml version="1.0" encoding="UTF-8"?>
<XML_DIZ_INFO>
  <Program_Info>
    <Program_Name>Transloom</Program_Name>
    <Program_Version> 3.92 </Program_Version>
    <Program_Change_Info>Faster saving.</Program_Change_Info>
    <File_Info><File_Size_Bytes>1048576</File_Size_Bytes><File_Size_MB>1.0</File_Size_MB></File_Info>
  </Program_Info>
  <Web_Info><Download_URLs><Primary_Download_URL>http://q.example/setup.run</Primary_Download_URL></Download_URLs></Web_Info>
  <Quillmarsh>
    <Quillmarsh_UPGRADE_MAJOR>Paid upgrade.</Quillmarsh_UPGRADE_MAJOR>
    <Quillmarsh_UPGRADE_MINOR><![CDATA[Free for 3.x users.]]></Quillmarsh_UPGRADE_MINOR>
    <Quillmarsh_MORE_INFO_URL>http://q.example/news</Quillmarsh_MORE_INFO_URL>
  </Quillmarsh>
</XML_DIZ_INFO>)";

TEST(ReadPadDescription, TakesEveryElement)
{
    TPadDescription pad;
    ASSERT_TRUE(ReadPadDescription(kDescription, pad));
    EXPECT_EQ(pad.sProgramVersion, u"3.92"_s);
    EXPECT_EQ(pad.sChangeInfo, u"Faster saving."_s);
    EXPECT_EQ(pad.sUpgradeMajor, u"Paid upgrade."_s);
    EXPECT_EQ(pad.sUpgradeMinor, u"Free for 3.x users."_s);
    EXPECT_EQ(pad.sMoreInfoUrl, u"http://q.example/news"_s);
    EXPECT_EQ(pad.sFileSizeBytes, u"1048576"_s);
    EXPECT_EQ(pad.sFileSizeMB, u"1.0"_s);
    EXPECT_EQ(pad.sDownloadUrl, u"http://q.example/setup.run"_s);
}

TEST(ReadPadDescription, MissingElementsAreEmptyAndMalformedFails)
{
    TPadDescription pad;
    // Missing elements give empty fields with success, while an unclosed document fails.
    ASSERT_TRUE(ReadPadDescription("<X><Program_Info><Other/></Program_Info></X>", pad));
    EXPECT_TRUE(pad.sProgramVersion.isEmpty());
    EXPECT_FALSE(ReadPadDescription("<X><Program_Info>", pad));
}

// The name is the last path part of the download address, or the title plus ' Installer.exe' when
// the address has no last part or is empty.
TEST(ProposedDownloadName, LastPartOrTitleInstaller)
{
    EXPECT_EQ(ProposedDownloadName(u"http://q.example/files/setup-3.92.run"_s, u"Transloom"_s),
              u"setup-3.92.run"_s);
    EXPECT_EQ(ProposedDownloadName(u"http://q.example/files/"_s, u"Transloom"_s),
              u"Transloom Installer.exe"_s);
    EXPECT_EQ(ProposedDownloadName(QString(), u"Transloom"_s), u"Transloom Installer.exe"_s);
}

// 61440 bytes in 6000 ms is 60 KB over 6 s, so 10 KB/sec. Zero milliseconds gives 0. 65999 ms is
// 65 whole seconds, shown as 1:05.
TEST(TransferFigures, RateAndElapsedTime)
{
    EXPECT_EQ(TransferRateKBs(6 * 1024 * 10, 6000), 10);
    EXPECT_EQ(TransferRateKBs(31744, 6000), 5); // 5.17 rounds down
    EXPECT_EQ(TransferRateKBs(100, 0), 0);
    EXPECT_EQ(ElapsedTimeText(0), u"0:00"_s);
    EXPECT_EQ(ElapsedTimeText(65999), u"1:05"_s);
}

} // namespace
