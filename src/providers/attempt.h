#pragma once

#include "services/error_text.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorvane {

// The value of a call that answers nothing but "accepted".
struct Accepted
{
    friend bool operator==(const Accepted &, const Accepted &) = default;
};

// What one call answered: its value, or the failure's text form.
template <typename T>
struct Attempted
{
    std::optional<T> value;
    QString failure;
    // What the call raised, for a caller whose message depends on its kind.
    std::exception_ptr raised;

    bool succeeded() const { return value.has_value(); }
    explicit operator bool() const { return succeeded(); }
    // The failure, or nothing when the call succeeded.
    std::optional<QString> failed() const { return succeeded() ? std::nullopt : std::optional<QString>(failure); }
};

namespace detail {

template <typename T>
struct AttemptValue
{
    using type = T;
};
template <>
struct AttemptValue<void>
{
    using type = Accepted;
};

} // namespace detail

// What `attemptCall(service, send)` hands back a value of: the call's value,
// `Accepted` for a call that returns nothing.
template <typename Service, typename Send>
using AttemptValueOf =
    typename detail::AttemptValue<typename std::invoke_result_t<Send &, const Service &>::value_type>::type;

// Runs one call and hands back its value or the failure's text; never raises.
//
// `send` starts the call on the service it is given: a plain function, or a
// lambda that captures values only (never a coroutine lambda: its captures
// would die at the first suspension). The service is copied into this frame
// first, so the call depends neither on its caller nor on the holder that
// asked outliving it; the caller re-checks its own QPointer afterwards.
//
// Name the task before awaiting it (`auto sent = attemptCall(...);
// co_await std::move(sent)`): g++ 12 mishandles non-trivial temporaries
// inside a co_await expression.
template <typename Service, typename Send>
QCoro::Task<Attempted<AttemptValueOf<Service, Send>>> attemptCall(Service service, Send send)
{
    using Call = std::invoke_result_t<Send &, const Service &>;
    Attempted<AttemptValueOf<Service, Send>> outcome;
    try {
        Call call = send(std::as_const(service));
        if constexpr (std::is_void_v<typename Call::value_type>) {
            co_await std::move(call);
            outcome.value.emplace();
        } else {
            outcome.value.emplace(co_await std::move(call));
        }
    } catch (...) {
        outcome.raised = std::current_exception();
        outcome.failure = errorText(outcome.raised);
    }
    co_return outcome;
}

} // namespace quorvane
