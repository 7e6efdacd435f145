// Filter-rule texts from the user and rules rebuilt from a peer's REQUEST:
// a text either loads or throws a foundation exception; a loaded rule has a
// kind of 1 to 9, only the known modifier bits, the work-file marker only on
// an exclude rule without a pattern, and reads back from its own rendering;
// evaluating any rule under any operation never throws, and takes time in
// proportion to the path's and the pattern's lengths, however many stars.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/transfer/filter/VuriTransferFileFilter.h"
#include "engine/transfer/filter/VuriTransferFileFilterList.h"
#include "sefo/rt/SefoException.h"

using _zyr::driver::transfer::filter::VuriTransferFileFilter;
using _zyr::driver::transfer::filter::VuriTransferFileFilterList;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkLoaded(const VuriTransferFileFilter& rule) {
    check(VuriTransferFileFilter::supportsRule(rule.getRule()));
    check((rule.getModifiers() & ~uint32_t{0x3}) == 0);
    if (rule.hasModifiers(VuriTransferFileFilter::MODIFIER_WORK_FILES)) {
        check(rule.getModifiers() == VuriTransferFileFilter::MODIFIER_WORK_FILES);
        check(rule.hasRule(VuriTransferFileFilter::RULE_EXCLUDE) && rule.getPatternOrFilename().empty());
        return;
    }
    if (rule.hasRule(VuriTransferFileFilter::RULE_CLEAR)) return;
    VuriTransferFileFilter again;
    again.load(rule.toString(), VuriTransferFileFilter::RULE_NONE);
    check(again.getRule() == rule.getRule() && again.getModifiers() == rule.getModifiers() &&
          again.getPatternOrFilename() == rule.getPatternOrFilename());
}

void evaluate(const VuriTransferFileFilterList& list, const std::string& text) {
    const std::string specifiers[] = {"/a", "/d/b.c", VuriTransferFileFilter::normalizePathSpecifier(text)};
    for (const std::string& specifier : specifiers) {
        for (uint8_t operation : {1, 4, 7, 8, 0}) {
            for (bool isDirectory : {false, true}) {
                bool accepted = false;
                bool rejected = false;
                const bool matched = list.performFilter(specifier, isDirectory, operation, accepted, rejected);
                check(matched == (accepted || rejected) && !(accepted && rejected));
            }
        }
    }
}

}  // namespace

// The first byte picks the route: 0 a whole rule, 1 and 2 an exclude or an
// include option's text, 3 a rule rebuilt from its parts (kind from the
// second byte, the rest the pattern).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    VuriTransferFileFilterList list;
    try {
        switch (data[0] % 4) {
            case 0:
                list.add(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
                break;
            case 1:
            case 2:
                list.add(VuriTransferFileFilter::validate(text, data[0] % 4 == 1, data[0] % 4 == 2));
                break;
            default: {
                VuriTransferFileFilter rule;
                rule.setPatternOrFilename(text);
                rule.setRule(static_cast<uint8_t>(data[1] % 9 + 1));
                rule.setModifiers(data[1] >> 4);
                list.add(rule);
                list.fix();
                evaluate(list, text);
                return 0;
            }
        }
    } catch (const sefo::_rt::SefoException&) {
        return 0;
    }
    list.resetIterator();
    check(list.hasNext());
    checkLoaded(list.getNext());
    list.fix();
    evaluate(list, text);
    return 0;
}
