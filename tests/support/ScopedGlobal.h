#pragma once

// A global (or any object that outlives the scope) set to a value for the
// scope of the object and put back as it was afterwards, also when a failed
// ASSERT leaves the test early.

#include <utility>

namespace testenv {

template <typename T> class TScopedGlobal {
public:
    TScopedGlobal(T& global, T value) : global_(global), saved_(std::exchange(global, std::move(value))) { }
    ~TScopedGlobal() { global_ = std::move(saved_); }
    TScopedGlobal(const TScopedGlobal&) = delete;
    TScopedGlobal& operator=(const TScopedGlobal&) = delete;

private:
    T& global_;
    T saved_;
};

// Deduces T from the global, so that a lambda may stand for a function slot.
template <typename T, typename V> TScopedGlobal(T&, V) -> TScopedGlobal<T>;

} // namespace testenv
