#pragma once

// SCOOTER_ASAN is 1 in a build under AddressSanitizer, whichever compiler made it (GCC and clang tell it
// differently).
#if defined(__SANITIZE_ADDRESS__)
#define SCOOTER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCOOTER_ASAN 1
#endif
#endif
#ifndef SCOOTER_ASAN
#define SCOOTER_ASAN 0
#endif

#if SCOOTER_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

/// While one lives, leak checking skips new allocations. For the GL driver's set-up (a context being made,
/// the first frame's threads and caches): the driver keeps those until the process ends, after it has been
/// unloaded, so they would read as leaks. Scope it to the driver's calls and nothing else.
struct DriverAllocations {
#if SCOOTER_ASAN
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
#endif
};

}  // namespace engine
