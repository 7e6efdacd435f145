#pragma once
// The test server's standalone raw listing: the accepting half of one
// listing per session, beneath the document root, with the server's ls.
#include <string>

#include "engine/operations/raw-listing/node/ZyrnEndPointListRaw.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionNegotiationIntercepter.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionOperationHandler.h"
#include "testsupport/server/OneOperationService.h"

namespace zyrtest {

class ListingService
    : public OneOperationService<_zyr::driver::listraw::session::VuriListRawSessionOperationHandler,
                                 _zyr::driver::listraw::session::VuriListRawSessionNegotiationIntercepter,
                                 _zyr::node::ZyrnEndPointListRaw> {
public:
    explicit ListingService(const std::string& documentRoot);

    void prepare(_zyr::proto::ZyrpSessionProperties* properties) override;
};

}  // namespace zyrtest
