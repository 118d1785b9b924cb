/*
 * Keeps Windows-style registry keys and values in one file shared by every program that uses it,
 * behind the TRegistry and TRegIniFile classes. Every call goes through the HiveStore for the
 * current file path. A read reloads the parsed tree only when the file has changed. A write takes
 * a lock file, reloads the tree from disk, applies its change and saves only when the change
 * reports that something changed. TRegistry keeps just the path of its open key and a nonzero
 * marker handle, and looks the key up again on every call, so keys that other programs delete read
 * as gone. TRegIniFile does not use the open key: it addresses each section by its path below the
 * file's key.
 */
#include "platform/rtl/Registry.h"

#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/RegistryHive.h"
#include "platform/rtl/SettingsFile.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysPaths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

IMPLEMENT_CLASS(TRegistry)
IMPLEMENT_CLASS(TRegIniFile)

namespace {

using rtl::RegHive;
using rtl::RegKey;
using rtl::RegPath;
using rtl::RegValue;

// Passed to every WatchedFile as its limit on a registry file's size.
constexpr size_t MaxHiveBytes = 64u << 20;

// The environment is read on each call, so changing the variable switches later calls to another
// file and its own HiveStore.
std::string HiveFileName()
{
    if (const char* named = std::getenv("VISTELO_REGISTRY"); named != nullptr && *named != '\0')
        return named;
    return rtl::ConfigDir() + "registry.reg"; // ConfigDir ends with "/"
}

// Held while a change is read, made and saved, so that programs changing the
// registry at the same time take turns. The lock lies on a file of its own,
// since the registry file itself is replaced by every save.
class ExclusiveFileLock {
public:
    // The descriptor is opened with O_CLOEXEC, so a child process started while the lock is held
    // does not inherit it.
    explicit ExclusiveFileLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (fd_ < 0) {
            const int error = errno;
            throw ERegistryException("Cannot lock the registry (" + path + "): " + std::strerror(error), error);
        }
        // flock blocks until every other holder lets go. A signal that interrupts the wait makes
        // it retry, so only real failures throw.
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                // errno is saved first because close and building the message may overwrite it.
                const int error = errno;
                close(fd_);
                throw ERegistryException("Cannot lock the registry (" + path + "): " + std::strerror(error), error);
            }
        }
    }
    // Closing the only descriptor releases the flock. That happens on every exit from
    // HiveStore::Write, including exceptions.
    ~ExclusiveFileLock() { close(fd_); }
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

private:
    int fd_;
};

// One registry file as this process sees it, shared by every TRegistry on it.
class HiveStore {
public:
    explicit HiveStore(const std::string& path) : file_(path, MaxHiveBytes) { }

    // Runs inspect on the tree as it is on the disk now. An unreadable file
    // reads as an empty registry.
    template <class Inspect> auto Read(Inspect inspect)
    {
        std::lock_guard guard(mutex_);
        // Loading only on change means repeated reads cost one check of the file. The result of
        // Load is ignored here, so a failed load leaves an empty tree.
        if (file_.Changed())
            Load();
        // The tree is passed as const, so an inspector cannot change the cached copy between
        // saves.
        return inspect(static_cast<const RegHive&>(hive_));
    }

    // Runs change on the newest tree under the file lock and saves the result
    // when change reports that it changed something.
    template <class Change> void Write(Change change)
    {
        // The process mutex is taken before the file lock, so threads of this process queue here
        // rather than on flock.
        std::lock_guard guard(mutex_);
        std::error_code ignored;
        // Makes sure the folder exists before the lock file is created in it. A failure is ignored
        // here, because the lock's open then fails and reports it.
        std::filesystem::create_directories(std::filesystem::path(file_.Path()).parent_path(), ignored);
        ExclusiveFileLock lock(file_.Path() + ".lock");
        // Loads the tree unconditionally under the lock, so changes saved by other programs since
        // the last read are kept. A file that cannot be read is never overwritten with a tree that
        // lacks its contents.
        if (!Load())
            throw ERegistryException("Cannot read the registry file \"" + file_.Path() + "\"; it is left unchanged");
        // A change that alters nothing, or throws, leaves the file untouched.
        if (!change(hive_))
            return;
        try {
            file_.Write(hive_.Serialize());
        } catch (const EInOutError& error) {
            throw ERegistryException("Cannot save the registry: " + error.Message, error.ErrorCode);
        }
    }

private:
    bool Load()
    {
        // Starts from an empty tree, so a missing file or a parse that throws leaves no
        // half-loaded data behind.
        hive_ = RegHive();
        try {
            // An empty optional from Read counts as a successful load of an empty registry.
            if (const auto bytes = file_.Read())
                hive_ = RegHive::Parse(*bytes);
            return true;
        } catch (const EInOutError&) {
            return false;
        }
    }

