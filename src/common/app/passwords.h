#pragma once
// Stored passwords: an Argon2id hash in libsodium's self-describing text form,
// or, in rows carried over from old databases, the plain text of at most six characters.

#include <QString>

namespace kiv::app {

bool is_password_hash(const QString& stored);
// Hash form of a typed password; empty on failure (out of memory).
QString hash_password(const QString& typed);
// Hash form: verified against the hash; plain form: compared exactly.
bool verify_password(const QString& stored, const QString& typed);

// An id or password as the login reads what was typed: blanks at either end cut
// off, letters in capitals.
QString typed_form(const QString& typed);
// Whether `typed`, read as the login reads it, is the stored password. Every
// check of a password a person gave (login, hand-over, hand start) goes through here.
bool password_matches(const QString& stored, const QString& typed);

}  // namespace kiv::app
