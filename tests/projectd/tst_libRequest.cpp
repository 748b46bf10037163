/*
 * Tests the request-line parser and the line builders of the text protocol. A request is a command
 * name followed by bracketed fields: the first field holds the sequence number and the rest hold
 * the arguments. ParseRequest fills a TRequest or gives a reason. SalvageSequence still recovers a
 * sequence from a refused line, so an error reply can carry it; it falls back to '0'. The tests
 * also check that BuildRequestLine output parses back to the same arguments, that BuildReplyLine
 * masks bracket and line-break characters inside fields, and that LineField picks fields by
 * position counted from 1.
 */
#include "googletest.h"

#include "libLineProtocol.h"
#include "libRequest.h"

namespace {

using namespace Qt::StringLiterals;
using tl::projectd::ParseRequest;
using tl::projectd::SalvageSequence;
using tl::projectd::TRequest;

struct TGoodRow
{
    const char *name;
    QByteArray sLine;
    QString sCommand;
    QString sSequence;
    QStringList tsArgs;
};

void PrintTo(const TGoodRow &row, std::ostream *os)
{
    *os << row.name;
}

class ParseGoodRequest : public ::testing::TestWithParam<TGoodRow>
{
};

TEST_P(ParseGoodRequest, GivesCommandSequenceAndArguments)
{
    TRequest request;
    QString error;
    ASSERT_TRUE(ParseRequest(GetParam().sLine, request, error)) << error.toStdString();
    EXPECT_EQ(request.sCommand, GetParam().sCommand);
    EXPECT_EQ(request.sSequence, GetParam().sSequence);
    EXPECT_EQ(request.tsArgs, GetParam().tsArgs);
}

// Fields are trimmed of surrounding spaces, an empty field stays as an empty argument, and the
// command may touch the first bracket. Field bytes are decoded as UTF-8, and backslashes pass
// through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Rows, ParseGoodRequest,
    ::testing::Values(TGoodRow{"check_out",
                               "check_out <7><pages\\index.htm>",
                               u"check_out"_s,
                               u"7"_s,
                               {u"pages\\index.htm"_s}},
                      TGoodRow{"no_arguments", "logout <12>", u"logout"_s, u"12"_s, {}},
                      TGoodRow{"empty_arguments",
                               "set_file_status <3><a.htm><><><1>",
                               u"set_file_status"_s,
                               u"3"_s,
                               {u"a.htm"_s, QString(), QString(), u"1"_s}},
                      TGoodRow{"fields_trimmed",
                               "login < 1 >< Web >< German ><TL>  ",
                               u"login"_s,
                               u"1"_s,
                               {u"Web"_s, u"German"_s, u"TL"_s}},
                      TGoodRow{"no_space_after_command", "logout<4>", u"logout"_s, u"4"_s, {}},
                      TGoodRow{"utf8_names",
                               "check_out <2><Seiten/Übersicht.htm>",
                               u"check_out"_s,
                               u"2"_s,
                               {u"Seiten/Übersicht.htm"_s}}),
    tltest::TRowName());

struct TBadRow
{
    const char *name;
    QByteArray sLine;
    QString sSalvaged;
};

void PrintTo(const TBadRow &row, std::ostream *os)
{
    *os << row.name;
}

class ParseBadRequest : public ::testing::TestWithParam<TBadRow>
{
};

TEST_P(ParseBadRequest, IsRefusedWithAReason)
{
    TRequest request;
    QString error;
    EXPECT_FALSE(ParseRequest(GetParam().sLine, request, error));
    EXPECT_FALSE(error.isEmpty());
    // The salvaged sequence is '0' when the first field is missing, not a number ('logout <x>') or
    // too large ('123456789012'). Otherwise it is the first field's number, even when the command
    // itself is missing ('<3><a.htm>' gives '3').
    EXPECT_EQ(SalvageSequence(GetParam().sLine), GetParam().sSalvaged);
}

// Each row breaks one rule: text outside brackets, an unclosed or nested '<', a NUL or control
// byte, bytes that are not UTF-8, or an oversized sequence. The nul_byte row passes length 18 so
// the NUL and the bytes after it stay in the array, which a plain C string would cut off.
INSTANTIATE_TEST_SUITE_P(
    Rows, ParseBadRequest,
    ::testing::Values(TBadRow{"no_fields", "check_out index.htm", u"0"_s},
                      TBadRow{"no_sequence", "logout", u"0"_s},
                      TBadRow{"no_command", "<3><a.htm>", u"3"_s},
                      TBadRow{"sequence_not_a_number", "logout <x>", u"0"_s},
                      TBadRow{"text_between_fields", "check_out <5> <a> b", u"5"_s},
                      TBadRow{"unclosed_field", "check_out <6><a.htm", u"6"_s},
                      TBadRow{"nested_open", "check_out <6><a<b.htm>", u"6"_s},
                      TBadRow{"nul_byte", QByteArray("check_out <8><a\0b>", 18), u"8"_s},
                      TBadRow{"control_character", "check_out <9><a\x1b[2Jb>", u"9"_s},
                      TBadRow{"not_utf8", "check_out <9><\xff\xfe>", u"9"_s},
                      TBadRow{"huge_sequence", "logout <123456789012>", u"0"_s}),
    tltest::TRowName());

TEST(LineProtocol, RequestLineRoundTrips)
{
    // The integer 42 becomes the sequence field and each argument becomes one bracketed field, so
    // an empty QString gives '<>'.
    const QByteArray line =
        tl::BuildRequestLine(u"set_file_status"_s, 42, {u"a\\b.htm"_s, QString(), u"x"_s, u"1"_s});
    EXPECT_EQ(line, "set_file_status <42><a\\b.htm><><x><1>\r\n");
    TRequest request;
    QString error;
    // chopped(2) strips the CR LF, matching the other rows, which hand ParseRequest lines without
    // a terminator.
    ASSERT_TRUE(ParseRequest(line.chopped(2), request, error));
    EXPECT_EQ(request.tsArgs, (QStringList{u"a\\b.htm"_s, QString(), u"x"_s, u"1"_s}));
}

TEST(LineProtocol, ReplyFieldsCannotBreakTheLine)
{
    const QByteArray reply =
        tl::BuildReplyLine(u"3"_s, false, {u"ERROR"_s, u"bad <x>\r\n<3><0><OK><forged>"_s});
    EXPECT_EQ(reply, "<3><0><ERROR><bad ?x????3??0??OK??forged?>\r\n");
    EXPECT_EQ(reply.count('\n'), 1);
    // The masked message stays whole as the fourth field.
    EXPECT_EQ(tl::LineField(QString::fromUtf8(reply.chopped(2)), 4),
              u"bad ?x????3??0??OK??forged?"_s);
}

TEST(LineProtocol, FieldsAreCountedByOpeningBrackets)
{
    // Fields are counted from 1 by their opening brackets. A position past the last field gives an
    // empty string, and a field's inner spaces are trimmed.
    EXPECT_EQ(tl::LineField(u"<7><0><OK><fine>"_s, 1), u"7"_s);
    EXPECT_EQ(tl::LineField(u"<7><0><OK><fine>"_s, 3), u"OK"_s);
    EXPECT_EQ(tl::LineField(u"<7><0><OK>"_s, 4), QString());
    EXPECT_EQ(tl::LineField(u"<7><0>< ok >"_s, 3), u"ok"_s);
}

} // namespace