    std::mutex mutex_;
    rtl::WatchedFile file_;
    RegHive hive_;
};

// One store per path, created on first use and never removed. The returned reference therefore
// stays valid for the rest of the program.
HiveStore& CurrentHive()
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<HiveStore>> stores;
    const std::string path = HiveFileName();
    std::lock_guard guard(mutex);
    auto& store = stores[path];
    if (!store)
        store = std::make_unique<HiveStore>(path);
    return *store;
}

// The counter's old value is returned, so handles run 1, 2, 3 and so on. Zero means that no key is
// open, so after wrapping round, 0 is skipped and the next value is taken.
HKEY NewKeyHandle()
{
    static std::atomic<HKEY> next{1};
    HKEY handle = next++;
    return handle == 0 ? next++ : handle;
}

TRegDataType DataTypeOf(uint32_t type)
{
    switch (type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    default: return rdUnknown;
    }
}

// Text sizes count one more byte for a terminating null, as the Windows registry does: the text
// "abc" has a size of 4.
int DataSizeOf(const RegValue& value)
{
    const bool text = value.Type == REG_SZ || value.Type == REG_EXPAND_SZ;
    return static_cast<int>(value.Data.size()) + (text ? 1 : 0);
}

// The value is read little-endian. Two data bytes 01 02 become 01 02 00 00, which reads as 513.
int32_t IntegerOf(const RegValue& value)
{
    // Data shorter than four bytes reads as if the missing high bytes were 0.
    uint8_t bytes[4] = {};
    std::memcpy(bytes, value.Data.data(), std::min<size_t>(value.Data.size(), 4));
    return rtl::GetLE32s(bytes);
}

// Four little-endian bytes, so 1 is stored as 01 00 00 00.
std::string DwordBytes(int32_t value)
{
    std::string bytes(4, '\0');
    rtl::PutLE32(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(value));
    return bytes;
}

[[noreturn]] void ReadError(const std::string& name)
{
    throw ERegistryException("Invalid data type for '" + name + "'");
}

} // namespace

// ---------------------------------------------------------------------------
// TRegistry

TRegistry::TRegistry(REGSAM access) : Access(access) { }

TRegistry::~TRegistry() = default;

// Changing the root closes the open key, because its path belongs to the old root.
void TRegistry::SetRootKey(HKEY rootKey)
{
    if (rootKey == rootKey_)
        return;
    CloseKey();
    rootKey_ = rootKey;
}

// A key that starts with a backslash, or any key while none is open, is taken from the root.
// Otherwise it is appended to the open path: an open "Software\A" with "B" gives "Software\A\B".
// Splitting and joining again brings both forms to one spelling.
std::string TRegistry::AbsolutePath(const std::string& key) const
{
    if (key.starts_with('\\') || currentKey_ == 0)
        return rtl::JoinKeyPath(rtl::SplitKeyPath(key));
    return rtl::JoinKeyPath(rtl::SplitKeyPath(currentPath_ + "\\" + key));
}

// Creating requires KEY_CREATE_SUB_KEY. A relative key below an open key also requires that the
// open key was opened writable.
bool TRegistry::CanCreateBelow(const std::string& key) const
{
    const bool belowOpenKey = !key.starts_with('\\') && currentKey_ != 0;
    return (Access & KEY_CREATE_SUB_KEY) != 0 && (!belowOpenKey || currentWritable_);
}

bool TRegistry::Exists(const std::string& path) const
{
    const RegPath parts = rtl::SplitKeyPath(path);
    return CurrentHive().Read([&](const RegHive& hive) { return hive.Find(rootKey_, parts) != nullptr; });
}

// Returns true for a key that already existed. Only a newly made key causes a save.
bool TRegistry::Create(const std::string& path)
{
    const RegPath parts = rtl::SplitKeyPath(path);
    bool created = false;
    CurrentHive().Write([&](RegHive& hive) {
        const bool existed = hive.Find(rootKey_, parts) != nullptr;
        created = hive.Ensure(rootKey_, parts) != nullptr;
        return created && !existed;
    });
    return created;
}

bool TRegistry::TryCreate(const std::string& path)
{
    try {
        return Create(path);
    } catch (const ERegistryException&) {
        return false; // the registry file cannot be read or saved
    }
}

