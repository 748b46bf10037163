/*
 * Runs transloom-cli as a separate process for the units, count, export, import, charsets and help
 * commands, and checks its exit code, its standard output and error, and the files left on disk.
 * Each test gets a fresh private home and a work folder; cli() starts the tool with that home and
 * can send its output to a file, cap the size of every file it writes, or run it as an
 * unprivileged user through setpriv. The exit codes the tests expect are 0 for success, 1 when a
 * file cannot be read, written or parsed, and 2 for a wrong command line. Tests that change a page
 * also check that the page is byte-for-byte unchanged whenever the command fails.
 */
#include "googletest.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

class CliDocument : public ::testing::Test
{
protected:
    // Runs transloom-cli with a private home; optionally with its output going to a file,
    // with no file allowed to grow beyond `fileSizeLimit` bytes (a full disk), or as an
    // ordinary user (root drops its privileges with setpriv).
    TRun cli(const QStringList &args, const QString &stdoutFile = QString(),
             rlim_t fileSizeLimit = 0, bool asOrdinaryUser = false)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The home folder is where the tool keeps its backups. The import tests look for them
        // under .local/share.
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
        p.setProcessEnvironment(env);
        // Without a file, output goes to a pipe that is read after the tool exits.
        if (!stdoutFile.isEmpty())
            p.setStandardOutputFile(stdoutFile);
        if (fileSizeLimit > 0) {
            p.setChildProcessModifier([fileSizeLimit] {
                // SIGXFSZ would kill the tool once the limit is reached. Ignoring it makes the
                // write fail instead, so the tool's own error handling is what gets tested.
                std::signal(SIGXFSZ, SIG_IGN);
                // Soft and hard limits are set to the same value, so the child cannot raise its
                // own limit back.
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
        QString program = QString::fromUtf8(TL_CLI_PATH);
        QStringList arguments = args;
        if (asOrdinaryUser) {
            // The tool itself becomes an argument of setpriv, which switches to uid and gid 65534
            // with no extra groups before starting it.
            arguments =
                QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), program} +
                args;
            program = QStringLiteral("setpriv");
        }
        p.start(program, arguments);
        // On a timeout, the exit code and output are still read, so the test goes on with whatever
        // the process left.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        // Paths are relative to the work folder. The returned absolute path is used as the tool's
        // argument.
        return tltest::writeFile(work.filePath(name), bytes);
    }

    // The page's units exported, with the target `from` (the whole quoted row end) made `to`:
    // the CSV file to import.
    QString editedExport(const QString &page, const QByteArray &from, const QByteArray &to)
    {
        // The export lands in edited.csv, and the same name is then overwritten with the edited
        // bytes.
        const QString csv = work.filePath(QStringLiteral("edited.csv"));
        EXPECT_EQ(cli({QStringLiteral("export"), page, csv}).exitCode, 0);
        QByteArray edited = read(csv);
        // The check catches a change in the export format that would make the replace below do
        // nothing. QByteArray::replace changes every occurrence.
        EXPECT_TRUE(edited.contains(from));
        return write(QStringLiteral("edited.csv"), edited.replace(from, to));
    }

    static QByteArray read(const QString &path) { return tltest::readFile(path); }

    // Both folders are deleted at the end of each test, so no test sees another test's backups or
    // files.
    QTemporaryDir home;
    QTemporaryDir work;
};

// Gives four units: the title (the &amp; entity decoded), the first sentence with its inline <b>,
// "Second one.", and the img alt text.
const QByteArray kPage = "<html><head><title>Tea &amp; cakes</title></head><body>"
                         "<p>Click <b>here</b> now. Second one.</p>"
                         "<img src=\"x.png\" alt=\"Caf&eacute; logo\"></body></html>";

