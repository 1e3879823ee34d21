#pragma once
// Whether the test program runs under AddressSanitizer, asked of the running program: the sanitizer's
// runtime defines the interface function below, and without it the weak reference stays null. A case
// that cannot run under the sanitizer skips at run time with its reason, so that every build compiles
// every case.
extern "C" int __asan_address_is_poisoned(void const volatile* address) __attribute__((weak));

inline bool UnderAddressSanitizer() {
    return __asan_address_is_poisoned != nullptr;
}
