/*
 * Hashes and checks account passwords in libsodium's Argon2id string form, which carries its salt
 * and cost settings inside the text, so verification needs only that text. Both functions
 * initialise the library once, through ready.
 */
#include "data/PasswordHash.h"

#include <sodium.h>

namespace {
bool ready()
{
    // The static runs sodium_init once per process. A failure is kept, so hash then gives empty
    // text and verify gives false.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace

QString PasswordHash::hash(const QString &password)
{
    if (!ready())
        return {};
    const QByteArray p = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, p.constData(), static_cast<unsigned long long>(p.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString &storedHash, const QString &password)
{
    if (!ready() || storedHash.isEmpty())
        return false;
    const QByteArray h = storedHash.toLatin1();
    if (h.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray p = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), p.constData(), static_cast<unsigned long long>(p.size())) == 0;
}
