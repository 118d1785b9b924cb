#include "platform/scanner/Scanner.h"

#include "platform/scanner/FramePicture.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace scanner {

static_assert(StatusGood == SANE_STATUS_GOOD && StatusUnsupported == SANE_STATUS_UNSUPPORTED &&
              StatusCancelled == SANE_STATUS_CANCELLED && StatusDeviceBusy == SANE_STATUS_DEVICE_BUSY &&
              StatusInvalid == SANE_STATUS_INVAL && StatusEof == SANE_STATUS_EOF &&
              StatusJammed == SANE_STATUS_JAMMED && StatusNoDocs == SANE_STATUS_NO_DOCS &&
              StatusCoverOpen == SANE_STATUS_COVER_OPEN && StatusIoError == SANE_STATUS_IO_ERROR &&
              StatusNoMem == SANE_STATUS_NO_MEM && StatusAccessDenied == SANE_STATUS_ACCESS_DENIED);

namespace {

// The scanner library and its device modules keep memory they never free,
// and the modules are unloaded before a sanitized build looks for leaks;
// what they allocate during a call is theirs, not ours to report.
struct TLibraryCall {
#if defined(__SANITIZE_ADDRESS__)
    TLibraryCall() { __lsan_disable(); }
    ~TLibraryCall() { __lsan_enable(); }
#else
    TLibraryCall() = default;
#endif
    TLibraryCall(const TLibraryCall&) = delete;
    TLibraryCall& operator=(const TLibraryCall&) = delete;
};

bool opened = false;
SANE_Handle device = nullptr;

// The option of that name, with its number; nullptr when there is none.
const SANE_Option_Descriptor* FindOption(const char* name, SANE_Int& number)
{
    const TLibraryCall call;
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(device, i);
        if (!option)
            return nullptr;
        if (option->name && std::strcmp(option->name, name) == 0) {
            number = i;
            return option;
        }
    }
}

int SetStringOption(const char* name, const std::string& value)
{
    const TLibraryCall call;
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = device ? FindOption(name, number) : nullptr;
    if (!option || option->type != SANE_TYPE_STRING)
        return StatusUnsupported;
    std::vector<char> text(static_cast<std::size_t>(std::max<SANE_Int>(option->size, 1)) + value.size() + 1);
    std::memcpy(text.data(), value.c_str(), value.size() + 1);
    return sane_control_option(device, number, SANE_ACTION_SET_VALUE, text.data(), nullptr);
}

// A word option (an integer or fixed-point number) that is active and may
// be set; its number in `number`.
const SANE_Option_Descriptor* FindNumberOption(const char* name, SANE_Int& number)
{
    const SANE_Option_Descriptor* option = device ? FindOption(name, number) : nullptr;
    if (!option || (option->type != SANE_TYPE_INT && option->type != SANE_TYPE_FIXED) ||
        option->size != sizeof(SANE_Word) || !SANE_OPTION_IS_ACTIVE(option->cap) ||
        !SANE_OPTION_IS_SETTABLE(option->cap))
        return nullptr;
    return option;
}

double FromWord(const SANE_Option_Descriptor& option, SANE_Word value)
{
    return option.type == SANE_TYPE_FIXED ? SANE_UNFIX(value) : value;
}

SANE_Word ToWord(const SANE_Option_Descriptor& option, double value)
{
    return option.type == SANE_TYPE_FIXED ? SANE_FIX(value) : static_cast<SANE_Word>(std::lround(value));
}

int SetNumber(const char* name, double value)
{
    const TLibraryCall call;
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = FindNumberOption(name, number);
    if (!option)
        return StatusUnsupported;
    SANE_Word word = ToWord(*option, value);
    return sane_control_option(device, number, SANE_ACTION_SET_VALUE, &word, nullptr);
}

// One edge of the scan area: its value and the range it may take.
bool AreaEdge(const char* name, double& value, double& lowest, double& highest, SANE_Unit& unit)
{
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = FindNumberOption(name, number);
    if (!option || option->constraint_type != SANE_CONSTRAINT_RANGE || !option->constraint.range ||
        (option->unit != SANE_UNIT_MM && option->unit != SANE_UNIT_PIXEL))
        return false;
    SANE_Word word = 0;
    if (sane_control_option(device, number, SANE_ACTION_GET_VALUE, &word, nullptr) != SANE_STATUS_GOOD)
        return false;
    value = FromWord(*option, word);
    lowest = FromWord(*option, option->constraint.range->min);
    highest = FromWord(*option, option->constraint.range->max);
    unit = option->unit;
    return lowest <= highest;
}

