#pragma once
#include <type_traits>
#include <utility>

// A call from a lower part of the game to a part above it, which the lower
// part may not name: the part above registers its function when the program
// starts (`Set`), and callers call the hook as they would the function. Until
// something is registered the call does nothing and answers the value a
// default-made result has (null, 0, false).
template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> {
public:
  using Function = R (*)(Args...);

  constexpr Hook() = default;
  constexpr explicit Hook(Function initial) : function_(initial) {}

  void Set(Function function) { function_ = function; }
  Function Get() const { return function_; }

  R operator()(Args... args) const {
    if (function_) return function_(std::forward<Args>(args)...);
    if constexpr (!std::is_void_v<R>) return R{};
  }

private:
  Function function_ = nullptr;
};
