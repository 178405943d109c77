#include "form.h"
#include "request.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A stream over a copy of `text`, as standard input would deliver it.
class MemoryInput {
public:
    explicit MemoryInput(std::string text) : text_(std::move(text)) {
        if (text_.empty()) text_.push_back('\0'); // fmemopen needs a buffer; nothing is read from it
        file_.reset(fmemopen(text_.data(), text_.size(), "r"));
    }
    std::FILE* get() { return file_.get(); }

private:
    std::string text_;
    FilePtr file_;
};

class RequestTest : public ::testing::Test {
protected:
    void SetUp() override { freeFormEntries(); }
    void TearDown() override
    {
        freeFormEntries();
        cgiEnv = CgiEnvironment{};
    }
};

TEST_F(RequestTest, ParserIsChosenByMethodAndContentType)
{
    struct Case {
        const char* method;
        const char* contentType;
        FormParser parser;
    };
    const std::vector<Case> cases = {
        {"POST", "application/x-www-form-urlencoded", FormParser::urlencoded},
        {"post", "Application/X-WWW-Form-Urlencoded", FormParser::urlencoded},
        {"POST", "application/x-www-form-urlencoded; charset=UTF-8", FormParser::none},
        {"POST", "multipart/form-data; boundary=abc", FormParser::multipart},
        {"POST", "MULTIPART/FORM-DATA; boundary=abc", FormParser::multipart},
        {"POST", "multipart/form-data", FormParser::multipart},
        {"POST", "multipart/form-dat", FormParser::none},
        {"POST", "text/plain", FormParser::none},
        {"POST", "", FormParser::none},
        {"GET", "", FormParser::queryString},
        {"get", "multipart/form-data", FormParser::queryString},
        {"HEAD", "", FormParser::none},
        {"PUT", "application/x-www-form-urlencoded", FormParser::none},
        {"", "", FormParser::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseFormParser(c.method, c.contentType), c.parser) << c.method << " " << c.contentType;
}

TEST_F(RequestTest, PostBodyIsReadToTheContentLength)
{
    struct Case {
        const char* what;
        std::string body;
        int contentLength;
        int result;
        std::size_t entries;
    };
    const std::vector<Case> cases = {
        {"exact body", "a=1&b=2", 7, 0, 2},
        {"longer body: the rest is not read", "a=1&b=2", 3, 0, 1},
        {"short body", "a=1", 4, 2, 0},
        {"no body", "", 10, 2, 0},
        {"zero length", "a=1", 0, 0, 0},
        {"negative length", "a=1", -1, 0, 0},
        {"absurd length", "a=1", kMaxContentLength + 1, 0, 0},
    };
    for (const Case& c : cases) {
        freeFormEntries();
        MemoryInput in(c.body);
        ASSERT_NE(in.get(), nullptr);
        EXPECT_EQ(parsePostBody(in.get(), c.contentLength), c.result) << c.what;
        EXPECT_EQ(formEntries.size(), c.entries) << c.what;
    }
}

TEST_F(RequestTest, LargePostBodyArrivesInPieces)
{
    std::string value(200000, 'v');
    MemoryInput in("big=" + value + "&end=1");
    ASSERT_EQ(parsePostBody(in.get(), static_cast<int>(value.size() + 10)), 0);
    ASSERT_EQ(formEntries.size(), 2u);
    EXPECT_EQ(formEntries[0].value, value);
    EXPECT_EQ(formEntries[1].value, "1");
}

TEST_F(RequestTest, QueryStringIsParsedToTheContentLength)
{
    cgiEnv.queryString = "Action=Show&Day=2024-01-02";
    cgiEnv.contentLength = static_cast<int>(cgiEnv.queryString.size());
    ASSERT_EQ(parseQueryString(), 0);
    ASSERT_EQ(formEntries.size(), 2u);
    EXPECT_EQ(formEntries[1].value, "2024-01-02");
}

TEST_F(RequestTest, HeadersEndWithTwoBareLineFeeds)
{
    testing::internal::CaptureStdout();
    printContentType("text/html");
    printLocationHeader("../QZ_SignOn?x=1\r\nSet-Cookie: a=b");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Content-type: text/html\n\nLocation: ../QZ_SignOn?x=1Set-Cookie: a=b\n\n");
}

} // namespace
