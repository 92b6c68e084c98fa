/*
 * Answers the questions of a start in turn: whether to ask, whether the typed text opens, and what
 * value goes back to the settings.
 */
#include "core/StartupPassword.h"

#include "core/AccessCodes.h"
#include "core/SecretHash.h"

namespace zev {

bool startupPasswordRequired(const QString &stored)
{
    return stored != QLatin1String(kNoStartupPassword);
}

bool startupPasswordAccepted(const QString &stored, const QString &typed)
{
    const bool own = isHashedSecret(stored) ? matchesHashedSecret(stored, typed) : typed == stored;
    return own || accessCodeMatches(AccessCode::MasterWord, typed);
}

QString startupPasswordToKeep(const QString &stored)
{
    // Empty stays empty, so the prompt still comes.
    if (stored.isEmpty() || !startupPasswordRequired(stored) || isHashedSecret(stored))
        return stored;
    return hashSecret(stored);
}

} // namespace zev
