#pragma once
// The test client's operation in a session of its own: a one-shot command
// of the tools API, which connects, logs in, runs the operation and logs
// out. Its connection and session settings are those a script's terminal
// takes (see ClientScript.h), its output log the record=PATH given or one
// of the client's own; the secret read from standard input answers the
// passphrase question. The library must be started while a command runs.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/tools-api/_spi/ZyrCommandSpis.h"
#include "testsupport/client/ClientResultLines.h"
#include "testsupport/client/ClientSession.h"

namespace zyr::command {
class ZyrCommandProperties;
}

namespace zyrtest {

class ClientConnect;
class ClientCredentials;
class ClientTransfer;

class ClientCommand {
public:
    // The secret is wiped here.
    ClientCommand(const std::string& host, const std::string& user, const ClientConnect& connect,
                  const ClientTransfer& session, const ClientCredentials& credentials, bool deflate,
                  std::string& secret);

    // The connection, the session and the output log into a command's
    // settings.
    void applyTo(zyr::command::ZyrCommandProperties& p) const;
    const std::string& outputLog() const { return _output.path(); }

    // Runs the command of the kind of Settings: fill fills its settings
    // after the connection's, wire sets its service object's listeners and
    // handlers; then as execute.
    template <class Settings, class Fill, class Wire, class Print>
    uint16_t run(Fill fill, Wire wire, Print print) {
        Settings p;
        applyTo(p);
        fill(p);
        std::unique_ptr<std::remove_pointer_t<decltype(zyr::_spi::createCommandSpi(p))>> spi(
            zyr::_spi::createCommandSpi(p));
        wire(*spi);
        return execute(spi.release(), print);
    }
    // Runs the command of the service object spi (taken over) to its end
    // and releases it (which closes its output log), then prints what print
    // prints and the command's reason as "exit 0xNNNN"; that reason.
    template <class Print>
    uint16_t execute(zyr::_spi::ZyrOperationSpi* spi, Print print) {
        const uint16_t code = _execute(spi);
        print();
        printExit(code);
        return code;
    }

private:
    uint16_t _execute(zyr::_spi::ZyrOperationSpi* spi);

    const std::string _host;
    const std::string _user;
    const ClientConnect& _connect;
    const ClientTransfer& _session;
    const ClientCredentials& _credentials;
    const bool _deflate;
    ClientQuestions _questions;
    ClientOutputLog _output;
};

}  // namespace zyrtest
