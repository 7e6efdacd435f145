#pragma once
// A raw listing's lines and a printed working directory, forwarded to the
// client as notifications of the operation's stream: a code (0x01 listing,
// 0x02 working directory) and its values. No exception leaves a listener: a
// value the sender refuses (the client has gone) ends the notification and
// aborts the operation.
#include <cstdint>
#include <string>

#include "engine/tools-api/output/ZyrWorkingDirectoryOutputListeners.h"

namespace _zyr::_pi::terminal {

class ZyrTerminalProxyOperationContext;
class ZyrTerminalProxySender;

// Where a listing listener's notifications go: the operation's stream and
// the sender that carries them to the client.
class ZyrTerminalProxyListingNotifications {
public:
    void init(uint16_t termId, uint16_t opId, ZyrTerminalProxySender* sender, ZyrTerminalProxyOperationContext* stream);

protected:
    uint16_t _termId = 0;
    uint16_t _opId = 0;
    ZyrTerminalProxySender* _sender = nullptr;
    ZyrTerminalProxyOperationContext* _stream = nullptr;
};

class ZyrTerminalProxyOperationListRawOutputListener : public zyr::output::ZyrListRawOutputListener,
                                                       public ZyrTerminalProxyListingNotifications {
public:
    static constexpr const char* TAG = "_zyr/_pi/terminal/ZyrTerminalProxyOperationListRawOutputListener";
    static constexpr uint32_t STARTED = 0x01800000;
    static constexpr uint32_t FILE_DETERMINED = 0x01400000;
    static constexpr uint32_t LINE = 0x01010000;
    static constexpr uint32_t END_OF_LINES = 0x01200000;
    static constexpr uint32_t EXIT_WITH_CODE = 0x01100000;
    static constexpr uint32_t EXIT = 0x01080000;

    void onStarted() override;
    void onFileDetermined(uint32_t index, const std::string& host, uint16_t port, const std::string& path) override;
    void onLineTextNotified(const std::string& line, bool includeLineBreak) override;
    void onEndOfLines() override;
    void onExitNotified(uint16_t exitCode) override;
    void onExitNotified() override;
};

class ZyrTerminalProxyOperationPrintWorkingDirectoryOutputListener
    : public zyr::output::ZyrPrintWorkingDirectoryOutputListener,
      public ZyrTerminalProxyListingNotifications {
public:
    static constexpr const char* TAG = "_zyr/_pi/terminal/ZyrTerminalProxyOperationPrintWorkingDirectoryOutputListener";
    static constexpr uint32_t WORKING_DIRECTORY = 0x02000000;

    void onWorkingDirectoryNotified(const std::string& directory) override;
};

}  // namespace _zyr::_pi::terminal
