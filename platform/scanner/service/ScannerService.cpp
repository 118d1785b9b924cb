// The scanner service: the program that runs the scanner library for the
// scanner layer of one process, which starts it with its end of a socket as
// descriptor 3 and asks for one library call at a time (ServiceProtocol.h).
//
// The library has no business in a program's own process: its device
// modules start reader threads that they end by cancelling them at any
// instruction, also inside the allocator with its lock held, and every
// later allocation in that process waits for that lock for good. Here, one
// thread asks and nothing else runs; the layer ends the service after a
// stopped scan, and kills it when it does not answer or end in time.
//
// The service ends when the layer closes its end: a scan still running is
// cancelled, so that the device stops and goes home, and the device is
// closed. It ends with _exit: the library's threads may still run then, and
// what it keeps in memory is no leak of ours.

#include <sane/sane.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/scanner/ServiceProtocol.h"

namespace {

using scanner::service::TFields;
using scanner::service::TMessage;
using scanner::service::TRequest;

bool initialised = false;
SANE_Handle device = nullptr;
bool scanning = false; // started and not cancelled since

// The option of that name, with its number; nullptr when there is none.
const SANE_Option_Descriptor* FindOption(const std::string& name, SANE_Int& number)
{
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(device, i);
        if (!option)
            return nullptr;
        if (option->name && name == option->name) {
            number = i;
            return option;
        }
    }
}

bool IsWordOption(const SANE_Option_Descriptor& option)
{
    return (option.type == SANE_TYPE_INT || option.type == SANE_TYPE_FIXED || option.type == SANE_TYPE_BOOL) &&
        option.size == sizeof(SANE_Word);
}

void PutConstraint(TMessage& reply, const SANE_Option_Descriptor& option)
{
    reply.Int(option.constraint_type);
    switch (option.constraint_type) {
    case SANE_CONSTRAINT_RANGE: {
        const SANE_Range* range = option.constraint.range;
        reply.Int(range ? range->min : 0).Int(range ? range->max : 0).Int(range ? range->quant : 0);
        break;
    }
    case SANE_CONSTRAINT_WORD_LIST: {
        const SANE_Word* list = option.constraint.word_list;
        const SANE_Int count = list ? std::max<SANE_Int>(list[0], 0) : 0;
        reply.Int(count);
        for (SANE_Int i = 1; i <= count; ++i)
            reply.Int(list[i]);
        break;
    }
    case SANE_CONSTRAINT_STRING_LIST: {
        std::vector<std::string> items;
        for (const SANE_String_Const* item = option.constraint.string_list; item && *item; ++item)
            items.emplace_back(*item);
        reply.Int(static_cast<std::int32_t>(items.size()));
        for (const std::string& item : items)
            reply.Text(item);
        break;
    }
    default: break;
    }
}

void PutOption(TMessage& reply, const std::string& name)
{
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = device ? FindOption(name, number) : nullptr;
    reply.Int(option ? 1 : 0);
    if (!option)
        return;
    reply.Int(option->type).Int(option->unit).Int(option->size).Int(option->cap);
    PutConstraint(reply, *option);
    // An inactive option has no value to read.
    if (IsWordOption(*option)) {
        SANE_Word word = 0;
        if (sane_control_option(device, number, SANE_ACTION_GET_VALUE, &word, nullptr) == SANE_STATUS_GOOD) {
            reply.Int(scanner::service::WordValue).Int(word);
            return;
        }
    } else if (option->type == SANE_TYPE_STRING && option->size > 0) {
        std::vector<char> text(static_cast<std::size_t>(option->size) + 1, '\0');
        if (sane_control_option(device, number, SANE_ACTION_GET_VALUE, text.data(), nullptr) == SANE_STATUS_GOOD) {
            reply.Int(scanner::service::TextValue).Text(text.data());
            return;
        }
    }
    reply.Int(scanner::service::NoValue);
}

SANE_Status SetWord(const std::string& name, SANE_Word word)
{
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = device ? FindOption(name, number) : nullptr;
    if (!option || !IsWordOption(*option))
        return SANE_STATUS_UNSUPPORTED;
    return sane_control_option(device, number, SANE_ACTION_SET_VALUE, &word, nullptr);
}

SANE_Status SetText(const std::string& name, const std::string& value)
{
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = device ? FindOption(name, number) : nullptr;
    if (!option || option->type != SANE_TYPE_STRING)
        return SANE_STATUS_UNSUPPORTED;
    // The library may read the option's whole size from the value.
    std::vector<char> text(static_cast<std::size_t>(std::max<SANE_Int>(option->size, 1)) + value.size() + 1, '\0');
    std::memcpy(text.data(), value.c_str(), value.size() + 1);
    return sane_control_option(device, number, SANE_ACTION_SET_VALUE, text.data(), nullptr);
}