TEST_F(CliDocument, UnitsPrintsOneJsonObjectPerUnit)
{
    const TRun r = cli({QStringLiteral("units"), write(QStringLiteral("p.htm"), kPage)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    QList<QJsonObject> units;
    for (const QString &line : lines) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        units << doc.object();
    }
    EXPECT_EQ(units[0].value(QStringLiteral("source")).toString(), QStringLiteral("Tea & cakes"));
    EXPECT_EQ(units[0].value(QStringLiteral("info")).toString(), QStringLiteral("text"));
    // Inline tags inside a unit show up as tabs in its source.
    EXPECT_EQ(units[1].value(QStringLiteral("source")).toString(),
              QStringLiteral("Click\there\tnow."));
    // The segid holds three '[' for this unit with an inline tag.
    EXPECT_EQ(units[1].value(QStringLiteral("segid")).toString().count(QLatin1Char('[')), 3);
    EXPECT_EQ(units[3].value(QStringLiteral("info")).toString(), QStringLiteral("img"));
    // The alt text's entity is already decoded in the target.
    EXPECT_EQ(units[3].value(QStringLiteral("target")).toString(),
              QStringLiteral("Caf\u00E9 logo"));
    for (int i = 0; i < units.size(); ++i) {
        EXPECT_EQ(units[i].value(QStringLiteral("index")).toInt(-1), i);
        EXPECT_EQ(units[i].value(QStringLiteral("status")).toInt(-1), 0);
        // "index" must be the first key on each line, so the output order is fixed and not only
        // its content.
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("{\"index\":")));
    }
}

TEST_F(CliDocument, CountListsSupportedFilesAndTotal)
{
    write(QStringLiteral("site/a.htm"), "<p>One two three.</p>");
    write(QStringLiteral("site/sub/b.html"), "<p>Four five</p><img alt=\"six\">");
    write(QStringLiteral("site/notes.txt"), "not a page");
    write(QStringLiteral("site/c.csv"), "only one column\r\n");
    const QString single = write(QStringLiteral("d.csv"), "src,eins zwei\r\n");
    // Passing the folder makes the tool walk it and its subfolders. notes.txt is skipped without
    // any line, because it is not a page.
    const TRun r = cli({QStringLiteral("count"), work.filePath(QStringLiteral("site")), single});
    // c.csv has one column: it is counted as an error, and the status says so.
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("3\t%1\nerror in page\t%2\n3\t%3\n2\t%4\ntotal\t8\n")
                         .arg(work.filePath(QStringLiteral("site/a.htm")),
                              work.filePath(QStringLiteral("site/c.csv")),
                              work.filePath(QStringLiteral("site/sub/b.html")), single));
}

TEST_F(CliDocument, CountReportsMissingPathsButCountsTheRest)
{
    const QString page = write(QStringLiteral("a.htm"), "<p>One two.</p>");
    // Unlike the .txt file found inside a folder, a file named directly that is not a page is
    // reported on standard error.
    const TRun r = cli({QStringLiteral("count"), work.filePath(QStringLiteral("missing.htm")), page,
                        write(QStringLiteral("x.txt"), "x")});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("missing.htm")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("x.txt")));
    EXPECT_EQ(r.out, QStringLiteral("2\t%1\ntotal\t2\n").arg(page));
}

