// zyr_api_command_probe: a program that runs one operation through the
// tools API as a one-shot command, which opens a connection and a session
// of its own to HOST PORT (a local copy needs neither), for the end-to-end
// tests. The user name and the passphrase are not set: the session asks
// for them, and the probe answers with the first and the second line of
// its standard input.
//
//   zyr_api_command_probe HOST PORT CA_FILE KIND ARGUMENT...
//   upload SRC DST | download SRC DST | copy SRC DST
//                      a recursive transfer; copy is local, both sides here
//   abort SRC DST      an upload started and aborted (0x9FFD) as soon as
//                      its first bytes were read
//   mkdir PATH | rm PATH | chmod MODE PATH | mv SRC DST | ln TARGET NAME
//                      a make-directory with parents, a recursive forced
//                      remove, a change of mode (octal), a rename or a
//                      symbolic link on the server
//   ls OPTIONS | pwd   a raw listing of the session's working directory
//                      with the listing options OPTIONS (one "line TEXT" per
//                      line, then "lines end") or a printing of it ("pwd
//                      DIR")
//
// It prints each question, then "command KIND exit E reason 0xRRRR" once
// the command has ended, or "failed exit E reason 0xRRRR" when its run was
// thrown. Its exit status is 0 when the command could be run.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"
#include "engine/tools-api/ZyrCommand.h"
#include "engine/tools-api/ZyrLibrary.h"
#include "engine/tools-api/ZyrTerminalException.h"
#include "engine/tools-api/_spi/ZyrCommandSpis.h"
#include "engine/tools-api/evt/transfer/ZyrTransferInitiatorEventListener.h"
#include "engine/tools-api/settings/ZyrFileOperationCommandProperties.h"
#include "engine/tools-api/settings/ZyrTransferCommandProperties.h"
#include "testsupport/api/ProbeAnswers.h"
#include "testsupport/api/ProbeDirectoryResults.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace {

using namespace zyr;
using zyrprobe::DirectoryResults;

constexpr auto POLL = std::chrono::milliseconds(10);

struct Target {
    std::string host;
    uint16_t port;
};

// The connection every command of the probe shares.
template <class Settings>
std::unique_ptr<Settings> commandOf(const Target& t) {
    std::unique_ptr<Settings> p(Settings::createInstance());
    p->setHost(t.host, t.port);
    p->setTransportTimeout(30);
    p->setNumberOfPasswordPrompts(1);
    p->setPubKeyAuthentication(false);
    p->setSshKeyAgent(false);
    return p;
}

// Whether a transfer has read its first bytes.
class FirstBytes : public evt::transfer::ZyrTransferInitiatorEventListener {
public:
    void fileRead(const FileEvent&) override { read.store(true); }
    std::atomic<bool> read{false};
};

_spi::ZyrOperationSpi* transferSpi(const Target& t, const std::string& kind, const std::vector<std::string>& a,
                                   FirstBytes& firstBytes) {
    const auto p = commandOf<command::ZyrTransferCommandProperties>(kind == "copy" ? Target{"", 0} : t);
    if (kind == "upload" || kind == "abort") p->setDestinationHost(t.host, t.port);
    if (kind == "download") p->setSourceHost(t.host, t.port);
    p->addSource(a.at(0));
    p->setDestination(a.at(1));
    p->setCopyInRecursive(true);
    _spi::ZyrTransferSpi* spi = _spi::createCommandSpi(*p);
    spi->setInitiatorEventListener(&firstBytes);
    return spi;
}