void PutDevices(TMessage& reply)
{
    const SANE_Device** list = nullptr;
    const SANE_Status status = initialised ? sane_get_devices(&list, SANE_FALSE) : SANE_STATUS_INVAL;
    std::vector<const SANE_Device*> devices;
    for (; status == SANE_STATUS_GOOD && list && *list; ++list)
        devices.push_back(*list);
    reply.Int(status).Int(static_cast<std::int32_t>(devices.size()));
    const auto text = [](const char* value) { return value ? std::string(value) : std::string(); };
    for (const SANE_Device* found : devices)
        reply.Text(text(found->name)).Text(text(found->vendor)).Text(text(found->model));
}

void PutParameters(TMessage& reply)
{
    SANE_Parameters p{};
    const SANE_Status status = device ? sane_get_parameters(device, &p) : SANE_STATUS_INVAL;
    reply.Int(status)
        .Int(p.format)
        .Int(p.last_frame)
        .Int(p.bytes_per_line)
        .Int(p.pixels_per_line)
        .Int(p.lines)
        .Int(p.depth);
}

void PutRead(TMessage& reply, std::int32_t most)
{
    std::vector<SANE_Byte> buffer(static_cast<std::size_t>(std::clamp(most, 1, scanner::service::MaxReadBlock)));
    SANE_Int length = 0;
    const SANE_Status status = device ? sane_read(device, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length)
                                      : SANE_STATUS_INVAL;
    if (status != SANE_STATUS_GOOD)
        length = 0;
    reply.Int(status).Bytes(buffer.data(), static_cast<std::size_t>(std::clamp<SANE_Int>(length, 0, buffer.size())));
}

void CloseDevice()
{
    if (!device)
        return;
    if (scanning)
        sane_cancel(device);
    scanning = false;
    sane_close(device);
    device = nullptr;
}

void ExitLibrary()
{
    CloseDevice();
    if (initialised)
        sane_exit();
    initialised = false;
}

// Answers one request; false when it makes no sense (an unknown kind, or a
// field missing), before anything is done with it.
bool Answer(TFields& request, TMessage& reply)
{
    switch (request.Kind()) {
    case TRequest::Init: {
        ExitLibrary();
        SANE_Int version = 0;
        const SANE_Status status = sane_init(&version, nullptr);
        initialised = status == SANE_STATUS_GOOD;
        reply.Int(status);
        return true;
    }
    case TRequest::Devices: PutDevices(reply); return true;
    case TRequest::Open: {
        const std::string name = request.Text();
        if (!request.Good())
            return false;
        CloseDevice();
        const SANE_Status status = initialised ? sane_open(name.c_str(), &device) : SANE_STATUS_INVAL;
        if (status != SANE_STATUS_GOOD)
            device = nullptr;
        reply.Int(status);
        return true;
    }
    case TRequest::Close: CloseDevice(); return true;
    case TRequest::Option: {
        const std::string name = request.Text();
        if (!request.Good())
            return false;
        PutOption(reply, name);
        return true;
    }
    case TRequest::SetWord: {
        const std::string name = request.Text();
        const std::int32_t word = request.Int();
        if (!request.Good())
            return false;
        reply.Int(SetWord(name, word));
        return true;
    }
    case TRequest::SetText: {
        const std::string name = request.Text();
        const std::string value = request.Text();
        if (!request.Good())
            return false;
        reply.Int(SetText(name, value));
        return true;
    }
    case TRequest::Start: {
        const SANE_Status status = device ? sane_start(device) : SANE_STATUS_INVAL;
        scanning = scanning || status == SANE_STATUS_GOOD;
        reply.Int(status);
        return true;
    }
    case TRequest::Parameters: PutParameters(reply); return true;
    case TRequest::Read: {
        const std::int32_t most = request.Int();
        if (!request.Good())
            return false;
        PutRead(reply, most);
        return true;
    }
    case TRequest::Cancel:
        if (device)
            sane_cancel(device);
        scanning = false;
        return true;
    default: return false;
    }
}

} // namespace

int main()
{
    // Only the socket is ours to keep; descriptors the layer's process had
    // open by chance stay with it.
    ::close_range(scanner::service::ServiceSocket + 1, ~0u, 0);
    ::signal(SIGPIPE, SIG_IGN);
    std::vector<std::uint8_t> body;
    while (scanner::service::Receive(scanner::service::ServiceSocket, body)) {
        TFields request(std::move(body));
        TMessage reply;
        if (!Answer(request, reply) || !scanner::service::Send(scanner::service::ServiceSocket, reply))
            break;
    }
    ExitLibrary();
    ::_exit(0);
}
