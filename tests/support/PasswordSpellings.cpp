/*
 * Splices a password into a working address at one of three places: after "://", before "schema=",
 * or at the very end. The address must contain both marks and no user part of its own.
 */
#include "PasswordSpellings.h"

namespace zev::test {

std::vector<AddressWithSecret> passwordSpellings(const QString &location)
{
    const QString secret = QStringLiteral("Secret123");
    const qsizetype hostAt = location.indexOf(QLatin1String("://")) + 3;
    const qsizetype schemaAt = location.indexOf(QLatin1String("schema="));
    const QString before = location.left(schemaAt), schema = location.mid(schemaAt);
    const auto withUser = [&](const QString &user) { return location.left(hostAt) + user + u'@' + location.mid(hostAt); };
    // Where a blank splits the password, only the word after the blank is looked for.
    return {
        {withUser(QStringLiteral("zev:my secret")), QStringLiteral("secret")},
        {before + QStringLiteral("password=my secret&") + schema, QStringLiteral("secret")},
        {before + QStringLiteral("password=\"my secret\"&") + schema, QStringLiteral("secret")},
        {before + QStringLiteral("password%00=") + secret + u'&' + schema, secret},
        {location + QStringLiteral("&password%00=") + secret, secret},
        {withUser(QStringLiteral("zev%3A") + secret), secret},
    };
}

} // namespace zev::test
