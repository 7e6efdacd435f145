/*
 * Feeds one seed file through the message parser and a freshly built handler, so that a test can
 * inspect what the handler made of it. All the work is done in the constructor: read the bytes,
 * parse them, set up the session, build the handler, notify it. The handler is given pointers to
 * members of this same object.
 */
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "fuzz/ReceivedMessage.h"

namespace zyroperationtest {

// The accepting handler of an operation after reading a seed of one of
// the fuzz corpora (fuzz/corpus/CORPUS/SEED).
template <class Handler>
class SeedRead {
public:
    SeedRead(const std::string& corpus, const std::string& seed) {
        std::ifstream in(std::string(ZYR_SOURCE_DIR) + "/fuzz/corpus/" + corpus + "/" + seed, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened also yields no bytes, so a misspelt seed name is reported
        // here.
        EXPECT_FALSE(bytes.empty()) << seed;
        _request = zyrfuzz::receive<_zyr::proto::msg::ZyrpRequestMessage>(bytes.data(), bytes.size());
        // Both versions are set before the handler is built, so it meets them from its constructor
        // on.
        _session.setNegotiatedProtocolVersion(0x19);
        _session.setPeerProtocolVersion(0x19);
        handler = std::make_unique<Handler>(7, &_session, &_hub, &_converter, _properties);
        // A constructor cannot use the ASSERT macros, which return; the failure is recorded and
        // the check below avoids the null pointer.
        EXPECT_NE(_request, nullptr) << seed;
        if (_request != nullptr) handler->onNotified(_request.get(), 2);
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> all;
        for (uint16_t i = 0; i < handler->getNumberOfPaths(); ++i) all.push_back(handler->getPath(i));
        return all;
    }

    _zyr::proto::ZyrpSessionProperties& session() { return _session; }
    const _zyr::node::ZyrnResponderProperties& properties() const { return _properties; }
    _zyr::driver::VuriStringConverter& converter() { return _converter; }

    std::unique_ptr<Handler> handler;

private:
    std::unique_ptr<_zyr::proto::msg::ZyrpRequestMessage> _request;
    _zyr::proto::ZyrpSessionProperties _session;
    _zyr::node::ZyrnResponderProperties _properties;
    zyrsesstest::OperationSessionHub _hub;
    _zyr::driver::VuriStringConverter _converter;
};

}  // namespace zyroperationtest