// The service object of the command kind names, its listeners set; null
// for an unknown kind.
_spi::ZyrOperationSpi* spiOf(const Target& t, const std::string& kind, const std::vector<std::string>& a,
                             DirectoryResults& results, FirstBytes& firstBytes) {
    if (kind == "upload" || kind == "download" || kind == "copy" || kind == "abort")
        return transferSpi(t, kind, a, firstBytes);
    if (kind == "mkdir") {
        const auto p = commandOf<command::ZyrMakeDirectoryCommandProperties>(t);
        p->setParents(true);
        p->addPath(a.at(0));
        return _spi::createCommandSpi(*p);
    }
    if (kind == "rm") {
        const auto p = commandOf<command::ZyrRemoveCommandProperties>(t);
        p->setForce(true);
        p->setRecursive(true);
        p->addPath(a.at(0));
        return _spi::createCommandSpi(*p);
    }
    if (kind == "chmod") {
        const auto p = commandOf<command::ZyrChangeAttributeCommandProperties>(t);
        p->setUsingModeSubstitute(true);
        p->setModesSubstitute(static_cast<uint32_t>(std::strtoul(a.at(0).c_str(), nullptr, 8)));
        p->addPath(a.at(1));
        return _spi::createCommandSpi(*p);
    }
    if (kind == "mv") {
        const auto p = commandOf<command::ZyrRenameCommandProperties>(t);
        p->addSource(a.at(0));
        p->setDestination(a.at(1));
        return _spi::createCommandSpi(*p);
    }
    if (kind == "ln") {
        const auto p = commandOf<command::ZyrLinkCommandProperties>(t);
        p->setSymbolic(true);
        p->addTarget(a.at(0));
        p->setLinkNameOrDirectory(a.at(1));
        return _spi::createCommandSpi(*p);
    }
    if (kind == "ls") {
        const auto p = commandOf<command::ZyrListRawCommandProperties>(t);
        p->setCommandOptions(a.at(0));
        _spi::ZyrListRawSpi* spi = _spi::createCommandSpi(*p);
        spi->setOutputListener(&results);
        return spi;
    }
    if (kind == "pwd") {
        _spi::ZyrPrintWorkingDirectorySpi* spi =
            _spi::createCommandSpi(*commandOf<command::ZyrPrintWorkingDirectoryCommandProperties>(t));
        spi->setOutputListener(&results);
        return spi;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s HOST PORT CA_FILE KIND ARGUMENT...\n", argv[0]);
        return 2;
    }
    std::string user;
    std::string passphrase;
    std::getline(std::cin, user);
    std::getline(std::cin, passphrase);
    zyrprobe::Answers answers(user, passphrase);
    const Target target{argv[1], static_cast<uint16_t>(std::atoi(argv[2]))};
    const std::string kind = argv[4];
    ZyrLibrary::init();
    ZyrLibrary::startUp(0, 0, false, false, false, "");
    int status = 0;
    try {
        // The process's trust anchors: the one step outside the tools API.
        _zyr::security::ZyrsKeyStore::setup(argv[3], "");
        DirectoryResults results;
        FirstBytes firstBytes;
        _spi::ZyrOperationSpi* spi =
            spiOf(target, kind, std::vector<std::string>(argv + 5, argv + argc), results, firstBytes);
        if (spi == nullptr) throw std::invalid_argument("unknown command " + kind);
        command::ZyrCommand command(spi);
        command.setSecurityInteractionHandler(&answers);
        if (kind == "abort") {
            command.start();
            while (command.isWorking() && !firstBytes.read.load()) std::this_thread::sleep_for(POLL);
            command.abort(ZyrpReasonCodes::REASON_ABORT_BY_APP);
            while (command.isWorking()) std::this_thread::sleep_for(POLL);
            command.shutdown();
        } else {
            command.execute();
        }
        std::printf("command %s exit %u reason 0x%04X\n", kind.c_str(), static_cast<unsigned>(command.getExitCode()),
                    static_cast<unsigned>(command.getReason()));
        results.print(kind);
    } catch (const terminal::ZyrTerminalException& e) {
        std::printf("failed exit %u reason 0x%04X\n", e.getExitCode(), e.getReason());
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        status = 1;
    }
    ZyrLibrary::cleanUp();
    return status;
}
