import { describe, expect, it } from "vitest";
import { installFakeBridge } from "../test/fakeBridge";
import type { BridgeArgs } from "./bridge";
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

describe("profile matching", () => {
  it.each([
    // Page profiles: exact switched-on names.
    ["iris.jar", ["iris.jar", "a.jar"], "exact", true],
    ["iris-addon.jar", ["iris.jar", "a.jar"], "exact", false],
    ["ae2.jar.disabled", ["iris.jar", "a.jar"], "exact", false],
    ["appleskin.jar", ["iris.jar", "a.jar"], "exact", false],
    ["lithium.jar.disabled", ["lithium.jar"], "exact", true],
    ["lithium.jar", ["lithium.jar.disabled"], "exact", true],
    ["Iris.jar", ["iris.jar"], "exact", false],
    // Built-in lists: the name less ".jar" as a prefix.
    ["sodium-fabric-0.6.0.jar", ["sodium.jar"], "prefix", true],
    ["sodium.jar.disabled", ["sodium.jar"], "prefix", true],
    ["iris.jar", ["sodium.jar"], "prefix", false],
    ["Sodium.jar", ["sodium.jar"], "prefix", false],
    ["anything.jar", [".jar"], "prefix", false],
  ] as const)("%s in %j (%s): %s", (file, list, match, listed) => {
    expect(isListed(file, list, match)).toBe(listed);
  });

  it.each([
    [
      "a page profile switches off what was not ticked and leaves other switched-off files alone",
      ["iris.jar", "a.jar", "ae2.jar.disabled", "iris-addon.jar", "appleskin.jar", "fabric-api-0.110.5.jar", "velmorinth-v1.jar", "notes.txt"],
      ["iris.jar", "a.jar"],
      "exact",
      ["iris-addon.jar", "appleskin.jar"],
    ],
    [
      "a built-in list matches by prefix and never switches off the Fabric API or the preset",
      ["sodium-fabric-0.6.0.jar", "iris.jar", "fabric-api.jar", "modmenu.jar", "lithium.jar.disabled", "velmorinth-v1.jar"],
      ["sodium.jar", "lithium.jar"],
      "prefix",
      ["iris.jar", "modmenu.jar", "lithium.jar.disabled"],
    ],
    ["a disabled copy is not switched on over an enabled file of the same name", ["x.jar", "x.jar.disabled"], ["x.jar"], "exact", []],
    [
      "an enabled file is not switched off over a disabled copy of the same name",
      ["journeymap.jar", "journeymap.jar.disabled", "iris.jar"],
      ["sodium.jar"],
      "prefix",
      ["iris.jar"],
    ],
    ["the switched name is the one the native side gives", ["a.jar.jar", "a.jar.disabled"], [], "exact", []],
    ["of two files that switch to the same name only the first is switched", ["a.jar", "a.jar.jar"], [], "exact", ["a.jar"]],
    ["an empty list leaves only the always-on mods", ["a.jar", "fabric-api-x.jar", "velmorinth-v1.jar.disabled"], [], "prefix", ["a.jar"]],
    [
      "a name that is not UTF-8 (shown with U+FFFD) names no file and is left alone",
      ["caf\uFFFD.jar", "sodium\uFFFD.jar.disabled", "iris.jar", "lithium.jar.disabled"],
      ["sodium.jar", "lithium.jar"],
      "prefix",
      ["iris.jar", "lithium.jar.disabled"],
    ],
  ] as const)("%s", (_what, files, list, match, toggles) => {
    expect(profileToggles(files.map(mod), list, match)).toEqual(toggles);
  });
});

