#pragma once
// The bridge's vocabulary: what a call resolves with (a JSON value) or rejects with (a text), the
// callback that delivers it, and the routing of the program's own commands as the shell sees it.
#include <functional>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "shell/core/json_read.hpp"

namespace vm {

using Answer = Result<json::OJson>;
using Responder = std::function<void(Answer)>;

// Runs the program's command `name` with its arguments and answers exactly once (an unknown name
// is rejected). Given to the shell at start-up.
using Dispatch = std::function<void(const std::string& name, json::Json args, Responder respond)>;

// Conversions from a handler's result to the answer.
inline Answer to_answer(const Status& r) {
  if (!r) return fail(r.error());
  return json::OJson(nullptr);
}
template <class T>
Answer to_answer(const Result<std::optional<T>>& r) {
  if (!r) return fail(r.error());
  if (!*r) return json::OJson(nullptr);
  return json::OJson(**r);
}
template <class T>
Answer to_answer(const Result<T>& r) {
  if (!r) return fail(r.error());
  return json::OJson(*r);
}

}  // namespace vm
