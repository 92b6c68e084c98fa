/*
 * Checks that hashed secrets match just the exact text they were made from, and that clear or
 * damaged values are not taken for hashes.
 */
#include "core/SecretHash.h"

#include <gtest/gtest.h>

using namespace zev;

TEST(SecretHash, HashMatchesOnlyTheExactText)
{
    const QString stored = hashSecret("plotbirch", 1000);
    EXPECT_TRUE(isHashedSecret(stored));
    EXPECT_FALSE(stored.contains("plotbirch"));
    EXPECT_TRUE(matchesHashedSecret(stored, "plotbirch"));
    for (const char *other : {"Plotbirch", " plotbirch", "plotbirch ", "", "plotbirc"})
        EXPECT_FALSE(matchesHashedSecret(stored, other)) << other;
}

TEST(SecretHash, SaltMakesEveryHashDifferent)
{
    // Equal secrets give different values, so a stored hash must be checked with
    // matchesHashedSecret, not by comparing two hashes.
    EXPECT_NE(hashSecret("kqv", 1000), hashSecret("kqv", 1000));
}

TEST(SecretHash, ClearOrDamagedValuesAreNotHashes)
{
    for (const char *v : {"", "Pass", "secret", "pbkdf2-sha256$x$aa$bb",
                          "pbkdf2-sha256$1000$$AAAA", "md5$1$a$b"})
        EXPECT_FALSE(isHashedSecret(v)) << v;
    EXPECT_FALSE(matchesHashedSecret("secret", "secret"));
}
