#pragma once
// What both file questions tell of a file: which side asks, and the source
// and destination file's path, size and modification time (broken-down
// local time; the time-zone name is not kept).
#include <cstdint>
#include <ctime>
#include <string>

#include "sefo/util/SefoConfirmationEvent.h"

namespace _zyr::driver::transfer::interaction {

class ZyrdtFileQuestionEvent : public sefo::util::interaction::SefoConfirmationEvent {
public:
    ~ZyrdtFileQuestionEvent() override = default;

    // True when the sending side asks.
    virtual void setInitiator(bool value) { _initiator = value; }
    virtual bool isInitiator() const { return _initiator; }
    virtual void setSourcePath(const std::string& value) { _source.path = value; }
    virtual const std::string& getSourcePath() const { return _source.path; }
    virtual void setSourceSize(int64_t value) { _source.size = value; }
    virtual int64_t getSourceSize() const { return _source.size; }
    // The time setters copy the fields of a time, the queries write them
    // into a time of the caller's; a null time raises
    // SefoNullPointerException naming the event's class.
    virtual void setSourceDateAndTimeModified(const struct tm* value) { _set(_source, value); }
    virtual void querySourceDataAndTimeModified(struct tm* out) const { _query(_source, out); }
    virtual void setDestinationPath(const std::string& value) { _destination.path = value; }
    virtual const std::string& getDestinationPath() const { return _destination.path; }
    virtual void setDestinationSize(int64_t value) { _destination.size = value; }
    virtual int64_t getDestinationSize() const { return _destination.size; }
    virtual void setDestinationDateAndTimeModified(const struct tm* value) { _set(_destination, value); }
    virtual void queryDestinationDataAndTimeModified(struct tm* out) const { _query(_destination, out); }

protected:
    explicit ZyrdtFileQuestionEvent(const char* clazz) : _clazz(clazz) {}

private:
    struct File {
        std::string path;
        int64_t size = 0;
        struct tm modified {};
    };

    void _set(File& file, const struct tm* time) const;
    void _query(const File& file, struct tm* time) const;

    const char* _clazz;
    bool _initiator = false;
    File _source;
    File _destination;
};

}  // namespace _zyr::driver::transfer::interaction
