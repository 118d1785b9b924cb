// A session manager of the tests' own, speaking the desktop's session
// protocol (XSMP) through its library as a desktop's manager does:
//   SessionManagerPeer <address file> <go file> ask|silent
// It listens, writes its address (the value of SESSION_MANAGER) into the
// address file, and waits for one program to take part. Once the go file
// exists it announces the end of the session to it as a logout does (a
// shutdown's SaveYourself, the program allowed to ask its user with "ask",
// not with "silent"), lets it ask when it wants to, and when it is done
// orders it to end (Die) or, when it cancelled, says the end is off. Every
// step is a line on its output: "registered", "asked to speak", "cancelled",
// "done <success>", "die", "closed".

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

SmsConn client = nullptr;
bool mayAsk = false;
bool cancelled = false;
bool closed = false;
std::vector<IceConn> connections;

void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

Status RegisterClient(SmsConn conn, SmPointer, char* previousId)
{
    std::free(previousId);
    char* id = SmsGenerateClientID(conn);
    const Status accepted = SmsRegisterClientReply(conn, id);
    std::free(id);
    client = conn;
    Say("registered");
    return accepted;
}

void InteractRequest(SmsConn conn, SmPointer, int)
{
    Say("asked to speak");
    SmsInteract(conn);
}

void InteractDone(SmsConn, SmPointer, Bool cancelShutdown)
{
    cancelled = cancelShutdown != 0;
    if (cancelled)
        Say("cancelled");
}

void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) { }

void Phase2Request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }

void SaveYourselfDone(SmsConn conn, SmPointer, Bool success)
{
    Say(success ? "done 1" : "done 0");
    if (cancelled) {
        SmsShutdownCancelled(conn);
        return;
    }
    Say("die");
    SmsDie(conn);
}

void CloseConnection(SmsConn conn, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    SmsCleanUp(conn);
    client = nullptr;
    closed = true;
    Say("closed");
}

void SetProperties(SmsConn, SmPointer, int count, SmProp** properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void GetProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

Status NewClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**)
{
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
        SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
        SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = Phase2Request;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    callbacks->get_properties.callback = GetProperties;
    return 1;
}

// Every local program may connect: the test's own machine and user.
Bool AnyHost(char*) { return True; }

// A program that went is seen by the loop below; the library's own handler
// would end the manager at once.
void KeepGoing(IceConn) { }

// Takes a waiting connection and finishes its handshake.
void Accept(IceListenObj listener)
{
    IceAcceptStatus status = IceAcceptSuccess;
    IceConn conn = IceAcceptConnection(listener, &status);
    if (!conn || status != IceAcceptSuccess)
        return;
    IceConnectStatus state = IceConnectPending;
    while ((state = IceConnectionStatus(conn)) == IceConnectPending)
        if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError)
            break;
    if (state == IceConnectAccepted)
        connections.push_back(conn);
    else
        IceCloseConnection(conn);
}

bool Exists(const char* file) { return ::access(file, F_OK) == 0; }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 1;
    mayAsk = std::strcmp(argv[3], "ask") == 0;
    char error[256] = {};
    IceSetIOErrorHandler(KeepGoing);
    if (!SmsInitialize("Vistelo tests", "1.0", NewClient, nullptr, AnyHost, sizeof error, error))
        return 2;
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count == 0)
        return 3;
    for (int i = 0; i < count; ++i)
        IceSetHostBasedAuthProc(listeners[i], AnyHost);
    char* address = IceComposeNetworkIdList(count, listeners);
    {
        // Written whole under another name first: the test reads it as soon as it exists.
        const std::string staged = std::string(argv[1]) + ".part";
        std::ofstream(staged) << address;
        std::rename(staged.c_str(), argv[1]);
    }
    std::free(address);

    bool announced = false;
    while (!closed) {
        std::vector<pollfd> watched;
        for (int i = 0; i < count; ++i)
            watched.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        for (IceConn conn : connections)
            watched.push_back({IceConnectionNumber(conn), POLLIN, 0});
        if (::poll(watched.data(), watched.size(), 100) < 0)
            continue;
        for (int i = 0; i < count; ++i)
            if (watched[static_cast<size_t>(i)].revents & POLLIN)
                Accept(listeners[i]);
        for (size_t i = static_cast<size_t>(count); i < watched.size(); ++i)
            if (watched[i].revents & (POLLIN | POLLHUP)) {
                IceConn conn = connections[i - static_cast<size_t>(count)];
                if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError) {
                    IceCloseConnection(conn);
                    closed = true;
                    Say("closed");
                }
            }
        if (client && !announced && Exists(argv[2])) {
            announced = true;
            SmsSaveYourself(client, SmSaveBoth, True, mayAsk ? SmInteractStyleAny : SmInteractStyleNone, False);
        }
    }
    IceFreeListenObjs(count, listeners);
    return 0;
}
