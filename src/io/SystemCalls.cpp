/*
 * Holds one process-wide table of system calls, filled from the platform functions on first use;
 * Current reads it and Replace swaps it.
 */
#include "io/SystemCalls.h"

#include "platform/OperatingSystem.h"

namespace {

TSystemCalls& Table() {
    static TSystemCalls table = TSystemCalls::System();
    return table;
}

}  // namespace

const TSystemCalls& TSystemCalls::Current() {
    return Table();
}

TSystemCalls TSystemCalls::Replace(const TSystemCalls& calls) {
    // Copied before overwriting, so the caller gets the old table back to restore.
    const TSystemCalls previous = Table();
    Table() = calls;
    return previous;
}

TSystemCalls TSystemCalls::System() {
    return TSystemCalls{&os::Write, &os::Sync, &os::Close, &os::ReplaceName};
}
