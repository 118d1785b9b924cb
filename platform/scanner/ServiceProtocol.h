#pragma once

// How the scanner layer talks to its scanner service, the program that runs
// the scanner library on the layer's behalf (service/ScannerService.cpp),
// over the one socket between them. Every message is its length (4 bytes,
// little-endian) and its body; a request's body begins with its kind, and
// the fields follow: 32-bit little-endian integers, and texts and byte
// blocks as their length and their bytes. Each request gets one reply, in
// order. Neither side trusts what it reads: a message longer than
// MaxMessage, or a field that runs past the end of its body, is bad.
//
// Both programs include this header; it needs nothing but the system.

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/ByteOrder.h"

namespace scanner::service {

// The service's end of the socket, as the service program finds it.
constexpr int ServiceSocket = 3;

// The longest message either side accepts, and the most bytes one read asks
// for.
constexpr std::uint32_t MaxMessage = 1u << 20;
constexpr std::int32_t MaxReadBlock = 65536;

// The requests and their fields (reply fields after the arrow). A status is
// the library's; an option is named as the library names it.
enum class TRequest : std::uint8_t {
    Init = 1,   // -> status
    Devices,    // -> status, count, count x (name, vendor, model)
    Open,       // name -> status
    Close,      // ->
    Option,     // name -> found; when found: the option (OptionFields)
    SetWord,    // name, word -> status
    SetText,    // name, text -> status
    Start,      // -> status
    Parameters, // -> status, format, last frame, bytes per line, pixels per line, lines, depth
    Read,       // most bytes -> status, bytes
    Cancel,     // ->
};

// The fields of an option, in this order: type, unit, size, capabilities,
// constraint kind; for a range its lowest, highest and step; for a word
// list its count and words; for a text list its count and texts; then what
// its value is (below) and the value: a word for a number or switch of one
// word, a text for a text option.
constexpr std::int32_t NoValue = 0;
constexpr std::int32_t WordValue = 1;
constexpr std::int32_t TextValue = 2;

// A message being written.
class TMessage {
public:
    TMessage() = default;
    explicit TMessage(TRequest Kind) { body_.push_back(static_cast<std::uint8_t>(Kind)); }

    TMessage& Int(std::int32_t Value)
    {
        rtl::AppendLE32(body_, static_cast<std::uint32_t>(Value));
        return *this;
    }
    TMessage& Bytes(const std::uint8_t* Data, std::size_t Size)
    {
        Int(static_cast<std::int32_t>(Size));
        body_.insert(body_.end(), Data, Data + Size);
        return *this;
    }
    TMessage& Text(const std::string& Value)
    {
        return Bytes(reinterpret_cast<const std::uint8_t*>(Value.data()), Value.size());
    }

    const std::vector<std::uint8_t>& Body() const { return body_; }

private:
    std::vector<std::uint8_t> body_;
};

// The fields of a message read, in order. A field that is not there reads as
// 0 or empty and makes the message bad.
class TFields {
public:
    explicit TFields(std::vector<std::uint8_t> Body) : body_(std::move(Body)) { }

    TRequest Kind() { return static_cast<TRequest>(Take(1) ? body_[at_ - 1] : 0); }
    std::int32_t Int() { return Take(4) ? rtl::GetLE32s(body_.data() + at_ - 4) : 0; }
    std::vector<std::uint8_t> Bytes()
    {
        const std::int32_t size = Int();
        if (size < 0 || !Take(static_cast<std::size_t>(size)))
            return {};
        return {body_.begin() + static_cast<std::ptrdiff_t>(at_) - size,
                body_.begin() + static_cast<std::ptrdiff_t>(at_)};
    }
    std::string Text()
    {
        const std::vector<std::uint8_t> bytes = Bytes();
        return {bytes.begin(), bytes.end()};
    }
    // A count of items that follow, each at least MinItemSize bytes: one that
    // the rest of the message cannot hold is bad.
    std::int32_t Count(std::size_t MinItemSize)
    {
        const std::int32_t count = Int();
        if (count < 0 || static_cast<std::size_t>(count) * MinItemSize > body_.size() - at_) {
            bad_ = true;
            return 0;
        }
        return count;
    }

    // Every field read was there.
    bool Good() const { return !bad_; }

private:
    bool Take(std::size_t Size)
    {
        if (bad_ || Size > body_.size() - at_) {
            bad_ = true;
            return false;
        }
        at_ += Size;
        return true;
    }

    std::vector<std::uint8_t> body_;
    std::size_t at_ = 0;
    bool bad_ = false;
};

// Sends a whole message, waiting while the socket is full; false when the
// other side is gone (never a signal for it).
inline bool Send(int Socket, const TMessage& Message)
{
    std::vector<std::uint8_t> frame;
    rtl::AppendLE32(frame, static_cast<std::uint32_t>(Message.Body().size()));
    frame.insert(frame.end(), Message.Body().begin(), Message.Body().end());
    for (std::size_t sent = 0; sent < frame.size();) {
        const ssize_t n = ::send(Socket, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// A message arriving in pieces: Take the bytes as they come, until Whole.
class TIncoming {
public:
    // How many bytes the message still needs (the length first).
    std::size_t Wanted() const { return header_.size() < 4 ? 4 - header_.size() : length_ - body_.size(); }
    // Takes bytes read (at most Wanted()); false when the length is bad.
    bool Take(const std::uint8_t* Data, std::size_t Size)
    {
        if (header_.size() < 4) {
            header_.insert(header_.end(), Data, Data + Size);
            if (header_.size() == 4) {
                length_ = rtl::GetLE32(header_.data());
                if (length_ > MaxMessage)
                    return false;
                body_.reserve(length_);
            }
            return true;
        }
        body_.insert(body_.end(), Data, Data + Size);
        return true;
    }
    bool Whole() const { return header_.size() == 4 && body_.size() == length_; }
    std::vector<std::uint8_t> Body() { return std::move(body_); }

private:
    std::vector<std::uint8_t> header_;
    std::uint32_t length_ = 0;
    std::vector<std::uint8_t> body_;
};

// Reads one whole message, waiting as long as it takes (the service's side:
// it has nothing else to do); false at the end of the socket or on a bad
// length.
inline bool Receive(int Socket, std::vector<std::uint8_t>& Body)
{
    TIncoming incoming;
    std::uint8_t buffer[4096];
    while (!incoming.Whole()) {
        const std::size_t wanted = std::min(incoming.Wanted(), sizeof buffer);
        const ssize_t n = ::read(Socket, buffer, wanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !incoming.Take(buffer, static_cast<std::size_t>(n)))
            return false;
    }
    Body = incoming.Body();
    return true;
}

} // namespace scanner::service
