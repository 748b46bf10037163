// transloom-cli convert --strict, run as a user runs it: nothing is written when a character
// cannot be held by the new character set, and each such character is listed with its place.

#include "googletest.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// The exit code stays -1 when the tool does not finish normally, so every exit-code check in the
// tests below fails on a hang or a crash.
struct TRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

class CliConvertStrict : public tltest::TScratchFolder
{
protected:
    // Runs the tool at TL_CLI_PATH with "convert" put in front of `args`. HOME and both XDG
    // folders point into the scratch folder, so no setting or data of the real user is read or
    // written.
    TRun convert(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, path(u"home"_s));
        env.insert(u"XDG_DATA_HOME"_s, path(u"home/.local/share"_s));
        env.insert(u"XDG_CONFIG_HOME"_s, path(u"home/.config"_s));
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(TL_CLI_PATH), QStringList{u"convert"_s} + args);
        TRun r;
        // On a timeout after 120 seconds or a crash, only `err` is filled and the exit code stays
        // -1.
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
            r.err = u"did not finish: "_s + p.errorString();
            return r;
        }
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(CliConvertStrict, ListsWhatTheTargetCannotHoldAndWritesNothing)
{
    const QString fine = write(u"fine.htm"_s, "<html><body><p>Caf\xC3\xA9</p></body></html>");
    const QString lossy =
        write(u"lossy.htm"_s, "<html><body>\r\n<p>Caf\xC3\xA9 \xE2\x82\xAC 5</p>\r\n"
                              "<p>\xD0\x96 and \xF0\x9F\x98\x80</p></body></html>");
    const QString out = path(u"out"_s);
    const TRun r = convert({u"--from"_s, u"utf_8"_s, u"--to"_s, u"8859_1"_s, u"--strict"_s,
                            u"--out"_s, out, fine, lossy});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    // SkipEmptyParts drops the empty piece after the last newline.
    const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
    // Each message starts with the program's file name only, not its full path.
    const QString prefix = QFileInfo(QString::fromUtf8(TL_CLI_PATH)).fileName() + u" convert: "_s;
    EXPECT_EQ(lines, (QStringList{prefix + lossy + u":2:9: U+20AC '€'"_s,
                                  prefix + lossy + u":3:4: U+0416 'Ж'"_s,
                                  prefix + lossy + u":3:10: U+1F600 '😀'"_s,
                                  prefix + u"nothing was written (--strict)."_s}));
    // The output folder is never created, so even fine.htm is not written, though 8859_1 can hold
    // all of it.
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(CliConvertStrict, WithoutLossItConvertsAsWithoutTheOption)
{
    const QString page = write(u"page.htm"_s, "<html><body><p>Caf\xC3\xA9</p></body></html>");
    const TRun r = convert({u"--from"_s, u"utf_8"_s, u"--to"_s, u"cp1252"_s, u"--strict"_s,
                            u"--out"_s, path(u"out"_s), page});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Each output line is the number of characters that could not be kept, a tab, then the input
    // path.
    EXPECT_EQ(r.out, u"0\t"_s + page + u'\n');
    // In cp1252 the two UTF-8 bytes become the single byte 0xE9.
    EXPECT_TRUE(read(path(u"out/page.htm"_s)).contains("Caf\xE9"));
}

TEST_F(CliConvertStrict, WithoutTheOptionLossIsCountedAsBefore)
{
    const QString page = write(u"page.htm"_s, "<html><body><p>\xE2\x82\xAC</p></body></html>");
    const TRun r = convert(
        {u"--from"_s, u"utf_8"_s, u"--to"_s, u"8859_1"_s, u"--out"_s, path(u"out"_s), page});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Without --strict, the one character 8859_1 cannot hold is counted as 1, and the exit code is
    // still 0.
    EXPECT_EQ(r.out, u"1\t"_s + page + u'\n');
}

TEST_F(CliConvertStrict, AFileThatCannotBeReadStopsTheStrictConversion)
{
    const QString page = write(u"page.htm"_s, "<p>x</p>");
    const TRun r = convert({u"--from"_s, u"utf_8"_s, u"--to"_s, u"8859_1"_s, u"--strict"_s,
                            u"--out"_s, path(u"out"_s), page, path(u"missing.htm"_s)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u"missing.htm"_s)) << r.err.toStdString();
    // A missing input stops the whole run, so the readable page is not converted either.
    EXPECT_FALSE(QFileInfo::exists(path(u"out"_s)));
}

} // namespace