TEST_F(CliDocument, ExportThenImportTranslatesThePage)
{
    const QString page = write(QStringLiteral("p.htm"), kPage);
    const QString csv = work.filePath(QStringLiteral("p.csv"));
    TRun r = cli({QStringLiteral("export"), page, csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QByteArray exported = read(csv);
    // The export starts with the UTF-8 byte order mark, and every field is quoted.
    ASSERT_TRUE(exported.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(exported.contains("\"Tea & cakes\",\"Tea & cakes\"\r\n"));
    // Four units give four rows, each ending in CRLF.
    EXPECT_EQ(exported.count("\r\n"), 4);

    // The new target holds characters that must become entities when written back into the HTML.
    exported.replace("\"Second one.\",\"Second one.\"", "\"Second one.\",\"Zweite <Zeile>.\"");
    tltest::writeFile(csv, exported);

    r = cli({QStringLiteral("import"), page, csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray saved = read(page);
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(saved.contains("Zweite &lt;Zeile&gt;."));
    // Import also writes a SourceID marker into the saved page.
    EXPECT_TRUE(saved.contains("[SourceID:p~"));

    // The backup and the status file are where the editor keeps them.
    const QDir backups(home.path() + QStringLiteral("/.local/share/Quillmarsh/transloom/Backup"));
    // Exactly two files are there. The one ending in ".bak" is read as the status file; its row
    // holds status 1, the source, and the escaped target.
    const QStringList files = backups.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 2) << files.join(QLatin1Char(' ')).toStdString();
    const QString status = backups.filePath(files.filter(QStringLiteral(".bak")).value(0));
    EXPECT_TRUE(read(status).contains("\"1\",\"Second one.\",\"Zweite &lt;Zeile&gt;.\""));
}

TEST_F(CliDocument, ImportWithWrongRowCountLeavesThePageAlone)
{
    const QString page = write(QStringLiteral("p.htm"), kPage);
    const QString csv = write(QStringLiteral("short.csv"), "a,b\r\nc,d\r\n");
    const TRun r = cli({QStringLiteral("import"), page, csv});
    EXPECT_EQ(r.exitCode, 1);
    // The CSV has 2 rows for the page's 4 units, and the error names the row count it found.
    EXPECT_TRUE(r.err.contains(QStringLiteral("2 rows")));
    EXPECT_EQ(read(page), kPage);
}

TEST_F(CliDocument, BadInputGetsMessageAndFailure)
{
    struct Case
    {
        QStringList args;
        QString message;
    };
    const QString page = write(QStringLiteral("p.htm"), kPage);
    const QList<Case> cases = {
        {{QStringLiteral("units"), work.filePath(QStringLiteral("none.htm"))},
         QStringLiteral("cannot read")},
        {{QStringLiteral("units"), write(QStringLiteral("a.txt"), "x")},
         QStringLiteral("unsupported file type")},
        {{QStringLiteral("export"), page, work.filePath(QStringLiteral("no/such/dir/x.csv"))},
         QStringLiteral("cannot write")},
        {{QStringLiteral("import"), page, work.filePath(QStringLiteral("none.csv"))},
         QStringLiteral("cannot read")},
    };
    for (const Case &c : cases) {
        const TRun r = cli(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // None of the failing commands touched the page.
    EXPECT_EQ(read(page), kPage);
    EXPECT_EQ(cli({QStringLiteral("units")}).exitCode, 2);
}

TEST_F(CliDocument, EveryCommandExplainsItself)
{
    for (const char *command : {"units", "count", "export", "import"}) {
        const TRun r = cli({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(r.exitCode, 0) << command;
        EXPECT_TRUE(
            r.out.startsWith(QStringLiteral("Usage: transloom-cli ") + QLatin1String(command)))
            << r.out.toStdString();
    }
}

// The exact extension decides: "x.h" is no page and "x.cs" no CSV file.
TEST_F(CliDocument, OnlyTheListedKindsAreOpened)
{
    // Each name shares a prefix with a supported extension (.htm, .csv) but is not one. The
    // content is a valid page, so only the extension decides.
    for (const char *name : {"x.h", "x.p", "x.a", "x.cs", "x.htmx"}) {
        const TRun r = cli({QStringLiteral("units"), write(QString::fromLatin1(name), kPage)});
        EXPECT_EQ(r.exitCode, 1) << name;
        EXPECT_TRUE(r.err.contains(QStringLiteral("unsupported file type"))) << name;
        EXPECT_TRUE(r.out.isEmpty()) << name;
    }
}

TEST_F(CliDocument, ExportNeverWritesOverThePage)
{
    const QString page = write(QStringLiteral("p.htm"), kPage);
    const QString link = work.filePath(QStringLiteral("link.csv"));
    // A symbolic link to the page is refused as well, so the check follows links and does not only
    // compare the names.
    ASSERT_TRUE(QFile::link(page, link));
    for (const QString &target : {page, link}) {
        const TRun r = cli({QStringLiteral("export"), page, target});
        // Writing over the page is a usage error (2), not a file error (1).
        EXPECT_EQ(r.exitCode, 2) << target.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("the page itself"))) << r.err.toStdString();
    }
    EXPECT_EQ(read(page), kPage);
}

TEST_F(CliDocument, ImportRefusesARowWithoutSecondColumn)
{
    const QString page = write(QStringLiteral("p.htm"), kPage);
    const QString csv =
        write(QStringLiteral("in.csv"), "a,b\r\n\"two\r\nlines\",c\r\nlonely\r\nd,e\r\n");
    const TRun r = cli({QStringLiteral("import"), page, csv});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("row 3 (line 4) has no second column")))
        << r.err.toStdString();
    EXPECT_EQ(read(page), kPage);
}

// A CSV document without the UTF-8 mark keeps its UTF-8 and windows-1252 texts.
TEST_F(CliDocument, CsvDocumentWithoutMarkKeepsItsTexts)
{
    const QString doc =
        write(QStringLiteral("doc.csv"), "caf\xC3\xA9,caf\xC3\xA9\r\n\x93x\x94,y\r\n");
    const QString same =
        write(QStringLiteral("same.csv"), "caf\xC3\xA9,caf\xC3\xA9\r\n\x93x\x94,y\r\n");
    // The document is imported from an identical copy of itself, so no target changes.
    const TRun r = cli({QStringLiteral("import"), doc, same});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("0 of 2 units changed\t%1\n").arg(doc));
    // The file is still written back: it now has the byte order mark, every field is quoted, and
    // the windows-1252 bytes appear as their UTF-8 forms. The UTF-8 text is left as it was.
    EXPECT_EQ(read(doc), QByteArray("\xEF\xBB\xBF\"caf\xC3\xA9\",\"caf\xC3\xA9\"\r\n"
                                    "\"\xE2\x80\x9Cx\xE2\x80\x9D\",\"y\"\r\n"));
}

// Exported units hold line breaks (preformatted text); the file reads back without a change.
TEST_F(CliDocument, ExportThenImportChangesNoUnit)
{
    // The <pre> keeps a CRLF and plain and doubled quotes, so the export must quote and double
    // them and the import must read them back the same.
    const QString page =
        write(QStringLiteral("p.htm"), "<html><body><pre>Line one\r\n  \"quoted\" \"\" two</pre>"
                                       "<p>Say \"\"hi\"\".</p></body></html>");
    const QString csv = work.filePath(QStringLiteral("p.csv"));
    ASSERT_EQ(cli({QStringLiteral("export"), page, csv}).exitCode, 0);
    const TRun r = cli({QStringLiteral("import"), page, csv});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Any number of units is fine, as long as none of them changed.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("0 of "))) << r.out.toStdString();
}

TEST_F(CliDocument, PipesAndDevicesAreNotRead)
{
    const QString fifo = work.filePath(QStringLiteral("fifo.htm"));
    // A reader that opened the FIFO would block with no writer, so a tool that tried would run
    // into the 60-second timeout and fail the exit-code check.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QStringList &args :
         {QStringList{QStringLiteral("count"), fifo}, QStringList{QStringLiteral("units"), fifo},
          QStringList{QStringLiteral("convert"), QStringLiteral("--from"), QStringLiteral("8859_1"),
                      QStringLiteral("--to"), QStringLiteral("utf_8"), QStringLiteral("--out"),
                      work.filePath(QStringLiteral("out")), fifo, QStringLiteral("/dev/zero")}}) {
        const TRun r = cli(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(fifo)) << r.err.toStdString();
    }
}