// Each open gets a fresh handle, even when the same path is opened again.
void TRegistry::SetCurrent(const std::string& path, bool writable)
{
    currentKey_ = NewKeyHandle();
    currentPath_ = path;
    currentWritable_ = writable;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate)
{
    const std::string path = AbsolutePath(key);
    // Creation is attempted only when the key is missing and creating is allowed. A registry file
    // that cannot be saved makes the open fail instead of throwing.
    if (!Exists(path) && !(canCreate && CanCreateBelow(key) && TryCreate(path)))
        return false;
    SetCurrent(path, (Access & KEY_SET_VALUE) != 0);
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key)
{
    // The key is opened without write access, whatever Access allows.
    const std::string path = AbsolutePath(key);
    if (!Exists(path))
        return false;
    SetCurrent(path, false);
    return true;
}

void TRegistry::CloseKey()
{
    currentKey_ = 0;
    currentPath_.clear();
    currentWritable_ = false;
}

bool TRegistry::CreateKey(const std::string& key)
{
    // Fails on an existing key too only when the file cannot be read or saved, since Create
    // returns true for a key that is already there.
    if (!CanCreateBelow(key) || !Create(AbsolutePath(key)))
        throw ERegistryException("Failed to create key " + key);
    return true;
}

bool TRegistry::KeyExists(const std::string& key) { return Exists(AbsolutePath(key)); }

bool TRegistry::DeleteKey(const std::string& key)
{
    const RegPath parts = rtl::SplitKeyPath(AbsolutePath(key));
    const bool belowOpenKey = !key.starts_with('\\') && currentKey_ != 0;
    // The root key itself cannot be deleted. Deleting needs KEY_SET_VALUE rather than
    // KEY_CREATE_SUB_KEY, and the open key must be writable when the key is named relative to it.
    if (parts.empty() || (Access & KEY_SET_VALUE) == 0 || (belowOpenKey && !currentWritable_))
        return false;
    bool removed = false;
    // Saves only when Remove reports that a key was removed.
    CurrentHive().Write([&](RegHive& hive) { return removed = hive.Remove(rootKey_, parts); });
    return removed;
}

const RegKey* TRegistry::OpenNode(const RegHive& hive) const
{
    // The open path is looked up afresh, so a key deleted since it was opened gives nullptr.
    return currentKey_ == 0 ? nullptr : hive.Find(rootKey_, rtl::SplitKeyPath(currentPath_));
}

void TRegistry::GetKeyNames(TStrings& strings)
{
    strings.Clear();
    CurrentHive().Read([&](const RegHive& hive) {
        if (const RegKey* key = OpenNode(hive))
            for (const auto& sub : key->SubKeys)
                strings.Add(sub->Name);
        return 0;
    });
}

void TRegistry::GetValueNames(TStrings& strings)
{
    strings.Clear();
    CurrentHive().Read([&](const RegHive& hive) {
        if (const RegKey* key = OpenNode(hive))
            for (const auto& value : key->Values)
                strings.Add(value.Name);
        return 0;
    });
}

std::optional<RegValue> TRegistry::FindValue(const std::string& name) const
{
    // The value is copied out while the store's mutex is held, so the caller keeps it after the
    // tree is reloaded.
    return CurrentHive().Read([&](const RegHive& hive) -> std::optional<RegValue> {
        const RegKey* key = OpenNode(hive);
        const RegValue* value = key == nullptr ? nullptr : key->Value(name);
        if (value == nullptr)
            return std::nullopt;
        return *value;
    });
}

bool TRegistry::ValueExists(const std::string& name) { return FindValue(name).has_value(); }

bool TRegistry::DeleteValue(const std::string& name)
{
    // Values can be deleted only from a key that is open and was opened writable.
    if (currentKey_ == 0 || !currentWritable_)
        return false;
    const RegPath parts = rtl::SplitKeyPath(currentPath_);
    bool removed = false;
    CurrentHive().Write([&](RegHive& hive) {
        RegKey* key = hive.Find(rootKey_, parts);
        return removed = key != nullptr && key->RemoveValue(name);
    });
    return removed;
}

bool TRegistry::GetDataInfo(const std::string& name, TRegDataInfo& info)
{
    const auto value = FindValue(name);
    // A missing value leaves a default TRegDataInfo and returns false.
    info = value ? TRegDataInfo{DataTypeOf(value->Type), DataSizeOf(*value)} : TRegDataInfo{};
    return value.has_value();
}

