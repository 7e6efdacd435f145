// The SSH agent client against scripted agents and a real ssh-agent. Every
// query runs in a forked child, since the agent is found through the
// environment.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "sefo/_ssh/agent.h"
#include "sefo/_ssh/openssh_marshal.h"
#include "sefo/_ssh/uxsel.h"
#include "sefo/security/_pki/credentials/tests/RawCredentialTestSupport.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

using rawcredtest::sshString;

// Runs fn in a forked child; answers what it reported ("" for success).
std::string inChild(const std::function<std::string()>& fn) {
    int fds[2];
    if (pipe(fds) != 0) {
        return "pipe failed";
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string msg = fn();
        ssize_t ignored = write(fds[1], msg.data(), msg.size());
        (void)ignored;
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::string msg;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
        msg.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "child ended abnormally: " + std::to_string(status) + " " + msg;
    }
    return msg;
}

int countOpenFds() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (readdir(d) != nullptr) {
        ++n;
    }
    closedir(d);
    return n;
}

int listenOn(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.data(), path.size());
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

struct Reply {
    bool ok;
    std::string bytes;
};

// One query of type 11 with a 4-byte integer behind it.
Reply query() {
    ptty_strbuf* req = strbuf_new_for_agent_query();
    BinarySink_put_byte(req->binarysink_, 11);
    BinarySink_put_uint32(req->binarysink_, 0x01020304);
    void* reply = nullptr;
    int len = -1;
    agent_pending_query* handle = agent_query(req, &reply, &len, nullptr, nullptr);
    strbuf_free(req);
    Reply r{reply != nullptr,
            reply == nullptr ? std::string() : std::string(static_cast<char*>(reply), static_cast<size_t>(len))};
    if (handle != nullptr || (reply == nullptr && len != 0)) {
        r.ok = false;
        r.bytes = "bad out-parameters";
    }
    std::free(reply);
    return r;
}

