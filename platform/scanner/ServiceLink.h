#pragma once

// The scanner layer's end of its scanner service (ServiceProtocol.h): it
// starts the service program, sends it a request and waits for the reply,
// and ends the service. No wait is without end: a call waits as long as its
// limit allows or until its stop says so, and a service that did not answer
// is ended, since its answer would come too late for the next request. An
// ended service gets a while to cancel its scan and close its device before
// it is killed, together with any process it started.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/scanner/ServiceProtocol.h"

namespace scanner::service {

// How long a call may wait for its reply: never without end.
struct TWait {
    std::chrono::milliseconds Limit;
    // Asked while waiting: true gives up at once.
    std::function<bool()> Stop;
};

// Why a call got no reply.
enum class TCallEnd : std::uint8_t { Answered, NotStarted, Gone, TimedOut, Stopped };

class TServiceLink {
public:
    TServiceLink() = default;
    TServiceLink(const TServiceLink&) = delete;
    TServiceLink& operator=(const TServiceLink&) = delete;
    ~TServiceLink();

    // Starts the program when no service runs; false when it cannot start.
    // A service ended before gets its time to end first, so that the new
    // one finds the device free.
    bool Start(const std::string& Program);
    bool Running() const { return socket_ >= 0; }

    // Sends the request and waits for its reply (its fields in Reply).
    // Without a reply the service is ended.
    TCallEnd Call(const TMessage& Request, std::vector<std::uint8_t>& Reply, const TWait& Wait);

    // Ends the service: it cancels its scan and closes its device after the
    // call it is busy with, within EndLimit. Waits for it only when Wait is
    // set.
    void End(bool Wait);

    // The process of the running service (-1 when none runs).
    pid_t ServiceProcess() const { return pid_; }

    // How long an ended service may take to close its device.
    static constexpr std::chrono::milliseconds EndLimit{5000};

private:
    struct TEnded {
        pid_t Pid;
        std::chrono::steady_clock::time_point KillAt;
    };
    TCallEnd Receive(std::vector<std::uint8_t>& Reply, const TWait& Wait);
    bool ServiceExited();
    // Ends the service, and kills it once Grace has passed.
    void End(std::chrono::milliseconds Grace, bool Wait);
    void ReapEnded(bool Wait);

    int socket_ = -1;
    pid_t pid_ = -1;
    std::vector<TEnded> ended_;
};

} // namespace scanner::service
