#pragma once
// Account passwords are stored as Argon2id hashes, never as typed.

#include <QString>

namespace PasswordHash {
QString hash(const QString &password);  // empty on failure (out of memory)
bool verify(const QString &storedHash, const QString &password);
} // namespace PasswordHash
