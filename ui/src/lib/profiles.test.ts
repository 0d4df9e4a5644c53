import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { builtInProfiles, generateProfileId, loadProfiles, profileDisplayName, type Profile } from "./profiles";
import { useProfiles } from "./useProfiles";

const stored = (): Profile[] => JSON.parse(localStorage.getItem("vm:profiles") ?? "null") as Profile[];
const custom = (id: string, name = id): Profile => ({
  id,
  name,
  description: "",
  modFilenames: [],
  icon: "cube",
  color: "#52525b",
  createdAt: 1,
  lastUsed: 1,
});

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

  it("drops only malformed elements and leaves storage as it was", () => {
    const text = JSON.stringify([custom("profile_1_abcd", "Mine"), { id: "broken", modFilenames: "x.jar" }]);
    localStorage.setItem("vm:profiles", text);
    localStorage.setItem("vm:activeProfileId", "profile_1_abcd");
    const { result } = renderHook(() => useProfiles());
    expect(result.current.profiles).toEqual([custom("profile_1_abcd", "Mine")]);
    expect(result.current.activeProfile?.name).toBe("Mine");
    expect(localStorage.getItem("vm:profiles")).toBe(text);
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

describe("useProfiles", () => {
  it("keeps an unknown stored active id and shows the first profile", () => {
    localStorage.setItem("vm:activeProfileId", "gone");
    const { result } = renderHook(() => useProfiles());
    expect(result.current.activeProfileId).toBe("gone");
    expect(result.current.activeProfile?.id).toBe("default");
  });

  it("defaults the active id to performance", () => {
    localStorage.setItem("vm:activeProfileId", "");
    const { result } = renderHook(() => useProfiles());
    expect(result.current.activeProfileId).toBe("performance");
  });

  it("deleting the active profile activates the first remaining one in stored order", () => {
    localStorage.setItem("vm:profiles", JSON.stringify([custom("a"), custom("b"), custom("c")]));
    localStorage.setItem("vm:activeProfileId", "a");
    const { result } = renderHook(() => useProfiles());
    act(() => result.current.deleteProfile("a"));
    expect(result.current.activeProfileId).toBe("b");
    expect(localStorage.getItem("vm:activeProfileId")).toBe("b");
    expect(stored().map((p) => p.id)).toEqual(["b", "c"]);
  });

  it("deleting the last profile keeps the active id; the next load gives the built-in set", () => {
    localStorage.setItem("vm:profiles", JSON.stringify([custom("a")]));
    localStorage.setItem("vm:activeProfileId", "a");
    const { result } = renderHook(() => useProfiles());
    act(() => result.current.deleteProfile("a"));
    expect(localStorage.getItem("vm:activeProfileId")).toBe("a");
    expect(stored()).toEqual([]);
    expect(loadProfiles().map((p) => p.id)).toEqual(["default", "performance", "pvp"]);
  });

  it("creates and duplicates with generated ids and fresh times", () => {
    const { result } = renderHook(() => useProfiles());
    let id = "";
    act(() => {
      id = result.current.createProfile("Mine", "desc", ["a.jar"], "#112233", "zap");
    });
    expect(id).toMatch(/^profile_\d+_[0-9a-z]{0,4}$/);
    act(() => result.current.duplicateProfile(id, "Mine (Copy)"));
    act(() => result.current.duplicateProfile("nope", "x"));
    const list = stored();
    expect(list.map((p) => p.name)).toEqual(["Default", "Performance", "PvP", "Mine", "Mine (Copy)"]);
    const [orig, copy] = list.slice(3);
    expect(copy.id).not.toBe(orig.id);
    expect(copy).toMatchObject({ description: "desc", modFilenames: ["a.jar"], color: "#112233", icon: "zap" });
    expect(Object.keys(orig)).toEqual(["id", "name", "description", "modFilenames", "icon", "color", "createdAt", "lastUsed"]);
  });

  it("activation stamps storage but keeps the order in memory, and later writes keep the stamp", () => {
    localStorage.setItem("vm:profiles", JSON.stringify([custom("a"), custom("b")]));
    const { result } = renderHook(() => useProfiles());
    act(() => result.current.setActiveProfile("b"));
    expect(localStorage.getItem("vm:activeProfileId")).toBe("b");
    expect(result.current.profiles[1].lastUsed).toBe(1);
    const stamp = stored()[1].lastUsed;
    expect(stamp).toBeGreaterThan(1);
    act(() => result.current.renameProfile("a", "A"));
    expect(stored().map((p) => [p.name, p.lastUsed])).toEqual([["A", 1], ["b", stamp]]);
  });
});
