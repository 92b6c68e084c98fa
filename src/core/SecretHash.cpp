/*
 * Makes and checks salted password hashes kept as one line of text: scheme, rounds, salt and hash,
 * separated by "$". Checking reads the rounds and salt back from that text and derives again with
 * them, so a new default for rounds leaves older strings usable. Text of any other form counts as
 * not hashed and matches nothing.
 */
#include "core/SecretHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace zev {
namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kMaxRounds = 1000000;

QByteArray derive(const QString &clear, const QByteArray &salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, clear.toUtf8(), salt,
                                              rounds, kHashBytes);
}

struct Parsed {
    int rounds = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parse(const QString &stored, Parsed &out)
{
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    out.rounds = parts[1].toInt(&ok);
    // The upper limit bounds the time that one stored string can cost. hashSecret must be given
    // rounds in this same range, or its result is not recognised here.
    if (!ok || out.rounds < 1 || out.rounds > kMaxRounds)
        return false;
    out.salt = QByteArray::fromBase64(parts[2].toLatin1());
    out.hash = QByteArray::fromBase64(parts[3].toLatin1());
    // The salt may have any length but zero; the hash must have the 32 bytes that derive returns.
    return !out.salt.isEmpty() && out.hash.size() == kHashBytes;
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all bytes, so the time taken does not tell where the first
    // difference lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

QString hashSecret(const QString &clear, int rounds)
{
    QByteArray salt(kSaltBytes, '\0');
    // A fresh salt makes two hashes of the same password differ.
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    // Base64 contains neither "$" nor "%", so the fields split cleanly and later arg calls find no
    // false place marker.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(rounds)
        .arg(QString::fromLatin1(salt.toBase64()))
        .arg(QString::fromLatin1(derive(clear, salt, rounds).toBase64()));
}

bool isHashedSecret(const QString &stored)
{
    Parsed p;
    return parse(stored, p);
}

bool matchesHashedSecret(const QString &stored, const QString &typed)
{
    Parsed p;
    if (!parse(stored, p))
        return false;
    return sameBytes(derive(typed, p.salt, p.rounds), p.hash);
}

} // namespace zev
