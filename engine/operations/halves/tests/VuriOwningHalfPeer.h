#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/operations/tests/VuriSeedRequest.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "testsupport/TempDir.h"

namespace zyroperationtest {

// The owning half of a file operation loaded from a seed of the fuzz
// corpora (whose paths name files in a fresh working directory), started,
// with the peer's FIN taken unless told otherwise. The test plays the requesting side at the
// session adapter: it takes what the half sends and answers each file
// request as it chooses, so that it can give answers our own requesting
// side never gives. Op names the operation's Handler, Intercepter (whose
// accepting form takes the session, the handler and the responder's
// properties), SessionManager, Adapter (the owning side's) and Loader.
template <class Op>
class OwningHalfPeer {
public:
    // files: made in the working directory before the half starts;
    // listener: the half's event listener, borrowed (may be null); fin:
    // whether the peer's FIN has come.
    template <class Listener = std::nullptr_t>
    OwningHalfPeer(const std::string& corpus, const std::string& seed, const std::vector<std::string>& files,
                   Listener* listener = nullptr, bool fin = true)
        : _seed(corpus, seed) {
        for (const std::string& file : files) std::ofstream(work.file(file)) << "x\n";
        _seed.session().setWorkingDirectory(work.path());
        _intercepter = std::make_unique<Intercepter>(&_seed.session(), _seed.handler.get(), _seed.properties());
        auto manager = std::make_unique<typename Op::SessionManager>(_intercepter.get(), _seed.handler.get(),
                                                                     &_seed.session(), true);
        _adapter = static_cast<typename Op::Adapter*>(manager->getSessionDriverHandle()->context);
        sessionManager = manager.get();
        half.initiator =
            Op::Loader::load(std::move(manager), _zyr::node::ZyrnProperties(), &_seed.converter()).initiator;
        if (half.initiator == nullptr) return;
        if constexpr (!std::is_same_v<Listener, std::nullptr_t>) half.initiator->setEventListener(listener);
        half.initiator->start();
        if (fin) half.initiator->notifyRequest(true);
    }
    ~OwningHalfPeer() {
        if (half.initiator != nullptr) half.initiator->unload();
    }

    typename Op::Handler& handler() { return *_seed.handler; }

    // Takes what the half sends, as the session does, calling answer with
    // the sequence of each file request entry, until the adapter closes for
    // further requests or some seconds have gone by; whether it closed.
    // onPass, when given, learns of each pass whether it took a file
    // request and whether a REQUEST; the first pass waits firstWait, as a
    // slow session would, so that what the half queues meanwhile meets
    // there.
    template <class Answer>
    bool runUntilClosed(Answer answer, const std::function<void(bool file, bool request)>& onPass = {},
                        std::chrono::milliseconds firstWait = std::chrono::milliseconds(0)) {
        std::this_thread::sleep_for(firstWait);
        for (int i = 0; i < 1000; ++i) {
            _zyr::proto::msg::ZyrpFileRequestMessage* file = nullptr;
            _zyr::proto::msg::ZyrpRequestMessage* sent = nullptr;
            _zyr::proto::msg::ZyrpSignalMessage* signal = nullptr;
            _adapter->nextMessage(&file, &sent, &signal);
            if (onPass) onPass(file != nullptr, sent != nullptr);
            if (auto* files = dynamic_cast<_zyr::proto::msg::ZyrpMultipleFileRequestMessage*>(file)) {
                for (files->resetIterator(); files->hasNext();) {
                    files->next();
                    answer(files->getFileSequence());
                }
            }
            delete file;
            delete sent;
            delete signal;
            if (_adapter->isClosedForFurtherRequests()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    // The handshake hook of a session that is never negotiated here.
    class Intercepter : public Op::Intercepter {
    public:
        using Op::Intercepter::Intercepter;
        bool isUsingSessionSecurity() const override { return false; }
        bool isUserDirecotryFallbackAvailable() const override { return false; }
        bool isUsingPrivilegeSeparation() const override { return false; }
    };

public:
    zyrtest::TempDir work;
    // Owned by the half.
    typename Op::SessionManager* sessionManager = nullptr;

private:
    SeedRead<typename Op::Handler> _seed;
    std::unique_ptr<Intercepter> _intercepter;
    typename Op::Adapter* _adapter = nullptr;

public:
    // Unloaded and gone before what it uses.
    decltype(Op::Loader::load(nullptr, _zyr::node::ZyrnProperties(), nullptr)) half;
};

}  // namespace zyroperationtest
