#pragma once
// The start-up password, key "Pass" of section "NETDIR" of the menu settings file: "Pass"
// (exactly) means none; any other value, an empty one included, brings up the prompt. It is
// kept as a salted hash; a clear value found in the file is accepted as typed and replaced by
// its hash after the first successful start. The master word is accepted in its place.
#include <QString>

namespace zev {

inline constexpr const char *kNoStartupPassword = "Pass";

bool startupPasswordRequired(const QString &stored);
// The typed text, compared as typed (untrimmed, case included).
bool startupPasswordAccepted(const QString &stored, const QString &typed);
// The value to keep after a successful start: the hash of a clear password, else unchanged.
QString startupPasswordToKeep(const QString &stored);

} // namespace zev
