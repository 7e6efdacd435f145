#include "engine/transport/ws/ws_proxy_select.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

TEST(WsProxySelect, BypassListMatchesHostsAndDomainsBelowThem) {
    struct Case {
        const char* list;
        const char* host;
        bool matches;
    };
    for (const Case& c : {
             Case{"b.c", "b.c", true},
             Case{"b.c", "a.b.c", true},
             Case{".b.c", "a.b.c", true},
             Case{".b.c", "b.c", true},
             Case{"b.c", "ab.c", false},
             Case{"B.C", "a.b.c", true},
             Case{"*,b.c", "b.c", true},
             Case{"*,b.c", "x.y", false},
             Case{"x.y  b.c", "q.b.c", true},
             Case{"x.y,,b.c", "b.c", true},
             Case{"b.c", "c", false},
             Case{"::1", "[::1]", true},
             Case{"::1", "[::1", false},
             Case{"", "b.c", false},
             Case{".", "b.c", false},
         }) {
        EXPECT_EQ(ws_proxy_bypass_match(c.list, c.host), c.matches) << c.list << " / " << c.host;
    }
}

// Environment cases run in a child so the test process keeps its own.
std::string chosenWithEnvironment(const char* lower, const char* upper, const char* configured, const char* bypass,
                                  bool direct, const char* host) {
    int out[2];
    if (pipe(out) != 0) return "pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        unsetenv("http_proxy");
        unsetenv("HTTP_PROXY");
        if (lower != nullptr) setenv("http_proxy", lower, 1);
        if (upper != nullptr) setenv("HTTP_PROXY", upper, 1);
        const std::string chosen = ws_choose_proxy(configured, bypass, direct, host);
        if (write(out[1], chosen.data(), chosen.size()) < 0) _exit(1);
        _exit(0);
    }
    close(out[1]);
    std::string chosen;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof(buffer))) > 0) chosen.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    waitpid(pid, nullptr, 0);
    return chosen;
}

TEST(WsProxySelect, ConfiguredThenEnvironmentUnlessDirect) {
    struct Case {
        const char* lower;
        const char* upper;
        const char* configured;
        const char* bypass;
        bool direct;
        const char* chosen;
    };
    for (const Case& c : {
             Case{nullptr, nullptr, "p:1", nullptr, false, "p:1"},
             Case{"e:2", "E:3", "p:1", "", false, "p:1"},
             Case{"e:2", nullptr, "p:1", "*", false, ""},
             Case{"e:2", nullptr, "p:1", "b.c", false, ""},
             Case{"e:2", nullptr, "p:1", "x.y", false, "p:1"},
             Case{"e:2", "E:3", nullptr, nullptr, false, "e:2"},
             Case{nullptr, "E:3", "", nullptr, false, "E:3"},
             // The bypass list does not apply to a proxy from the environment.
             Case{"e:2", nullptr, nullptr, "*", false, "e:2"},
             Case{"e:2", "E:3", "p:1", nullptr, true, ""},
             Case{nullptr, nullptr, nullptr, nullptr, false, ""},
         }) {
        EXPECT_EQ(chosenWithEnvironment(c.lower, c.upper, c.configured, c.bypass, c.direct, "a.b.c"), c.chosen)
            << (c.configured ? c.configured : "-") << " " << (c.bypass ? c.bypass : "-") << " " << c.direct;
    }
}

TEST(WsProxySelect, ProxyStringsAreTakenApart) {
    struct Case {
        const char* proxy;
        bool valid;
        const char* credentials;
        const char* host;
        unsigned short port;
        const char* key;
    };
    for (const Case& c : {
             Case{"proxy.example:3128", true, "", "proxy.example", 3128, "proxy.example:3128"},
             Case{"http://u:p@q@proxy:8080", true, "u:p@q", "proxy", 8080, "proxy:8080"},
             Case{"HTTP://[::1]:3128/", true, "", "::1", 3128, "[::1]:3128"},
             Case{"u:p@[fe80::1]:80", true, "u:p", "fe80::1", 80, "[fe80::1]:80"},
             Case{"noproxy", false, "", "", 0, ""},
             Case{"proxy:", false, "", "", 0, ""},
             Case{"proxy:70000", false, "", "", 0, ""},
             Case{"proxy:8x", false, "", "", 0, ""},
             Case{":80", false, "", "", 0, ""},
             Case{"[::1:80", false, "", "", 0, ""},
         }) {
        ws_proxy_address a;
        ASSERT_EQ(ws_parse_proxy(c.proxy, a), c.valid) << c.proxy;
        if (!c.valid) continue;
        EXPECT_EQ(a.credentials, c.credentials) << c.proxy;
        EXPECT_EQ(a.host, c.host) << c.proxy;
        EXPECT_EQ(a.port, c.port) << c.proxy;
        EXPECT_EQ(a.key, c.key) << c.proxy;
    }
}

}  // namespace