TRegDataType TRegistry::GetDataType(const std::string& name)
{
    TRegDataInfo info;
    GetDataInfo(name, info);
    return info.RegData;
}

int TRegistry::GetDataSize(const std::string& name)
{
    TRegDataInfo info;
    // -1 tells a missing value apart from an empty one.
    return GetDataInfo(name, info) ? info.DataSize : -1;
}

RegValue TRegistry::RequireValue(const std::string& name) const
{
    auto value = FindValue(name);
    if (!value)
        throw ERegistryException("Failed to get data for '" + name + "'");
    return std::move(*value);
}

std::string TRegistry::ReadString(const std::string& name)
{
    const auto value = FindValue(name);
    // A missing string reads as empty text, while a missing integer or binary value throws through
    // RequireValue.
    if (!value)
        return {};
    if (value->Type != REG_SZ && value->Type != REG_EXPAND_SZ)
        ReadError(name);
    return value->Data;
}

int32_t TRegistry::ReadInteger(const std::string& name)
{
    const RegValue value = RequireValue(name);
    if (value.Type != REG_DWORD)
        ReadError(name);
    return IntegerOf(value);
}

bool TRegistry::ReadBool(const std::string& name) { return ReadInteger(name) != 0; }

int TRegistry::ReadBinaryData(const std::string& name, void* buffer, int bufSize)
{
    const RegValue value = RequireValue(name);
    const TRegDataType type = DataTypeOf(value.Type);
    // Values of unknown type are read as raw bytes too. A buffer smaller than the data throws
    // instead of truncating it.
    if ((type != rdBinary && type != rdUnknown) || bufSize < 0 || value.Data.size() > static_cast<size_t>(bufSize))
        ReadError(name);
    if (!value.Data.empty())
        std::memcpy(buffer, value.Data.data(), value.Data.size());
    return static_cast<int>(value.Data.size());
}

void TRegistry::WriteValue(const std::string& name, uint32_t type, std::string data)
{
    // Writing needs an open, writable key. The key is located again inside the write, because
    // another program may have deleted it.
    if (currentKey_ == 0 || !currentWritable_ || !rtl::IsValidValueName(name))
        throw ERegistryException("Failed to set data for '" + name + "'");
    const RegPath parts = rtl::SplitKeyPath(currentPath_);
    CurrentHive().Write([&](RegHive& hive) {
        RegKey* key = hive.Find(rootKey_, parts);
        // Throwing inside the change leaves the file unsaved.
        if (key == nullptr)
            throw ERegistryException("Failed to set data for '" + name + "': the key was deleted");
        // Whatever SetValue returns decides whether the file is saved.
        return key->SetValue(name, type, std::move(data));
    });
}

void TRegistry::WriteString(const std::string& name, const std::string& value) { WriteValue(name, REG_SZ, value); }

void TRegistry::WriteExpandString(const std::string& name, const std::string& value)
{
    WriteValue(name, REG_EXPAND_SZ, value);
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) { WriteValue(name, REG_DWORD, DwordBytes(value)); }

void TRegistry::WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteBinaryData(const std::string& name, const void* buffer, int bufSize)
{
    // A null buffer is allowed only for zero bytes, which stores an empty binary value.
    if (bufSize < 0 || (buffer == nullptr && bufSize > 0))
        throw ERegistryException("Failed to set data for '" + name + "'");
    std::string data;
    if (bufSize > 0)
        data.assign(static_cast<const char*>(buffer), static_cast<size_t>(bufSize));
    WriteValue(name, REG_BINARY, std::move(data));
}

// ---------------------------------------------------------------------------
// TRegIniFile

namespace {

// What an ini-style read gives for a value: text as it is, an integer as
// decimal text; nothing for binary data.
std::optional<std::string> TextOf(const RegValue& value)
{
    if (value.Type == REG_SZ || value.Type == REG_EXPAND_SZ)
        return value.Data;
    if (value.Type == REG_DWORD)
        return std::to_string(IntegerOf(value));
    return std::nullopt;
}

} // namespace

TRegIniFile::TRegIniFile(const std::string& fileName, REGSAM access) : TRegistry(access), fileName_(fileName)
{
    // Opens or creates the file's key under the root. A failure is not reported here, because the
    // ini methods address sections by path and do not use the open key.
    OpenKey("\\" + fileName, true);
}

RegPath TRegIniFile::SectionPath(const std::string& section) const
{
    // A section that starts with a backslash is taken from the root. Any other section lies below
    // the key named by fileName_.
    return rtl::SplitKeyPath(section.starts_with('\\') ? section : fileName_ + "\\" + section);
}

