#include "engine/transport/ws/ws_proxy_tunnel.h"

#include <libwebsockets.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/transport/ZyrtSocketConnector.h"
#include "engine/transport/ws/ws_proxy_answer.h"
#include "engine/transport/ws/ws_proxy_select.h"

namespace {

// How long the proxy may take to connect and to answer when no time-out is
// asked for.
constexpr int kProxyTimeoutMs = 20000;
// The largest answer head read from a proxy.
constexpr size_t kMaxAnswerHead = 16384;
constexpr size_t kMaxCredentials = 95;
constexpr size_t kMaxBasicCredentials = 93;

int remainingMs(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool sendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads the answer head (through the empty line) and nothing after it.
bool readHead(int fd, std::string& head, std::chrono::steady_clock::time_point deadline) {
    head.clear();
    char buffer[4096];
    while (head.size() < kMaxAnswerHead) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, remainingMs(deadline)) != 1) return false;
        const ssize_t peeked = ::recv(fd, buffer, sizeof(buffer), MSG_PEEK);
        if (peeked <= 0) return false;
        // Consume up to the end of the head only.
        const std::string joined = head + std::string(buffer, static_cast<size_t>(peeked));
        const size_t end = joined.find("\r\n\r\n", head.size() >= 3 ? head.size() - 3 : 0);
        const size_t take = end == std::string::npos ? static_cast<size_t>(peeked) : end + 4 - head.size();
        const ssize_t n = ::recv(fd, buffer, take, 0);
        if (n != static_cast<ssize_t>(take)) return false;
        head.append(buffer, take);
        if (end != std::string::npos) {
            head.resize(head.size() - 4);
            return true;
        }
    }
    return false;
}

std::string randomHex(size_t bytes) {
    unsigned char random[32];
    if (bytes > sizeof(random) || RAND_bytes(random, static_cast<int>(bytes)) != 1) return std::string();
    std::string hex;
    char two[3];
    for (size_t i = 0; i < bytes; ++i) {
        std::snprintf(two, sizeof(two), "%02x", random[i]);
        hex += two;
    }
    OPENSSL_cleanse(random, sizeof(random));
    return hex;
}

std::string base64(const std::string& text) {
    char out[132];
    if (lws_b64_encode_string(text.data(), static_cast<int>(text.size()), out, sizeof(out)) < 0) return std::string();
    std::string token(out);
    OPENSSL_cleanse(out, sizeof(out));
    return token;
}

// The credentials and the header they make for one challenge.
struct Credentials {
    std::string user;
    std::string password;
    bool fromCache = false;
    ~Credentials() {
        ws_wipe(user);
        ws_wipe(password);
    }
};

// " (status N, realm "R")": the realm of this answer, else that of the
// challenge answered (both printable already).
std::string statusAndRealm(int status, const std::string& realm, const std::string& asked) {
    const std::string& shown = realm.empty() ? asked : realm;
    return " (status " + std::to_string(status) + (shown.empty() ? std::string() : ", realm \"" + shown + "\"") + ")";
}

std::string connectRequest(const std::string& target, const std::string& authorization) {
    std::string request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\nUser-agent: lws\r\n";
    request += authorization;
    request += "\r\n";
    return request;
}

// The Proxy-authorization line for the answer's challenge; empty when the
// credentials are too long or the response cannot be computed.
std::string authorizationLine(const ws_proxy_answer& answer, const Credentials& credentials, const std::string& target,
                              int& nonceCount) {
    const size_t length = credentials.user.size() + 1 + credentials.password.size();
    if (answer.digest) {
        if (length > kMaxCredentials) {
            lwsl_err("proxy auth too long\n");
            return std::string();
        }
        lwsl_user("lws_set_proxy: digest\n");
        char nc[16];
        std::snprintf(nc, sizeof(nc), "%08x", ++nonceCount);
        const std::string cnonce = randomHex(8);
        lwsl_debug("uri: %s\n", target.c_str());
        lwsl_debug("nc = %s\n", nc);
        std::string value;
        const int result = cnonce.empty()
                               ? -1
                               : KRIPOSIX_auth_digest_make_response(
                                     credentials.user, credentials.password, answer.challenge.realm, "CONNECT", target,
                                     answer.challenge.qop, nc, cnonce, answer.challenge.nonce, answer.challenge.opaque,
                                     answer.challenge.algorithm, value);
        lwsl_debug("KRIPOSIX_auth_digest_make_response: result = %d\n", result);
        if (result != 0) return std::string();
        std::string line = "Proxy-authorization: digest " + value + "\r\n";
        ws_wipe(value);
        return line;
    }
    if (length > kMaxBasicCredentials) {
        lwsl_err("proxy auth too long\n");
        return std::string();
    }
    lwsl_user("lws_set_proxy: basic\n");
    std::string plain = credentials.user + ":" + credentials.password;
    std::string token = base64(plain);
    ws_wipe(plain);
    std::string line = token.empty() ? std::string() : "Proxy-authorization: basic " + token + "\r\n";
    ws_wipe(token);
    return line;
}

