// The C++20 coroutine library types under their standard names. Older libc++
// (the browser toolchain's) has them only in <experimental/coroutine>, where
// clang 14 also looks for coroutine_traits; they are brought into std there.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
