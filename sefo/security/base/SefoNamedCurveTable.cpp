#include "sefo/security/base/SefoNamedCurveTable.h"

#include <cstring>
#include <strings.h>

namespace sefo::security::_pki {

namespace {

using Arc = SefoNamedCurveTable::Arc;
using Row = SefoNamedCurveTable::Row;

constexpr Row ROWS[] = {
    {{"secp112r1", nullptr, nullptr}, Arc::SEC2, 6, true, 704, "secp112r1"},
    {{"secp112r2", nullptr, nullptr}, Arc::SEC2, 7, true, 705, "secp112r2"},
    {{"secp128r1", nullptr, nullptr}, Arc::SEC2, 28, true, 706, "secp128r1"},
    {{"secp128r2", nullptr, nullptr}, Arc::SEC2, 29, true, 707, "secp128r2"},
    {{"secp160k1", nullptr, nullptr}, Arc::SEC2, 9, true, 708, "secp160k1"},
    {{"secp160r1", nullptr, nullptr}, Arc::SEC2, 8, true, 709, "secp160r1"},
    {{"secp160r2", nullptr, nullptr}, Arc::SEC2, 30, true, 710, "secp160r2"},
    {{"secp192k1", nullptr, nullptr}, Arc::SEC2, 31, true, 711, "secp192k1"},
    {{"secp192r1", "nistp192", "prime192v1"}, Arc::X962_PRIME, 1, true, 409, "prime192v1"},
    {{"secp224k1", nullptr, nullptr}, Arc::SEC2, 32, true, 712, "secp224k1"},
    {{"secp224r1", "nistp224", nullptr}, Arc::SEC2, 33, true, 713, "secp224r1"},
    {{"secp256k1", nullptr, nullptr}, Arc::SEC2, 10, true, 714, "secp256k1"},
    {{"secp256r1", "nistp256", "prime256v1"}, Arc::X962_PRIME, 7, true, 415, "prime256v1"},
    {{"secp384r1", "nistp384", nullptr}, Arc::SEC2, 34, true, 715, "secp384r1"},
    {{"secp521r1", "nistp521", nullptr}, Arc::SEC2, 35, true, 716, "secp521r1"},
    {{"sect113r1", nullptr, nullptr}, Arc::SEC2, 4, false, 717, "sect113r1"},
    {{"sect113r2", nullptr, nullptr}, Arc::SEC2, 5, false, 718, "sect113r2"},
    {{"sect131r1", nullptr, nullptr}, Arc::SEC2, 22, false, 719, "sect131r1"},
    {{"sect131r2", nullptr, nullptr}, Arc::SEC2, 23, false, 720, "sect131r2"},
    {{"sect163k1", "nistk163", nullptr}, Arc::SEC2, 1, false, 721, "sect163k1"},
    {{"sect163r1", nullptr, nullptr}, Arc::SEC2, 2, false, 722, "sect163r1"},
    {{"sect163r2", nullptr, nullptr}, Arc::SEC2, 15, false, 723, "sect163r2"},
    {{"sect193r1", nullptr, nullptr}, Arc::SEC2, 24, false, 724, "sect193r1"},
    {{"sect193r2", nullptr, nullptr}, Arc::SEC2, 25, false, 725, "sect193r2"},
    {{"sect233k1", "nistk233", nullptr}, Arc::SEC2, 26, false, 726, "sect233k1"},
    {{"sect233r1", "nistb233", nullptr}, Arc::SEC2, 27, false, 727, "sect233r1"},
    {{"sect239k1", nullptr, nullptr}, Arc::SEC2, 3, false, 728, "sect239k1"},
    {{"sect283k1", "nistk283", nullptr}, Arc::SEC2, 16, false, 729, "sect283k1"},
    {{"sect283r1", nullptr, nullptr}, Arc::SEC2, 17, false, 730, "sect283r1"},
    {{"sect409k1", "nistk409", nullptr}, Arc::SEC2, 36, false, 731, "sect409k1"},
    {{"sect409r1", "nistb409", nullptr}, Arc::SEC2, 37, false, 732, "sect409r1"},
    {{"sect571k1", "nistt571", nullptr}, Arc::SEC2, 38, false, 733, "sect571k1"},
    {{"sect571r1", nullptr, nullptr}, Arc::SEC2, 39, false, 734, "sect571r1"},
};

}  // namespace

SefoNamedCurveTable::~SefoNamedCurveTable() = default;

const Row* SefoNamedCurveTable::rows(size_t& count) noexcept {
    count = sizeof(ROWS) / sizeof(ROWS[0]);
    return ROWS;
}

const Row* SefoNamedCurveTable::findByName(const char* name, size_t length) noexcept {
    if (name == nullptr) {
        return nullptr;
    }
    for (const Row& r : ROWS) {
        for (const char* n : r.names) {
            // Whole-name match: an embedded NUL or a longer name never matches.
            if (n != nullptr && std::strlen(n) == length && ::strncasecmp(n, name, length) == 0) {
                return &r;
            }
        }
    }
    return nullptr;
}

const Row* SefoNamedCurveTable::findByNID(int nid) noexcept {
    for (const Row& r : ROWS) {
        if (r.nid == nid) {
            return &r;
        }
    }
    return nullptr;
}

const char* SefoNamedCurveTable::shortNameOfNID(int nid) noexcept {
    const Row* r = findByNID(nid);
    return r != nullptr ? r->shortName : nullptr;
}

}  // namespace sefo::security::_pki
