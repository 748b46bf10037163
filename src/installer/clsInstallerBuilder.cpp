/*
 * Turns a folder and an INI settings file into a finished installer. Prepare reads the [Settings]
 * section, checks the names and paths, and loads every regular file of the folder, the pictures
 * and the texts into a TPayloadWriter. Build appends that writer's payload to the stub program's
 * bytes, and Write saves the result and marks it executable. Each failed check throws TError
 * through refuse, so a caller gets one message naming the first problem found. Pictures are
 * carried as JPEG, converted when needed, and drawn defaults stand in when the settings name none.
 */
#include "clsInstallerBuilder.h"

#include "clsStringIni.h"
#include "libErrors.h"
#include "libPayload.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Every key is read from this one section; keys under any other section of the settings file are
// ignored.
const QString sSection = u"Settings"_s;

// All failures in this file leave through here, so callers need to catch only TError and show its
// message.
[[noreturn]] void refuse(const QString &message)
{
    throw TError(message);
}

QByteArray readFile(const QString &path, const QString &what)
{
    QFile f(path);
    // Folders and missing paths are refused before opening, with a message naming the role and the
    // path, e.g. "cannot read the icon /p/art/i.png".
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        refuse(u"cannot read the %1 %2"_s.arg(what, path));
    return f.readAll();
}

// JPEG has no transparency: transparent parts become white, not black.
QByteArray asJpeg(const QImage &image)
{
    // The copy keeps the source size, and the source is drawn at 0,0 over the white fill.
    QImage opaque(image.size(), QImage::Format_RGB888);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90. If saving fails the buffer stays empty, which pictureAsJpeg turns into an error.
    opaque.save(&buffer, "JPEG", 90);
    return bytes;
}

// A JPEG file is carried as it is; other pictures are converted.
QByteArray pictureAsJpeg(const QString &path, const QString &what)
{
    const QByteArray bytes = readFile(path, what);
    // Files that already start with these three bytes skip decoding, so their bytes are carried
    // unchanged.
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return bytes;
    QImage image;
    // Any format the toolkit's image readers decode is accepted; anything else ends here.
    if (!image.loadFromData(bytes))
        refuse(u"the %1 %2 is not a picture"_s.arg(what, path));
    const QByteArray jpeg = asJpeg(image);
    if (jpeg.isEmpty())
        refuse(u"the %1 %2 cannot be stored as JPEG"_s.arg(what, path));
    return jpeg;
}

// Every file below the folder, sorted, with "/" between names. Links are refused: the
// installation would carry a copy where the folder holds a link.
QStringList folderFiles(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        refuse(u"%1 is not a folder"_s.arg(folder));
    QStringList files;
    // Hidden and System entries are listed too, so dot files are carried. AllEntries also lists
    // folders, which lets links to folders reach the link check.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        // Relative names use "/", e.g. "sub/a.txt" for a file in the folder's subfolder "sub".
        const QString relative = root.relativeFilePath(fi.filePath());
        // The link check comes before the folder check, so a link to a folder is refused rather
        // than skipped.
        if (fi.isSymLink())
            refuse(u"%1 is a symbolic link; put a copy of the file in the folder instead"_s.arg(
                fi.filePath()));
        // Folders are not listed themselves; their files arrive through the recursive walk, so an
        // empty folder is not carried.
        if (fi.isDir())
            continue;
        if (!fi.isFile())
            refuse(u"%1 is not a regular file"_s.arg(fi.filePath()));
        files << relative;
    }
    // Sorting fixes the payload order, and so the f1, f2 ... numbering, whatever order the file
    // system lists entries in.
    files.sort();
    return files;
}

} // namespace

