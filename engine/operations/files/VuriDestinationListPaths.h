#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/ZyrpSessionStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::_session {

// The target paths of a file operation that carries them in the opening
// REQUEST's destination list: the requesting side writes as many as fit
// (the first that does not is kept, with the rest still in the caller's
// properties, for the trailing REQUESTs, when the peer takes large path
// lists), the accepting side reads them back. The list is flagged complete
// when every path is in it.
class VuriDestinationListPaths {
public:
    static constexpr uint8_t LIST_COMPLETE_ = 0x80;

    // Properties has resetPathIterator, hasNextPath and nextPath; an empty
    // path throws SefoIllegalStateException.
    template <class Properties>
    void write(_zyr::proto::msg::ZyrpRequestMessage& request, Properties& properties,
               const _zyr::proto::ZyrpSessionStringConverter& converter, _zyr::proto::ZyrpSessionHub* hub,
               const char* clazz) {
        _paths.clear();
        properties.resetPathIterator();
        while (properties.hasNextPath()) {
            const std::string path = properties.nextPath();
            if (path.empty()) throw sefo::_rt::SefoIllegalStateException(clazz, __LINE__, "An empty path was given.");
            const std::unique_ptr<_zyr::proto::ZyrpString> converted(converter.convert(path));
            try {
                request.addDestinationListPath(converted->getLength(), converted->getBytesPtr());
            } catch (const _zyr::proto::msg::ZyrpMessageException&) {
                using U = _zyr::proto::ZyrpProtocolVersionUtility;
                const uint8_t version = hub != nullptr ? hub->getValidatedProtocolVersion() : 0;
                if (version == 0 || !U::isSupported(U::FEATURE_LARGE_FINPUT_MKD_LISTRAW_, version)) throw;
                _SEFOLogInfo(clazz, 0, __LINE__, "%s",
                             "A size of target paths might be over limitation each message. Remaining paths will be "
                             "sent on other trailing messages during operation.");
                _pendingPath = path;
                _hasPendingPath = true;
                break;
            }
            _paths.push_back(path);
        }
        if (!_hasPendingPath) _supplyFinished = true;
        if (_supplyFinished) request.setDestinationListFlags(LIST_COMPLETE_);
        _hasInput = !_paths.empty();
    }
    void read(const _zyr::proto::msg::ZyrpRequestMessage& request,
              const _zyr::proto::ZyrpSessionStringConverter& converter) {
        bool any = false;
        for (uint16_t i = 0; i < request.getNumberOfDestinationListPaths(); ++i) {
            std::string path = converter.invert(
                _zyr::proto::ZyrpString(request.getDestinationListPathLength(i), request.getDestinationListPathPtr(i)));
            any = any || !path.empty();
            _paths.push_back(std::move(path));
        }
        _supplyFinished = request.hasDestinationListFlags(LIST_COMPLETE_);
        _hasInput = any;
    }

    // A non-empty path went into (or came with) the opening REQUEST.
    bool hasInput() const { return _hasInput; }
    uint16_t size() const { return static_cast<uint16_t>(_paths.size()); }
    const std::string& at(uint16_t index) const { return _paths.at(index); }
    bool isSupplyFinished() const { return _supplyFinished; }
    // Requesting side: the paths that did not fit, the kept one first, then
    // the rest of the properties' paths.
    template <class Properties>
    bool hasNextSupplying(const Properties& properties) const {
        return _hasPendingPath || properties.hasNextPath();
    }
    template <class Properties>
    std::string nextSupplying(Properties& properties) {
        if (_hasPendingPath) {
            _hasPendingPath = false;
            return std::exchange(_pendingPath, std::string());
        }
        return properties.nextPath();
    }

private:
    std::vector<std::string> _paths;
    bool _hasInput = false;
    bool _supplyFinished = false;
    std::string _pendingPath;
    bool _hasPendingPath = false;
};

}  // namespace _zyr::driver::_session
