#pragma once
// TCP with one congestion control chosen per socket (TCP_CONGESTION).
#include "bench/link/goodput/StreamTransport.h"

namespace zyrbench::link {

class TcpStreamTransport : public StreamTransport {
public:
    // congestion is a kernel name ("cubic", "bbr"); connect() fails when the
    // kernel does not offer it.
    explicit TcpStreamTransport(std::string congestion) : _congestion(std::move(congestion)) {}

    std::string name() const override;
    std::unique_ptr<StreamListener> listen(const sockaddr_in& at) override;
    std::unique_ptr<StreamSocket> connect(const sockaddr_in& to) override;

private:
    std::string _congestion;
};

}  // namespace zyrbench::link
