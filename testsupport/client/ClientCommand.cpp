#include "testsupport/client/ClientCommand.h"

#include "engine/tools-api/ZyrCommand.h"
#include "engine/tools-api/settings/ZyrCommandProperties.h"
#include "testsupport/client/ClientConnect.h"
#include "testsupport/client/ClientTransfer.h"

namespace zyrtest {

ClientCommand::ClientCommand(const std::string& host, const std::string& user, const ClientConnect& connect,
                             const ClientTransfer& session, const ClientCredentials& credentials, bool deflate,
                             std::string& secret)
    : _host(host),
      _user(user),
      _connect(connect),
      _session(session),
      _credentials(credentials),
      _deflate(deflate),
      _questions(user, secret),
      _output(session.record()) {}

void ClientCommand::applyTo(zyr::command::ZyrCommandProperties& p) const {
    _connect.applyTo(_host, p);
    _session.applySession(p, _user, _credentials, _deflate);
    p.setOutputLogging(true, _output.path());
}

uint16_t ClientCommand::_execute(zyr::_spi::ZyrOperationSpi* spi) {
    // The client's lines are all a single operation prints: what the
    // session counted stays unprinted.
    zyr::ZyrLibrary::disableInvestigationLogging();
    zyr::command::ZyrCommand command(spi);
    command.setSecurityInteractionHandler(&_questions);
    command.execute();
    return command.getReason();
}

}  // namespace zyrtest
