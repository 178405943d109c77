#include "request/sqllog.h"

#include <gtest/gtest.h>

#include <string>

TEST(SqlLog, SecretValuesAreMasked)
{
    struct Case {
        std::string statement;
        std::string masked;
    };
    const Case cases[] = {
        {"UPDATE VOR_Users SET PassWord = 'secret' WHERE UserName = 'bo'",
         "UPDATE VOR_Users SET PassWord = '***' WHERE UserName = 'bo'"},
        {"update vor_users set password='it''s' where username='bo'",
         "update vor_users set password='***' where username='bo'"},
        {"SELECT 1 FROM VOR_Users WHERE UserName='a' AND v.PassWord\n=\t'x'",
         "SELECT 1 FROM VOR_Users WHERE UserName='a' AND v.PassWord\n=\t'***'"},
        {"INSERT INTO VOR_Users (UserName, PassWord, User_FName) VALUES ('bo', 'hemligt', 'Bo')",
         "INSERT INTO VOR_Users (UserName, PassWord, User_FName) VALUES ('bo', '***', 'Bo')"},
        {"INSERT INTO TEMP_QZ_Users (UploadID,UserName,PassWord) VALUES ('a','b','p1'),('a','c','p2')",
         "INSERT INTO TEMP_QZ_Users (UploadID,UserName,PassWord) VALUES ('a','b','***'),('a','c','***')"},
        {"INSERT INTO T (Note, PWD) VALUES ('a,b(c', 'x')", "INSERT INTO T (Note, PWD) VALUES ('a,b(c', '***')"},
        // A value that only looks like an assignment stays as it is.
        {"UPDATE T SET Comment = 'PassWord = ''x''' WHERE ID = 1",
         "UPDATE T SET Comment = 'PassWord = ''x''' WHERE ID = 1"},
        {"INSERT INTO T (UserName, Note) VALUES ('bo', 'password')",
         "INSERT INTO T (UserName, Note) VALUES ('bo', 'password')"},
        {"UPDATE VOR_Users SET PassWord = 'unclosed", "UPDATE VOR_Users SET PassWord = '***'"},
        {"SELECT PassWord FROM VOR_Users", "SELECT PassWord FROM VOR_Users"},
        // A session id or a one-time token lets whoever reads the log act as the user.
        {"INSERT INTO QZ_FormTokens (SessionID, Token) VALUES ('Ab12', 'f00d.3')",
         "INSERT INTO QZ_FormTokens (SessionID, Token) VALUES ('***', '***')"},
        {"SELECT 1 FROM VOR_Users_UserSessions s WHERE s.SessionID = 'Ab12' AND x = 'y'",
         "SELECT 1 FROM VOR_Users_UserSessions s WHERE s.SessionID = '***' AND x = 'y'"},
        {"DELETE FROM QZ_FormTokens WHERE SessionID NOT IN (SELECT SessionID FROM VOR_UserSessions)",
         "DELETE FROM QZ_FormTokens WHERE SessionID NOT IN (SELECT SessionID FROM VOR_UserSessions)"},
    };
    for (const Case& c : cases) EXPECT_EQ(maskSecretValues(c.statement), c.masked) << c.statement;
}

TEST(SqlLog, LineFeedsAndTabsBecomeSpacesCarriageReturnsStay)
{
    std::string text = "a\nb\tc\r\nd";
    flattenWhitespace(text);
    EXPECT_EQ(text, "a b c\r d");
}

TEST(SqlLog, SourceFileNameIsTheLastComponent)
{
    EXPECT_EQ(sourceFileName("C:\\src\\QZ_Global\\QZ_Login.c"), "QZ_Login.c");
    EXPECT_EQ(sourceFileName("/work/main/shared/login.cpp"), "login.cpp");
    EXPECT_EQ(sourceFileName("login.cpp"), "login.cpp");
}

TEST(SqlLog, RecordBytes)
{
    EXPECT_EQ(formatSqlLogRecord("2024-03-05 14:07:09", "login.cpp", 42, "Anna", "Berg", "42P01", "no table",
                                 "SELECT x"),
              "2024-03-05 14:07:09\tlogin.cpp  line:42  user:Anna Berg\n"
              "\t\t\t42P01: no table\n"
              "\t\t\tSELECT x \n\n");
    EXPECT_EQ(formatSqlLogRecord("2024-03-05 14:07:09", "a.cpp", 7, "", "", "", "", "SELECT 1"),
              "2024-03-05 14:07:09\ta.cpp  line:7  user: \n"
              "\t\t\tSELECT 1 \n\n");
}

TEST(SqlLog, MaskedValuesAreAlsoMaskedInTheDriversMessage)
{
    std::vector<std::string> secrets;
    maskSecretValues("UPDATE VOR_Users SET PassWord = 'it''s me' WHERE UserName = 'bo'", &secrets);
    ASSERT_EQ(secrets, std::vector<std::string>{"it's me"});
    std::string message = "invalid input: \"it's me\" and it's me again";
    maskSecrets(message, secrets);
    EXPECT_EQ(message, "invalid input: \"***\" and *** again");
}
