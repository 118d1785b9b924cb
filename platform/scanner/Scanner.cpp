/*
 * Drives the scanner library through a separate service process, one request and reply at a time
 * over service::TServiceLink. TSession records what the service was given, the library started,
 * the device opened and each option set, so ServiceReady can bring a freshly started service back
 * to the same point before the next request. Each public call takes a TTurn, a try-lock on a
 * recursive mutex, so a second thread gets StatusDeviceBusy or an empty answer instead of waiting,
 * while the holding thread may nest calls. Replies are read field by field with TFields, and a
 * reply with a field too few becomes StatusIoError.
 */
#include "platform/scanner/Scanner.h"

#include "platform/scanner/FramePicture.h"

#include "platform/rtl/SysPaths.h"
#include "platform/scanner/ServiceLink.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

namespace scanner {

// Statuses from the service are handed on unchanged, so the layer's numbers must equal the
// library's own.
static_assert(StatusGood == SANE_STATUS_GOOD && StatusUnsupported == SANE_STATUS_UNSUPPORTED &&
              StatusCancelled == SANE_STATUS_CANCELLED && StatusDeviceBusy == SANE_STATUS_DEVICE_BUSY &&
              StatusInvalid == SANE_STATUS_INVAL && StatusEof == SANE_STATUS_EOF &&
              StatusJammed == SANE_STATUS_JAMMED && StatusNoDocs == SANE_STATUS_NO_DOCS &&
              StatusCoverOpen == SANE_STATUS_COVER_OPEN && StatusIoError == SANE_STATUS_IO_ERROR &&
              StatusNoMem == SANE_STATUS_NO_MEM && StatusAccessDenied == SANE_STATUS_ACCESS_DENIED);

namespace {

using service::TCallEnd;
using service::TFields;
using service::TMessage;
using service::TRequest;

// Empty means ServiceProgramName in this program's folder; SetService sets both this and the
// limit.
std::string serviceProgram;
std::chrono::milliseconds answerLimit = DefaultAnswerLimit;
// Set only by Load and Unload; no other call checks it.
bool opened = false;
service::TServiceLink link;

// What the session gave the service, so that a service started afresh can
// be brought to the same point: the library started, the device opened,
// the options set on it (each option once, in the order last set).
struct TSession {
    // True only after an Init that answered StatusGood; only then does a fresh service get the
    // session replayed.
    bool Initialised = false;
    std::string Device;
    // Each entry holds the whole request message, so replaying it resends exactly what was sent.
    std::vector<std::pair<std::string, TMessage>> Settings;
    // A scan started and not read to its end.
    bool Scanning = false;
};
TSession session;

// One thread at a time talks to the service (the same thread may nest its
// calls); another is turned away rather than kept waiting.
std::recursive_mutex turnLock;

class TTurn {
public:
    // The same thread nests its turns: ReadImage holds one and Start, which it calls, takes
    // another.
    TTurn() : lock_(turnLock, std::try_to_lock) { }
    bool Mine() const { return lock_.owns_lock(); }

private:
    std::unique_lock<std::recursive_mutex> lock_;
};

std::string ServiceProgram()
{
    return serviceProgram.empty() ? rtl::ProgramDir() + ServiceProgramName : serviceProgram;
}

// No stop function: such a call ends only with a reply or the limit.
service::TWait AnswerWait() { return {answerLimit, {}}; }

// A scan's calls give up as every other call does: a device that stays
// silent that long is past help, and its service is ended.
service::TWait ScanWait(const TReadWatch& watch) { return {answerLimit, watch.Stop}; }

// A call stopped by its stop function counts as cancelled; a limit reached or a service gone
// counts as an I/O failure.
int FailureOf(TCallEnd end) { return end == TCallEnd::Stopped ? StatusCancelled : StatusIoError; }

// One request to a running service; the status of a call that got no
// reply, else StatusGood with the reply in `reply`.
int Exchange(const TMessage& request, std::vector<std::uint8_t>& reply, const service::TWait& wait)
{
    const TCallEnd end = link.Call(request, reply, wait);
    if (end != TCallEnd::Answered) {
        // A scan it was busy with ends with it.
        session.Scanning = false;
        return FailureOf(end);
    }
    return StatusGood;
}

// The status a request's reply begins with.
int ExchangeStatus(const TMessage& request, const service::TWait& wait)
{
    std::vector<std::uint8_t> reply;
    if (const int failed = Exchange(request, reply, wait); failed != StatusGood)
        return failed;
    TFields fields(std::move(reply));
    // The status is read first and trusted only if the reply really held it.
    const int status = fields.Int();
    return fields.Good() ? status : StatusIoError;
}

// A request whose reply has no fields, to a service that runs; it should
// be done at once.
void Tell(const TMessage& request)
{
    std::vector<std::uint8_t> reply;
    // The wait is the shorter of the answer limit and the link's end limit, with no stop; the
    // outcome is ignored.
    Exchange(request, reply, {std::min(answerLimit, service::TServiceLink::EndLimit), {}});
}

// A running service, brought to the session's point when it is new. Each
// step waits at most the answer limit, and stops with the call's stop.
int ServiceReady(const service::TWait& wait)
{
    // A running service kept its state, so only a newly started one needs the session replayed.
    if (link.Running())
        return StatusGood;
    if (!link.Start(ServiceProgram()))
        return StatusIoError;
    if (!session.Initialised)
        return StatusGood;
    const service::TWait step{answerLimit, wait.Stop};
    // The replay's steps use the caller's stop but a fresh answer limit each.
    if (const int status = ExchangeStatus(TMessage(TRequest::Init), step); status != StatusGood) {
        // A cancelled replay keeps the session for a later try; any other failure forgets it, so
        // later calls see no started library.
        if (status != StatusCancelled)
            session = {};
        return status;
    }
    if (session.Device.empty())
        return StatusGood;
    if (const int status = ExchangeStatus(TMessage(TRequest::Open).Text(session.Device), step); status != StatusGood) {
        // A device that will not reopen is forgotten with its settings; the started library is
        // kept.
        if (status != StatusCancelled) {
            session.Device.clear();
            session.Settings.clear();
        }
        return status;
    }
    for (const auto& [name, setting] : session.Settings)
        if (const int status = ExchangeStatus(setting, step); status == StatusIoError || status == StatusCancelled)
            return status;
    return StatusGood;
}

// Asks the service, which is started when none runs.
int Ask(const TMessage& request, std::vector<std::uint8_t>& reply, const service::TWait& wait)
{
    if (const int status = ServiceReady(wait); status != StatusGood)
        return status;
    return Exchange(request, reply, wait);
}

int AskStatus(const TMessage& request, const service::TWait& wait)
{
    if (const int status = ServiceReady(wait); status != StatusGood)
        return status;
    return ExchangeStatus(request, wait);
}

// An option of the open device as the library describes it.
struct TOption {
    SANE_Value_Type Type = SANE_TYPE_BOOL;
    SANE_Unit Unit = SANE_UNIT_NONE;
    SANE_Int Size = 0;
    SANE_Int Cap = 0;
    SANE_Constraint_Type Constraint = SANE_CONSTRAINT_NONE;
    SANE_Word Lowest = 0; // a range's
    SANE_Word Highest = 0;
    SANE_Word Step = 0;
    std::vector<SANE_Word> Words;
    std::vector<std::string> Texts;
    bool HasValue = false;
    SANE_Word Word = 0;
    std::string Text;
};

// The option of that name: StatusGood, StatusUnsupported when the device
// has none, or why the service did not tell.
int FindOption(const char* name, TOption& option)
{
    std::vector<std::uint8_t> reply;
    // Without a started library and an open device no request is made.
    if (!session.Initialised || session.Device.empty())
        return StatusInvalid;
    if (const int failed = Ask(TMessage(TRequest::Option).Text(name), reply, AnswerWait()); failed != StatusGood)
        return failed;
    TFields fields(std::move(reply));
    // A first field of 1 means the device has the option; anything else is StatusUnsupported, or
    // StatusIoError for a reply too short.
    if (fields.Int() != 1)
        return fields.Good() ? StatusUnsupported : StatusIoError;
    option = {};
    // The fields come as type, unit, size, capabilities and constraint, then the constraint's
    // values, then a tagged current value.
    option.Type = static_cast<SANE_Value_Type>(fields.Int());
    option.Unit = static_cast<SANE_Unit>(fields.Int());
    option.Size = fields.Int();
    option.Cap = fields.Int();
    option.Constraint = static_cast<SANE_Constraint_Type>(fields.Int());
    switch (option.Constraint) {
    case SANE_CONSTRAINT_RANGE:
        option.Lowest = fields.Int();
        option.Highest = fields.Int();
        option.Step = fields.Int();
        break;
    case SANE_CONSTRAINT_WORD_LIST:
        for (std::int32_t i = fields.Count(4); i > 0; --i)
            option.Words.push_back(fields.Int());
        break;
    case SANE_CONSTRAINT_STRING_LIST:
        for (std::int32_t i = fields.Count(4); i > 0; --i)
            option.Texts.push_back(fields.Text());
        break;
    default: break;
    }
    // A tag other than word or text leaves HasValue false, as for an option with no value to read.
    switch (fields.Int()) {
    case service::WordValue:
        option.HasValue = true;
        option.Word = fields.Int();
        break;
    case service::TextValue:
        option.HasValue = true;
        option.Text = fields.Text();
        break;
    default: break;
    }
    // A reply that ran short is StatusIoError even though option is partly filled.
    return fields.Good() ? StatusGood : StatusIoError;
}

std::optional<TOption> FindOption(const char* name)
{
    TOption option;
    if (FindOption(name, option) != StatusGood)
        return std::nullopt;
    return option;
}

// Sets an option and keeps the setting for a service started afresh.
int SetOption(const std::string& name, const TMessage& setting)
{
    // Unlike FindOption this gives StatusUnsupported when no device is open.
    if (!session.Initialised || session.Device.empty())
        return StatusUnsupported;
    const int status = AskStatus(setting, AnswerWait());
    if (status == StatusGood) {
        // An earlier setting of the same name is dropped and the new one appended: setting A, B,
        // then A again keeps B, A.
        std::erase_if(session.Settings, [&](const auto& kept) { return kept.first == name; });
        session.Settings.emplace_back(name, setting);
    }
    return status;
}

int SetWordOption(const char* name, SANE_Word word)
{
    return SetOption(name, TMessage(TRequest::SetWord).Text(name).Int(word));
}

int SetStringOption(const char* name, const std::string& value)
{
    return SetOption(name, TMessage(TRequest::SetText).Text(name).Text(value));
}

bool IsNumber(const TOption& option)
{
    // Exactly one word, so a number option holding an array of values does not count.
    return (option.Type == SANE_TYPE_INT || option.Type == SANE_TYPE_FIXED) && option.Size == sizeof(SANE_Word);
}

// A word option (an integer or fixed-point number) that is active and may
// be set; StatusUnsupported when the device has no such option.
int FindNumberOption(const char* name, TOption& option)
{
    if (const int status = FindOption(name, option); status != StatusGood)
        return status;
    // The capability bits say whether the option is active now and whether software may set it.
    if (!IsNumber(option) || !SANE_OPTION_IS_ACTIVE(option.Cap) || !SANE_OPTION_IS_SETTABLE(option.Cap))
        return StatusUnsupported;
    return StatusGood;
}

std::optional<TOption> FindNumberOption(const char* name)
{
    TOption option;
    if (FindNumberOption(name, option) != StatusGood)
        return std::nullopt;
    return option;
}

double FromWord(const TOption& option, SANE_Word value)
{
    // A fixed-point word holds the value times 65536: 19660800 stands for 300.0.
    return option.Type == SANE_TYPE_FIXED ? SANE_UNFIX(value) : value;
}

SANE_Word ToWord(const TOption& option, double value)
{
    // lround rounds halves away from zero: 2.5 becomes 3.
    return option.Type == SANE_TYPE_FIXED ? SANE_FIX(value) : static_cast<SANE_Word>(std::lround(value));
}

int SetNumber(const char* name, double value)
{
    TOption option;
    if (const int status = FindNumberOption(name, option); status != StatusGood)
        return status;
    return SetWordOption(name, ToWord(option, value));
}

// One edge of the scan area: its value and the range it may take.
bool AreaEdge(const char* name, double& value, double& lowest, double& highest, SANE_Unit& unit)
{
    // An edge counts only with a range, a millimetre or pixel unit, and a current value.
    const std::optional<TOption> option = FindNumberOption(name);
    if (!option || option->Constraint != SANE_CONSTRAINT_RANGE ||
        (option->Unit != SANE_UNIT_MM && option->Unit != SANE_UNIT_PIXEL) || !option->HasValue)
        return false;
    value = FromWord(*option, option->Word);
    lowest = FromWord(*option, option->Lowest);
    highest = FromWord(*option, option->Highest);
    unit = option->Unit;
    return lowest <= highest;
}

// The device's description of a frame; a format the layer cannot show
// gets depth 0, which the picture refuses.
TFrameFormat FormatOf(SANE_Frame kind, bool lastFrame, int bytesPerLine, int pixelsPerLine, int lines, int depth)
{
    TFrameFormat format;
    format.Depth = depth;
    format.PixelsPerLine = pixelsPerLine;
    format.BytesPerLine = bytesPerLine;
    // Any negative line count becomes -1, the picture's mark for a length told only at the end.
    format.Lines = lines < 0 ? -1 : lines;
    format.LastFrame = lastFrame;
    switch (kind) {
    case SANE_FRAME_GRAY: format.Kind = TFrameKind::Gray; break;
    case SANE_FRAME_RGB: format.Kind = TFrameKind::Rgb; break;
    case SANE_FRAME_RED: format.Kind = TFrameKind::Red; break;
    case SANE_FRAME_GREEN: format.Kind = TFrameKind::Green; break;
    case SANE_FRAME_BLUE: format.Kind = TFrameKind::Blue; break;
    // A kind of frame not handled here gets depth 0, which Valid refuses, so BeginFrame answers
    // StatusInvalid.
    default: format.Depth = 0; break;
    }
    return format;
}

int Parameters(TFrameFormat& format, const TReadWatch& watch)
{
    std::vector<std::uint8_t> reply;
    if (const int failed = Ask(TMessage(TRequest::Parameters), reply, ScanWait(watch)); failed != StatusGood)
        return failed;
    TFields fields(std::move(reply));
    const int status = fields.Int();
    const auto kind = static_cast<SANE_Frame>(fields.Int());
    const bool lastFrame = fields.Int() != 0;
    const int bytesPerLine = fields.Int();
    const int pixelsPerLine = fields.Int();
    const int lines = fields.Int();
    const int depth = fields.Int();
    // All fields are read before the check; a short reply yields StatusIoError and leaves format
    // untouched.
    if (!fields.Good())
        return StatusIoError;
    format = FormatOf(kind, lastFrame, bytesPerLine, pixelsPerLine, lines, depth);
    // The device's status is returned with the format, which is filled even when that status is
    // not StatusGood.
    return status;
}

int ReadSome(std::vector<std::uint8_t>& bytes, const TReadWatch& watch)
{
    std::vector<std::uint8_t> reply;
    // Each read asks for at most MaxReadBlock bytes.
    if (const int failed = Ask(TMessage(TRequest::Read).Int(service::MaxReadBlock), reply, ScanWait(watch));
        failed != StatusGood)
        return failed;
    TFields fields(std::move(reply));
    const int status = fields.Int();
    bytes = fields.Bytes();
    return fields.Good() ? status : StatusIoError;
}

} // namespace

void SetService(const std::string& Program, std::chrono::milliseconds AnswerLimit)
{
    serviceProgram = Program;
    answerLimit = AnswerLimit;
}

bool Load()
{
    // Only checks that the service program can be run; no service is started here.
    opened = ::access(ServiceProgram().c_str(), X_OK) == 0;
    return opened;
}

void Unload()
{
    // Close and Exit each take their own turn, so either does nothing while another thread holds
    // one.
    Close();
    Exit();
    opened = false;
}

bool Loaded() { return opened; }

int Init()
{
    const TTurn turn;
    if (!turn.Mine())
        return StatusDeviceBusy;
    // The session is emptied first, so a failed Init leaves nothing to replay and starting the
    // service replays nothing.
    session = {};
    const int status = AskStatus(TMessage(TRequest::Init), AnswerWait());
    session.Initialised = status == StatusGood;
    return status;
}

void Exit()
{
    const TTurn turn;
    if (!turn.Mine())
        return;
    // The service closes the device and the library as it ends; the device
    // is free for other programs once it is gone.
    link.End(true);
    // Emptied so that the next service begins without a replay.
    session = {};
}

std::vector<TDevice> Devices()
{
    const TTurn turn;
    std::vector<TDevice> devices;
    std::vector<std::uint8_t> reply;
    // A turn held elsewhere, a failed call and a refusal by the library all give an empty list, as
    // for no devices.
    if (!turn.Mine() || Ask(TMessage(TRequest::Devices), reply, AnswerWait()) != StatusGood)
        return devices;
    TFields fields(std::move(reply));
    if (fields.Int() != StatusGood)
        return devices;
    for (std::int32_t i = fields.Count(12); i > 0; --i) {
        TDevice device;
        // Each device comes as three texts: name, vendor, model.
        device.Name = fields.Text();
        device.Vendor = fields.Text();
        device.Model = fields.Text();
        devices.push_back(std::move(device));
    }
    if (!fields.Good())
        devices.clear();
    return devices;
}

int Open(const std::string& name)
{
    const TTurn turn;
    if (!turn.Mine())
        return StatusDeviceBusy;
    // Cleared before asking: the old settings belong to the old device, and a failed Open leaves
    // none open.
    session.Device.clear();
    session.Settings.clear();
    session.Scanning = false;
    const int status = AskStatus(TMessage(TRequest::Open).Text(name), AnswerWait());
    if (status == StatusGood)
        session.Device = name;
    return status;
}

void Close()
{
    const TTurn turn;
    if (!turn.Mine())
        return;
    // A service that is gone took the device with it.
    if (link.Running() && !session.Device.empty())
        Tell(TMessage(TRequest::Close));
    session.Device.clear();
    session.Settings.clear();
    session.Scanning = false;
}

bool Modes(std::vector<std::string>& modes)
{
    const TTurn turn;
    modes.clear();
    // With the turn held elsewhere there is no option, so the answer is false.
    const std::optional<TOption> option = turn.Mine() ? FindOption(SANE_NAME_SCAN_MODE) : std::nullopt;
    if (!option || option->Constraint != SANE_CONSTRAINT_STRING_LIST)
        return false;
    modes = option->Texts;
    return true;
}

int SetMode(const std::string& mode)
{
    const TTurn turn;
    return turn.Mine() ? SetStringOption(SANE_NAME_SCAN_MODE, mode) : StatusDeviceBusy;
}

bool Choices(const char* name, std::vector<std::string>& list, std::string& value)
{
    const TTurn turn;
    list.clear();
    const std::optional<TOption> option = turn.Mine() ? FindOption(name) : std::nullopt;
    // Only a text option with a list of choices and a positive size qualifies.
    if (!option || option->Type != SANE_TYPE_STRING || option->Constraint != SANE_CONSTRAINT_STRING_LIST ||
        option->Size <= 0)
        return false;
    list = option->Texts;
    // The list is filled even when false is returned for a missing current value.
    if (!option->HasValue)
        return false;
    value = option->Text;
    return true;
}

int SetChoice(const char* name, const std::string& value)
{
    const TTurn turn;
    return turn.Mine() ? SetStringOption(name, value) : StatusDeviceBusy;
}

bool Resolution(int& dpi)
{
    const TTurn turn;
    const std::optional<TOption> option = turn.Mine() ? FindOption(SANE_NAME_SCAN_RESOLUTION) : std::nullopt;
    if (!option || !IsNumber(*option) || !option->HasValue)
        return false;
    // A fixed-point resolution is cut toward zero: 299.9 becomes 299.
    dpi = option->Type == SANE_TYPE_FIXED ? static_cast<int>(SANE_UNFIX(option->Word)) : option->Word;
    return true;
}

int SetResolution(int dpi)
{
    const TTurn turn;
    if (!turn.Mine())
        return StatusDeviceBusy;
    TOption option;
    if (const int status = FindOption(SANE_NAME_SCAN_RESOLUTION, option); status != StatusGood)
        return status;
    // Only the type is checked here; whether the device takes the value shows in its status.
    if (option.Type != SANE_TYPE_INT && option.Type != SANE_TYPE_FIXED)
        return StatusUnsupported;
    return SetWordOption(SANE_NAME_SCAN_RESOLUTION, option.Type == SANE_TYPE_FIXED ? SANE_FIX(dpi) : dpi);
}

int SetDepth(int bits)
{
    const TTurn turn;
    if (!turn.Mine())
        return StatusDeviceBusy;
    TOption option;
    if (const int status = FindOption(SANE_NAME_BIT_DEPTH, option); status != StatusGood)
        return status;
    // A bit depth is set only on an integer option.
    return option.Type == SANE_TYPE_INT ? SetWordOption(SANE_NAME_BIT_DEPTH, bits) : StatusUnsupported;
}

bool FromFeeder()
{
    const TTurn turn;
    const std::optional<TOption> option = turn.Mine() ? FindOption(SANE_NAME_SCAN_SOURCE) : std::nullopt;
    if (!option || option->Type != SANE_TYPE_STRING || option->Size <= 0 || !option->HasValue)
        return false;
    std::string source = option->Text;
    std::transform(source.begin(), source.end(), source.begin(), [](unsigned char c) { return std::tolower(c); });
    // Matched without case: "ADF Front" and "Automatic Document Feeder" count, "Flatbed" does not.
    return source.find("feeder") != std::string::npos || source.find("adf") != std::string::npos;
}

int Start(const TReadWatch& watch)
{
    const TTurn turn;
    if (!turn.Mine())
        return StatusDeviceBusy;
    // StatusInvalid without an open device.
    if (session.Device.empty())
        return StatusInvalid;
    const int status = AskStatus(TMessage(TRequest::Start), ScanWait(watch));
    // A failed Start leaves a scan already running marked as running; only a good one starts the
    // mark.
    session.Scanning = session.Scanning || status == StatusGood;
    return status;
}

void Cancel()
{
    const TTurn turn;
    // Without a running service there is no device operation to cancel.
    if (!turn.Mine() || !link.Running())
        return;
    // The device's modules end a scan's reader at any instruction when it is
    // cancelled midway, which may leave the service unable to go on: it
    // ends, and cancels the scan as it goes. A scan read to its end is ended
    // in the service.
    if (session.Scanning)
        link.End(false);
    else
        Tell(TMessage(TRequest::Cancel));
    // Either way the scan is over, so Cancel or ReadImage will not end the service again for it.
    session.Scanning = false;
}

namespace {

// The resolutions the open device allows: a range from Lowest to Highest
// in steps of Step (0: any), or the sorted values of a list; none when the
// device names no limits.
struct TResolutions {
    double Lowest = 0;
    double Highest = 0;
    double Step = 0;
    std::vector<double> List;
};

std::optional<TResolutions> AllowedResolutions()
{
    const std::optional<TOption> option = FindNumberOption(SANE_NAME_SCAN_RESOLUTION);
    if (!option)
        return std::nullopt;
    TResolutions allowed;
    if (option->Constraint == SANE_CONSTRAINT_RANGE) {
        allowed.Lowest = FromWord(*option, option->Lowest);
        // Highest is never below Lowest, so clamp gets a valid range.
        allowed.Highest = std::max(allowed.Lowest, FromWord(*option, option->Highest));
        allowed.Step = FromWord(*option, option->Step);
        return allowed;
    }
    if (option->Constraint == SANE_CONSTRAINT_WORD_LIST && !option->Words.empty()) {
        for (const SANE_Word word : option->Words)
            allowed.List.push_back(FromWord(*option, word));
        // Sorted so the nearest search and lower_bound in LowestResolutionFrom can rely on order.
        std::sort(allowed.List.begin(), allowed.List.end());
        return allowed;
    }
    return std::nullopt;
}

} // namespace

int NearestResolution(int dpi)
{
    const TTurn turn;
    const std::optional<TResolutions> allowed = turn.Mine() ? AllowedResolutions() : std::nullopt;
    if (!allowed)
        return dpi;
    if (allowed->List.empty()) {
        double value = std::clamp(static_cast<double>(dpi), allowed->Lowest, allowed->Highest);
        if (allowed->Step > 0)
            value = std::min(allowed->Lowest + std::round((value - allowed->Lowest) / allowed->Step) * allowed->Step,
                             allowed->Highest);
        return static_cast<int>(std::lround(value));
    }
    double best = allowed->List.front();
    for (const double value : allowed->List)
        if (std::abs(value - dpi) < std::abs(best - dpi))
            best = value;
    return static_cast<int>(std::lround(best));
}

int LowestResolutionFrom(int dpi)
{
    const TTurn turn;
    const std::optional<TResolutions> allowed = turn.Mine() ? AllowedResolutions() : std::nullopt;
    if (!allowed)
        return dpi;
    if (allowed->List.empty()) {
        double value = std::max(static_cast<double>(dpi), allowed->Lowest);
        if (allowed->Step > 0)
            value = allowed->Lowest + std::ceil((value - allowed->Lowest) / allowed->Step - 1e-9) * allowed->Step;
        return static_cast<int>(std::lround(std::min(value, allowed->Highest)));
    }
    const auto reaching = std::lower_bound(allowed->List.begin(), allowed->List.end(), static_cast<double>(dpi));
    // The smallest listed value at or above dpi, else the largest there is.
    return static_cast<int>(std::lround(reaching != allowed->List.end() ? *reaching : allowed->List.back()));
}

bool Area(TScanArea& area, TScanArea& limits, bool& inPixels)
{
    const TTurn turn;
    if (!turn.Mine())
        return false;
    SANE_Unit units[4] = {};
    double unused = 0;
    // The lower limits come from the top-left edges and the upper limits from the bottom-right;
    // unused takes the others.
    const bool offered = AreaEdge(SANE_NAME_SCAN_TL_X, area.Left, limits.Left, unused, units[0]) &&
        AreaEdge(SANE_NAME_SCAN_TL_Y, area.Top, limits.Top, unused, units[1]) &&
        AreaEdge(SANE_NAME_SCAN_BR_X, area.Right, unused, limits.Right, units[2]) &&
        AreaEdge(SANE_NAME_SCAN_BR_Y, area.Bottom, unused, limits.Bottom, units[3]);
    // All four edges must share one unit, and the limits must span a non-empty area.
    if (!offered || std::count(units, units + 4, units[0]) != 4 || limits.Left >= limits.Right ||
        limits.Top >= limits.Bottom)
        return false;
    inPixels = units[0] == SANE_UNIT_PIXEL;
    return true;
}

int SetArea(const TScanArea& area)
{
    const TTurn turn;
    if (!turn.Mine())
        return StatusDeviceBusy;
    // Set left, top, right, bottom; the first failure stops, and the edges already set stay set
    // and kept in the session.
    for (const auto& [name, value] :
         {std::pair{SANE_NAME_SCAN_TL_X, area.Left}, std::pair{SANE_NAME_SCAN_TL_Y, area.Top},
          std::pair{SANE_NAME_SCAN_BR_X, area.Right}, std::pair{SANE_NAME_SCAN_BR_Y, area.Bottom}})
        if (const int status = SetNumber(name, value); status != StatusGood)
            return status;
    return StatusGood;
}

int ReadImage(HGLOBAL& dib, const TReadWatch& watch)
{
    dib = nullptr;
    const TTurn turn;
    if (!turn.Mine())
        return StatusDeviceBusy;
    TFramePicture picture;
    std::vector<std::uint8_t> block;
    // Each pass of this loop reads one frame; a single-frame picture passes once.
    for (int frame = 0;; ++frame) {
        // A three-pass device sends each colour after a start of its own.
        if (frame > 0)
            if (const int status = Start(watch); status != StatusGood)
                return status;
        TFrameFormat format;
        if (const int status = Parameters(format, watch); status != StatusGood)
            return status;
        if (const int status = picture.BeginFrame(format); status != StatusGood)
            return status;
        for (;;) {
            // The stop is asked before every read, so a cancel takes effect between blocks.
            if (watch.Stop && watch.Stop())
                return StatusCancelled;
            const int status = ReadSome(block, watch);
            // End of data ends this frame, not the picture.
            if (status == StatusEof)
                break;
            if (status != StatusGood)
                return status;
            if (const int taken = picture.Append(block.data(), block.size()); taken != StatusGood)
                return taken;
            if (watch.Progress)
                watch.Progress(picture.BytesRead(), picture.BytesExpected());
        }
        // The device's own last-frame flag ends the picture; otherwise the next colour is started.
        if (format.LastFrame)
            break;
    }
    // Read to its end: the device's operation may be ended in the service.
    session.Scanning = false;
    dib = picture.MakeDib();
    // MakeDib gives nullptr for a picture that is incomplete, has no whole line or finds no block,
    // all reported as StatusInvalid.
    return dib ? StatusGood : StatusInvalid;
}

std::string StatusText(int status)
{
    switch (status) {
    case StatusGood: return "Kein Fehler.";
    case StatusUnsupported: return "Der Scanner kann diese Einstellung nicht verwenden.";
    case StatusCancelled: return "Das Scannen wurde abgebrochen.";
    case StatusDeviceBusy: return "Der Scanner wird gerade von einem anderen Programm benutzt.";
    case StatusInvalid: return "Der Scanner hat kein lesbares Bild geliefert.";
    case StatusEof: return "Der Scanner hat keine Daten mehr geliefert.";
    case StatusJammed: return "Im Scanner hat sich das Papier gestaut.";
    case StatusNoDocs: return "Im Vorlageneinzug liegt kein Blatt.";
    case StatusCoverOpen: return "Der Deckel des Scanners ist offen.";
    case StatusIoError: return "Die Verbindung zum Scanner ist gestört.";
    case StatusNoMem: return "Es ist nicht genug Arbeitsspeicher frei.";
    case StatusAccessDenied: return "Sie haben keine Berechtigung, diesen Scanner zu benutzen.";
    // Any other status is shown by its number.
    default: return "Der Scanner meldet den Fehler Nummer " + std::to_string(status) + ".";
    }
}

} // namespace scanner
