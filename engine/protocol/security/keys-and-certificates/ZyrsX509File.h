#pragma once

#include <memory>
#include <string>

#include "engine/protocol/security/keys-and-certificates/ZyrsPEMBlockReader.h"
#include "engine/runtime/ZyrFile.h"

namespace sefo::security {
class SefoPKITextEncodedCredential;
}
namespace sefo::security::cert {
class SefoCertificate;
class SefoCertificateFactory;
class SefoCRL;
}  // namespace sefo::security::cert

namespace _zyr::security {

// Reads a file of X.509 certificates and CRLs block by block. A caller that
// iterates must take every block, wanted or not (createNextAsPEM), or it
// sees the same block again.
class ZyrsX509File : public _zyr::_rt::ZyrFile {
public:
    // Owned by the caller; nothing is read yet.
    static ZyrsX509File* createInstance(const std::string& path);

    ~ZyrsX509File() override;

    ZyrFile* createClone() const override;

    virtual bool hasNextX509();
    virtual bool hasNextCertificate();
    virtual bool hasNextCRL();
    // Null (the block staying pending) when the next block is of another
    // kind; owned by the caller. A failed decoding keeps the block pending.
    virtual sefo::security::cert::SefoCertificate* createNextCertificate();
    virtual sefo::security::cert::SefoCRL* createNextCRL();
    // The next block of any kind, undecoded, owned by the caller.
    virtual sefo::security::SefoPKITextEncodedCredential* createNextAsPEM();

private:
    explicit ZyrsX509File(const std::string& path);
    bool _hasNextOfKind(ZyrsPEMBlockReader::Kind kind);
    // Decodes the pending block when found; a failure keeps it pending.
    template <class T, class Decode>
    T* _createNext(bool found, bool crl, Decode decode);

    std::unique_ptr<sefo::security::cert::SefoCertificateFactory> _certificateFactory;
    ZyrsPEMBlockReader _blocks;
};

}  // namespace _zyr::security
