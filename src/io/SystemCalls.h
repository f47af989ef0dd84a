#pragma once
// The system calls the file writer makes, reached through one table of function pointers so
// that tests can make them fail (a full disk, a write that returns 0, a rename refused) without
// wrapping the C library. The shipped program never changes the table.
//
// Example (a test that makes every write return 0):
//   TSystemCalls calls = TSystemCalls::Current();
//   calls.write = [](int, const void*, size_t) -> ssize_t { return 0; };
//   const TSystemCalls previous = TSystemCalls::Replace(calls);
//   ... save, expect a failure ...
//   TSystemCalls::Replace(previous);

#include <sys/types.h>

#include <cstddef>

struct TSystemCalls {
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);

    // The table in force; starts with the C library's functions.
    static const TSystemCalls& Current();
    // Puts `calls` in force and returns the table that was.
    static TSystemCalls Replace(const TSystemCalls& calls);
    // The C library's functions.
    static TSystemCalls System();
};
