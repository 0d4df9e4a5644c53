import { describe, expect, it } from "vitest";
import { marketplaceMetaKey, modThumbnail, readModMeta, removeModMetaEntry, setModMetaEntry } from "./modMeta";

const entry = { name: "Sodium", thumbnailUrl: "https://img/s.png" };

describe("mod_meta", () => {
  it("starts from an empty map, replaces entries and removes them", () => {
    expect(readModMeta()).toEqual({});
    setModMetaEntry("sodium.jar", entry);
    setModMetaEntry("sodium.jar", { ...entry, name: "Sodium 2" });
    setModMetaEntry("iris.jar", entry);
    expect(readModMeta()).toEqual({ "sodium.jar": { ...entry, name: "Sodium 2" }, "iris.jar": entry });
    expect(removeModMetaEntry("sodium.jar")).toEqual({ "iris.jar": entry });
    expect(JSON.parse(localStorage.getItem("mod_meta") ?? "")).toEqual({ "iris.jar": entry });
  });

  it.each([["not json {"], ["[1,2]"], ['"text"'], ["null"]])("drops changes to an unreadable map %s", (text) => {
    localStorage.setItem("mod_meta", text);
    expect(readModMeta()).toBeNull();
    expect(setModMetaEntry("a.jar", entry)).toBeNull();
    expect(removeModMetaEntry("a.jar")).toBeNull();
    expect(localStorage.getItem("mod_meta")).toBe(text);
  });

  it("a malformed entry costs only itself: changes keep every other entry", () => {
    localStorage.setItem("mod_meta", JSON.stringify({ "iris.jar": entry, "bad.jar": 5 }));
    expect(setModMetaEntry("sodium.jar", entry)).toEqual({ "iris.jar": entry, "bad.jar": 5, "sodium.jar": entry });
    expect(modThumbnail(readModMeta() ?? {}, "iris.jar")).toBe(entry.thumbnailUrl);
  });

  it("finds pictures only under the exact file name", () => {
    const meta = { "iris.jar": entry, "bad.jar": { name: "x" } } as unknown as Parameters<typeof modThumbnail>[0];
    expect(modThumbnail(meta, "iris.jar")).toBe(entry.thumbnailUrl);
    expect(modThumbnail(meta, "iris.jar.disabled")).toBeUndefined();
    expect(modThumbnail(meta, "bad.jar")).toBeUndefined();
    expect(modThumbnail(meta, "constructor")).toBeUndefined();
  });

  it("keeps a file named __proto__ as an ordinary key", () => {
    const next = setModMetaEntry("__proto__", entry);
    expect(Object.getPrototypeOf(next)).toBe(Object.prototype);
    expect(readModMeta()).toEqual(JSON.parse('{"__proto__":{"name":"Sodium","thumbnailUrl":"https://img/s.png"}}'));
  });

  it.each([
    ["/data/Velmorinth/mods/cool.jar", "Cool", "cool.jar"],
    ["C:\\store\\cool.jar", "Cool", "cool.jar"],
    ["/data/mods/", "Cool", "Cool"],
  ])("marketplace key of %s", (path, name, key) => {
    expect(marketplaceMetaKey(path, name)).toBe(key);
  });
});
