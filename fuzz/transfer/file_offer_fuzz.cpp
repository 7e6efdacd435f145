// FILE REQUEST elements as a hostile peer sends them to the receiving side:
// each element's name is resolved beneath a destination and the offer it
// makes (size, kind, source time, resume request, digest) is judged in both
// phases under several option sets, against a destination of a length the
// peer chooses. A name must never resolve outside the destination, and no
// answer may resume beyond the offered size; either is a finding, as is a
// crash or a hang.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/offers/ZyrdtrFileValidation.h"
#include "engine/transfer/responder/tests/FileValidationFakes.h"
#include "fuzz/FuzzTemporaryFolder.h"
#include "fuzz/ReceivedMessage.h"
#include "sefo/rt/SefoException.h"

namespace {

using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::driver::transfer::responder::ZyrdtrDestination;
using _zyr::driver::transfer::responder::ZyrdtrFileValidation;
using _zyr::proto::msg::ZyrpMultipleFileRequestMessage;
using Options = ZyrdtrFileValidation::Options;

// The destination every input is judged against, made once and removed as
// the run ends.
const std::string& root() {
    static const std::string path = [] {
        std::string made = zyrfuzz::makeTemporaryFolder("zyr-file-offer");
        if (made.empty()) std::abort();
        return made;
    }();
    // Registered once the path is made, so that it runs before the path's
    // own destruction.
    static const bool removedAtExit = [] {
        return std::atexit([] {
                   std::error_code ignored;
                   std::filesystem::remove_all(path, ignored);
               }) == 0;
    }();
    (void)removedAtExit;
    return path;
}

Options optionSet(int which) {
    Options o;
    o.properCopyAndSync = true;
    o.resuming = true;
    switch (which) {
        case 0:
            break;
        case 1:
            o.copyMode = ZyrdtCopyMode::DIFF_STRICT;
            o.integrityCheckOnResume = true;
            break;
        case 2:
            o.syncEx = o.rsyncCompatible = o.useChecksum = o.includeSizeIdent = o.includeModifiedNewer = true;
            o.rsyncResumeImplied = true;
            break;
        default:
            o.copyMode = ZyrdtCopyMode::SYNC;
            o.syncMode = true;
            o.maximumFileSize = 1 << 20;
            break;
    }
    return o;
}

void checkResume(const validationtest::FakeOffer& offer, uint16_t answer) {
    const bool resumes = answer == 0x2003 || answer == 0x2004 || answer == 0x2401;
    if (resumes && offer.resumePosition > offer.size) std::abort();
}

void judge(const ZyrpMultipleFileRequestMessage& m, const ZyrdtrDestination& destination) {
    const uint8_t* bytes = m.getPathPtr();
    const std::string name =
        bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), m.getPathLength()) : std::string();
    std::string resolved;
    try {
        resolved = destination.resolvePeerPath(name);
    } catch (const sefo::_rt::SefoException&) {
        return;  // refused as it should be
    }
    const std::string& base = root();
    if (resolved != base && resolved.compare(0, base.size() + 1, base + "/") != 0) std::abort();
    if (resolved.find("/../") != std::string::npos || resolved.find('\0') != std::string::npos) std::abort();

    for (int which = 0; which < 4; ++which) {
        validationtest::FakeOffer offer;
        offer.specifier = name;
        offer.path = resolved;
        offer.sequence = m.getFileSequence();
        offer.size = m.hasFileLength() ? m.getFileLength() : 0;
        offer.enter = offer.directory = m.isPathIndicateDirectory();
        offer.link = m.isPathIndicateLink();
        offer.copyIfChanged = m.hasLastModified();
        offer.resumeRequested = m.hasResumeRequest();
        offer.sizeIdent = offer.size == m.getFileSequence();
        validationtest::FakeSite site;
        // The peer chooses how long the destination already is.
        site.disk[resolved] = validationtest::regularFile(m.getFileSequence());
        ZyrdtrFileValidation validation(optionSet(which), site);
        const uint16_t pre = validation.validateFile(offer, true);
        checkResume(offer, pre);
        if (pre != 0 && (pre < 0x2001 || pre > 0x2004)) continue;
        offer.digest = offer.digestCalculated = offer.digestRequested;
        checkResume(offer, validation.validateFile(offer, false));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > zyrfuzz::MOST_INPUT) return 0;
    std::unique_ptr<ZyrdtrDestination> destination(ZyrdtrDestination::createInstance(root()));
    try {
        std::unique_ptr<ZyrpMultipleFileRequestMessage> m =
            zyrfuzz::receive<ZyrpMultipleFileRequestMessage>(data, size);
        if (!m) return 0;
        for (m->resetIterator(); m->hasNext();) {
            m->next();
            judge(*m, *destination);
        }
    } catch (const sefo::_rt::SefoException&) {
    } catch (const std::runtime_error&) {
        // No socket pair to be had: nothing was read.
    }
    return 0;
}