template <class Inspect> auto TRegIniFile::ReadSectionKey(const std::string& section, Inspect inspect) const
{
    const RegPath path = SectionPath(section);
    return CurrentHive().Read([&](const RegHive& hive) { return inspect(hive.Find(RootKey(), path)); });
}

std::optional<RegValue> TRegIniFile::SectionValue(const std::string& section, const std::string& ident) const
{
    return ReadSectionKey(section, [&](const RegKey* key) -> std::optional<RegValue> {
        const RegValue* value = key == nullptr ? nullptr : key->Value(ident);
        if (value == nullptr)
            return std::nullopt;
        return *value;
    });
}

void TRegIniFile::WriteSectionValue(const std::string& section, const std::string& ident, uint32_t type,
                                    std::string data)
{
    // Only KEY_SET_VALUE is checked, although Ensure below may also create the section's key.
    if ((Access & KEY_SET_VALUE) == 0 || !rtl::IsValidValueName(ident))
        throw ERegistryException("Failed to set data for '" + ident + "'");
    const RegPath path = SectionPath(section);
    CurrentHive().Write([&](RegHive& hive) {
        RegKey* key = hive.Ensure(RootKey(), path);
        if (key == nullptr)
            throw ERegistryException("Failed to create key " + section);
        return key->SetValue(ident, type, std::move(data));
    });
}

std::string TRegIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& defaultValue)
{
    const auto value = SectionValue(section, ident);
    // Binary values, like missing ones, read as the default.
    return (value ? TextOf(*value) : std::nullopt).value_or(defaultValue);
}

void TRegIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    WriteSectionValue(section, ident, REG_SZ, value);
}

int32_t TRegIniFile::ReadInteger(const std::string& section, const std::string& ident, int32_t defaultValue)
{
    const auto value = SectionValue(section, ident);
    if (!value)
        return defaultValue;
    // DWORD values are returned directly. Text is parsed by ParseIniInteger, and anything that
    // does not parse gives the default.
    if (value->Type == REG_DWORD)
        return IntegerOf(*value);
    const auto text = TextOf(*value);
    return (text ? rtl::ParseIniInteger(*text) : std::nullopt).value_or(defaultValue);
}

void TRegIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value)
{
    WriteSectionValue(section, ident, REG_DWORD, DwordBytes(value));
}

bool TRegIniFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue)
{
    // The default passes through as 1 or 0, so any nonzero stored integer reads as true.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const std::string& section, const std::string& ident, bool value)
{
    WriteInteger(section, ident, value ? 1 : 0);
}

void TRegIniFile::ReadSection(const std::string& section, TStrings& strings)
{
    strings.Clear();
    ReadSectionKey(section, [&](const RegKey* key) {
        if (key != nullptr)
            for (const auto& value : key->Values)
                strings.Add(value.Name);
        return 0;
    });
}

void TRegIniFile::ReadSections(TStrings& strings)
{
    strings.Clear();
    // The empty section gives the path fileName_ followed by a separator, so the listing is of the
    // subkeys below the file's key.
    ReadSectionKey("", [&](const RegKey* key) {
        if (key != nullptr)
            for (const auto& sub : key->SubKeys)
                strings.Add(sub->Name);
        return 0;
    });
}

void TRegIniFile::ReadSectionValues(const std::string& section, TStrings& strings)
{
    strings.Clear();
    ReadSectionKey(section, [&](const RegKey* key) {
        if (key != nullptr)
            for (const auto& value : key->Values)
                if (const auto text = TextOf(value))
                    strings.Add(value.Name + "=" + *text);
        return 0;
    });
}

void TRegIniFile::EraseSection(const std::string& section)
{
    // Without write access the call returns silently instead of throwing, as WriteSectionValue
    // would.
    if ((Access & KEY_SET_VALUE) == 0)
        return;
    const RegPath path = SectionPath(section);
    CurrentHive().Write([&](RegHive& hive) { return hive.Remove(RootKey(), path); });
}

void TRegIniFile::DeleteKey(const std::string& section, const std::string& ident)
{
    if ((Access & KEY_SET_VALUE) == 0)
        return;
    const RegPath path = SectionPath(section);
    CurrentHive().Write([&](RegHive& hive) {
        RegKey* key = hive.Find(RootKey(), path);
        // A missing section or value changes nothing, so nothing is saved.
        return key != nullptr && key->RemoveValue(ident);
    });
}
