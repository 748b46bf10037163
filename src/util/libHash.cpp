#include "libHash.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace tl {

QByteArray sha256(QByteArrayView bytes)
{
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int length = 0;
    // Fails only when the library cannot give the algorithm at all: a broken installation.
    if (EVP_Digest(bytes.data(), size_t(bytes.size()),
                   reinterpret_cast<unsigned char *>(digest.data()), &length, EVP_sha256(),
                   nullptr) != 1 ||
        length != unsigned(digest.size()))
        throw std::runtime_error("SHA-256 is not available from the crypto library");
    return digest;
}

} // namespace tl