// The device's description of a frame; a format the layer cannot show
// gets depth 0, which the picture refuses.
TFrameFormat FormatOf(const SANE_Parameters& p)
{
    TFrameFormat format;
    format.Depth = p.depth;
    format.PixelsPerLine = p.pixels_per_line;
    format.BytesPerLine = p.bytes_per_line;
    format.Lines = p.lines < 0 ? -1 : p.lines;
    format.LastFrame = p.last_frame != SANE_FALSE;
    switch (p.format) {
    case SANE_FRAME_GRAY: format.Kind = TFrameKind::Gray; break;
    case SANE_FRAME_RGB: format.Kind = TFrameKind::Rgb; break;
    case SANE_FRAME_RED: format.Kind = TFrameKind::Red; break;
    case SANE_FRAME_GREEN: format.Kind = TFrameKind::Green; break;
    case SANE_FRAME_BLUE: format.Kind = TFrameKind::Blue; break;
    default: format.Depth = 0; break;
    }
    return format;
}

SANE_Status Parameters(SANE_Parameters& p)
{
    const TLibraryCall call;
    return sane_get_parameters(device, &p);
}

SANE_Status ReadSome(std::uint8_t* buffer, SANE_Int size, SANE_Int& length)
{
    const TLibraryCall call;
    return sane_read(device, buffer, size, &length);
}

} // namespace

bool Load()
{
    opened = true;
    return true;
}

void Unload()
{
    Close();
    opened = false;
}

bool Loaded() { return opened; }

int Init()
{
    const TLibraryCall call;
    SANE_Int version = 0;
    return sane_init(&version, nullptr);
}

void Exit()
{
    const TLibraryCall call;
    sane_exit();
}

std::vector<TDevice> Devices()
{
    const TLibraryCall call;
    const SANE_Device** list = nullptr;
    std::vector<TDevice> devices;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return devices;
    const auto text = [](const char* value) { return value ? std::string(value) : std::string(); };
    for (; *list; ++list)
        devices.push_back({text((*list)->name), text((*list)->vendor), text((*list)->model)});
    return devices;
}

int Open(const std::string& name)
{
    const TLibraryCall call;
    device = nullptr;
    return sane_open(name.c_str(), &device);
}

void Close()
{
    const TLibraryCall call;
    if (device)
        sane_close(device);
    device = nullptr;
}

