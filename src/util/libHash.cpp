/*
 * Computes SHA-256 through OpenSSL's EVP interface, either in one call or in steps. A TSha256 owns
 * an EVP context that the constructor creates and initialises, add feeds, result finishes and the
 * destructor frees. Failures of the library surface as std::runtime_error.
 */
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

TSha256::TSha256() : vContext(EVP_MD_CTX_new())
{
    if (!vContext ||
        EVP_DigestInit_ex(static_cast<EVP_MD_CTX *>(vContext), EVP_sha256(), nullptr) != 1) {
        // Freeing a null context does nothing in OpenSSL, so this one call covers both failures;
        // it is needed because the destructor does not run when the constructor throws.
        EVP_MD_CTX_free(static_cast<EVP_MD_CTX *>(vContext));
        throw std::runtime_error("SHA-256 is not available from the crypto library");
    }
}

TSha256::~TSha256()
{
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX *>(vContext));
}

void TSha256::add(QByteArrayView bytes)
{
    EVP_DigestUpdate(static_cast<EVP_MD_CTX *>(vContext), bytes.data(), size_t(bytes.size()));
}

QByteArray TSha256::result()
{
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int length = 0;
    // The length check guards against a digest that is not the 32 bytes the buffer was sized for.
    if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX *>(vContext),
                           reinterpret_cast<unsigned char *>(digest.data()), &length) != 1 ||
        length != unsigned(digest.size()))
        throw std::runtime_error("SHA-256 is not available from the crypto library");
    return digest;
}

} // namespace tl
