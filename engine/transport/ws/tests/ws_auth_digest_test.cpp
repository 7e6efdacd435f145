/*
 * Pins down the digest credentials code and the reader of a proxy's answer with literal inputs and
 * expected results, without a socket or a peer process. The first tests build a response value and
 * parse the parameters of one challenge; the later ones hand a whole response head to
 * ws_parse_proxy_answer, which picks a scheme and fills the challenge. The two halves meet in the
 * qop: the value left in the challenge has to be one that the response builder accepts.
 */
#include "engine/transport/ws/ws_auth_digest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/transport/ws/ws_proxy_answer.h"

namespace {

// RFC 2617 section 3.5.
TEST(WsAuthDigest, ReproducesTheRfc2617Example) {
    std::string value;
    // The arguments run user, password, realm, method, URI, qop, nonce count, client nonce, server
    // nonce, opaque, algorithm. The client nonce comes before the server's, and swapping them
    // would change the hash.
    ASSERT_EQ(KRIPOSIX_auth_digest_make_response(
                  "Mufasa", "Circle Of Life", "testrealm@host.com", "GET", "/dir/index.html", "auth", "00000001",
                  "0a4f113b", "dcd98b7102dd2f0e8b11d0f600bfb0c093", "5ccc069c403ebaf9f0171e9517f40e41", "", value),
              0);
    // The whole string is compared, so field order and quoting count too: qop and nc stand
    // unquoted, and the empty algorithm adds no field.
    EXPECT_EQ(value,
              "username=\"Mufasa\", realm=\"testrealm@host.com\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
              "uri=\"/dir/index.html\", response=\"6629fae49393a05397450978507c4ef1\", qop=auth, nc=00000001, "
              "cnonce=\"0a4f113b\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"");
}

TEST(WsAuthDigest, RefusesUnknownAlgorithmsAndQops) {
    std::string value;
    EXPECT_EQ(
        KRIPOSIX_auth_digest_make_response("u", "p", "r", "CONNECT", "h:1", "", "", "", "n", "", "SHA-256", value), -1);
    // The other arguments are acceptable, so the qop alone causes this refusal.
    EXPECT_EQ(
        KRIPOSIX_auth_digest_make_response("u", "p", "r", "CONNECT", "h:1", "auth-int", "1", "c", "n", "", "", value),
        -1);
    // The algorithm name matches in any letter case, and an empty qop is accepted.
    EXPECT_EQ(
        KRIPOSIX_auth_digest_make_response("u", "p", "r", "CONNECT", "h:1", "", "", "", "n", "", "md5-SESS", value), 0);
}

TEST(WsAuthDigest, ParsesChallengeParameters) {
    struct Case {
        const char* text;
        int result;
        const char* realm;
        const char* qop;
        const char* nonce;
        const char* algorithm;
    };
    for (const Case& c : {
             // A comma inside quotes does not end a value, so the qop list comes back whole;
             // choosing from it is left to ws_parse_proxy_answer.
             Case{"realm=\"r\", nonce=\"n\", qop=\"auth,auth-int\"", 0, "r", "auth,auth-int", "n", ""},
             Case{"REALM=\"r, s\",nonce=n1, algorithm=MD5\r\n", 0, "r, s", "", "n1", "MD5"},
             Case{"  nonce=\"n\", algorithm=MD5", 0, "", "", "n", "MD5"},
             Case{"realm=\"r\", nonce=\"n\" Basic realm=\"other\"", 0, "r", "", "n", ""},
             Case{"realm=\"unterminated", -1, "", "", "", ""},
             Case{"nonce=", 0, "", "", "", ""},
             Case{"", 0, "", "", "", ""},
         }) {
        // Made anew for each row, so a parameter missing from the text must read as empty and not
        // as the previous row's value.
        KRIPOSIX_auth_digest_challenge challenge;
        size_t consumed = 0;
        EXPECT_EQ(KRIPOSIX_auth_digest_parse_challenge(c.text, std::strlen(c.text), challenge, consumed), c.result)
            << c.text;
        // A failed parse promises nothing about its outputs; the empty strings in that row are
        // only fillers.
        if (c.result != 0) continue;
        EXPECT_LE(consumed, std::strlen(c.text));
        EXPECT_EQ(challenge.realm, c.realm) << c.text;
        EXPECT_EQ(challenge.qop, c.qop) << c.text;
        EXPECT_EQ(challenge.nonce, c.nonce) << c.text;
        EXPECT_EQ(challenge.algorithm, c.algorithm) << c.text;
    }
}

TEST(WsProxyAnswer, ReadsStatusAndChoosesDigestOverBasic) {
    struct Case {
        const char* head;
        int status;
        bool digest;
        bool basic;
        bool authInt;
        const char* realm;
    };
    for (const Case& c : {
             // A status that cannot be read gives 0: "2000" is not cut down to 200. The realm
             // shown is that of the scheme chosen, hence "d" when both are offered, and empty when
             // neither is usable. A Digest challenge without a nonce does not count as digest,
             // although the parameter parser itself accepts an empty nonce.
             Case{"HTTP/1.1 200 Connection established", 200, false, false, false, ""},
             Case{"HTTP/1.0 403 Forbidden", 403, false, false, false, ""},
             Case{"HTTP/2 200 OK", 0, false, false, false, ""},
             Case{"HTTP/1.1 2000", 0, false, false, false, ""},
             Case{"SSH-2.0-OpenSSH", 0, false, false, false, ""},
             Case{"HTTP/1.1 407 Auth\r\nProxy-Authenticate: Basic realm=\"b\"", 407, false, true, false, "b"},
             Case{"HTTP/1.1 407 Auth\r\nproxy-authenticate:Basic realm=b", 407, false, true, false, "b"},
             Case{"HTTP/1.1 407 Auth\r\nProxy-Authenticate: Basic realm=\"b\"\r\n"
                  "Proxy-Authenticate: Digest realm=\"d\", nonce=\"n\", qop=\"auth\"",
                  407, true, true, false, "d"},
             Case{"HTTP/1.1 407 Auth\r\nProxy-Authenticate: Basic realm=\"b, c\", Digest realm=\"d\", nonce=\"n\"", 407,
                  true, true, false, "d"},
             Case{"HTTP/1.1 407 Auth\r\nProxy-Authenticate: Digest realm=\"d\", nonce=\"n\", qop=\"auth-int\"", 407,
                  false, false, true, ""},
             Case{"HTTP/1.1 407 Auth\r\nProxy-Authenticate: NTLM\r\nProxy-Authenticate: Negotiate", 407, false, false,
                  false, ""},
             Case{"HTTP/1.1 407 Auth\r\nProxy-Authenticate: Digest realm=\"d\"", 407, false, false, false, ""},
             Case{"HTTP/1.1 407 Auth\r\nX-Proxy-Authenticate: Basic realm=\"x\"", 407, false, false, false, ""},
             // Refused credentials answered as a web server would.
             Case{"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"t\"", 401, false, true, false, "t"},
             Case{"HTTP/1.0 401 Unauthorized\r\nProxy-Authenticate: Basic realm=\"t\"", 401, false, false, false, ""},
             Case{"HTTP/1.0 403 Forbidden\r\nWWW-Authenticate: Basic realm=\"t\"", 403, false, false, false, ""},
             // The realm is shown escaped.
             Case{"HTTP/1.1 407 Auth\r\nProxy-Authenticate: Basic realm=\"a\x1b[1m\\\xc3\xa9\"", 407, false, true,
                  false, "a\\x1B[1m\\\\\\xC3\\xA9"},
         }) {
        const ws_proxy_answer a = ws_parse_proxy_answer(c.head);
        EXPECT_EQ(a.status, c.status) << c.head;
        EXPECT_EQ(a.digest, c.digest) << c.head;
        EXPECT_EQ(a.basic, c.basic) << c.head;
        // Set when Digest offers auth-int alone; digest then stays false.
        EXPECT_EQ(a.unsupported_qop, c.authInt) << c.head;
        EXPECT_EQ(a.realm, c.realm) << c.head;
    }
}

// The offered "auth,auth-int" is narrowed to "auth" in the challenge, since the response builder
// refuses auth-int.
TEST(WsProxyAnswer, OfferedQopListIsAnsweredWithAuth) {
    const ws_proxy_answer a = ws_parse_proxy_answer(
        "HTTP/1.1 407 x\r\nProxy-Authenticate: Digest realm=\"d\", nonce=\"n\", qop=\"auth,auth-int\", "
        "algorithm=MD5-sess");
    ASSERT_TRUE(a.digest);
    EXPECT_EQ(a.challenge.qop, "auth");
    EXPECT_EQ(a.challenge.algorithm, "MD5-sess");
    const ws_proxy_answer none =
        ws_parse_proxy_answer("HTTP/1.1 407 x\r\nProxy-Authenticate: Digest realm=\"d\", nonce=\"n\"");
    // Without an offered qop the field stays empty and no "auth" is filled in.
    ASSERT_TRUE(none.digest);
    EXPECT_EQ(none.challenge.qop, "");
}

}  // namespace
