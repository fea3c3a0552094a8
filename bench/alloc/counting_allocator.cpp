/*
 * Defines the C allocation functions and operator new and delete itself, so that calls to them
 * throughout the process pass through here, and forwards them to glibc. One flag switches counting
 * on and off, and two atomic totals are shared by all threads. A counted new adds to the first
 * total and then, through malloc, to the second. A tracing budget, set before counting starts,
 * lets the first few news print their stacks.
 */
#include "counting_allocator.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

// glibc's own entry points, which the replacements below forward to.
extern "C" {
// Called directly because calling malloc from the replacement would re-enter it, and looking the
// original up at run time could itself allocate.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {
// Constant-initialised, so a malloc made before any constructor has run already finds valid values
// here.
std::atomic<bool> counting{false};
std::atomic<uint64_t> newCount{0};
std::atomic<uint64_t> mallocCount{0};

inline void countMalloc() {
    if (counting.load(std::memory_order_relaxed)) mallocCount.fetch_add(1, std::memory_order_relaxed);
}

// The first few counted news print their call stacks when tracing is on.
std::atomic<int> tracesLeft{0};
thread_local bool inTrace = false;

// With a budget of 2, fetch_sub returns 2, 1, then 0, so two stacks are printed. inTrace is tested
// first so that a new made while printing neither recurses nor uses up a trace.
void traceNew() {
    if (inTrace || tracesLeft.fetch_sub(1) <= 0) return;
    inTrace = true;
    void* frames[8];
    const int n = backtrace(frames, 8);
    const char header[] = "-- counted operator new:\n";
    (void)!write(2, header, sizeof header - 1);
    backtrace_symbols_fd(frames, n, 2);
    inTrace = false;
}

void* countedNew(size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        newCount.fetch_add(1, std::memory_order_relaxed);
        traceNew();
    }
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
}  // namespace

void traceFirstNews(int count) { tracesLeft = count; }

void startCounting() {
    // Both totals are cleared before the flag goes up, so no allocation of the new run is wiped.
    newCount = 0;
    mallocCount = 0;
    counting = true;
}

AllocationCounts stopCounting() {
    counting = false;
    return AllocationCounts{newCount.load(), mallocCount.load()};
}

extern "C" {
void* malloc(size_t size) {
    countMalloc();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    countMalloc();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    countMalloc();
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
    countMalloc();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    countMalloc();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    countMalloc();
    void* p = __libc_memalign(alignment, size);
    // The error is the return value, and *out keeps its old value on failure.
    if (p == nullptr) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void free(void* p) { __libc_free(p); }
}

void* operator new(size_t size) { return countedNew(size); }
void* operator new[](size_t size) { return countedNew(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return countedNew(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return countedNew(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
