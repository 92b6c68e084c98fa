#pragma once
// Secrets kept in settings files (access codes, the start-up password) are stored as salted,
// slow hashes, never in clear: "pbkdf2-sha256$<rounds>$<salt>$<hash>" (salt and hash base64).
#include <QString>

namespace zev {

// A new salted hash of the clear text.
QString hashSecret(const QString &clear, int rounds = 20000);
// Whether a stored value is such a hash (rather than a clear text).
bool isHashedSecret(const QString &stored);
// Whether typed text matches a stored hash. A value that is not a hash matches nothing.
bool matchesHashedSecret(const QString &stored, const QString &typed);

} // namespace zev
