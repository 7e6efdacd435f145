#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "engine/operations/VuriStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver {

// What both halves of an operation share: start, abort, unload and the
// questions the session adapters ask, and the timed conversion of names
// between the host encoding and the session's transfer encoding.
template <class Statistics>
class VuriDriverHalf {
public:
    // The converter is not owned and may be null until the encoding is
    // known.
    explicit VuriDriverHalf(const VuriStringConverter* converter) : _converter(converter) {}
    VuriDriverHalf(const VuriDriverHalf&) = delete;
    VuriDriverHalf& operator=(const VuriDriverHalf&) = delete;
    virtual ~VuriDriverHalf() = default;

    virtual void start() = 0;
    // With immediately set the half first asks its adapter to signal the
    // peer at once, then aborts its manager.
    virtual bool abort(uint16_t reason, bool immediately) = 0;
    virtual void unload() = 0;
    virtual bool isPerforming() const = 0;
    // The pause of a caller that polls isPerforming: at most the
    // microseconds given. A half that learns at once when it stops
    // performing ends the pause then; this one just sleeps.
    virtual void waitWhilePerforming(uint32_t microseconds) const {
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    }
    virtual uint16_t getErrorCode() const = 0;
    // A new string owned by the caller. Without a converter both throw
    // SefoIllegalStateException.
    virtual _zyr::proto::ZyrpString* convert(const std::string& text) {
        const VuriStringConverter& converter = _checkConverter();
        _statistics.startConvert();
        _zyr::proto::ZyrpString* converted = converter.convert(text);
        _statistics.endConvert();
        return converted;
    }
    virtual std::string invert(const _zyr::proto::ZyrpString& text) {
        const VuriStringConverter& converter = _checkConverter();
        _statistics.startInvert();
        std::string inverted = converter.invert(text);
        _statistics.endInvert();
        return inverted;
    }

    // As invert, a zero byte kept (VuriStringConverter::invertWhole).
    // Of the bytes as the peer's message holds them.
    std::string invertWhole(std::string_view bytes) {
        const VuriStringConverter& converter = _checkConverter();
        _statistics.startInvert();
        std::string inverted = converter.invertWhole(bytes);
        _statistics.endInvert();
        return inverted;
    }

    void _queryStatistics(Statistics& target) const { target = _statistics; }

protected:
    void _setStringConverter(const VuriStringConverter* converter) { _converter = converter; }

private:
    const VuriStringConverter& _checkConverter() const {
        if (_converter == nullptr) {
            throw sefo::_rt::SefoIllegalStateException("_zyr::driver::VuriDriverHalf", __LINE__,
                                                       "A string converter is not loaded yet.");
        }
        return *_converter;
    }

    const VuriStringConverter* _converter;
    Statistics _statistics;
};

}  // namespace _zyr::driver
