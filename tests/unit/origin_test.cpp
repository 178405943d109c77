#include "origin.h"

#include <gtest/gtest.h>

namespace {

RequestOrigin post(std::string origin, std::string referer = {}, std::string fetchSite = {})
{
    RequestOrigin r;
    r.method = "POST";
    r.host = "localhost:8080";
    r.serverName = "localhost";
    r.serverPort = "8080";
    r.origin = std::move(origin);
    r.referer = std::move(referer);
    r.secFetchSite = std::move(fetchSite);
    return r;
}

TEST(Origin, OnlyOwnOriginPostsChangeData)
{
    struct Case {
        RequestOrigin request;
        bool expected;
    };
    RequestOrigin get = post("http://localhost:8080");
    get.method = "GET";
    RequestOrigin noHost = post("http://localhost:8080");
    noHost.host.clear();
    RequestOrigin tls = post("https://localhost:8080");
    tls.https = "on";
    const Case cases[] = {
        {post("http://localhost:8080"), true},
        {post("HTTP://LocalHost:8080"), true},
        {post("", "http://localhost:8080/time/cgi/Time_Entry.exe?x=1"), true},
        {post("http://localhost:8080", "", "same-origin"), true},
        {noHost, true},
        {tls, true},
        {get, false},
        {post(""), false},                                  // neither header
        {post("null"), false},
        {post("http://localhost:8081"), false},             // another port of this host
        {post("http://localhost"), false},
        {post("https://localhost:8080"), false},            // another scheme
        {post("http://evil.example:8080"), false},
        {post("http://localhost:8080.evil.example"), false},
        {post("http://localhost:8080@evil.example"), false},
        {post("", "http://evil.example/?http://localhost:8080"), false},
        {post("http://evil.example", "http://localhost:8080/"), false},  // Origin decides
        {post("http://localhost:8080", "", "cross-site"), false},
        {post("http://localhost:8080", "", "same-site"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSameOriginPost(c.request), c.expected)
            << c.request.method << " origin=" << c.request.origin << " referer=" << c.request.referer
            << " site=" << c.request.secFetchSite;
}

TEST(Origin, DefaultPortsAreWrittenOut)
{
    EXPECT_EQ(normalizedOrigin("http://Example.org/a"), "http://example.org:80");
    EXPECT_EQ(normalizedOrigin("https://example.org"), "https://example.org:443");
    EXPECT_EQ(normalizedOrigin("http://[::1]:8080/x"), "http://[::1]:8080");
    EXPECT_EQ(normalizedOrigin("ftp://example.org"), "");
    EXPECT_EQ(normalizedOrigin("example.org"), "");
    RequestOrigin r = post("http://localhost");
    r.host = "localhost";
    EXPECT_TRUE(isSameOriginPost(r));
}

} // namespace
