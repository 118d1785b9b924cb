/*
 * Thin wrappers over the standard library for swapping two values and for finding the largest or
 * smallest of two values or of an array. Every array version passes its span through NotEmpty
 * first. NotEmpty throws EListError on an empty span, because std::ranges::max, min and the
 * element searches require at least one element.
 */
#include "widgets/MaxMin.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/Exceptions.h"

namespace MaxMin {

namespace {

template <class T> std::span<const T> NotEmpty(std::span<const T> Values)
{
    if (Values.empty())
        throw EListError("An empty array has no smallest or largest element");
    return Values;
}

} // namespace

void SwapInt(int& A, int& B) { std::swap(A, B); }
void SwapLong(std::int32_t& A, std::int32_t& B) { std::swap(A, B); }
void SwapInt64(std::int64_t& A, std::int64_t& B) { std::swap(A, B); }
int Max(int A, int B) { return std::max(A, B); }
int Min(int A, int B) { return std::min(A, B); }
// Each array version copies out a single chosen element, with ties resolved as the standard
// algorithm resolves them.
int MaxInteger(std::span<const int> Values) { return std::ranges::max(NotEmpty(Values)); }
int MinInteger(std::span<const int> Values) { return std::ranges::min(NotEmpty(Values)); }
std::int64_t MaxInt64(std::span<const std::int64_t> Values) { return std::ranges::max(NotEmpty(Values)); }
std::int64_t MinInt64(std::span<const std::int64_t> Values) { return std::ranges::min(NotEmpty(Values)); }
double MaxFloat(std::span<const double> Values) { return std::ranges::max(NotEmpty(Values)); }
double MinFloat(std::span<const double> Values) { return std::ranges::min(NotEmpty(Values)); }
// Date-times are plain doubles, so these forward to the floating-point versions.
double MaxDateTime(std::span<const double> Values) { return MaxFloat(Values); }
double MinDateTime(std::span<const double> Values) { return MinFloat(Values); }

TVariant MaxOf(std::span<const TVariant> Values)
{
    // Every comparison goes through VarCompare, so anything it throws for values that do not
    // compare leaves this call unchanged.
    return *std::ranges::max_element(NotEmpty(Values),
                                     [](const TVariant& A, const TVariant& B) { return rtl::VarCompare(A, B) < 0; });
}

TVariant MinOf(std::span<const TVariant> Values)
{
    return *std::ranges::min_element(NotEmpty(Values),
                                     [](const TVariant& A, const TVariant& B) { return rtl::VarCompare(A, B) < 0; });
}

} // namespace MaxMin
