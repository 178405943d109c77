// The one-time tokens' forms: the printed token everywhere, a script's counted posts on it
// only where a route takes them, and each count with one spelling.
#include "request/formtoken.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kKey = "0123456789abcdef0123456789abcdef";
const std::string kSession = "Abc123sessionidXyz789";

TEST(FormToken, TheCountedFormOnlyWhereARouteTakesItAndOnlyAsANumberIsWritten)
{
    const std::string token = makeFormToken(kKey, kSession).value_or("");
    ASSERT_EQ(token.size(), kFormTokenLength);
    std::string tampered = token;
    tampered[3] = tampered[3] == 'a' ? 'b' : 'a';
    struct Case {
        std::string token;
        bool printedRoute, countingRoute;
    } cases[] = {
        {token, true, true},
        {token + ".1", false, true},
        {token + ".999999999", false, true},
        {token + ".10", false, true},
        // One count, one spelling: otherwise ".1", ".01", ".001" ... would each be new.
        {token + ".01", false, false},
        {token + ".0", false, false},
        {token + ".1000000000", false, false},
        {token + ".", false, false},
        {token + ".x", false, false},
        {token + ".-1", false, false},
        {token + ".+1", false, false},
        {token + "-1", false, false},
        {tampered, false, false},
        {tampered + ".1", false, false},
        {token.substr(0, kFormTokenLength - 1), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formTokenGenuine(kKey, kSession, c.token, FormTokenForm::Printed), c.printedRoute) << c.token;
        EXPECT_EQ(formTokenGenuine(kKey, kSession, c.token, FormTokenForm::Counted), c.countingRoute) << c.token;
    }
    // Another session's token, or another installation's, in no form.
    EXPECT_FALSE(formTokenGenuine(kKey, "Abc123sessionidXyz780", token + ".1", FormTokenForm::Counted));
    EXPECT_FALSE(formTokenGenuine("fedcba9876543210fedcba9876543210", kSession, token, FormTokenForm::Counted));
}

} // namespace
