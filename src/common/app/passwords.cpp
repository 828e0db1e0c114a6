/*
 * Hashes and checks passwords with libsodium. password_matches brings the typed text into
 * typed_form before verify_password compares it, but hash_password takes its text as given, so a
 * hash must be made from text already in that form to match later.
 */
#include "app/passwords.h"

#include <sodium.h>

namespace kiv::app {
namespace {
bool sodium_ready() {
    // sodium_init returns 1 when the library is already set up, so only a negative result is a
    // failure.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
// Interactive limits: a login costs a fraction of a second, not seconds.
constexpr unsigned long long kOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
// Each hash records the limits it was made with, so changing them leaves stored hashes verifiable.
constexpr size_t kMem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
}  // namespace

bool is_password_hash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

QString hash_password(const QString& typed) {
    if (!sodium_ready()) return {};
    const QByteArray utf8 = typed.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), kOps, kMem) != 0) return {};
    return QString::fromLatin1(out);
}

bool verify_password(const QString& stored, const QString& typed) {
    if (!is_password_hash(stored)) return stored == typed;
    if (!sodium_ready()) return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) == 0;
}

QString typed_form(const QString& typed) { return typed.trimmed().toUpper(); }

bool password_matches(const QString& stored, const QString& typed) { return verify_password(stored, typed_form(typed)); }

}  // namespace kiv::app