// A scripted agent: reads one request, then sends the chunks (pausing
// between them) and closes, or holds the connection open when asked to.
void serveOnce(int listener, std::vector<std::string> chunks, bool holdOpen, std::string* request) {
    const int c = accept(listener, nullptr, nullptr);
    if (c < 0) {
        return;
    }
    char head[4];
    if (recv(c, head, 4, MSG_WAITALL) == 4) {
        const uint32_t n = (static_cast<uint32_t>(static_cast<unsigned char>(head[0])) << 24) |
                           (static_cast<uint32_t>(static_cast<unsigned char>(head[1])) << 16) |
                           (static_cast<uint32_t>(static_cast<unsigned char>(head[2])) << 8) |
                           static_cast<unsigned char>(head[3]);
        std::string body(n, '\0');
        recv(c, body.data(), n, MSG_WAITALL);
        *request = std::string(head, 4) + body;
    }
    for (const std::string& p : chunks) {
        send(c, p.data(), p.size(), MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (holdOpen) {
        // Until the client gives up and closes its end (at most 3 s).
        pollfd p = {c, POLLIN, 0};
        poll(&p, 1, 3000);
    }
    close(c);
}

TEST(AgentClient, FramingAndRequestLength) {
    ptty_strbuf* req = strbuf_new_for_agent_query();
    EXPECT_EQ(4u, req->len);
    BinarySink_put_byte(req->binarysink_, 17);
    BinarySink_put_uint32(req->binarysink_, 7);
    strbuf_finalise_agent_query(req);
    EXPECT_EQ(std::string("\0\0\0\x05\x11\0\0\0\x07", 9), std::string(req->s, req->len));
    strbuf_free(req);
}

TEST(AgentClient, ScriptedAgentReplies) {
    const std::string big(AGENT_MAX_REPLY - 4, 'k');
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        bool holdOpen;
        bool ok;
        std::string expected;
    } cases[] = {
        {"closes after the request", {}, false, false, ""},
        {"zero length", {std::string("\0\0\0\0", 4)}, false, true, std::string("\0\0\0\0", 4)},
        {"split length field",
         {std::string("\0\0", 2), std::string("\0\x05\x0c", 3), "ab", "cd"},
         false,
         true,
         std::string("\0\0\0\x05\x0c"
                     "abcd",
                     9)},
        {"truncated body",
         {std::string("\0\0\0\x09\x0c"
                      "ab",
                      7)},
         false,
         false,
         ""},
        {"largest allowed",
         {std::string("\0\x03\xff\xfc", 4), big},
         false,
         true,
         std::string("\0\x03\xff\xfc", 4) + big},
        {"more than allowed", {std::string("\0\x03\xff\xfd", 4), big + "kk"}, false, false, ""},
        {"declares 4 GiB", {std::string("\xff\xff\xff\xff", 4)}, true, false, ""},
        {"never answers", {}, true, false, ""},
    };
    for (const Case& c : cases) {
        const std::string msg = inChild([&c]() -> std::string {
            zyrtest::TempDir dir;
            const std::string path = dir.file("agent.sock");
            const int listener = listenOn(path);
            if (listener < 0) {
                return "cannot listen";
            }
            setenv("SSH_AUTH_SOCK", path.c_str(), 1);
            agent_set_timeout(400);
            const int before = countOpenFds();
            std::string request;
            std::thread server(serveOnce, listener, c.chunks, c.holdOpen, &request);
            const auto start = std::chrono::steady_clock::now();
            const Reply r = query();
            const auto took = std::chrono::steady_clock::now() - start;
            server.join();
            const int after = countOpenFds();
            close(listener);
            if (request != std::string("\0\0\0\x05\x0b\x01\x02\x03\x04", 9)) {
                return "agent saw a wrong request";
            }
            if (r.ok != c.ok || r.bytes != c.expected) {
                return "reply ok=" + std::to_string(r.ok) + " size=" + std::to_string(r.bytes.size());
            }
            if (after != before) {
                return "descriptor left open";
            }
            if (took > std::chrono::milliseconds(1500)) {
                return "query did not time out";
            }
            return "";
        });
        EXPECT_EQ("", msg) << c.name;
    }
}

TEST(AgentClient, SocketNameRules) {
    const std::string msg = inChild([]() -> std::string {
        unsetenv("SSH_AUTH_SOCK");
        if (agent_exists() || query().ok) {
            return "unset variable";
        }
        setenv("SSH_AUTH_SOCK", "", 1);
        if (agent_exists() || query().ok) {
            return "empty variable";
        }
        zyrtest::TempDir dir;
        for (size_t length : {103u, 104u}) {
            std::string path = dir.path() + "/";
            path += std::string(length - path.size(), 's');
            const int listener = listenOn(path.substr(0, 103));
            if (listener < 0) {
                return "cannot listen";
            }
            setenv("SSH_AUTH_SOCK", path.c_str(), 1);
            std::string request;
            std::thread server;
            if (length == 103) {
                server = std::thread(serveOnce, listener, std::vector<std::string>{std::string("\0\0\0\x01\x06", 5)},
                                     false, &request);
            }
            const Reply r = query();
            if (server.joinable()) {
                server.join();
            }
            close(listener);
            unlink(path.substr(0, 103).c_str());
            if (r.ok != (length == 103)) {
                return "length " + std::to_string(length);
            }
        }
        return "";
    });
    EXPECT_EQ("", msg);
}

TEST(AgentClient, AsynchronousQueryThroughTheRegistry) {
    const std::string msg = inChild([]() -> std::string {
        zyrtest::TempDir dir;
        const std::string path = dir.file("a.sock");
        const int listener = listenOn(path);
        setenv("SSH_AUTH_SOCK", path.c_str(), 1);
        uxsel_init();
        std::string request;
        std::thread server(serveOnce, listener, std::vector<std::string>{std::string("\0\0\0\x02\x0c\x01", 6)}, false,
                           &request);
        ptty_strbuf* req = strbuf_new_for_agent_query();
        BinarySink_put_byte(req->binarysink_, 11);
        void* reply = nullptr;
        int len = 0;
        static std::string got;
        static bool called = false;
        agent_pending_query* h = agent_query(
            req, &reply, &len,
            [](void*, void* r, int n) {
                called = true;
                got.assign(static_cast<char*>(r), static_cast<size_t>(n));
                std::free(r);
            },
            nullptr);
        strbuf_free(req);
        if (h == nullptr) {
            server.join();
            return "no handle";
        }
        int state = 0;
        int rwx = 0;
        const int fd = first_fd(&state, &rwx);
        if (fd < 0 || rwx != 1) {
            server.join();
            return "descriptor not registered";
        }
        while (!called) {
            select_result(fd, 1);
        }
        server.join();
        close(listener);
        if (got != std::string("\0\0\0\x02\x0c\x01", 6)) {
            return "wrong reply";
        }
        if (first_fd(&state, &rwx) != -1) {
            return "descriptor still registered";
        }
        return "";
    });
    EXPECT_EQ("", msg);
}

TEST(AgentClient, SocketFailureIsAnErrorNotAnExit) {
    const std::string msg = inChild([]() -> std::string {
        zyrtest::TempDir dir;
        const std::string path = dir.file("agent.sock");
        const int listener = listenOn(path);
        setenv("SSH_AUTH_SOCK", path.c_str(), 1);
        agent_set_timeout(5000);
        // No descriptor is left for the client's socket: the lowest free
        // number is the limit.
        const int lowest = dup(0);
        close(lowest);
        rlimit lim{static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
        setrlimit(RLIMIT_NOFILE, &lim);
        const auto start = std::chrono::steady_clock::now();
        const Reply r = query();
        const auto took = std::chrono::steady_clock::now() - start;
        close(listener);
        if (took > std::chrono::milliseconds(1000)) {
            return "the socket was made after all";
        }
        return r.ok || !r.bytes.empty() ? "query succeeded" : "";
    });
    EXPECT_EQ("", msg);
}

// ---- a real ssh-agent ----

std::string base64(const std::string& data) {
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string takeString(unsigned char*& p, uint64_t& left) {
    unsigned char* s = nullptr;
    uint32_t n = 0;
    p = p == nullptr ? nullptr : Sefo_openssh_marshal_get_string(p, &left, &s, &n);
    if (p == nullptr) {
        return "";
    }
    std::string out(reinterpret_cast<char*>(s), n);
    std::free(s);
    return out;
}

TEST(AgentClient, RealAgentListsAndSigns) {
    for (const char* tool : {"ssh-agent", "ssh-keygen", "ssh-add"}) {
        if (!zyrtest::haveProgram(tool)) {
            GTEST_SKIP() << "no " << tool;
        }
    }
    zyrtest::TempDir dir;
    const std::string sock = dir.file("agent.sock");
    const pid_t agent = fork();
    if (agent == 0) {
        execlp("ssh-agent", "ssh-agent", "-D", "-a", sock.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    struct stat st;
    for (int i = 0; i < 250 && stat(sock.c_str(), &st) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<std::string> keys;
    for (const char* type : {"ed25519", "ecdsa", "rsa"}) {
        const std::string key = dir.file(std::string("id_") + type);
        auto gen = zyrtest::runCommand({"ssh-keygen", "-q", "-t", type, "-N", "", "-C", type, "-f", key});
        ASSERT_EQ(0, gen.status) << gen.err;
        auto add = zyrtest::runCommand({"env", "SSH_AUTH_SOCK=" + sock, "ssh-add", "-q", key});
        ASSERT_EQ(0, add.status) << add.err;
        keys.push_back(key);
    }

    const std::string msg = inChild([&]() -> std::string {
        setenv("SSH_AUTH_SOCK", sock.c_str(), 1);
        ptty_strbuf* req = strbuf_new_for_agent_query();
        BinarySink_put_byte(req->binarysink_, 11);  // list identities
        void* reply = nullptr;
        int len = 0;
        agent_query(req, &reply, &len, nullptr, nullptr);
        strbuf_free(req);
        if (reply == nullptr) {
            return "no identities reply";
        }
        unsigned char* p = static_cast<unsigned char*>(reply);
        uint64_t left = static_cast<uint64_t>(len);
        uint32_t frame = 0;
        uint8_t type = 0;
        uint32_t count = 0;
        p = Sefo_openssh_marshal_get_uint32(p, &left, &frame);
        p = p == nullptr ? nullptr : Sefo_openssh_marshal_get_uint8(p, &left, &type);
        p = p == nullptr ? nullptr : Sefo_openssh_marshal_get_uint32(p, &left, &count);
        if (p == nullptr || frame != static_cast<uint32_t>(len) - 4 || type != 12 || count != 3) {
            std::free(reply);
            return "bad identities reply";
        }
        std::vector<std::pair<std::string, std::string>> ids;
        for (uint32_t i = 0; i < count; ++i) {
            std::string blob = takeString(p, left);
            std::string comment = takeString(p, left);
            ids.emplace_back(blob, comment);
        }
        std::free(reply);
        if (p == nullptr || left != 0) {
            return "identities do not parse";
        }

        const std::string message = "data signed through the agent";
        const std::string ns = "test@zyr";
        unsigned char digest[64];
        SHA512(reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest);
        const std::string hashed(reinterpret_cast<char*>(digest), 64);
        const std::string toSign = "SSHSIG" + sshString(ns) + sshString("") + sshString("sha512") + sshString(hashed);
        zyrtest::TempDir work;
        const std::string msgFile = work.write("message", message);
        for (const auto& [blob, comment] : ids) {
            ptty_strbuf* sreq = strbuf_new_for_agent_query();
            BinarySink_put_byte(sreq->binarysink_, 13);  // sign request
            BinarySink_put_string(sreq->binarysink_, blob.data(), blob.size());
            BinarySink_put_string(sreq->binarysink_, toSign.data(), toSign.size());
            BinarySink_put_uint32(sreq->binarysink_, comment == "rsa" ? 4 : 0);  // rsa-sha2-512
            void* sreply = nullptr;
            int slen = 0;
            agent_query(sreq, &sreply, &slen, nullptr, nullptr);
            strbuf_free(sreq);
            if (sreply == nullptr) {
                return "no signature for " + comment;
            }
            unsigned char* q = static_cast<unsigned char*>(sreply) + 4;
            uint64_t qleft = static_cast<uint64_t>(slen) - 4;
            uint8_t stype = 0;
            q = Sefo_openssh_marshal_get_uint8(q, &qleft, &stype);
            const std::string signature = takeString(q, qleft);
            std::free(sreply);
            if (stype != 14 || q == nullptr) {
                return "bad signature reply for " + comment;
            }
            const std::string sshsig = "SSHSIG" + std::string("\0\0\0\x01", 4) + sshString(blob) + sshString(ns) +
                                       sshString("") + sshString("sha512") + sshString(signature);
            std::string armored = "-----BEGIN SSH SIGNATURE-----\n";
            const std::string b64 = base64(sshsig);
            for (size_t at = 0; at < b64.size(); at += 70) {
                armored += b64.substr(at, 70) + "\n";
            }
            armored += "-----END SSH SIGNATURE-----\n";
            const std::string sigFile = work.write("sig-" + comment, armored);
            const auto check =
                zyrtest::runCommand({"ssh-keygen", "-Y", "check-novalidate", "-n", ns, "-s", sigFile}, message);
            if (check.status != 0) {
                return "signature of " + comment + " does not verify: " + check.err;
            }
        }
        return "";
    });
    kill(agent, SIGTERM);
    waitpid(agent, nullptr, 0);
    EXPECT_EQ("", msg);
}

}  // namespace
