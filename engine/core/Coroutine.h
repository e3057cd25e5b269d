#pragma once

// The browser build's standard library (libc++ 14) has coroutines only in its experimental header, under
// std::experimental; the names the engine uses are brought into std there so one spelling serves both builds.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#else
#include <coroutine>
#endif
