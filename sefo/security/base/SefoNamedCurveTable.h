#pragma once

#include <cstddef>
#include <cstdint>

namespace sefo::security::_pki {

// The named elliptic curves the foundation knows: their accepted names, OID,
// field family and OpenSSL identifier. The one table behind the curve-name
// lookups of the PKI utility and the curve queries of the DER converter.
class SefoNamedCurveTable {
public:
    // The arc an OID hangs from: SEC 2 (1.3.132.0) or ANSI X9.62 prime
    // curves (1.2.840.10045.3.1).
    enum class Arc : uint8_t { SEC2, X962_PRIME };

    struct Row {
        const char* names[3];  // accepted names, unused slots null
        Arc arc;               // the OID is arc.last
        uint32_t last;
        bool primeField;        // false: a binary (F2m) field
        int nid;                // OpenSSL NID
        const char* shortName;  // OpenSSL's short name of the curve
    };

    virtual ~SefoNamedCurveTable();

    // Every row, in table order.
    static const Row* rows(size_t& count) noexcept;
    // The row one of whose names equals name ignoring ASCII case, or null.
    static const Row* findByName(const char* name, size_t length) noexcept;
    // The row with that OpenSSL NID, or null.
    static const Row* findByNID(int nid) noexcept;
    // OpenSSL's short name of the curve with that NID, or null.
    static const char* shortNameOfNID(int nid) noexcept;
};

}  // namespace sefo::security::_pki
