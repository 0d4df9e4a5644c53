import { describe, expect, it } from "vitest";
import {
  filterMods,
  formatModAge,
  formatModSize,
  installNameOf,
  parseModVersion,
  prettyModName,
} from "./modDisplay";

describe("prettyModName", () => {
  it.each([
    ["a__b--c.jar.disabled", "a b c"],
    ["sodium-fabric-0.6.0+mc1.21.4.jar", "sodium fabric 0.6.0+mc1.21.4"],
    ["Mod.JAR", "Mod.JAR"],
    ["  spaced _ name .jar", "spaced name"],
    ["fabric-api.jar.jar", "fabric api.jar"],
    ["plain", "plain"],
  ])("%s gives %s", (file, name) => {
    expect(prettyModName(file)).toBe(name);
  });
});

describe("parseModVersion", () => {
  it.each([
    ["fabric-api-0.110.5+1.21.4.jar", "0.110.5+1.21.4"],
    ["sodium-fabric-0.6.0+mc1.21.4.jar", "1.21.4"],
    ["lithium-fabric-mc1.21.4-0.14.3.jar", "0.14.3"],
    ["foo-1.2.3.4.jar", "2.3.4"],
    ["iris-1.8.1+1.21.4-fabric.jar.disabled", "1.8.1"],
    ["mod-1.2-beta.jar", "1.2"],
    ["sodium.jar", null],
    ["ferritecore-7.1.1-fabric.jar", "7.1.1"],
    ["modernfix-fabric-5.20.0+mc1.21.4.jar", "1.21.4"],
    ["entityculling-fabric-1.7.3-mc1.21.4.jar", "1.21.4"],
    ["velmorinth-v1.jar", null],
    ["mod-12.3.jar", "12.3"],
    ["mod-1.2.JAR", "1.2"],
  ])("%s gives %s", (file, version) => {
    expect(parseModVersion(file)).toBe(version);
  });
});

describe("formatModSize", () => {
  it.each([
    [1_048_576, "1.0 MB"],
    [1_048_575, "1024.0 KB"],
    [0, "0.0 KB"],
    [1536, "1.5 KB"],
    [5_505_024, "5.3 MB"],
  ])("%d bytes give %s", (bytes, text) => {
    expect(formatModSize(bytes)).toBe(text);
  });
});

describe("formatModAge", () => {
  const now = Date.UTC(2026, 5, 15, 12, 0, 0);
  const hoursAgo = (h: number) => (now - h * 3_600_000) / 1000;
  it.each([
    ["23 hours ago", hoursAgo(23), "Today"],
    ["25 hours ago", hoursAgo(25), "Yesterday"],
    ["6 days ago", hoursAgo(24 * 6), "6d ago"],
    ["7 days ago", hoursAgo(24 * 7), "1w ago"],
    ["29 days ago", hoursAgo(24 * 29), "4w ago"],
    ["in the future", hoursAgo(-48), "Today"],
  ])("%s", (_what, seconds, text) => {
    expect(formatModAge(seconds, now)).toBe(text);
  });

  it("gives the local date from 30 days on", () => {
    const seconds = hoursAgo(24 * 30);
    expect(formatModAge(seconds, now)).toBe(new Date(seconds * 1000).toLocaleDateString());
  });
});

describe("filterMods", () => {
  const mods = [{ filename: "Sodium-Fabric.jar" }, { filename: "lithium.jar" }, { filename: "iris_shaders.jar.disabled" }];
  it.each([
    ["", ["Sodium-Fabric.jar", "lithium.jar", "iris_shaders.jar.disabled"]],
    ["FABRIC", ["Sodium-Fabric.jar"]],
    ["iris shaders", ["iris_shaders.jar.disabled"]],
    ["lithium ", []],
    ["jar", []],
  ])("filter %j", (filter, names) => {
    expect(filterMods(mods, filter).map((m) => m.filename)).toEqual(names);
  });
});

describe("installNameOf", () => {
  it.each([
    ["/home/me/Downloads/sodium.jar", "sodium.jar"],
    ["C:\\mods\\lithium.jar", "lithium.jar"],
    ["/home/me/weird/", "mod.jar"],
    ["plain.jar", "plain.jar"],
  ])("%s gives %s", (path, name) => {
    expect(installNameOf(path)).toBe(name);
  });
});
