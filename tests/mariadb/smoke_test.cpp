// Proves the pipe to a real MariaDB server: the server started by
// scripts/test-mariadb is reached through libmariadb and answers a query.
#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string env(const char* name)
{
    // getenv gives null for an unset variable, and building a std::string from null is undefined,
    // so unset and empty both reach the callers as "".
    const char* v = std::getenv(name);
    return v ? v : "";
}

struct MysqlCloser {
    void operator()(MYSQL* m) const { mysql_close(m); }
};
struct ResultFreer {
    void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};

} // namespace

TEST(MariaDB, ConnectsThroughSocketAndAnswersQuery)
{
    const std::string socket = env("MELIX_TEST_MYSQL_SOCKET");
    // Without a socket a developer's run is skipped, but with CI set the skip is passed over and
    // the next assertion fails, so a missing server cannot go unnoticed there.
    if (socket.empty() && env("CI").empty())
        GTEST_SKIP() << "no test server: run under scripts/test-mariadb";
    ASSERT_FALSE(socket.empty()) << "CI runs the tests under scripts/test-mariadb";

    std::unique_ptr<MYSQL, MysqlCloser> db(mysql_init(nullptr));
    ASSERT_TRUE(db);
    ASSERT_TRUE(mysql_real_connect(db.get(), nullptr, env("MELIX_TEST_MYSQL_USER").c_str(),
                                   env("MELIX_TEST_MYSQL_PASSWORD").c_str(), nullptr, 0,
                                   socket.c_str(), 0))
        << mysql_error(db.get());

    // The sum is 12345.6790 in DECIMAL(19,4); the zero kept at its end shows that the server added
    // in fixed point, not in double.
    ASSERT_EQ(mysql_query(db.get(), "SELECT CAST(12345.6789 AS DECIMAL(19,4)) + 0.0001, 'é'"), 0)
        << mysql_error(db.get());
    // Declared after db, the result is freed before the connection is closed.
    std::unique_ptr<MYSQL_RES, ResultFreer> res(mysql_store_result(db.get()));
    ASSERT_TRUE(res);
    MYSQL_ROW row = mysql_fetch_row(res.get());
    ASSERT_TRUE(row);
    EXPECT_STREQ(row[0], "12345.6790");
}
