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