bool Modes(std::vector<std::string>& modes)
{
    const TLibraryCall call;
    modes.clear();
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = device ? FindOption(SANE_NAME_SCAN_MODE, number) : nullptr;
    if (!option || option->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return false;
    for (const SANE_String_Const* item = option->constraint.string_list; item && *item; ++item)
        modes.emplace_back(*item);
    return true;
}

int SetMode(const std::string& mode) { return SetStringOption(SANE_NAME_SCAN_MODE, mode); }

bool Choices(const char* name, std::vector<std::string>& list, std::string& value)
{
    const TLibraryCall call;
    list.clear();
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = device ? FindOption(name, number) : nullptr;
    if (!option || option->type != SANE_TYPE_STRING || option->constraint_type != SANE_CONSTRAINT_STRING_LIST ||
        option->size <= 0)
        return false;
    for (const SANE_String_Const* item = option->constraint.string_list; item && *item; ++item)
        list.emplace_back(*item);
    std::vector<char> text(static_cast<std::size_t>(option->size) + 1, '\0');
    if (sane_control_option(device, number, SANE_ACTION_GET_VALUE, text.data(), nullptr) != SANE_STATUS_GOOD)
        return false;
    value = text.data();
    return true;
}

int SetChoice(const char* name, const std::string& value) { return SetStringOption(name, value); }

bool Resolution(int& dpi)
{
    const TLibraryCall call;
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = device ? FindOption(SANE_NAME_SCAN_RESOLUTION, number) : nullptr;
    if (!option || (option->type != SANE_TYPE_INT && option->type != SANE_TYPE_FIXED) ||
        option->size != sizeof(SANE_Word))
        return false;
    SANE_Word value = 0;
    if (sane_control_option(device, number, SANE_ACTION_GET_VALUE, &value, nullptr) != SANE_STATUS_GOOD)
        return false;
    dpi = option->type == SANE_TYPE_FIXED ? static_cast<int>(SANE_UNFIX(value)) : value;
    return true;
}

int SetResolution(int dpi)
{
    const TLibraryCall call;
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = device ? FindOption(SANE_NAME_SCAN_RESOLUTION, number) : nullptr;
    if (!option || (option->type != SANE_TYPE_INT && option->type != SANE_TYPE_FIXED))
        return StatusUnsupported;
    SANE_Word value = option->type == SANE_TYPE_FIXED ? SANE_FIX(dpi) : dpi;
    return sane_control_option(device, number, SANE_ACTION_SET_VALUE, &value, nullptr);
}

int SetDepth(int bits)
{
    const TLibraryCall call;
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = device ? FindOption(SANE_NAME_BIT_DEPTH, number) : nullptr;
    if (!option || option->type != SANE_TYPE_INT)
        return StatusUnsupported;
    SANE_Int value = bits;
    return sane_control_option(device, number, SANE_ACTION_SET_VALUE, &value, nullptr);
}

bool FromFeeder()
{
    const TLibraryCall call;
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = device ? FindOption(SANE_NAME_SCAN_SOURCE, number) : nullptr;
    if (!option || option->type != SANE_TYPE_STRING || option->size <= 0)
        return false;
    std::vector<char> value(static_cast<std::size_t>(option->size) + 1, '\0');
    if (sane_control_option(device, number, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
        return false;
    std::string source(value.data());
    std::transform(source.begin(), source.end(), source.begin(), [](unsigned char c) { return std::tolower(c); });
    return source.find("feeder") != std::string::npos || source.find("adf") != std::string::npos;
}

int Start()
{
    const TLibraryCall call;
    return device ? sane_start(device) : StatusInvalid;
}

void Cancel()
{
    const TLibraryCall call;
    if (device)
        sane_cancel(device);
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
    const TLibraryCall call;
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = FindNumberOption(SANE_NAME_SCAN_RESOLUTION, number);
    if (!option)
        return std::nullopt;
    TResolutions allowed;
    if (option->constraint_type == SANE_CONSTRAINT_RANGE && option->constraint.range) {
        allowed.Lowest = FromWord(*option, option->constraint.range->min);
        allowed.Highest = std::max(allowed.Lowest, FromWord(*option, option->constraint.range->max));
        allowed.Step = FromWord(*option, option->constraint.range->quant);
        return allowed;
    }
    if (option->constraint_type == SANE_CONSTRAINT_WORD_LIST && option->constraint.word_list &&
        option->constraint.word_list[0] > 0) {
        for (SANE_Int i = 1; i <= option->constraint.word_list[0]; ++i)
            allowed.List.push_back(FromWord(*option, option->constraint.word_list[i]));
        std::sort(allowed.List.begin(), allowed.List.end());
        return allowed;
    }
    return std::nullopt;
}

} // namespace

int NearestResolution(int dpi)
{
    const std::optional<TResolutions> allowed = AllowedResolutions();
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
    const std::optional<TResolutions> allowed = AllowedResolutions();
    if (!allowed)
        return dpi;
    if (allowed->List.empty()) {
        double value = std::max(static_cast<double>(dpi), allowed->Lowest);
        if (allowed->Step > 0)
            value = allowed->Lowest + std::ceil((value - allowed->Lowest) / allowed->Step - 1e-9) * allowed->Step;
        return static_cast<int>(std::lround(std::min(value, allowed->Highest)));
    }
    const auto reaching = std::lower_bound(allowed->List.begin(), allowed->List.end(), static_cast<double>(dpi));
    return static_cast<int>(std::lround(reaching != allowed->List.end() ? *reaching : allowed->List.back()));
}

bool Area(TScanArea& area, TScanArea& limits, bool& inPixels)
{
    const TLibraryCall call;
    SANE_Unit units[4] = {};
    double unused = 0;
    const bool offered = AreaEdge(SANE_NAME_SCAN_TL_X, area.Left, limits.Left, unused, units[0]) &&
        AreaEdge(SANE_NAME_SCAN_TL_Y, area.Top, limits.Top, unused, units[1]) &&
        AreaEdge(SANE_NAME_SCAN_BR_X, area.Right, unused, limits.Right, units[2]) &&
        AreaEdge(SANE_NAME_SCAN_BR_Y, area.Bottom, unused, limits.Bottom, units[3]);
    if (!offered || std::count(units, units + 4, units[0]) != 4 || limits.Left >= limits.Right ||
        limits.Top >= limits.Bottom)
        return false;
    inPixels = units[0] == SANE_UNIT_PIXEL;
    return true;
}

int SetArea(const TScanArea& area)
{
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
    TFramePicture picture;
    std::vector<std::uint8_t> buffer(65536);
    for (int frame = 0;; ++frame) {
        // A three-pass device sends each colour after a start of its own.
        if (frame > 0)
            if (const int status = Start(); status != StatusGood)
                return status;
        SANE_Parameters p{};
        if (const SANE_Status status = Parameters(p); status != SANE_STATUS_GOOD)
            return status;
        if (const int status = picture.BeginFrame(FormatOf(p)); status != StatusGood)
            return status;
        for (;;) {
            if (watch.Stop && watch.Stop())
                return StatusCancelled;
            SANE_Int length = 0;
            const SANE_Status status = ReadSome(buffer.data(), static_cast<SANE_Int>(buffer.size()), length);
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD)
                return status;
            if (const int taken = picture.Append(buffer.data(),
                                                 static_cast<std::size_t>(std::max<SANE_Int>(length, 0)));
                taken != StatusGood)
                return taken;
            if (watch.Progress)
                watch.Progress(picture.BytesRead(), picture.BytesExpected());
        }
        if (p.last_frame)
            break;
    }
    dib = picture.MakeDib();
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
    default: return "Der Scanner meldet den Fehler Nummer " + std::to_string(status) + ".";
    }
}

} // namespace scanner
