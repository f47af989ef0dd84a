#pragma once
// The outcome of a session operation that is not about a file: a fixed text the window shows
// as it always did, and a detail line that may follow it.

#include <cstdint>
#include <string>
#include <utility>

// Example: a grid whose number 13 stands in two cells gives
//   {ok false, message "Node < 13 > already defined !!!", detail "", number 13}.
struct TSessionStatus {
    bool ok = true;
    std::string message;  // the fixed text; empty on success
    std::string detail;   // more about it, for a line of its own; may be empty
    int32_t number = 0;   // the electrode number concerned, 0 when none

    static TSessionStatus Success() { return {}; }
    static TSessionStatus Failure(std::string message, std::string detail = {},
                                  int32_t number = 0) {
        return {false, std::move(message), std::move(detail), number};
    }
    // The message, then the detail on a line of its own when there is one.
    std::string Text() const { return detail.empty() ? message : message + "\n" + detail; }
};
