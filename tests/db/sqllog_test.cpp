// The SQL error log written for a statement that failed in the real database.
#include "request/sqllog.h"

#include "login_fixture.h"

#include <regex>

namespace {

class SqlErrorLog : public LoginServicesDb {};

// The driver's state and message for the statement, from a run of its own.
void driverDiagnostic(SqlLiteral sql, std::string& state, std::string& message)
{
    DbStatement st(sql);
    ASSERT_EQ(st.execute(), -1);
    int native = 0;
    ASSERT_EQ(dbError(state, native, message), 0);
    flattenWhitespace(state);
    flattenWhitespace(message);
}

const std::regex kTimeStamp("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\t");

} // namespace

TEST_F(SqlErrorLog, RecordOfAFailedStatement)
{
    std::string state, message;
    driverDiagnostic("SELECT Nope\tFROM\nNoSuchTable", state, message);
    ASSERT_FALSE(message.empty());

    DbStatement st("SELECT Nope\tFROM\nNoSuchTable");
    ASSERT_EQ(st.execute(), -1);
    const int line = __LINE__ + 1;
    EXPECT_EQ(logSqlError(st), 1);

    std::string log = sqlLog();
    ASSERT_GT(log.size(), 20u);
    EXPECT_TRUE(std::regex_match(log.substr(0, 20), kTimeStamp)) << log;
    EXPECT_EQ(log.substr(20), "sqllog_test.cpp  line:" + std::to_string(line) + "  user:Anna Berg\n" +
                                  "\t\t\t" + state + ": " + message + "\n" +
                                  "\t\t\tSELECT Nope FROM NoSuchTable \n\n");
    EXPECT_EQ(state, "42P01");
}

TEST_F(SqlErrorLog, RecordsAreAppendedAndWithoutDiagnosticHaveTwoLines)
{
    dbDisconnect();
    EXPECT_EQ(logSqlError("C:\\src\\QZ_Global\\first.c", 10, "SELECT 1"), 1);
    EXPECT_EQ(logSqlError("/src/second.cpp", 20, "SELECT\n2"), 1);
    std::string log = sqlLog();
    std::string withoutTimes = std::regex_replace(log, kTimeStamp, "T\t");
    EXPECT_EQ(withoutTimes, "T\tfirst.c  line:10  user:Anna Berg\n\t\t\tSELECT 1 \n\n"
                            "T\tsecond.cpp  line:20  user:Anna Berg\n\t\t\tSELECT 2 \n\n");
}

TEST_F(SqlErrorLog, PasswordsNeverReachTheLog)
{
    DbStatement st("UPDATE VOR_Users SET PassWord = 'TopSecret1' WHERE NoSuchColumn = 1");
    ASSERT_EQ(st.execute(), -1);
    EXPECT_EQ(logSqlError(st), 1);
    DbStatement typed("INSERT INTO VOR_Users (UserName, PassWord, Active_Status) VALUES ('zz', 'TopSecret2', 'TopSecret2')");
    ASSERT_EQ(typed.execute(), -1);
    EXPECT_EQ(logSqlError(typed), 1);

    std::string log = sqlLog();
    EXPECT_NE(log.find("SET PassWord = '***' WHERE NoSuchColumn = 1 \n"), std::string::npos) << log;
    EXPECT_EQ(log.find("TopSecret1"), std::string::npos) << log;
    EXPECT_NE(log.find("VALUES ('zz', '***', 'TopSecret2') \n"), std::string::npos) << log;
}

TEST_F(SqlErrorLog, UnwritableFolderDropsTheRecord)
{
    writeConfig("LOGDIR " + work_ + "/no/such/folder/\n");
    DbStatement st("SELECT FROM WHERE");
    ASSERT_EQ(st.execute(), -1);
    EXPECT_EQ(logSqlError(st), 0);
    EXPECT_EQ(sqlLog(), "");
}
