#pragma once
// A receiving-side session adapter whose peer takes every file answer at
// once, for the fuzz targets and benchmarks that run the write path without
// a session.

#include <cstdint>

#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"

namespace transfertest {

class AnsweringSession : public _zyr::driver::transfer::session::ZyrpSessionResponder_ {
public:
    AnsweringSession() : ZyrpSessionResponder_(false, false) {}
    bool respondFileToWriteStarted(uint32_t, uint16_t, uint64_t) override { return true; }
    bool respondFileToWriteFinished(uint32_t, uint16_t, uint64_t, const sefo::io::SefoFileAttributes*,
                                    const _zyr::driver::transfer::session::VuriTransferFileAnalysisInfo*) override {
        return true;
    }
    bool requestPause(bool) override { return true; }
};

}  // namespace transfertest
