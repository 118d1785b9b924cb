#pragma once

// A value whose kind is known only when the program runs: nothing (Null), a
// whole number, a floating-point number, a text, or an array of such values;
// and how two of them compare.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/rtl/Exceptions.h"

// A variant that cannot take part in what was asked of it.
class EVariantError : public Exception {
public:
    using Exception::Exception;
};

enum TVariantKind : std::uint8_t { vkNull, vkInteger, vkFloat, vkString, vkArray };

class TVariant {
public:
    TVariant() = default; // Null
    TVariant(int Value) : value_(std::int64_t{Value}) { }
    TVariant(std::int64_t Value) : value_(Value) { }
    TVariant(double Value) : value_(Value) { }
    TVariant(std::string Value) : value_(std::move(Value)) { }
    TVariant(const char* Value) : value_(std::string(Value)) { }
    TVariant(std::vector<TVariant> Elements) : value_(std::move(Elements)) { }

    TVariantKind Kind() const { return static_cast<TVariantKind>(value_.index()); }
    bool IsNull() const { return Kind() == vkNull; }
    // The value of that kind; EVariantError for a variant of another kind.
    std::int64_t AsInteger() const;
    double AsFloat() const;
    const std::string& AsString() const;
    const std::vector<TVariant>& Elements() const;

    // Of the same kind and value (not the comparison below: 2 and 2.0 differ here).
    friend bool operator==(const TVariant&, const TVariant&) = default;

private:
    std::variant<std::monostate, std::int64_t, double, std::string, std::vector<TVariant>> value_;
};

namespace rtl {

// Three-way comparison (<0, 0, >0) of two variants: numbers by value; texts
// in German dictionary order (AnsiCompareStr); a text and a number as
// numbers, the text read as one (EVariantError when it is none); Null equals
// Null and lies below every other value. Arrays compare with nothing
// (EVariantError).
int VarCompare(const TVariant& A, const TVariant& B);

} // namespace rtl