TEST_F(CliDocument, CountFailsWhenAPageCannotBeRead)
{
    const QString good = write(QStringLiteral("a.htm"), "<p>One two.</p>");
    const QString bad = write(QStringLiteral("b.csv"), "one column only\r\n");
    const TRun r = cli({QStringLiteral("count"), good, bad});
    EXPECT_EQ(r.exitCode, 1);
    // The broken CSV gets an "error in page" line, the total counts only the good page, and the
    // exit code is 1.
    EXPECT_EQ(r.out, QStringLiteral("2\t%1\nerror in page\t%2\ntotal\t2\n").arg(good, bad));
}

TEST_F(CliDocument, OutputThatCannotBeWrittenFails)
{
    const QString page = write(QStringLiteral("p.htm"), kPage);
    for (const QStringList &args :
         {QStringList{QStringLiteral("units"), page}, QStringList{QStringLiteral("count"), page},
          QStringList{QStringLiteral("charsets")}, QStringList{QStringLiteral("help")}}) {
        // Every write to /dev/full fails, so each command has to notice that its standard output
        // was not written, even for help and charsets.
        const TRun r = cli(args, QStringLiteral("/dev/full"));
        EXPECT_EQ(r.exitCode, 1) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("cannot write the output")))
            << r.err.toStdString();
    }
}

