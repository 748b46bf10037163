#include "googletest.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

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
    TRun cli(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(TL_CLI_PATH), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = work.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir home;
    QTemporaryDir work;
};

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
    EXPECT_EQ(units[1].value(QStringLiteral("source")).toString(),
              QStringLiteral("Click\there\tnow."));
    EXPECT_EQ(units[1].value(QStringLiteral("segid")).toString().count(QLatin1Char('[')), 3);
    EXPECT_EQ(units[3].value(QStringLiteral("info")).toString(), QStringLiteral("img"));
    EXPECT_EQ(units[3].value(QStringLiteral("target")).toString(),
              QStringLiteral("Caf\u00E9 logo"));
    for (int i = 0; i < units.size(); ++i) {
        EXPECT_EQ(units[i].value(QStringLiteral("index")).toInt(-1), i);
        EXPECT_EQ(units[i].value(QStringLiteral("status")).toInt(-1), 0);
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
    const TRun r = cli({QStringLiteral("count"), work.filePath(QStringLiteral("site")), single});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("3\t%1\nerror in page\t%2\n3\t%3\n2\t%4\ntotal\t8\n")
                         .arg(work.filePath(QStringLiteral("site/a.htm")),
                              work.filePath(QStringLiteral("site/c.csv")),
                              work.filePath(QStringLiteral("site/sub/b.html")), single));
}

TEST_F(CliDocument, CountReportsMissingPathsButCountsTheRest)
{
    const QString page = write(QStringLiteral("a.htm"), "<p>One two.</p>");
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
    ASSERT_TRUE(exported.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(exported.contains("\"Tea & cakes\",\"Tea & cakes\"\r\n"));
    EXPECT_EQ(exported.count("\r\n"), 4);

    exported.replace("\"Second one.\",\"Second one.\"", "\"Second one.\",\"Zweite <Zeile>.\"");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(exported);
    f.close();

    r = cli({QStringLiteral("import"), page, csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray saved = read(page);
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(saved.contains("Zweite &lt;Zeile&gt;."));
    EXPECT_TRUE(saved.contains("[SourceID:p~"));

    // The backup and the status file are where the editor keeps them.
    const QDir backups(home.path() + QStringLiteral("/.local/share/Quillmarsh/transloom/Backup"));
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

} // namespace
