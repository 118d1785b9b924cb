/*
 * Implements the TVariant accessors and VarCompare. Each accessor returns the alternative it names
 * or throws EVariantError naming both kinds. VarCompare checks its cases in a fixed order: arrays
 * refused, then Null, then two texts, then two integers, and otherwise both sides as doubles
 * through NumberOf.
 */
#include "platform/rtl/Variants.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"

namespace {

// The names follow the order of the variant's alternatives; "Unknown" covers a value outside the
// enum.
const char* KindName(TVariantKind Kind)
{
    switch (Kind) {
    case vkNull: return "Null";
    case vkInteger: return "Int64";
    case vkFloat: return "Double";
    case vkString: return "String";
    case vkArray: return "Array";
    }
    return "Unknown";
}

[[noreturn]] void CannotConvert(TVariantKind From, TVariantKind To)
{
    throw EVariantError(std::string("Could not convert variant of type (") + KindName(From) + ") into type (" +
                        KindName(To) + ")");
}

// The number a variant stands for in a comparison with a number.
double NumberOf(const TVariant& Value)
{
    switch (Value.Kind()) {
    case vkInteger: return static_cast<double>(Value.AsInteger());
    case vkFloat: return Value.AsFloat();
    case vkString: {
        double number = 0;
        if (!rtl::TryStrToFloat(Value.AsString(), number))
            CannotConvert(vkString, vkFloat);
        return number;
    }
    // Null and arrays land here; CannotConvert never returns, so no value is needed after it.
    default: CannotConvert(Value.Kind(), vkFloat);
    }
}

// Only < is used, so any ordered type works; Order(3, 5) is -1, Order(5, 5) is 0.
template <class T> int Order(const T& A, const T& B) { return A < B ? -1 : B < A ? 1 : 0; }

} // namespace

std::int64_t TVariant::AsInteger() const
{
    if (const auto* value = std::get_if<std::int64_t>(&value_))
        return *value;
    CannotConvert(Kind(), vkInteger);
}

double TVariant::AsFloat() const
{
    if (const auto* value = std::get_if<double>(&value_))
        return *value;
    CannotConvert(Kind(), vkFloat);
}

const std::string& TVariant::AsString() const
{
    if (const auto* value = std::get_if<std::string>(&value_))
        return *value;
    CannotConvert(Kind(), vkString);
}

const std::vector<TVariant>& TVariant::Elements() const
{
    if (const auto* value = std::get_if<std::vector<TVariant>>(&value_))
        return *value;
    CannotConvert(Kind(), vkArray);
}

namespace rtl {

int VarCompare(const TVariant& A, const TVariant& B)
{
    if (A.Kind() == vkArray || B.Kind() == vkArray)
        throw EVariantError("Invalid variant operation");
    if (A.IsNull() || B.IsNull())
        return Order(!A.IsNull(), !B.IsNull());
    if (A.Kind() == vkString && B.Kind() == vkString) {
        const int order = AnsiCompareStr(A.AsString(), B.AsString());
        // AnsiCompareStr may give any negative or positive number; this reduces it to -1, 0 or 1.
        return Order(order, 0);
    }
    if (A.Kind() == vkInteger && B.Kind() == vkInteger)
        return Order(A.AsInteger(), B.AsInteger());
    // Mixed kinds arrive here: "2.5" against 3 compares 2.5 with 3.0 and gives -1; a text that is
    // no number throws.
    return Order(NumberOf(A), NumberOf(B));
}

} // namespace rtl
