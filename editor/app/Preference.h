#pragma once

// One row of the editor's preference table: the registry value that keeps
// a preference, the variable code reads, the value it starts with and the
// values it may take. Reading and writing the registry, the start values
// and the option dialogs all go through the row, so they cannot disagree.

#include "editor/controls/JPEGCompressionWord.h"

#include <cstdint>
#include <string>
#include <variant>

class TRegistry;

// How the value is kept: booleans as DWORD 0 or 1, integers as DWORD,
// strings and folders as string values, JPEG settings words as two binary
// bytes (the progressive switch, then the quality).
enum class TPreferenceKind { Bool, Integer, String, Folder, JPEGWord };

class TPreference {
public:
    using TValue = std::variant<bool, std::int32_t, std::string, TJPEGCompressionWord>;

    // The editor's own preferences start with their Default. A setting
    // shared with the other programs (given without a default) starts with
    // the value the shared package gives it, and the row takes that value as
    // its default when the table is made, before anything changed it.
    static TPreference Bool(const char* Key, bool& Variable, bool Default);
    static TPreference Bool(const char* Key, bool& SharedVariable);
    static TPreference Integer(const char* Key, std::int32_t& Variable, std::int32_t Default, std::int32_t Min,
                               std::int32_t Max);
    static TPreference Integer(const char* Key, std::int32_t& SharedVariable, std::int32_t Min, std::int32_t Max);
    // Starts empty.
    static TPreference String(const char* Key, std::string& Variable);
    // A folder that is the user's pictures folder (else the home folder)
    // until one is stored, not the program's: the file windows start there
    // on the first run. It is put in before the first reading
    // (PutStartFolder).
    static TPreference Folder(const char* Key, std::string& Variable);
    static TPreference JPEGWord(const char* Key, TJPEGCompressionWord& Variable, TJPEGCompressionWord Default);

    const char* Key() const { return key_; }
    TPreferenceKind Kind() const { return kind_; }
    const TValue& Default() const { return default_; }
    bool Shared() const { return shared_; }
    // The range of an integer (both ends allowed).
    std::int32_t Min() const { return min_; }
    std::int32_t Max() const { return max_; }
    bool Holds(const void* Variable) const;

    TValue Value() const;
    // False (and the variable as it was) for a value of another type or
    // outside the range: integers within Min to Max, settings words with a
    // quality of 1 to 100 and a progressive switch of 0 or 1.
    bool SetValue(const TValue& Value) const;
    bool Accepts(const TValue& Value) const;
    // The default into the variable; a folder only by PutStartFolder, and
    // only while it is empty.
    void Reset() const;
    void PutStartFolder() const;

    // Reads the value into the variable. Raises, leaving the variable, when
    // the value is missing, of another type or not accepted; a missing string
    // reads empty, a missing folder leaves the variable.
    void Read(TRegistry& Registry) const;
    // Raises when the value cannot be written.
    void Write(TRegistry& Registry) const;

private:
    using TVariable = std::variant<bool*, std::int32_t*, std::string*, TJPEGCompressionWord*>;
    TPreference(const char* Key, TPreferenceKind Kind, TVariable Variable, TValue Default);

    const char* key_;
    TPreferenceKind kind_;
    TVariable variable_;
    TValue default_;
    std::int32_t min_ = 0;
    std::int32_t max_ = 0;
    bool shared_ = false;
};
