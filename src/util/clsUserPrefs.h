#pragma once

#include "clsStringIni.h"

namespace tl {

// The per-user settings: a TStringIni bound to its file, loaded on creation and written back by
// SaveNow and on destruction.
class TUserPrefs : public TStringIni
{
public:
    // Empty folder: the per-user data folder; empty filename: program stem + ".ini".
    TUserPrefs(const QString &folder = {}, const QString &filename = {},
               const QString &password = {});
    ~TUserPrefs() override;

    void SaveNow();
    const QString &path() const { return sPath; }

private:
    QString sPath;
};

} // namespace tl
