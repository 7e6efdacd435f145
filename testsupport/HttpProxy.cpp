/*
 * Writes a configuration for the chosen proxy, starts it in the foreground and waits for its port.
 * The constructor drives this: each attempt picks a port, which the start method writes into the
 * configuration, so _port must be set first. The start methods also fill _realm and _logs, and
 * log() reads those files for the error text. Members are destroyed in reverse order, so _program
 * goes before the directory that holds its files.
 */
#include "testsupport/HttpProxy.h"

#include <chrono>
#include <stdexcept>

#include "testsupport/FreePort.h"
#include "testsupport/RunCommand.h"

namespace zyrtest {

namespace {

const char* const TINYPROXY = "/usr/bin/tinyproxy";
const char* const SQUID = "/usr/sbin/squid";
const char* const SQUID_BASIC_HELPER = "/usr/lib/squid/basic_ncsa_auth";
const char* const SQUID_DIGEST_HELPER = "/usr/lib/squid/digest_file_auth";

// Its exception leaves the constructor too, so a failed preparation is not tried again on another
// port.
void mustRun(const std::vector<std::string>& argv) {
    if (runCommand(argv).status != 0) throw std::runtime_error("cannot run " + argv.front());
}

}  // namespace

bool HttpProxy::available(Kind kind) {
    if (kind == Kind::TINYPROXY) return haveProgram("tinyproxy");
    // htpasswd is needed for Basic alone: startSquid writes the Digest password file itself.
    return haveProgram("squid") && (kind == Kind::SQUID_DIGEST || haveProgram("htpasswd"));
}

HttpProxy::HttpProxy(Kind kind, const std::string& user, const std::string& password) {
    // A port found free can be taken by another test before the proxy binds
    // it, and the proxy then ends at once: it is started again on another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        _port = portBelowEphemeralRange();
        if (_port == 0) throw std::runtime_error("no free port for the proxy");
        if (kind == Kind::TINYPROXY) {
            startTinyproxy(user, password);
        } else {
            startSquid(kind, user, password);
        }
        bool ended = false;
        // Records in ended why waitForPort gave up. True means the program exited, perhaps because
        // its port was taken, and the next attempt follows; false means it ran without listening
        // for the whole wait, and the loop breaks.
        const auto starting = [&] { return !(ended = _program->wait(std::chrono::milliseconds(0)).has_value()); };
        if (waitForPort(_port, starting)) return;
        if (!ended) break;
    }
    throw std::runtime_error("the proxy does not listen on 127.0.0.1:" + std::to_string(_port) + log());
}

std::string HttpProxy::log() const {
    std::string all;
    for (const std::string& path : _logs) {
        all += "\n" + path + ":\n";
        try {
            all += readFile(path);
        } catch (const std::runtime_error& e) {
            all += e.what();
        }
    }
    return all;
}

std::string HttpProxy::address() const {
    return "127.0.0.1:" + std::to_string(_port);
}

void HttpProxy::startTinyproxy(const std::string& user, const std::string& password) {
    // The configuration names no realm, so this has to match tinyproxy's own default.
    _realm = "Tinyproxy";
    const std::string conf =
        _dir.write("tinyproxy.conf", "Port " + std::to_string(_port) +
                                         "\nListen 127.0.0.1\nTimeout 30\nMaxClients 10\nBasicAuth " + user + " " +
                                         password + "\nLogFile \"" + _dir.file("log") + "\"\nLogLevel Connect\n");
    _logs = {_dir.file("log")};
    _program = std::make_unique<SpawnedProgram>(std::vector<std::string>{TINYPROXY, "-d", "-c", conf});
}

void HttpProxy::startSquid(Kind kind, const std::string& user, const std::string& password) {
    _realm = "zyr-squid";
    std::string scheme;
    if (kind == Kind::SQUID_BASIC) {
        mustRun({"htpasswd", "-cb", _dir.file("passwords"), user, password});
        scheme = std::string("basic program ") + SQUID_BASIC_HELPER;
    } else {
        _dir.write("passwords", user + ":" + password + "\n");
        scheme = std::string("digest program ") + SQUID_DIGEST_HELPER;
    }
    const std::string run = _dir.file("run");
    mustRun({"/bin/mkdir", "-p", run});
    const std::string schemeName = kind == Kind::SQUID_BASIC ? "basic" : "digest";
    // The first http_access rule that matches decides: a user who logged in is allowed, everything
    // else reaches deny all.
    const std::string conf = _dir.write(
        "squid.conf",
        "http_port 127.0.0.1:" + std::to_string(_port) + "\npid_filename " + run + "/pid\ncache_log " + run +
            "/cache.log\naccess_log " + run + "/access.log\ncache deny all\ncache_mem 8 MB\ncoredump_dir " + run +
            "\nvisible_hostname zyr-test\nshutdown_lifetime 0 seconds\ncache_effective_user proxy\n" + "auth_param " +
            scheme + " " + _dir.file("passwords") + "\nauth_param " + schemeName + " realm " + _realm +
            "\nacl authed proxy_auth REQUIRED\nhttp_access allow authed\nhttp_access deny all\n");
    _logs = {run + "/access.log", run + "/cache.log"};
    // Squid drops to the proxy user, which must read the passwords and write
    // its run directory.
    mustRun({"chown", "-R", "proxy", _dir.path()});
    mustRun({"chmod", "755", _dir.path()});
    // -N keeps squid in the foreground, as -d does for tinyproxy. A process that forked itself
    // away would look ended to the constructor's wait.
    _program = std::make_unique<SpawnedProgram>(std::vector<std::string>{SQUID, "-N", "-f", conf});
}

}  // namespace zyrtest
