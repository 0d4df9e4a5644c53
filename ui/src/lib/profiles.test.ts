import { describe, expect, it } from "vitest";
import { builtInProfiles, generateProfileId, loadProfiles, profileDisplayName } from "./profiles";
import { customProfile as custom } from "../test/profiles";

describe("loadProfiles", () => {
  it.each([
    ["absent", null],
    ["empty text", ""],
    ["empty list", "[]"],
    ["not a list", '{"id":"x"}'],
    ["not JSON", "[{"],
    ["a list of junk", "[1,2]"],
  ])("%s gives the built-in profiles of this run", (_what, text) => {
    if (text !== null) localStorage.setItem("vm:profiles", text);
    const profiles = loadProfiles();
    expect(profiles.map((p) => p.id)).toEqual(["default", "performance", "pvp"]);
    expect(profiles).toEqual(builtInProfiles());
  });

  it("keeps a stored list as it is", () => {
    localStorage.setItem("vm:profiles", JSON.stringify([custom("a"), custom("b")]));
    expect(loadProfiles()).toEqual([custom("a"), custom("b")]);
  });

  it("dates the built-in profiles once per run", () => {
    const [d, p, v] = builtInProfiles();
    expect([p.createdAt, v.createdAt]).toEqual([d.createdAt - 1000, d.createdAt - 4000]);
    expect(p.modFilenames).toEqual(["sodium.jar", "lithium.jar", "ferritecore.jar", "modernfix.jar", "starlight.jar"]);
    expect(v.modFilenames).toEqual(["sodium.jar", "tessalin-hud.jar", "lithium.jar"]);
  });
});

describe("generateProfileId", () => {
  it.each([
    [0.123456789, "profile_1700_4fzz"],
    [0.5, "profile_1700_i"],
    [0, "profile_1700_"],
  ])("random %d", (random, id) => {
    expect(generateProfileId(1700, random)).toBe(id);
  });

  it("matches the id form", () => {
    expect(generateProfileId()).toMatch(/^profile_\d+_[0-9a-z]{0,4}$/);
  });
});

describe("profileDisplayName", () => {
  it.each([
    ["performance", "Performance"],
    ["pvp", "PvP"],
    ["default", "Default"],
    ["profile_1_abcd", "Default"],
  ])("%s gives %s", (id, name) => {
    expect(profileDisplayName(id)).toBe(name);
  });
});