bool obtainCredentials(const std::string& key, const std::string& realm, ws_proxy_auth_cache& cache,
                       ws_set_id_pw_callback callback, void* callbackContext, Credentials& credentials) {
    std::lock_guard<std::mutex> held(cache.lock);
    if (cache.find(key, credentials.user, credentials.password)) {
        credentials.fromCache = true;
        return true;
    }
    if (callback == nullptr) {
        lwsl_user("set_id_pw_callback failed\n");
        return false;
    }
    char user[256] = {};
    char password[256] = {};
    const int result = callback(user, password, key.c_str(), realm.c_str(), callbackContext);
    user[sizeof(user) - 1] = '\0';
    password[sizeof(password) - 1] = '\0';
    if (result >= 0) {
        credentials.user = user;
        credentials.password = password;
    }
    OPENSSL_cleanse(user, sizeof(user));
    OPENSSL_cleanse(password, sizeof(password));
    if (result < 0) {
        lwsl_user("set_id_pw_callback failed\n");
        return false;
    }
    // A user name cannot hold ":" (it would split differently at the proxy).
    if (credentials.user.find(':') != std::string::npos) return false;
    return true;
}

// The Proxy-authorization line of the credentials the proxy's address
// names ("user:password@"), which are wiped; empty without any.
std::string givenAuthorization(ws_proxy_address& address, const std::string& target) {
    std::string authorization;
    if (!address.credentials.empty()) {
        const size_t colon = address.credentials.find(':');
        Credentials given;
        given.user = address.credentials.substr(0, colon);
        if (colon != std::string::npos) given.password = address.credentials.substr(colon + 1);
        int unused = 0;
        authorization = authorizationLine(ws_proxy_answer(), given, target, unused);
    }
    ws_wipe(address.credentials);
    return authorization;
}

// One CONNECT through the proxy within limit, the authorization line wiped
// once sent: the socket with the proxy's answer, or -1 with error and
// reason set where the proxy could not be reached or gave no answer.
int askProxy(const ws_proxy_address& address, const std::string& target, std::string& authorization,
             std::chrono::milliseconds limit, ws_proxy_answer& answer, int& error, std::string& reason) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const int fd = _zyr::transport::ZyrtSocketConnector::connect(address.host, address.port, deadline);
    if (fd == -1) {
        if (errno == ETIMEDOUT) error = ETIMEDOUT;
        reason = "The proxy " + address.key + " could not be reached (" + std::strerror(errno) + ").";
        return -1;
    }
    std::string request = connectRequest(target, authorization);
    ws_wipe(authorization);
    std::string head;
    const bool answered = sendAll(fd, request) && readHead(fd, head, deadline);
    ws_wipe(request);
    answer = ws_parse_proxy_answer(head);
    if (!answered && remainingMs(deadline) == 0) {
        ::close(fd);
        error = ETIMEDOUT;
        reason = "The proxy " + address.key + " timed out: it did not answer within " +
                 std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + " s.";
        return -1;
    }
    if (!answered || answer.status == 0) {
        ::close(fd);
        reason = "http_proxy fail";
        return -1;
    }
    return fd;
}

// The tunnel the proxy opened; credentials the user gave for it are kept
// for the next tunnel through this proxy.
int tunnelOpened(int fd, const std::string& key, ws_proxy_auth_cache& cache, const Credentials& credentials,
                 bool asked) {
    // The session's frames go through the tunnel as written: short ones at
    // once, not after the proxy acknowledged the last (see the listener's
    // accepted sockets).
    const int noDelay = 1;
    if (setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay)) != 0) {
        lwsl_user("TCP_NODELAY not set on the tunnel: errno = %d\n", errno);
    }
    if (asked && !credentials.fromCache) {
        std::lock_guard<std::mutex> held(cache.lock);
        cache.store(key, credentials.user, credentials.password);
    }
    return fd;
}

