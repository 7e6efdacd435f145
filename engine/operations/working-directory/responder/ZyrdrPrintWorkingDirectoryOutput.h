#pragma once

#include <string>

struct SEFOLogHandler;

namespace _zyr::driver::pwd::responder {

// Who hears the working directory the requesting side received, once per
// text in arrival order, on the receiver's thread.
class ZyrdrPrintWorkingDirectoryOutputListener {
public:
    virtual ~ZyrdrPrintWorkingDirectoryOutputListener() = default;
    virtual void onWorkingDirectoryReceived(const std::string& directory) = 0;
};

// The default: the directory as one line of the output log (standard
// output unless one is set), its control characters escaped, so that a
// peer's name can neither forge a line nor reach a terminal.
class ZyrdrPrintWorkingDirectoryOutputListenerImpl : public ZyrdrPrintWorkingDirectoryOutputListener {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::pwd::responder::ZyrdrPrintWorkingDirectoryOutputListenerImpl";

    explicit ZyrdrPrintWorkingDirectoryOutputListenerImpl(SEFOLogHandler* handler = nullptr) : _handler(handler) {}
    void onWorkingDirectoryReceived(const std::string& directory) override;
    // The line written for a directory.
    static std::string line(const std::string& directory);

private:
    SEFOLogHandler* _handler;
};

}  // namespace _zyr::driver::pwd::responder
