#pragma once

#include <cstdint>
#include <string>

struct SEFOLogHandler;

namespace _zyr::driver::listraw::responder {

// Where the requesting side of a raw listing hands what arrives, in order,
// from its receiver's thread: onStarted before the first text, each text
// as it came (raw, as the wire carried it), the end of the lines, then the
// exit: with the accepting side's exit code when one came before its FIN.
class ZyrdrListRawOutputListener {
public:
    virtual ~ZyrdrListRawOutputListener() = default;
    virtual void onStarted() {}
    // Never called by the listing; part of the interface.
    virtual void onFileDetermined(uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onLineTextReceived(const std::string& text, bool includeLineBreak) = 0;
    virtual void onEndOfLines() {}
    virtual void onExitNotified(uint16_t) {}
    virtual void onExitNotified() {}
};

// The default output: standard output through the process's output log
// (or the given one), every line with its control characters escaped, so
// that a peer's names can never drive the terminal.
class ZyrdrListRawOutputListenerImpl : public ZyrdrListRawOutputListener {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::responder::ZyrdrListRawOutputListenerImpl";

    explicit ZyrdrListRawOutputListenerImpl(SEFOLogHandler* handler = nullptr) : _handler(handler) {}

    void setQueryCommand(bool query) { _queryCommand = query; }

    void onStarted() override;
    void onLineTextReceived(const std::string& text, bool includeLineBreak) override;
    void onExitNotified(uint16_t exitCode) override;
    using ZyrdrListRawOutputListener::onExitNotified;

private:
    void _writePartial();

    SEFOLogHandler* _handler;
    bool _queryCommand = false;
    // A text without its line break waits for the rest of its line.
    std::string _partial;
};

}  // namespace _zyr::driver::listraw::responder
