#pragma once

#include "clsStringIni.h"

namespace tl {

// The per-user settings: a TStringIni bound to its file, loaded on creation and written back by
// SaveNow and on destruction. Saving replaces the file in one step: a failed write leaves the
// previous file as it was.
class TUserPrefs : public TStringIni
{
public:
    // Empty folder: the per-user data folder; empty filename: program stem + ".ini".
    TUserPrefs(const QString &folder = {}, const QString &filename = {},
               const QString &password = {});
    ~TUserPrefs() override;

    // Throws TFileError when the file cannot be written.
    void SaveNow();
    const QString &path() const { return sPath; }

private:
    QString sPath;
    bool bLoadFailed = false; // the file exists but could not be read: not overwritten at exit
};

} // namespace tl