TPayloadWriter TInstallerBuilder::Prepare() const
{
    // Checked first so a missing file gets this message rather than whatever LoadFromFile reports.
    if (!QFileInfo(sSettingsFile).isFile())
        refuse(u"cannot read the settings file %1"_s.arg(sSettingsFile));
    TStringIni ini;
    try {
        ini.LoadFromFile(sSettingsFile);
    } catch (const TError &e) {
        refuse(e.message());
    }
    const QDir settingsDir = QFileInfo(sSettingsFile).absoluteDir();
    // A missing key reads as an empty string, which the code below treats as "not given".
    const auto value = [&](const QString &key) { return ini.ReadString(sSection, key, {}); };
    const auto fileOf = [&](const QString &key) {
        const QString v = value(key);
        // Paths resolve against the settings file's folder: with /p/setup.ini, Icon=art/i.png
        // gives /p/art/i.png. An empty value stays empty.
        return v.isEmpty() ? QString() : settingsDir.absoluteFilePath(v);
    };

    TPayloadWriter writer;
    TPayloadSettings &s = writer.settings;
    s.sAppName = value(u"AppName"_s);
    // AppName must pass before it is used for the default target folder and the .ilg name checked
    // below.
    if (!payload::IsSafeName(s.sAppName))
        refuse(u"AppName must name the application, without \"/\" or \"\\\""_s);
    s.sExeName = value(u"ExeName"_s);
    s.sExeShortcut = value(u"ExeShortcut"_s);
    s.sAppCompany = value(u"AppCompany"_s);
    s.sExeVersion = value(u"ExeVersion"_s);
    s.sExtensions = value(u"Extensions"_s);
    s.sTargetFolder = value(u"TargetFolder"_s);
    if (s.sTargetFolder.isEmpty())
        s.sTargetFolder = u"%ProgramFiles%\\"_s + s.sAppName;
    const qsizetype slash = s.sTargetFolder.indexOf(u'\\');
    // Only the text after the first backslash is tested: "%ProgramFiles%\Foo\Bar" passes when
    // "Foo\Bar" is a non-empty safe relative path.
    if (slash < 0 || payload::SafeRelativePath(s.sTargetFolder.mid(slash + 1)).isEmpty())
        refuse(u"TargetFolder must read %ProgramFiles%\\ followed by a folder name"_s);
    if (!s.sExeShortcut.isEmpty() && !payload::IsSafeName(s.sExeShortcut))
        refuse(u"ExeShortcut must be a name, without \"/\" or \"\\\""_s);

    // Relative folder names resolve against the current directory; folderFiles names every file
    // relative to this root.
    const QString folder = QDir(sFolder).absolutePath();
    const QStringList files = folderFiles(folder);
    for (const QString &relative : files) {
        // Names are converted to "\" for the payload, so a backslash inside one name would read as
        // a separator on the target; the converted form must also pass SafeRelativePath.
        if (relative.contains(u'\\') || relative.contains(u'>') || relative.contains(u'<') ||
            payload::SafeRelativePath(QString(relative).replace(u'/', u'\\')).isEmpty())
            refuse(u"the file name %1 cannot be carried (\"\\\", \"<\", \">\" and control "
                   u"characters are not allowed)"_s.arg(relative));
        // Only top-level names clash: with AppName Foo, "Foo.ilg" and "uninstall" are refused,
        // while "sub/uninstall" passes.
        if (relative == u"uninstall"_s || relative == s.sAppName + u".ilg"_s)
            refuse(u"the file %1 would be overwritten by the installation's own"_s.arg(relative));
        // Each file is read whole into memory, in sorted order; "sub/a.txt" is stored as
        // "sub\a.txt".
        writer.files << TPayloadFile{QString(relative).replace(u'/', u'\\'),
                                     readFile(QDir(folder).filePath(relative), u"file"_s)};
    }
    // A shortcut may name a carried file or a folder holding one: with the file sub/a.txt, "sub"
    // matches through the prefix "sub/", while "su" does not.
    const auto carries = [&](const QString &stored) {
        const QString relative = payload::SafeRelativePath(stored);
        return !relative.isEmpty() &&
               (files.contains(relative) ||
                std::any_of(files.cbegin(), files.cend(),
                            [&](const QString &f) { return f.startsWith(relative + u'/'); }));
    };
    // Unlike shortcut paths, ExeName must be a file itself; an empty ExeName is not checked.
    if (!s.sExeName.isEmpty() && !files.contains(payload::SafeRelativePath(s.sExeName)))
        refuse(u"ExeName %1 is not a file of %2"_s.arg(s.sExeName, sFolder));

    // All nine slots are stored, even after a gap; only those before the first empty name are
    // checked below, e.g. with names 1, 2 and 4 set, only 1 and 2.
    for (int n = 1; n <= 9; ++n) {
        s.shortcutNames[size_t(n - 1)] = value(u"ShortcutName%1"_s.arg(n));
        s.shortcutPaths[size_t(n - 1)] = value(u"ShortcutPath%1"_s.arg(n));
    }
    // The installer reads shortcuts up to the first empty name.
    for (size_t i = 0; i < s.shortcutNames.size() && !s.shortcutNames[i].isEmpty(); ++i) {
        if (!payload::IsSafeName(s.shortcutNames[i]))
            refuse(u"ShortcutName%1 must be a name, without \"/\" or \"\\\""_s.arg(i + 1));
        if (!carries(s.shortcutPaths[i]))
            refuse(u"ShortcutPath%1 %2 is not in %3"_s.arg(i + 1).arg(s.shortcutPaths[i], sFolder));
    }

    // The raw key decides, so the file is only resolved and read when a Splash value is given.
    writer.splashJpeg = value(u"Splash"_s).isEmpty()
                            ? DefaultSplash()
                            : pictureAsJpeg(fileOf(u"Splash"_s), u"splash picture"_s);
    writer.iconJpeg =
        value(u"Icon"_s).isEmpty() ? DefaultIcon() : pictureAsJpeg(fileOf(u"Icon"_s), u"icon"_s);
    // Texts are carried as raw bytes, with no change of encoding.
    if (!value(u"About"_s).isEmpty())
        writer.aboutText = readFile(fileOf(u"About"_s), u"about text"_s);
    if (!value(u"Agreement"_s).isEmpty())
        writer.agreementText = readFile(fileOf(u"Agreement"_s), u"agreement text"_s);
    // Passed on so that Payload decides whether to scramble.
    writer.bScramble = bScramble;
    return writer;
}

