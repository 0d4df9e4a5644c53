// Profiles for the tests of the profile list and its hook.
import type { Profile } from "../lib/profiles";

/** A user-made profile with fixed times and no mods. */
export const customProfile = (id: string, name = id): Profile => ({
  id,
  name,
  description: "",
  modFilenames: [],
  icon: "cube",
  color: "#52525b",
  createdAt: 1,
  lastUsed: 1,
});

/** The profile list as it is in web storage. */
export const storedProfiles = (): Profile[] =>
  JSON.parse(localStorage.getItem("vm:profiles") ?? "null") as Profile[];
