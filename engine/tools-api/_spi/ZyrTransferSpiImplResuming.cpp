// The check of a resume against the result records it resumes from: each
// source's header and the destination's must be there, each naming this
// transfer's side as the header lines are written (ZyrdtOutputLines) and
// read (ZyrdtOutputHeader: the value is the rest of the line).
#include <strings.h>

#include <typeinfo>

#include "engine/tools-api/_spi/ZyrSpiUtility.h"
#include "engine/tools-api/_spi/ZyrTransferSpiImpl.h"
#include "engine/transfer/output/VuriTransferOutputParser.h"
#include "engine/transfer/output/ZyrdtOutputHeader.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace zyr::_spi {

namespace {

using _zyr::driver::transfer::ZyrdtOutputHeader;

// Equal without regard to case, a closing "/" of either left out.
bool sameDescription(std::string a, std::string b) {
    // Both parameters are copies, so the trimming leaves the caller's strings alone. The size
    // check keeps a lone "/" from shrinking to nothing: "host:/data//" becomes "host:/data", while
    // "/" stays as it is.
    for (std::string* text : {&a, &b})
        while (text->size() > 1 && text->back() == '/') text->pop_back();
    // The path is compared without case as well as the host, so "Host:/Data" matches "host:/data".
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

// Collects the descriptions this transfer expects, reads the record headers once and marks what
// they name, then refuses whatever was left unnamed. It returns normally only when every source
// and the destination were matched.
void ZyrTransferSpiImpl::_validateResuming() {
    // _setup creates the parser only for a resuming transfer. This throw stands outside the try
    // below, so it keeps its own type instead of becoming an illegal argument.
    if (!_resumeParser) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    const auto& n = _properties;
    std::vector<std::string> sources;
    // The source iterator is state of _properties, so it is rewound first; the order it yields
    // gives each source the position that a header's index is checked against.
    n.resetSourceIterator();
    while (n.hasNextSource())
        sources.push_back(ZyrSpiUtility::getPathDescription(n.getSrcHost(), n.getSrcPort(), n.nextSource()));
    const std::string destination =
        ZyrSpiUtility::getPathDescription(n.getDstHost(), n.getDstPort(), n.getDestination());
    // Marks are kept by position, not by path, so a source listed twice needs a header for each of
    // its indexes.
    std::vector<bool> seen(sources.size(), false);
    bool destinationSeen = false;
    try {
        _resumeParser->reset();
        while (std::unique_ptr<ZyrdtOutputHeader> header = _resumeParser->createNextHeader()) {
            if (header->getType() == ZyrdtOutputHeader::TYPE_SOURCE_) {
                const uint32_t at = header->getIndex();
                // The bound is tested first: with two sources, a header of index 2 is refused
                // without touching sources[2]. A repeated matching header just sets the mark
                // again.
                if (at < sources.size() && sameDescription(header->getValue(), sources[at])) {
                    seen[at] = true;
                    continue;
                }
                _SEFOLogInfo(CLAZZ_, 0, __LINE__,
                             "A source path is invalid with the resuming information (at=%u, path=%s, "
                             "resume_info[type=%s, at=%u, path=%s]).",
                             at, at < sources.size() ? sources[at].c_str() : "", header->getTypeAsString(), at,
                             header->getValue().c_str());
                throw sefo::_rt::SefoIllegalArgumentException(
                    CLAZZ_, __LINE__,
                    "The resuming information is of another source (" + header->getValue() + "), not of " +
                        (at < sources.size() ? sources[at] : "any source of this transfer") + ".");
            }
            if (header->getType() != ZyrdtOutputHeader::TYPE_DESTINATION_) continue;
            destinationSeen = true;
            if (!sameDescription(header->getValue(), destination)) {
                _SEFOLogInfo(CLAZZ_, 0, __LINE__,
                             "A destination path is invalid with the resuming information (path=%s, "
                             "resume_info[type=%s, at=%u, path=%s]).",
                             destination.c_str(), header->getTypeAsString(), header->getIndex(),
                             header->getValue().c_str());
                throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__,
                                                              "The resuming information is of another destination (" +
                                                                  header->getValue() + "), not of " + destination +
                                                                  ".");
            }
        }
        // The headers are consumed by now and the parser is a member that outlives this check,
        // hence the second reset.
        _resumeParser->reset();
        // Mismatches have thrown already, so only absences are left: with two sources and a single
        // header of index 0, seen[1] is still false and the second source is reported.
        for (uint32_t i = 0; i < seen.size(); ++i) {
            if (seen[i]) continue;
            _SEFOLogInfo(CLAZZ_, 0, __LINE__, "A source path was not found in the resuming information (%u, %s).", i,
                         sources[i].c_str());
            throw sefo::_rt::SefoIllegalArgumentException(
                CLAZZ_, __LINE__, "The resuming information does not name the source " + sources[i] + ".");
        }
        if (!destinationSeen) {
            _SEFOLogInfo(CLAZZ_, 0, __LINE__, "A destination path was not found in the resuming information ( %s).",
                         destination.c_str());
            throw sefo::_rt::SefoIllegalArgumentException(
                CLAZZ_, __LINE__, "The resuming information does not name the destination " + destination + ".");
        }
    } catch (const sefo::_rt::SefoException& e) {
        // A refusal of this check stands; what the reader of the records
        // throws (records of another number of sources among it) is one too.
        if (typeid(e) == typeid(sefo::_rt::SefoIllegalArgumentException) && e.getClazzName() == CLAZZ_) throw;
        ZyrSpiUtility::logCaught(CLAZZ_, __LINE__, "%s", e);
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__, "The resuming information could not be read.",
                                                      &e);
    }
}

}  // namespace zyr::_spi
