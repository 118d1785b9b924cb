/*
 * Holds process-level helpers: the beep with a replaceable sound, command-line splitting,
 * environment and shared-library access, error raising through EWin32Error, message boxes and raw
 * memory blocks. SplitCommandLine calls ReadRawArgument again and again with one shared position
 * until it returns an empty argument. AllocMemo, ReallocMemo, FreeMemo and GetMemoSize share one
 * layout: a header of MemoHeader bytes holding the size sits in front of the pointer handed out.
 * They therefore only work on pointers these routines produced.
 */
#include "widgets/DrawUtils.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Modules.h"
#include "platform/ui/Forms.h"

namespace DrawUtils {

namespace {

std::function<void()>& BeepHandler()
{
    // A function-local static, so the handler exists on first use from any caller. An empty
    // function tests false and means the default sound.
    static std::function<void()> handler;
    return handler;
}

} // namespace

void Beep()
{
    // A handler set for tests replaces the sound entirely. Otherwise the bell goes to standard
    // error only when that is a terminal, and the write's result is dropped.
    if (BeepHandler()) {
        BeepHandler()();
        return;
    }
    // The terminal's bell is the one sound every desktop passes on.
    if (isatty(STDERR_FILENO))
        (void)!write(STDERR_FILENO, "\a", 1);
}

// Passing nullptr stores an empty function, which brings back the default.
void SetBeepHandlerForTests(std::function<void()> Handler) { BeepHandler() = std::move(Handler); }

std::string ReadRawArgument(const std::string& CmdLine, std::size_t& Pos)
{
    // Every byte up to the space character, control characters included, separates arguments.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    // Blanks and leading empty "" pairs are skipped in turn until something else comes.
    for (;;) {
        while (Pos < CmdLine.size() && blank(CmdLine[Pos]))
            ++Pos;
        if (Pos + 1 < CmdLine.size() && CmdLine[Pos] == '"' && CmdLine[Pos + 1] == '"')
            Pos += 2; // an empty pair in front counts for nothing
        else
            break;
    }
    std::string argument;
    // Each quoted run is copied without its quotes and joined to what surrounds it, so "a b"c
    // reads as a bc. A quote left open runs to the end of the line.
    while (Pos < CmdLine.size() && !blank(CmdLine[Pos])) {
        if (CmdLine[Pos] == '"') {
            ++Pos;
            while (Pos < CmdLine.size() && CmdLine[Pos] != '"')
                argument += CmdLine[Pos++];
            if (Pos < CmdLine.size())
                ++Pos;
        } else {
            argument += CmdLine[Pos++];
        }
    }
    return argument;
}

void SplitCommandLine(const std::string& CmdLine, std::string& ProgName, std::string& Params)
{
    ProgName.clear();
    Params.clear();
    std::size_t pos = 0;
    std::vector<std::string> arguments;
    for (;;) {
        // An empty argument ends the loop, so trailing blanks or a lone trailing quote add
        // nothing.
        std::string argument = ReadRawArgument(CmdLine, pos);
        if (argument.empty())
            break;
        arguments.push_back(std::move(argument));
    }
    if (arguments.empty())
        return;
    ProgName = arguments.front();
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (i > 1)
            Params += ' ';
        const std::string& argument = arguments[i];
        // Only arguments holding a space are quoted again: app "my file" -x gives ProgName app and
        // Params "my file" -x.
        if (argument.find(' ') != std::string::npos)
            Params += '"' + argument + '"';
        else
            Params += argument;
    }
}

std::string AnsiUpperFirstChar(const std::string& Text)
{
    // Lower-casing everything first means only the first character can end up in upper case.
    std::string result = rtl::AnsiLowerCase(Text);
    if (result.empty())
        return result;
    // The first character may take several bytes.
    std::size_t length = 1;
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting them after the first byte takes
    // in the whole first character: "éCOLE" becomes "École".
    while (length < result.size() && (static_cast<unsigned char>(result[length]) & 0xC0) == 0x80)
        ++length;
    return rtl::AnsiUpperCase(result.substr(0, length)) + result.substr(length);
}

std::string DropT(const std::string& Name)
{
    // A lone "T" stays as it is.
    if (Name.size() > 1 && (Name[0] == 'T' || Name[0] == 't'))
        return Name.substr(1);
    return Name;
}

std::string ResStr(const std::string& Text) { return Text; }

std::string GetEnvVar(const std::string& Name)
{
    constexpr std::size_t MaxLength = 2048;
    const char* value = std::getenv(Name.c_str());
    // The cut to MaxLength counts bytes; an unset name gives an empty string.
    return value ? std::string(value).substr(0, MaxLength) : "";
}

HMODULE LoadDLL(const std::string& LibName)
{
    HMODULE module = rtl::LoadLibrary(LibName);
    // The message carries code 0 and the loader's own text, and ErrorCode is 0.
    if (!module)
        throw EWin32Error("Win32 Error.  Code: 0.\n" + rtl::LastLibraryError(), 0);
    return module;
}

bool RegisterServer(const std::string& ModuleName)
{
    HMODULE module = LoadDLL(ModuleName);
    using Entry = long (*)();
    // The library is released whether or not the entry exists. The result tells only that the
    // entry was found, not what the call returned. A failed load throws from LoadDLL before this
    // point.
    auto entry = reinterpret_cast<Entry>(rtl::GetProcAddress(module, "DllRegisterServer"));
    if (entry)
        entry();
    rtl::FreeLibrary(module);
    return entry != nullptr;
}

