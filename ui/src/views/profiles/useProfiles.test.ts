import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { planLaunch } from "../../lib/launch";
import { loadProfiles } from "../../lib/profiles";
import { customProfile as custom, storedProfiles as stored } from "../../test/profiles";
import { useProfiles } from "./useProfiles";

describe("useProfiles", () => {
  it("drops only malformed elements and leaves storage as it was", () => {
    const text = JSON.stringify([custom("profile_1_abcd", "Mine"), { id: "broken", modFilenames: "x.jar" }]);
    localStorage.setItem("vm:profiles", text);
    localStorage.setItem("vm:activeProfileId", "profile_1_abcd");
    const { result } = renderHook(() => useProfiles());
    expect(result.current.profiles).toEqual([custom("profile_1_abcd", "Mine")]);
    expect(result.current.activeProfile?.name).toBe("Mine");
    expect(localStorage.getItem("vm:profiles")).toBe(text);
  });

  it("renaming writes an element it cannot read back in its place", () => {
    localStorage.setItem("vm:profiles", JSON.stringify([{ id: "p9" }, custom("a")]));
    const { result } = renderHook(() => useProfiles());
    act(() => result.current.renameProfile("a", "Renamed"));
    expect(JSON.parse(localStorage.getItem("vm:profiles") ?? "null")).toMatchObject([{ id: "p9" }, { id: "a", name: "Renamed" }]);
    expect(result.current.profiles.map((p) => p.name)).toEqual(["Renamed"]);
  });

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
      id = result.current.createProfile("Mine", "desc", ["a.jar"], "#112233", "zap") ?? "";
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

  it.each(["performance", "pvp"])("a copy of %s, and a copy of that copy, pick files as the original does", (id) => {
    const { result } = renderHook(() => useProfiles());
    act(() => result.current.duplicateProfile(id, "Copy"));
    const copy = stored()[3];
    act(() => result.current.duplicateProfile(copy.id, "Copy (Copy)"));
    const copyOfCopy = stored()[4];
    for (const p of [copy, copyOfCopy]) expect(planLaunch(p.id)).toEqual(planLaunch(id));
    // Readable by an older page: the keys it knows keep their types; it ignores the new one.
    expect(Object.keys(copy)).toEqual(["id", "name", "description", "modFilenames", "icon", "color", "createdAt", "lastUsed", "listMatch"]);
    expect(copy.listMatch).toBe("prefix");
  });

  it("a copy of a copy stored before copies kept their matching still picks by prefix", () => {
    const old = { ...loadProfiles()[1], id: "profile_1_old", name: "Performance (Copy)" };
    localStorage.setItem("vm:profiles", JSON.stringify([old, custom("profile_2_mine")]));
    const { result } = renderHook(() => useProfiles());
    act(() => result.current.duplicateProfile("profile_1_old", "Performance (Copy) (Copy)"));
    act(() => result.current.duplicateProfile("profile_2_mine", "mine (Copy)"));
    const [, , copyOfOld, copyOfMine] = stored();
    expect([copyOfOld.listMatch, copyOfMine.listMatch]).toEqual(["prefix", "exact"]);
    expect(planLaunch(copyOfOld.id)).toMatchObject({ kind: "profile", match: "prefix" });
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
