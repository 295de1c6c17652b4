// Whether the tests and the program they run are built with AddressSanitizer,
// whose allocator lays memory out otherwise and keeps what is freed.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QORV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QORV_ADDRESS_SANITIZER 1
#endif
#endif
