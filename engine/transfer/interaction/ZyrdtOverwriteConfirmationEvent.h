#pragma once
// The question whether an existing destination file may be overwritten.
#include <cstdint>
#include <ctime>
#include <string>

#include "engine/transfer/interaction/ZyrdtQuestionFile.h"
#include "sefo/util/SefoConfirmationEvent.h"

namespace _zyr::driver::transfer::interaction {

class ZyrdtOverwriteConfirmationEvent : public sefo::util::interaction::SefoConfirmationEvent {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::transfer::interaction::ZyrdtOverwriteConfirmationEvent";

    ZyrdtOverwriteConfirmationEvent() = default;
    ~ZyrdtOverwriteConfirmationEvent() override = default;

    // True when the sending side asks.
    virtual void setInitiator(bool value) { _initiator = value; }
    virtual bool isInitiator() const { return _initiator; }
    // The file as shown to the user.
    virtual void setPath(const std::string& value) { _path = value; }
    virtual const std::string& getPath() const { return _path; }
    virtual void setSourcePath(const std::string& value) { _source.path = value; }
    virtual const std::string& getSourcePath() const { return _source.path; }
    virtual void setSourceSize(int64_t value) { _source.size = value; }
    virtual int64_t getSourceSize() const { return _source.size; }
    // Null times raise SefoNullPointerException.
    virtual void setSourceDateAndTimeModified(const struct tm* value) { _source.setModified(value, CLAZZ_); }
    virtual void querySourceDataAndTimeModified(struct tm* out) const { _source.queryModified(out, CLAZZ_); }
    virtual void setDestinationPath(const std::string& value) { _destination.path = value; }
    virtual const std::string& getDestinationPath() const { return _destination.path; }
    virtual void setDestinationSize(int64_t value) { _destination.size = value; }
    virtual int64_t getDestinationSize() const { return _destination.size; }
    virtual void setDestinationDateAndTimeModified(const struct tm* value) { _destination.setModified(value, CLAZZ_); }
    virtual void queryDestinationDataAndTimeModified(struct tm* out) const { _destination.queryModified(out, CLAZZ_); }

private:
    bool _initiator = false;
    std::string _path;
    ZyrdtQuestionFile _source;
    ZyrdtQuestionFile _destination;
};

}  // namespace _zyr::driver::transfer::interaction
