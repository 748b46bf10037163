#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tl {

// The SHA-256 digest of the bytes: its 32 bytes, as QCryptographicHash::hash gives them. Computed
// by the system's crypto library, which uses the processor's SHA instructions where there are
// any (a page's hash is taken at every save).
QByteArray sha256(QByteArrayView bytes);

} // namespace tl