// Whether the proxy's refusal is a challenge that credentials may answer;
// otherwise reason says why the tunnel is refused (realm: the challenge
// answered last), and credentials from the cache that it refused again
// leave the cache.
bool isChallenge(const ws_proxy_answer& answer, const std::string& key, ws_proxy_auth_cache& cache,
                 const Credentials& credentials, bool asked, const std::string& realm, std::string& reason) {
    char text[20];
    std::snprintf(text, sizeof(text), "http_proxy -> %u", static_cast<unsigned int>(answer.status));
    reason = text;
    if (asked && (answer.status == 407 || answer.status == 401)) {
        if (credentials.fromCache) {
            std::lock_guard<std::mutex> held(cache.lock);
            cache.evict(key);
        }
        reason = "The proxy refused the credentials" + statusAndRealm(answer.status, answer.realm, realm) + ".";
        return false;
    }
    if (answer.status != 407) return false;
    if (answer.unsupported_qop) {
        lwsl_err("Unsupported qop type\n");
        reason = "http_proxy fail";
        return false;
    }
    if (answer.digest_unparsed && !answer.digest) lwsl_err("KRIPOSIX_auth_digest_parse_challenge failed\n");
    if (!answer.digest && !answer.basic) {
        lwsl_warn("Unknown proxy authenticate: %s\n", answer.offered.c_str());
        reason = "http_proxy fail";
        return false;
    }
    return true;
}

}  // namespace

void ws_wipe(std::string& secret) {
    if (!secret.empty()) OPENSSL_cleanse(&secret[0], secret.size());
    secret.clear();
}

ws_proxy_auth_cache::~ws_proxy_auth_cache() {
    for (entry& e : entries) {
        ws_wipe(e.user);
        ws_wipe(e.password);
    }
}

bool ws_proxy_auth_cache::find(const std::string& proxy, std::string& user, std::string& password) {
    for (const entry& e : entries) {
        if (!e.proxy.empty() && e.proxy == proxy) {
            user = e.user;
            password = e.password;
            return true;
        }
    }
    return false;
}

void ws_proxy_auth_cache::store(const std::string& proxy, const std::string& user, const std::string& password) {
    for (entry& e : entries) {
        if (e.proxy.empty() || e.proxy == proxy) {
            e.proxy = proxy;
            e.user = user;
            e.password = password;
            return;
        }
    }
}

void ws_proxy_auth_cache::evict(const std::string& proxy) {
    for (entry& e : entries) {
        if (!e.proxy.empty() && e.proxy == proxy) {
            e.proxy.clear();
            ws_wipe(e.user);
            ws_wipe(e.password);
        }
    }
}

int ws_proxy_open_tunnel(const std::string& proxy, const std::string& host, uint16_t port, uint32_t timeoutSeconds,
                         ws_proxy_auth_cache& cache, ws_set_id_pw_callback callback, void* callbackContext,
                         std::string& reason) {
    ws_proxy_address address;
    if (!ws_parse_proxy(proxy, address)) {
        reason = "http_proxy fail";
        errno = EINVAL;
        return -1;
    }
    const auto limit = timeoutSeconds != 0 ? std::chrono::milliseconds(uint64_t{timeoutSeconds} * 1000)
                                           : std::chrono::milliseconds(kProxyTimeoutMs);
    int error = EINVAL;
    const std::string target =
        (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
    std::string authorization = givenAuthorization(address, target);
    lwsl_user(" Proxy %s\n", address.key.c_str());
    int nonceCount = 0;
    Credentials credentials;
    bool asked = false;
    std::string realm;
    for (int attempt = 0; attempt < 2; ++attempt) {
        ws_proxy_answer answer;
        const int fd = askProxy(address, target, authorization, limit, answer, error, reason);
        if (fd == -1) break;
        if (answer.status == 200) return tunnelOpened(fd, address.key, cache, credentials, asked);
        ::close(fd);
        if (!isChallenge(answer, address.key, cache, credentials, asked, realm, reason)) break;
        lwsl_user("Proxy-Authenticate: %s\n", answer.digest ? "Digest" : "Basic");
        realm = answer.realm;
        lwsl_user("Proxy Authentication Required: realm=%s\n", realm.c_str());
        reason = "The proxy asks for credentials and none were given" + statusAndRealm(407, realm, realm) + ".";
        if (!obtainCredentials(address.key, realm, cache, callback, callbackContext, credentials)) break;
        asked = true;
        authorization = authorizationLine(answer, credentials, target, nonceCount);
        lwsl_user(" Proxy auth in use\n");
    }
    errno = error;
    return -1;
}
