// The service's cross-origin rule: which --cors values it takes, and which requests'
// origins get named in the answer.
#include <gtest/gtest.h>

#include "../../server/cors.h"

TEST(BoardCors, TakesOnlyPlainOrigins) {
    struct Case { const char* text; bool ok; };
    const Case cases[] = {
        {"http://127.0.0.1:8080", true},     {"https://dashvane.example", true},
        {"http://[::1]:8000", true},          {"https://play.dashvane.example:8443", true},
        {"*", false},                         {"null", false},
        {"http://", false},                   {"ftp://example.org", false},
        {"https://example.org/", false},      {"https://example.org/game", false},
        {"https://example.org:", false},      {"https://example.org:123456", false},
        {"https://exa mple.org", false},      {"https://example.org\r\nX: y", false},
        {"https://[]:80", false},             {"https://:80", false},
    };
    for (const Case& c : cases) EXPECT_EQ(cors::origin_valid(c.text), c.ok) << c.text;
}

TEST(BoardCors, NamesOnlyAGivenOriginExactly) {
    const std::vector<std::string> given{"http://127.0.0.1:8080", "https://dashvane.example"};
    EXPECT_EQ(cors::allow(given, "https://dashvane.example"), "https://dashvane.example");
    EXPECT_EQ(cors::allow(given, "http://127.0.0.1:8080"), "http://127.0.0.1:8080");
    // Another port, scheme or a longer name is another origin.
    EXPECT_EQ(cors::allow(given, "http://127.0.0.1:8081"), "");
    EXPECT_EQ(cors::allow(given, "http://dashvane.example"), "");
    EXPECT_EQ(cors::allow(given, "https://dashvane.example.evil"), "");
    EXPECT_EQ(cors::allow(given, ""), "");
    EXPECT_EQ(cors::allow({}, "https://dashvane.example"), "");
}