describe("launchActiveProfile", () => {
  const ok = "Minecraft launched successfully";
  const page = (id: string, modFilenames: string[]) => ({ id, name: id, modFilenames });

  it.each([null, ""])("with no activated profile (%j) renames nothing and sends no id", async (stored) => {
    if (stored !== null) localStorage.setItem("vm:activeProfileId", stored);
    const bridge = installFakeBridge({ launch_minecraft: ok });
    await launchActiveProfile();
    expect(bridge.calls).toEqual([{ cmd: "launch_minecraft", args: {} }]);
  });

  it.each([
    ["a built-in id, by the page's list", "pvp", ["sodium-0.6.jar", "tessalin-hud.jar.disabled", "iris.jar"], ["tessalin-hud.jar.disabled", "iris.jar"]],
    ["a page profile, by its exact names", "profile_1_abcd", ["sodium.jar", "sodium-extra.jar", "iris.jar.disabled", "fabric-api.jar"], ["sodium-extra.jar", "iris.jar.disabled"]],
  ])("applies %s, then launches without an id", async (_what, id, files, toggled) => {
    localStorage.setItem("vm:profiles", JSON.stringify([page("profile_1_abcd", ["sodium.jar", "iris.jar"]), { id: "broken" }]));
    localStorage.setItem("vm:activeProfileId", id);
    const bridge = installFakeBridge({ list_installed_mods: files.map(mod), toggle_mod: "renamed", launch_minecraft: ok });
    await launchActiveProfile();
    expect(bridge.calls).toEqual([
      { cmd: "list_installed_mods", args: {} },
      ...toggled.map((modFilename) => ({ cmd: "toggle_mod", args: { modFilename } })),
      { cmd: "launch_minecraft", args: {} },
    ]);
  });

  it("stops at the first failing switch, keeping the ones made, and names the file", async () => {
    localStorage.setItem("vm:profiles", JSON.stringify([page("p", [])]));
    localStorage.setItem("vm:activeProfileId", "p");
    let n = 0;
    const bridge = installFakeBridge({
      list_installed_mods: ["a.jar", "b.jar", "c.jar"].map(mod),
      toggle_mod: () => (++n === 2 ? new Error("Permission denied (os error 13)") : "a.jar.disabled"),
    });
    const failure = await launchActiveProfile().catch((e: unknown) => e);
    expect(launchErrorText(failure)).toBe("Launch failed: could not switch b.jar: Permission denied (os error 13)");
    expect(bridge.callsOf("toggle_mod")).toEqual([{ modFilename: "a.jar" }, { modFilename: "b.jar" }]);
    expect(bridge.callsOf("launch_minecraft")).toEqual([]);
  });

  it("a file whose name is not UTF-8 stays as it is and the game starts", async () => {
    localStorage.setItem("vm:activeProfileId", "performance");
    const files = ["caf\uFFFD.jar", "iris.jar", "sodium-fabric-0.6.0.jar.disabled"];
    const bridge = installFakeBridge({
      list_installed_mods: files.map(mod),
      toggle_mod: ({ modFilename }: BridgeArgs) => (String(modFilename).includes("\uFFFD") ? new Error("No such file or directory (os error 2)") : "renamed"),
      launch_minecraft: ok,
    });
    await launchActiveProfile();
    expect(bridge.callsOf("toggle_mod")).toEqual([{ modFilename: "iris.jar" }, { modFilename: "sodium-fabric-0.6.0.jar.disabled" }]);
    expect(bridge.callsOf("launch_minecraft")).toEqual([{}]);
  });

  it("starts the game untouched for a stored id that names no profile", () => {
    localStorage.setItem("vm:profiles", JSON.stringify([page("p", [])]));
    expect(planLaunch("gone")).toEqual({ kind: "none" });
  });
});

describe("planLaunch for a copy of a built-in profile", () => {
  const PERFORMANCE = ["sodium.jar", "lithium.jar", "ferritecore.jar", "modernfix.jar", "starlight.jar"];
  const stored = (fields: Record<string, unknown>) => ({
    id: "profile_2_copy",
    name: "Performance (Copy)",
    description: "Maximum FPS with optimization mods",
    modFilenames: PERFORMANCE,
    icon: "zap",
    color: "#a3e635",
    createdAt: 2,
    lastUsed: 2,
    ...fields,
  });

  it.each([
    ["a copy stored with its matching", { listMatch: "prefix" }, "prefix"],
    ["a copy stored before copies kept their matching", {}, "prefix"],
    ["an old copy of PvP", { modFilenames: ["sodium.jar", "tessalin-hud.jar", "lithium.jar"], description: "Competitive PvP modpack" }, "prefix"],
    ["a profile made with the same names but its own description", { description: "mine" }, "exact"],
    ["the same names in another order", { modFilenames: [...PERFORMANCE].reverse() }, "exact"],
    ["a copy of a page profile that says it matches exactly", { listMatch: "exact" }, "exact"],
    ["an unknown matching word", { listMatch: "fuzzy", description: "mine" }, "exact"],
  ])("%s matches %s", (_what, fields, match) => {
    localStorage.setItem("vm:profiles", JSON.stringify([stored(fields)]));
    const plan = planLaunch("profile_2_copy");
    expect(plan).toEqual({ kind: "profile", modFilenames: stored(fields).modFilenames, match });
  });

  it("a copy of Performance switches the files Performance switches", () => {
    const files = ["sodium-fabric-0.6.0.jar", "lithium-fabric-0.14.3.jar", "ferritecore-7.0.jar", "iris.jar", "modernfix.jar.disabled"].map(mod);
    localStorage.setItem("vm:profiles", JSON.stringify([stored({})]));
    const toggles = (id: string) => {
      const plan = planLaunch(id);
      return plan.kind === "profile" ? profileToggles(files, plan.modFilenames, plan.match) : null;
    };
    expect(toggles("profile_2_copy")).toEqual(["iris.jar", "modernfix.jar.disabled"]);
    expect(toggles("profile_2_copy")).toEqual(toggles("performance"));
  });
});
