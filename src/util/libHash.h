#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tl {

// The SHA-256 digest of the bytes: its 32 bytes, as QCryptographicHash::hash gives them. Computed
// by the system's crypto library, which uses the processor's SHA instructions where there are
// any (a page's hash is taken at every save).
QByteArray sha256(QByteArrayView bytes);

// The same digest of bytes given in steps, for content that is written as it is made.
class TSha256
{
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256 &) = delete;
    TSha256 &operator=(const TSha256 &) = delete;

    void add(QByteArrayView bytes);
    // The digest of everything added; the object is spent.
    QByteArray result();

private:
    void *vContext;
};

} // namespace tl
