import { describe, expect, it } from "vitest";
import { installFakeBridge } from "../test/fakeBridge";
import { isListed, launchActiveProfile, launchErrorText, planLaunch, profileToggles } from "./launch";
import type { ModInfo } from "./types";

describe("launchErrorText", () => {
  it.each([
    ["Could not find `java` executable. Please install Java.", "Java not found — install Java 17+ first"],
    ["Failed to launch Minecraft: /opt/java/bin: Permission denied", "Java not found — install Java 17+ first"],
    ["No Fabric loader found. Please install Fabric first.", "Fabric not installed — install Fabric loader first"],
    ["No versions directory found. Is Minecraft installed?", "Minecraft not found — is it installed?"],
    ["JAVA missing", "Launch failed: JAVA missing"],
    ["fabric gone", "Launch failed: fabric gone"],
    ["Failed to launch Minecraft: No such file or directory (os error 2)", "Launch failed: Failed to launch Minecraft: No such file or directory (os error 2)"],
  ])("%s", (message, line) => {
    expect(launchErrorText(new Error(message))).toBe(line);
  });

  it("reads a rejection that is not an error by its text form", () => {
    expect(launchErrorText("boom")).toBe("Launch failed: boom");
  });
});

const mod = (filename: string): ModInfo => ({
  filename,
  enabled: filename.endsWith(".jar"),
  size: 1,
  last_modified: 0,
});

describe("profile switching for page profiles", () => {
  it.each([
    ["sodium-fabric-0.6.0.jar", ["sodium.jar"], true],
    ["sodium.jar.disabled", ["sodium.jar"], true],
    ["iris.jar", ["sodium.jar"], false],
    ["lithium.jar", ["lithium.jar.disabled"], true],
    ["lithium.jar.disabled", ["lithium.jar.disabled"], true],
    ["anything.jar", [".jar"], false],
    ["Sodium.jar", ["sodium.jar"], false],
  ])("%s listed by %j: %s", (file, list, listed) => {
    expect(isListed(file, list)).toBe(listed);
  });

  it("switches off unlisted files and on listed ones", () => {
    const mods = ["sodium-fabric-0.6.0.jar", "iris.jar", "fabric-api.jar", "lithium.jar.disabled", "notes.txt", "old.jar.disabled"].map(mod);
    expect(profileToggles(mods, ["sodium.jar", "lithium.jar", "fabric-api.jar"])).toEqual(["iris.jar", "lithium.jar.disabled"]);
  });

  it("does not switch a disabled copy on over an enabled file of the same name", () => {
    expect(profileToggles(["x.jar", "x.jar.disabled"].map(mod), ["x.jar"])).toEqual([]);
  });
});

describe("launchActiveProfile", () => {
  const ok = "Minecraft launched successfully";

  it.each([
    [null, "performance"],
    ["", "performance"],
    ["pvp", "pvp"],
    ["default", "default"],
  ])("sends the built-in id for a stored active id %j", async (stored, sent) => {
    if (stored !== null) localStorage.setItem("vm:activeProfileId", stored);
    const bridge = installFakeBridge({ launch_minecraft: ok });
    await launchActiveProfile();
    expect(bridge.calls).toEqual([{ cmd: "launch_minecraft", args: { profileId: sent } }]);
  });

  it("applies a page profile itself and launches without an id", async () => {
    localStorage.setItem(
      "vm:profiles",
      JSON.stringify([{ id: "profile_1_abcd", name: "Mine", modFilenames: ["sodium.jar", "iris.jar"] }]),
    );
    localStorage.setItem("vm:activeProfileId", "profile_1_abcd");
    const bridge = installFakeBridge({
      list_installed_mods: ["sodium.jar", "lithium.jar", "iris.jar.disabled"].map(mod),
      toggle_mod: "renamed",
      launch_minecraft: ok,
    });
    await launchActiveProfile();
    expect(bridge.calls).toEqual([
      { cmd: "list_installed_mods", args: {} },
      { cmd: "toggle_mod", args: { modFilename: "lithium.jar" } },
      { cmd: "toggle_mod", args: { modFilename: "iris.jar.disabled" } },
      { cmd: "launch_minecraft", args: {} },
    ]);
  });

  it("stops at the first failing step", async () => {
    localStorage.setItem("vm:profiles", JSON.stringify([{ id: "p", name: "P", modFilenames: [] }]));
    localStorage.setItem("vm:activeProfileId", "p");
    const bridge = installFakeBridge({
      list_installed_mods: [mod("a.jar"), mod("b.jar")],
      toggle_mod: new Error("Permission denied (os error 13)"),
    });
    await expect(launchActiveProfile()).rejects.toThrow("Permission denied (os error 13)");
    expect(bridge.calls.map((c) => c.cmd)).toEqual(["list_installed_mods", "toggle_mod"]);
  });

  it("falls back to the first stored profile for an unknown id", () => {
    localStorage.setItem("vm:profiles", JSON.stringify([{ id: "pvp", name: "PvP", modFilenames: [] }]));
    expect(planLaunch("gone")).toEqual({ kind: "builtIn", profileId: "pvp" });
  });
});
