#pragma once
// The commands on the saved game account (game/account_store.hpp).
#include <optional>

#include "base/result.hpp"
#include "game/account_store.hpp"

namespace vm {

// Command get_mc_profile: the saved profile or null; never rejects.
Result<std::optional<MinecraftProfile>> get_mc_profile();

// Command logout_mc_profile: removes the profile file when present.
Status logout_mc_profile();

}  // namespace vm
