#pragma once
// The question whether an existing destination file may be overwritten.
#include <string>

#include "engine/transfer/interaction/ZyrdtFileQuestionEvent.h"

namespace _zyr::driver::transfer::interaction {

class ZyrdtOverwriteConfirmationEvent : public ZyrdtFileQuestionEvent {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::transfer::interaction::ZyrdtOverwriteConfirmationEvent";

    ZyrdtOverwriteConfirmationEvent() : ZyrdtFileQuestionEvent(CLAZZ_) {}
    ~ZyrdtOverwriteConfirmationEvent() override = default;

    // The file as shown to the user.
    virtual void setPath(const std::string& value) { _path = value; }
    virtual const std::string& getPath() const { return _path; }

private:
    std::string _path;
};

}  // namespace _zyr::driver::transfer::interaction
