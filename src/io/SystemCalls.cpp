#include "io/SystemCalls.h"

#include <unistd.h>

#include <cstdio>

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
    const TSystemCalls previous = Table();
    Table() = calls;
    return previous;
}

TSystemCalls TSystemCalls::System() {
    return TSystemCalls{&::write, &::fsync, &::close, &std::rename};
}
