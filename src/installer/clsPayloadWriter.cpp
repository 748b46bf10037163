#include "clsPayloadWriter.h"

#include "libPayload.h"
#include "libZStream.h"

namespace tl {

namespace {

using namespace Qt::StringLiterals;

constexpr char crLf[] = "\r\n";

// Two bytes that XOR to `x` and that the reader keeps as text: printable ASCII, or bytes from
// 0xA1 upwards, which are letters in Windows-1252. The line's value is never used.
QByteArray sealBytes(uchar x)
{
    for (int a = 0x21; a <= 0xFF; ++a) {
        if (a >= 0x7F && a < 0xA1)
            continue;
        const int b = a ^ x;
        if ((b >= 0x21 && b < 0x7F) || b >= 0xA1) {
            QByteArray seal;
            seal += char(a);
            seal += char(b);
            return seal;
        }
    }
    return "!!"; // unreachable: every x has such a pair
}

} // namespace

QStringList TPayloadWriter::ControlLines() const
{
    qint64 fileBytes = 0;
    for (const TPayloadFile &f : files)
        fileBytes += f.data.size();

    QStringList lines;
    lines << u"[Settings]"_s;
    lines << u"Splash="_s + QString::number(splashJpeg.size());
    lines << u"Icon="_s + QString::number(iconJpeg.size());
    lines << u"Filecount="_s + QString::number(files.size());
    lines << u"Filebytes="_s + QString::number(fileBytes);
    lines << u"ExeName="_s + settings.sExeName;
    lines << u"ExeShortcut="_s + settings.sExeShortcut;
    for (size_t i = 0; i < settings.shortcutNames.size(); ++i)
        lines << u"ShortcutName%1="_s.arg(i + 1) + settings.shortcutNames[i];
    for (size_t i = 0; i < settings.shortcutPaths.size(); ++i)
        lines << u"ShortcutPath%1="_s.arg(i + 1) + settings.shortcutPaths[i];
    lines << u"TargetFolder="_s + settings.sTargetFolder;
    lines << u"AppName="_s + settings.sAppName;
    lines << u"AppCompany="_s + settings.sAppCompany;
    lines << u"ExeVersion="_s + settings.sExeVersion;
    lines << u"InfoAbout="_s + QString::number(aboutText.size());
    lines << u"InfoInstall="_s + QString::number(agreementText.size());
    if (!settings.sExtensions.isEmpty())
        lines << u"Extensions="_s + settings.sExtensions;
    lines << u"[Files]"_s;
    for (qsizetype i = 0; i < files.size(); ++i) {
        lines << u"f%1="_s.arg(i + 1) +
                     payload::FileEntryValue({files[i].sPath, qint64(files[i].data.size())});
    }
    return lines;
}

QByteArray TPayloadWriter::Data() const
{
    // Both pictures are always written: the reader finds the texts and files after them.
    QByteArray data = zstream::DeflateBest(splashJpeg);
    data += zstream::DeflateBest(iconJpeg);
    data += aboutText;
    data += agreementText;
    for (const TPayloadFile &f : files)
        data += zstream::DeflateBest(f.data);
    return data;
}

QByteArray TPayloadWriter::Payload() const
{
    return AssemblePayload(ControlLines(), Data(), bScramble);
}

QByteArray AssemblePayload(const QStringList &controlLines, const QByteArray &data, bool bScramble)
{
    QByteArray body(crLf);
    for (const QString &line : controlLines)
        body += line.toUtf8() + crLf;
    qsizetype sealAt = -1;
    if (bScramble) {
        body += "Seal=";
        sealAt = body.size();
        body += QByteArray(2, '\0');
        body += crLf;
    }
    body += payload::EndMarker() + crLf + data;

    if (!bScramble)
        return payload::StartMarker() + body;

    // The seal bytes stand at 0 while the rest is summed, so they only need to XOR to the sum.
    const QByteArray seal = sealBytes(payload::XorOf(body));
    body[sealAt] = seal[0];
    body[sealAt + 1] = seal[1];
    payload::Scramble(body.data(), body.size());
    return payload::ScrambledMarker() + body;
}

} // namespace tl
