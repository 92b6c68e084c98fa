#pragma once
// Ways an address of a folder on a database server can carry a password that no masking of a
// message's text catches: a blank in it, quotes around it, a parameter name the client library
// refuses before any check of ours, after the schema too, and a colon percent-encoded in the
// user part. Each is made from a working address, so that only the password is wrong with it.
#include <QString>

#include <vector>

namespace zev::test {

struct AddressWithSecret {
    QString address;
    QString secret; // what no message may show (compared without case)
};

// `location`: "postgresql://HOST[:PORT]/DB?…&schema=NAME" (PgCluster::location, …).
std::vector<AddressWithSecret> passwordSpellings(const QString &location);

} // namespace zev::test
