import { describe, expect, it } from "vitest";
import { installFakeBridge } from "../test/fakeBridge";
import * as c from "./commands";
import * as p from "./platform";
import { BRIDGE_MISSING_TEXT } from "./bridge";

describe("command wrappers send the command table's names and keys", () => {
  it.each([
    ["detect_minecraft_dir", () => c.detectMinecraftDir(), {}],
    ["install_mod", () => c.installMod("/home/me/a.jar", "a.jar"), { sourcePath: "/home/me/a.jar", modFilename: "a.jar" }],
    ["uninstall_mod", () => c.uninstallMod("a.jar"), { modFilename: "a.jar" }],
    ["toggle_mod", () => c.toggleMod("a.jar"), { modFilename: "a.jar" }],
    ["launch_minecraft", () => c.launchMinecraft(), {}],
    [
      "publish_mod",
      () => c.publishMod({ filePath: "/f.jar", name: "N", description: "D", modType: "jar", author: "A" }),
      { filePath: "/f.jar", name: "N", description: "D", modType: "jar", author: "A" },
    ],
    ["download_marketplace_mod", () => c.downloadMarketplaceMod("m1"), { modId: "m1" }],
    ["search_modrinth", () => c.searchModrinth("sod", "", ""), { query: "sod", gameVersion: null, loader: null }],
    ["search_modrinth", () => c.searchModrinth("sod"), { query: "sod", gameVersion: null, loader: null }],
    ["search_modrinth", () => c.searchModrinth("sod", "1.21.4", "fabric"), { query: "sod", gameVersion: "1.21.4", loader: "fabric" }],
    ["get_modrinth_versions", () => c.getModrinthVersions("P", "1.21.4", "fabric"), { projectId: "P", gameVersion: null, loader: null }],
    ["download_modrinth_mod", () => c.downloadModrinthMod("https://x/y.jar", "y.jar"), { url: "https://x/y.jar", filename: "y.jar" }],
    ["install_perf_mod", () => c.installPerfMod("sodium", "1.21.4"), { slug: "sodium", gameVersion: "1.21.4" }],
    ["dialog.open", () => p.openFileDialog(), { multiple: false, directory: false, filters: [{ name: "JAR", extensions: ["jar"] }] }],
    ["shell.open", () => p.openExternal("https://example.org/"), { path: "https://example.org/" }],
    ["window.start_dragging", () => p.startDraggingWindow(), {}],
  ])("%s", async (cmd, call, args) => {
    const bridge = installFakeBridge({ [cmd]: "answer" });
    await expect(call()).resolves.toBe("answer");
    expect(bridge.calls).toEqual([{ cmd, args }]);
  });

  it("passes the bridge's rejection text through unchanged", async () => {
    installFakeBridge({ toggle_mod: new Error("Invalid mod filename") });
    await expect(c.toggleMod("../x")).rejects.toBe("Invalid mod filename");
  });

  it("rejects when the page runs without the native bridge", async () => {
    await expect(c.listInstalledMods()).rejects.toThrow(BRIDGE_MISSING_TEXT);
  });
});
