#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace tl {

// The keys of the control information that the maker of an installer chooses; the sizes, the
// counts and the file entries are computed from the content.
struct TPayloadSettings
{
    QString sExeName;     // main program, relative to the target folder ("\" between names)
    QString sExeShortcut; // name of its shortcuts
    std::array<QString, 9> shortcutNames;
    std::array<QString, 9> shortcutPaths;
    QString sTargetFolder; // "%ProgramFiles%\" + folder name
    QString sAppName;
    QString sAppCompany;
    QString sExeVersion;
    QString sExtensions; // optional: "ext=description,ext=description"
};

struct TPayloadFile
{
    QString sPath; // relative, "\" between folder names
    QByteArray data;
};

// Writes an installer payload: control information, the two pictures, the two texts and one
// zlib stream per file at the best compression, optionally scrambled.
class TPayloadWriter
{
public:
    TPayloadSettings settings;
    QByteArray splashJpeg;
    QByteArray iconJpeg;
    QByteArray aboutText;
    QByteArray agreementText;
    QList<TPayloadFile> files;
    bool bScramble = false;

    // The control information lines in the order they are written (without the markers).
    QStringList ControlLines() const;
    // What follows the control information: the pictures' streams, the texts, the files'
    // streams.
    QByteArray Data() const;
    // The payload to append to the installer's executable image.
    QByteArray Payload() const;
};

// Start marker, line end, the control lines each with a line end, end marker, line end and the
// data. A scrambled payload gets one more control line, "Seal=", whose two characters make the
// unscrambled bytes XOR to 0; the reader looks values up by key, so it does no harm.
QByteArray AssemblePayload(const QStringList &controlLines, const QByteArray &data, bool bScramble);

} // namespace tl
