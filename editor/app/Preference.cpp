/*
 * Implements the preference row. Each factory binds a registry key to a typed variable pointer
 * plus a default, and Accepts, SetValue, Reset, Read and Write all work through that pair. Values
 * travel as a TValue variant whose alternative must match the default's. Values read from the
 * registry are checked by SetValue, and a rejected value raises. JPEG settings words are packed
 * into two binary bytes, low byte first.
 */
#include "editor/app/Preference.h"

#include "platform/rtl/Registry.h"
#include "platform/ui/CommonDialogs.h"

#include <array>
#include <type_traits>

namespace {

constexpr int MinQuality = 1;
constexpr int MaxQuality = 100;

// The low byte is the progressive switch and must be 0 or 1; the quality must fall between
// MinQuality and MaxQuality, both ends allowed.
bool AcceptsWord(TJPEGCompressionWord Word)
{
    const int quality = JPEGCompressionWord::QualityOf(Word);
    const int progressive = Word & 0xFF;
    return quality >= MinQuality && quality <= MaxQuality && progressive <= 1;
}

// A settings word is stored as two bytes: the progressive switch, then the
// quality.
TJPEGCompressionWord ReadWord(TRegistry& Registry, const char* Name)
{
    // Anything but a two-byte binary value is refused before reading, so a value of another type
    // raises instead of being misread.
    if (Registry.GetDataType(Name) != rdBinary || Registry.GetDataSize(Name) != 2)
        throw ERegistryException(std::string("Kein JPEG-Einstellungswort: ") + Name);
    std::array<std::uint8_t, 2> bytes{};
    Registry.ReadBinaryData(Name, bytes.data(), 2);
    // Example: the bytes {1, 75} give 0x4B01, whose low byte 1 is the progressive switch.
    return static_cast<TJPEGCompressionWord>(bytes[1] << 8 | bytes[0]);
}

void WriteWord(TRegistry& Registry, const char* Name, TJPEGCompressionWord Word)
{
    const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(Word & 0xFF),
                                            static_cast<std::uint8_t>(Word >> 8)};
    Registry.WriteBinaryData(Name, bytes.data(), 2);
}

} // namespace

// Key is kept as a pointer and not copied, so the string it points to must outlive the row.
TPreference::TPreference(const char* Key, TPreferenceKind Kind, TVariable Variable, TValue Default)
    : key_(Key), kind_(Kind), variable_(Variable), default_(std::move(Default))
{ }

TPreference TPreference::Bool(const char* Key, bool& Variable, bool Default)
{
    return {Key, TPreferenceKind::Bool, &Variable, Default};
}

TPreference TPreference::Bool(const char* Key, bool& SharedVariable)
{
    // The default is a snapshot of the variable at this moment, so a row built after the variable
    // changed keeps the changed value as its default.
    TPreference row{Key, TPreferenceKind::Bool, &SharedVariable, SharedVariable};
    row.shared_ = true;
    return row;
}

TPreference TPreference::Integer(const char* Key, std::int32_t& Variable, std::int32_t Default, std::int32_t Min,
                                 std::int32_t Max)
{
    TPreference row{Key, TPreferenceKind::Integer, &Variable, Default};
    row.min_ = Min;
    row.max_ = Max;
    return row;
}

TPreference TPreference::Integer(const char* Key, std::int32_t& SharedVariable, std::int32_t Min, std::int32_t Max)
{
    TPreference row = Integer(Key, SharedVariable, SharedVariable, Min, Max);
    row.shared_ = true;
    return row;
}

TPreference TPreference::String(const char* Key, std::string& Variable)
{
    return {Key, TPreferenceKind::String, &Variable, std::string()};
}

TPreference TPreference::Folder(const char* Key, std::string& Variable)
{
    return {Key, TPreferenceKind::Folder, &Variable, std::string()};
}

TPreference TPreference::JPEGWord(const char* Key, TJPEGCompressionWord& Variable, TJPEGCompressionWord Default)
{
    return {Key, TPreferenceKind::JPEGWord, &Variable, Default};
}

bool TPreference::Holds(const void* Variable) const
{
    // Compares addresses only, whatever the variable's type.
    return std::visit([Variable](auto* variable) { return static_cast<const void*>(variable) == Variable; }, variable_);
}

TPreference::TValue TPreference::Value() const
{
    return std::visit([](auto* variable) { return TValue(*variable); }, variable_);
}

bool TPreference::Accepts(const TValue& Value) const
{
    // This index check keeps the std::get calls here and in SetValue from throwing, because every
    // factory builds the default with the same type as the variable.
    if (Value.index() != default_.index())
        return false;
    if (kind_ == TPreferenceKind::Integer) {
        const std::int32_t number = std::get<std::int32_t>(Value);
        return number >= min_ && number <= max_;
    }
    if (kind_ == TPreferenceKind::JPEGWord)
        return AcceptsWord(std::get<TJPEGCompressionWord>(Value));
    // Bool, String and Folder values of the right type are always accepted.
    return true;
}

bool TPreference::SetValue(const TValue& Value) const
{
    if (!Accepts(Value))
        return false;
    std::visit(
        [&Value](auto* variable) {
            using T = std::remove_pointer_t<decltype(variable)>;
            *variable = std::get<T>(Value);
        },
        variable_);
    return true;
}

void TPreference::Reset() const
{
    // A folder is reset to the default file folder rather than to its empty default.
    if (kind_ == TPreferenceKind::Folder)
        *std::get<std::string*>(variable_) = ui::DefaultFileFolder();
    else
        SetValue(default_);
}

void TPreference::PutStartFolder() const
{
    if (kind_ != TPreferenceKind::Folder)
        return;
    std::string& folder = *std::get<std::string*>(variable_);
    // Only an empty folder is filled, so a folder that was already read or set is kept.
    if (folder.empty())
        folder = ui::DefaultFileFolder();
}

void TPreference::Read(TRegistry& Registry) const
{
    TValue value;
    switch (kind_) {
    case TPreferenceKind::Bool: value = Registry.ReadBool(key_); break;
    case TPreferenceKind::Integer: value = Registry.ReadInteger(key_); break;
    case TPreferenceKind::String: value = Registry.ReadString(key_); break;
    case TPreferenceKind::Folder:
        // A missing folder value returns before SetValue and leaves the variable as it is.
        if (!Registry.ValueExists(key_))
            return;
        value = Registry.ReadString(key_);
        break;
    case TPreferenceKind::JPEGWord: value = ReadWord(Registry, key_); break;
    }
    // Values outside the rules raise with the key named, for example an integer outside Min to Max
    // or a word with quality 0.
    if (!SetValue(value))
        throw ERegistryException(std::string("Wert außerhalb des erlaubten Bereichs: ") + key_);
}

void TPreference::Write(TRegistry& Registry) const
{
    const TValue value = Value();
    switch (kind_) {
    case TPreferenceKind::Bool: Registry.WriteBool(key_, std::get<bool>(value)); break;
    case TPreferenceKind::Integer: Registry.WriteInteger(key_, std::get<std::int32_t>(value)); break;
    case TPreferenceKind::String:
    // Strings and folders are stored the same way.
    case TPreferenceKind::Folder: Registry.WriteString(key_, std::get<std::string>(value)); break;
    case TPreferenceKind::JPEGWord: WriteWord(Registry, key_, std::get<TJPEGCompressionWord>(value)); break;
    }
}