void NotImplemented()
{
    // The cursor is reset first so the box does not show under a wait cursor; EAbort with an empty
    // message then ends the action.
    Screen->SetCursor(crDefault);
    ui::MessageBox(nullptr, "Function not yet implemented", Application->Title, MB_OK | MB_ICONINFORMATION);
    throw EAbort("");
}

void RaiseWin32Error(int Code)
{
    // Code 0 raises nothing, so callers may pass any result code.
    if (Code == 0)
        return;
    throw EWin32Error("Win32 Error.  Code: " + std::to_string(Code) + ".\n" + std::strerror(Code), Code);
}

void CheckWin32(bool Ok)
{
    // An errno of 0 becomes EINVAL, so a false Ok always throws.
    if (!Ok)
        RaiseWin32Error(errno != 0 ? errno : EINVAL);
}

int MsgBox(const std::string& Caption, const std::string& Text, UINT Flags)
{
    // The application's call takes the text before the caption, the reverse of this function's
    // order.
    return Application->MessageBox(Text, Caption, Flags);
}

int MsgDlg(const std::string& Msg, TMsgDlgType AType, TMsgDlgButtons AButtons, int HelpCtx)
{
    return ui::MessageDlg(Msg, AType, AButtons, HelpCtx);
}

void ShowMDIClientEdge(HWND, bool) { }

void FreeUnusedOle() { }

std::string GetWindowsVersion()
{
    utsname system{};
    // A failing uname gives an empty string.
    if (uname(&system) != 0)
        return {};
    return std::string(system.sysname) + " " + system.release;
}

// A Size of 0 compares as equal.
bool CompareMem(const void* P1, const void* P2, std::size_t Size) { return std::memcmp(P1, P2, Size) == 0; }

namespace {

// Each block starts with its size; the caller sees what follows.
constexpr std::size_t MemoHeader = alignof(std::max_align_t);

// Reads the long stored in the header just before the block; Block must come from AllocMemo or
// ReallocMemo.
long& MemoSizeOf(void* Block) { return *reinterpret_cast<long*>(static_cast<char*>(Block) - MemoHeader); }

} // namespace

void* AllocMemo(long Size)
{
    if (Size <= 0)
        return nullptr;
    // calloc zero-fills both header and data. For example, Size 10 with a 16-byte header takes 26
    // bytes and returns raw + 16.
    char* raw = static_cast<char*>(std::calloc(1, MemoHeader + static_cast<std::size_t>(Size)));
    if (!raw)
        throw EOutOfMemory("Out of memory");
    *reinterpret_cast<long*>(raw) = Size;
    return raw + MemoHeader;
}

void* ReallocMemo(void* Block, long Size)
{
    if (!Block)
        return AllocMemo(Size);
    if (Size <= 0) {
        // Size 0 or less frees the block and gives nullptr; FreeMemo only clears the local copy of
        // the pointer.
        FreeMemo(Block);
        return nullptr;
    }
    // The old size is read before realloc, which may move the block. Growing from 10 to 30 then
    // zeroes the 20 new bytes from offset 10.
    const long old = MemoSizeOf(Block);
    char* raw = static_cast<char*>(
        std::realloc(static_cast<char*>(Block) - MemoHeader, MemoHeader + static_cast<std::size_t>(Size)));
    if (!raw)
        throw EOutOfMemory("Out of memory");
    *reinterpret_cast<long*>(raw) = Size;
    if (Size > old)
        std::memset(raw + MemoHeader + old, 0, static_cast<std::size_t>(Size - old));
    return raw + MemoHeader;
}

void FreeMemo(void*& Block)
{
    // Steps back over the header to reach what calloc returned; the caller's pointer is set to
    // null even when it already was.
    if (Block)
        std::free(static_cast<char*>(Block) - MemoHeader);
    Block = nullptr;
}

long GetMemoSize(const void* Block) { return Block ? MemoSizeOf(const_cast<void*>(Block)) : 0; }

void HugeMove(void* Base, long DestIndex, long SrcIndex, long Count)
{
    if (Count <= 0)
        return;
    // Indexes count 4-byte items, and memmove keeps overlapping runs intact: DestIndex 1, SrcIndex
    // 0, Count 3 moves items 0 to 2 into 1 to 3.
    auto* items = static_cast<std::uint32_t*>(Base);
    std::memmove(items + DestIndex, items + SrcIndex, static_cast<std::size_t>(Count) * sizeof(std::uint32_t));
}

// Both go through HugeOffset, plain byte arithmetic on a char pointer.
void HugeInc(void*& HugePtr, long Amount) { HugePtr = HugeOffset(HugePtr, Amount); }
void HugeDec(void*& HugePtr, long Amount) { HugePtr = HugeOffset(HugePtr, -Amount); }
void* HugeOffset(void* HugePtr, long Amount) { return static_cast<char*>(HugePtr) + Amount; }

void HMemCpy(void* DstPtr, const void* SrcPtr, long Amount)
{
    if (Amount > 0)
        std::memmove(DstPtr, SrcPtr, static_cast<std::size_t>(Amount));
}

std::unique_ptr<char[]> StrPAlloc(const std::string& Text)
{
    auto copy = std::make_unique<char[]>(Text.size() + 1);
    // Copies Text.size() + 1 bytes so the terminator comes along.
    std::memcpy(copy.get(), Text.c_str(), Text.size() + 1);
    return copy;
}

const char* StringToPChar(const std::string& Text) { return Text.c_str(); }

TVariant MakeVariant(std::span<const TVariant> Values)
{
    // One value is returned as it is rather than wrapped in an array.
    if (Values.size() == 1)
        return Values.front();
    if (Values.empty())
        return {};
    return TVariant(std::vector<TVariant>(Values.begin(), Values.end()));
}

} // namespace DrawUtils
