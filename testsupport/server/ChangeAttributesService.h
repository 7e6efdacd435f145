#pragma once
// The test server's standalone change-attributes: the owning half of one
// change-attributes per session, beneath the document root.
#include <string>

#include "engine/operations/chattr/node/ZyrnEndPointChangeAttribute.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionNegotiationIntercepter.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionOperationHandler.h"
#include "testsupport/server/OneOperationService.h"

namespace zyrtest {

class ChangeAttributesService
    : public OneOperationService<_zyr::driver::chattr::session::VuriChangeAttributeSessionOperationHandler,
                                 _zyr::driver::chattr::session::VuriChangeAttributeSessionNegotiationIntercepter,
                                 _zyr::node::ZyrnEndPointChangeAttribute> {
public:
    explicit ChangeAttributesService(const std::string& documentRoot);

    void prepare(_zyr::proto::ZyrpSessionProperties* properties) override;
};

}  // namespace zyrtest