TEST_F(CliDocument, DoubleDashEndsTheOptions)
{
    // The file name looks like an option, so the tool is run from the work folder with a relative
    // name. The child starts in the test's current folder.
    write(QStringLiteral("-p.htm"), kPage);
    // A name that begins with "-" is given as it is, from the folder that holds it.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    const TRun r = cli({QStringLiteral("units"), QStringLiteral("--"), QStringLiteral("-p.htm")});
    const TRun option = cli({QStringLiteral("units"), QStringLiteral("-p.htm")});
    const TRun named =
        cli({QStringLiteral("units"), QStringLiteral("--"), QStringLiteral("--help")});
    // The folder is restored before the checks, so a failed check cannot leave later tests in the
    // work folder.
    QDir::setCurrent(previous);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count(u'\n'), 4);
    // Without "--", "-p.htm" is read as an unknown option, which is a usage error.
    EXPECT_EQ(option.exitCode, 2);
    // After "--", even "--help" is a file name; the file does not exist, so this is a read failure
    // (1) and not help.
    EXPECT_EQ(named.exitCode, 1) << "a file named --help is a file";
    EXPECT_TRUE(named.err.contains(QStringLiteral("cannot read --help")))
        << named.err.toStdString();
}

// A full disk during the save: success is never claimed, page, backup and status file stay.
TEST_F(CliDocument, ImportOntoAFullDiskChangesNothing)
{
    // The page is over 6000 bytes, well above the 2048-byte cap below, so saving it has to fail.
    const QByteArray big = "<html><head></head><body><p>" + QByteArray(6000, 'x') +
                           ".</p>"
                           "<p>Second.</p></body></html>";
    const QString page = write(QStringLiteral("p.htm"), big);
    // The export runs without a cap. Only the import has the cap.
    const QString csv = editedExport(page, "\"Second.\"\r\n", "\"Zweiter.\"\r\n");
    const TRun r = cli({QStringLiteral("import"), page, csv}, QString(), 2048);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.out.contains(QStringLiteral("changed")));
    EXPECT_EQ(read(page), big);
    const QDir backups(home.path() + QStringLiteral("/.local/share/Quillmarsh/transloom/Backup"));
    // QDir::Hidden also finds files whose names start with a dot, so no partial backup or
    // temporary file may be left either.
    EXPECT_TRUE(backups.entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A page this user may not write fails to save as a read-only page, and stays as it is.
TEST_F(CliDocument, PageThisUserMayNotWriteIsNotSaved)
{
    const QString page = write(QStringLiteral("p.htm"), kPage);
    const QString csv =
        editedExport(page, "\"Second one.\",\"Second one.\"", "\"Second one.\",\"Zweiter.\"");
    // Only root can run the tool as another user. Without root, the tool runs as the test's own
    // user.
    const bool root = ::geteuid() == 0;
    // Root owns the page (0644); an ordinary user may read it but not write it. Without root,
    // the page has no write bit at all.
    QFile::setPermissions(page, root ? QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                           QFile::ReadOther
                                     : QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    for (const QString &folder : {work.path(), home.path()})
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    const TRun r = cli({QStringLiteral("import"), page, csv}, QString(), 0, root);
    EXPECT_EQ(r.exitCode, 1);
    // The failure has to be reported as a read-only page, not as some other write error.
    EXPECT_TRUE(r.err.contains(QStringLiteral("read-only"))) << r.err.toStdString();
    EXPECT_EQ(read(page), kPage);
}

} // namespace
