#pragma once
// Every handler of the desktop program runs through Guarded, so that no exception crosses Qt's
// event delivery: an error thrown inside a handler is shown to the user with its text, the
// handler ends there, and the program goes on.
//
// Example:
//   connect(ComputeBtn, &QPushButton::clicked, this, ui::Guarded([this] { ComputeBtnClick(); }));
//   // a std::bad_alloc thrown while computing shows "std::bad_alloc" in a message box; the next
//   // click computes again.

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace ui {

// Shows the text of an exception caught at a handler's boundary (through the platform seam, as
// every message of the program).
void ShowHandlerError(const std::exception& error);
// The same for an exception that is no std::exception: "Unknown error".
void ShowUnknownHandlerError();

// Runs `handler`; an exception it throws is shown and goes no further.
void RunGuarded(const std::function<void()>& handler);

// The handler wrapped for a connection or a callback: it takes the arguments the handler takes
// and answers what it answers; after an exception it answers a value-initialised result (for a
// void handler, nothing).
template <typename Handler>
auto Guarded(Handler handler) {
    return [handler = std::move(handler)](
               auto&&... args) -> std::invoke_result_t<const Handler&, decltype(args)...> {
        using Result = std::invoke_result_t<const Handler&, decltype(args)...>;
        try {
            return handler(std::forward<decltype(args)>(args)...);
        } catch (const std::exception& error) {
            ShowHandlerError(error);
        } catch (...) {
            ShowUnknownHandlerError();
        }
        if constexpr (!std::is_void_v<Result>) return Result{};
    };
}

}  // namespace ui