QByteArray TInstallerBuilder::Build() const
{
    const TPayloadWriter writer = Prepare();
    const QString stubFile =
        sStubFile.isEmpty() ? QCoreApplication::applicationDirPath() + u"/unfurl"_s : sStubFile;
    const QByteArray stub = readFile(stubFile, u"installer program"_s);
    // The installer finds its payload by the first marker in its file.
    if (stub.contains(payload::StartMarker()) || stub.contains(payload::ScrambledMarker()))
        refuse(u"%1 already carries a payload"_s.arg(stubFile));
    // The payload follows the stub's last byte directly.
    return stub + writer.Payload();
}

void TInstallerBuilder::Write(const QString &installerFile) const
{
    // Every check runs before the output is opened, so a refused build leaves an existing
    // installer file untouched.
    const QByteArray installer = Build();
    QSaveFile out(installerFile);
    // QSaveFile writes to a temporary file and replaces the target only on commit; a short write
    // counts as failure too.
    if (!out.open(QIODevice::WriteOnly) || out.write(installer) != installer.size() ||
        !out.commit())
        refuse(u"cannot write %1: %2"_s.arg(installerFile, out.errorString()));
    // Execute bits for owner, group and others are added to the permissions the file already has.
    QFile::setPermissions(installerFile, QFile::permissions(installerFile) | QFile::ExeOwner |
                                             QFile::ExeGroup | QFile::ExeOther);
}

// Plain pictures for installers that bring none: a blue band with an unfolding sheet, and the
// same sheet as the icon. Drawn without text, so no fonts are needed.
QByteArray TInstallerBuilder::DefaultSplash()
{
    // 128 by 296 is the installer window's splash area, so this picture fills it without
    // stretching.
    QImage image(128, 296, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(0x1C, 0x3F, 0x7A));
    sky.setColorAt(1, QColor(0x3C, 0x8D, 0xC8));
    p.fillRect(image.rect(), sky);
    // Five bands, each 26 pixels lower and more opaque: alpha 60, 90, 120, 150 and 180, tops from
    // y 120 to y 224.
    for (int i = 0; i < 5; ++i) {
        QPainterPath fold;
        const qreal y = 120 + i * 26;
        // Each band is a parallelogram 22 pixels tall that rises 18 pixels from x 14 to x 114.
        fold.moveTo(14, y);
        fold.lineTo(114, y - 18);
        fold.lineTo(114, y + 4);
        fold.lineTo(14, y + 22);
        fold.closeSubpath();
        p.fillPath(fold, QColor(255, 255, 255, 60 + i * 30));
    }
    return asJpeg(image);
}

QByteArray TInstallerBuilder::DefaultIcon()
{
    QImage image(32, 32, QImage::Format_RGB888);
    // The format has no alpha, so the white fill is what shows in the rounded square's corners.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1C, 0x3F, 0x7A));
    // One-pixel margin, corner radius 6.
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    QPainterPath arrow;
    // A downward arrow: shaft x 12 to 20 from y 6 to 15, head from x 7 to 25 with its tip at
    // 16,25.
    arrow.moveTo(12, 6);
    arrow.lineTo(20, 6);
    arrow.lineTo(20, 15);
    arrow.lineTo(25, 15);
    arrow.lineTo(16, 25);
    arrow.lineTo(7, 15);
    arrow.lineTo(12, 15);
    arrow.closeSubpath();
    p.fillPath(arrow, Qt::white);
    return asJpeg(image);
}

} // namespace tl
