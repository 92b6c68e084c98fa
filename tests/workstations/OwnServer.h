#pragma once
// A PostgreSQL server of a test suite's own, which its tests shut down and start again without
// disturbing any other test: started once for the suite, with one firm's schema the suite makes,
// and stopped after it. Suite is the test class (its own server and schema).
#include "support/PgCluster.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zev::test {

template <class Suite>
class OwnServer : public ::testing::Test {
protected:
    // Starts the server and makes `schema` on it with `make` (given the schema's location).
    static void startServer(const QString &schema, const std::function<void(const QString &data)> &make)
    {
        server = PgCluster::startOwn(false, &serverWhy);
        if (!server)
            return;
        data = server->location(schema);
        make(data);
    }
    static void TearDownTestSuite() { server.reset(); }
    // In the suite's SetUp first: skips the test when the server's programs are missing, fails it
    // when the server could not start.
    void SetUp() override
    {
        if (!server) {
            if (serverWhy.startsWith(QLatin1String("missing:")))
                GTEST_SKIP() << serverWhy.toStdString();
            FAIL() << serverWhy.toStdString();
        }
    }
    // A server was there for this test (SetUp neither skipped nor failed it).
    bool serverReady() const { return !IsSkipped() && !HasFatalFailure(); }

    static inline std::unique_ptr<PgCluster> server;
    static inline QString serverWhy, data;
};

} // namespace zev::test
