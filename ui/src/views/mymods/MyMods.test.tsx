import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { pastPressGuard } from "../../test/clicks";
import { deferred, installFakeBridge } from "../../test/fakeBridge";
import type { ModInfo, PresetHealth } from "../../lib/types";
import MyMods from "./MyMods";

const now = Math.floor(Date.now() / 1000);
const mod = (filename: string, size = 2048): ModInfo => ({
  filename,
  size,
  last_modified: now,
  enabled: filename.endsWith(".jar"),
});
const health = (preset_installed: boolean, needs_repair: boolean): PresetHealth => ({
  fabric_api_installed: !needs_repair,
  needs_repair,
  preset_installed,
});

function setup(table: Record<string, unknown>) {
  const bridge = installFakeBridge({ check_preset_health: health(true, false), ...table });
  render(<MyMods />);
  return { bridge, user: userEvent.setup() };
}

describe("My Mods", () => {
  it("lists the mods with name, version, size and state", async () => {
    setup({ list_installed_mods: [mod("fabric-api-0.110.5+1.21.4.jar"), mod("sodium.jar.disabled", 2 * 1_048_576)] });
    const api = await screen.findByRole("article", { name: "fabric api 0.110.5+1.21.4" });
    expect(within(api).getByText("v0.110.5+1.21.4")).toBeTruthy();
    expect(within(api).getByText("2.0 KB")).toBeTruthy();
    expect(within(api).getByText("On")).toBeTruthy();
    const sodium = screen.getByRole("article", { name: "sodium" });
    expect(within(sodium).queryByText(/^v/)).toBeNull();
    expect(within(sodium).getByText("Off")).toBeTruthy();
    expect(screen.getByText("2 installed · 1 active")).toBeTruthy();
  });

  it("shows a failed load in the error box until dismissed", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { user } = setup({ list_installed_mods: new Error("Could not find home directory") });
    expect(await screen.findByText("Failed to load mods: Could not find home directory")).toBeTruthy();
    expect(log).toHaveBeenCalledWith("Load mods error:", "Could not find home directory");
    expect(screen.getByText("No mods installed yet")).toBeTruthy();
    expect(screen.queryByPlaceholderText("Filter mods...")).toBeNull();
    await user.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByText(/Failed to load mods/)).toBeNull();
    log.mockRestore();
  });

  it("reports a failed switch with the file name and reloads after a good one", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { bridge, user } = setup({ list_installed_mods: [mod("iris.jar")], toggle_mod: new Error("No such file or directory (os error 2)") });
    await user.click(await screen.findByRole("button", { name: "Disable iris" }));
    expect(await screen.findByText("Failed to toggle iris.jar: No such file or directory (os error 2)")).toBeTruthy();
    bridge.answer("toggle_mod", "iris.jar.disabled");
    bridge.answer("list_installed_mods", [mod("iris.jar.disabled")]);
    await pastPressGuard();
    await user.click(screen.getByRole("button", { name: "Disable iris" }));
    expect(await screen.findByRole("button", { name: "Enable iris" })).toBeTruthy();
    expect(screen.queryByText(/Failed to toggle/)).toBeNull();
    expect(bridge.callsOf("toggle_mod")).toEqual([{ modFilename: "iris.jar" }, { modFilename: "iris.jar" }]);
    log.mockRestore();
  });

  it("removes a mod and its remembered picture", async () => {
    localStorage.setItem("mod_meta", JSON.stringify({ "iris.jar": { name: "Iris", thumbnailUrl: "https://img/i.png" }, "x.jar": { name: "X", thumbnailUrl: "u" } }));
    const { bridge, user } = setup({ list_installed_mods: [mod("iris.jar")], uninstall_mod: null });
    const card = await screen.findByRole("article", { name: "iris" });
    expect(within(card).getByRole("img", { name: "iris" }).getAttribute("src")).toBe("https://img/i.png");
    bridge.answer("list_installed_mods", []);
    await user.click(within(card).getByRole("button", { name: "Remove iris" }));
    expect(await screen.findByText("No mods installed yet")).toBeTruthy();
    expect(bridge.callsOf("uninstall_mod")).toEqual([{ modFilename: "iris.jar" }]);
    expect(JSON.parse(localStorage.getItem("mod_meta") ?? "")).toEqual({ "x.jar": { name: "X", thumbnailUrl: "u" } });
  });

  it("keeps the focus on a switch used from the keyboard, and moves it on from a removed card", async () => {
    const { bridge, user } = setup({
      list_installed_mods: [mod("a.jar"), mod("b.jar"), mod("c.jar")],
      toggle_mod: "b.jar.disabled",
      uninstall_mod: null,
    });
    const toggle = await screen.findByRole("button", { name: "Disable b" });
    toggle.focus();
    bridge.answer("list_installed_mods", [mod("a.jar"), mod("b.jar.disabled"), mod("c.jar")]);
    await user.keyboard("{Enter}");
    await waitFor(() => expect(document.activeElement?.getAttribute("aria-label")).toBe("Enable b"));

    // Removed from the keyboard: the next card's switch, then the previous one at the end, then the list.
    for (const [name, left, next] of [
      ["b", [mod("a.jar"), mod("c.jar")], "Disable c"],
      ["c", [mod("a.jar")], "Disable a"],
      ["a", [], null],
    ] as const) {
      screen.getByRole("button", { name: `Remove ${name}` }).focus();
      bridge.answer("list_installed_mods", [...left]);
      await user.keyboard("{Enter}");
      await waitFor(() => expect(screen.queryByRole("article", { name })).toBeNull());
      await waitFor(() =>
        expect(document.activeElement).toBe(
          next ? screen.getByRole("button", { name: next }) : screen.getByRole("group", { name: "Installed mods" }),
        ),
      );
    }
  });

  it.each([
    ["/home/me/mods/lithium.jar", "lithium.jar"],
    ["/home/me/odd/", "mod.jar"],
  ])("adds %s as %s", async (path, name) => {
    const { bridge, user } = setup({ list_installed_mods: [], "dialog.open": path, install_mod: null });
    await user.click(await screen.findByRole("button", { name: "Add mod" }));
    await waitFor(() => expect(bridge.callsOf("install_mod")).toEqual([{ sourcePath: path, modFilename: name }]));
    expect(bridge.callsOf("dialog.open")).toEqual([{ multiple: false, directory: false, filters: [{ name: "JAR", extensions: ["jar"] }] }]);
    await waitFor(() => expect(bridge.callsOf("list_installed_mods")).toHaveLength(2));
  });

  it("does nothing when the dialog is cancelled, and reports a failed install", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { bridge, user } = setup({ list_installed_mods: [], "dialog.open": null, install_mod: new Error("Invalid mod filename") });
    await user.click(await screen.findByRole("button", { name: "Add mod" }));
    expect(bridge.callsOf("install_mod")).toEqual([]);
    bridge.answer("dialog.open", "/x/..");
    await pastPressGuard();
    await user.click(screen.getByRole("button", { name: "Add mod" }));
    expect(await screen.findByText("Failed to install mod: Invalid mod filename")).toBeTruthy();
    log.mockRestore();
  });

  it("filters by readable name without trimming", async () => {
    const { user } = setup({ list_installed_mods: [mod("sodium-fabric.jar"), mod("lithium.jar")] });
    const field = await screen.findByPlaceholderText("Filter mods...");
    await user.type(field, "FABRIC");
    expect(screen.queryByRole("article", { name: "lithium" })).toBeNull();
    expect(screen.getByRole("article", { name: "sodium fabric" })).toBeTruthy();
    await user.clear(field);
    await user.type(field, "lithium ");
    expect(screen.getByText('No mods match "lithium "')).toBeTruthy();
  });
});

describe("My Mods preset", () => {
  it("offers the preset until the check says it is installed", async () => {
    const check = deferred<PresetHealth>();
    setup({ list_installed_mods: [], check_preset_health: () => check.promise });
    expect(await screen.findByRole("region", { name: "Velmorinth Engine" })).toBeTruthy();
    check.resolve(health(true, false));
    await waitFor(() => expect(screen.queryByRole("region", { name: "Velmorinth Engine" })).toBeNull());
  });

  it("keeps the card when the check fails and installs from it", async () => {
    const install = deferred<string>();
    const { bridge, user } = setup({
      list_installed_mods: [],
      check_preset_health: new Error("boom"),
      install_preset_mod: () => install.promise,
    });
    const card = await screen.findByRole("region", { name: "Velmorinth Engine" });
    await user.click(within(card).getByRole("button", { name: "Install" }));
    const busy = within(card).getByRole("button", { name: "Installing..." }) as HTMLButtonElement;
    expect(busy.disabled).toBe(true);
    install.resolve("Velmorinth Engine");
    await waitFor(() => expect(screen.queryByRole("region", { name: "Velmorinth Engine" })).toBeNull());
    expect(bridge.callsOf("check_preset_health")).toHaveLength(1);
  });

  it("shows the repair banner and fixes with the preset install", async () => {
    const { bridge, user } = setup({ list_installed_mods: [], check_preset_health: health(true, true), install_preset_mod: new Error("Preset file missing") });
    const banner = await screen.findByText("Fabric API missing");
    expect(screen.queryByRole("region", { name: "Velmorinth Engine" })).toBeNull();
    await user.click(screen.getByRole("button", { name: "Fix now" }));
    expect(await screen.findByText("Failed to install Velmorinth Engine: Preset file missing")).toBeTruthy();
    expect(banner.isConnected).toBe(true);
    bridge.answer("install_preset_mod", "Velmorinth Engine");
    await user.click(screen.getByRole("button", { name: "Fix now" }));
    await waitFor(() => expect(screen.queryByText("Fabric API missing")).toBeNull());
    expect(screen.queryByRole("region", { name: "Velmorinth Engine" })).toBeNull();
  });
});

describe("My Mods: one press, one act", () => {
  const names = () => screen.getAllByRole("article").map((a) => a.getAttribute("aria-label"));
  const three = () => [mod("a.jar"), mod("b.jar"), mod("c.jar")];

  it.each([
    ["a double click", "dblClick"],
    ["a triple click", "tripleClick"],
  ] as const)("%s on Remove or On/Off acts once, on that mod only", async (_, clicks) => {
    const { bridge, user } = setup({ list_installed_mods: three(), uninstall_mod: null, toggle_mod: "b.jar.disabled" });
    await user[clicks](await screen.findByRole("button", { name: "Remove b" }));
    await waitFor(() => expect(bridge.callsOf("list_installed_mods")).toHaveLength(2));
    await pastPressGuard();
    await user[clicks](screen.getByRole("button", { name: "Disable a" }));
    await waitFor(() => expect(bridge.callsOf("list_installed_mods")).toHaveLength(3));
    expect(bridge.callsOf("uninstall_mod")).toEqual([{ modFilename: "b.jar" }]);
    expect(bridge.callsOf("toggle_mod")).toEqual([{ modFilename: "a.jar" }]);
  });

  it("holds back a pointer click on the spot right after the list changed, not one elsewhere nor the keyboard", async () => {
    const { bridge, user } = setup({ list_installed_mods: [mod("a.jar"), mod("b.jar"), mod("c.jar"), mod("d.jar")], uninstall_mod: null });
    const first = await screen.findByRole("button", { name: "Remove a" });
    bridge.answer("list_installed_mods", [mod("b.jar"), mod("c.jar"), mod("d.jar")]);
    await user.click(first);
    await waitFor(() => expect(names()).toEqual(["b", "c", "d"]));
    // The next card slid under the pointer: a click sooner than a double click's span is the same press.
    await user.click(screen.getByRole("button", { name: "Remove b" }));
    expect(bridge.callsOf("uninstall_mod")).toEqual([{ modFilename: "a.jar" }]);
    // A click after the pointer moved away is a press of its own.
    bridge.answer("list_installed_mods", [mod("b.jar"), mod("d.jar")]);
    await user.pointer({ keys: "[MouseLeft]", target: screen.getByRole("button", { name: "Remove c" }), coords: { screenX: 300, screenY: 200 } });
    await waitFor(() => expect(names()).toEqual(["b", "d"]));
    // The keyboard names what it presses.
    screen.getByRole("button", { name: "Remove b" }).focus();
    bridge.answer("list_installed_mods", [mod("d.jar")]);
    await user.keyboard("{Enter}");
    await waitFor(() => expect(names()).toEqual(["d"]));
    bridge.answer("list_installed_mods", []);
    await pastPressGuard();
    await user.click(screen.getByRole("button", { name: "Remove d" }));
    await screen.findByText("No mods installed yet");
    expect(bridge.callsOf("uninstall_mod")).toEqual(["a.jar", "c.jar", "b.jar", "d.jar"].map((modFilename) => ({ modFilename })));
  });

  it("runs one file dialog per press of Add mod, also from the keyboard while one is open", async () => {
    const picked = deferred<string | null>();
    const { bridge, user } = setup({ list_installed_mods: [], "dialog.open": () => picked.promise, install_mod: null });
    const add = await screen.findByRole("button", { name: "Add mod" });
    await user.dblClick(add);
    add.focus();
    await user.keyboard("{Enter}");
    expect(bridge.callsOf("dialog.open")).toHaveLength(1);
    picked.resolve("/home/me/a.jar");
    await waitFor(() => expect(bridge.callsOf("list_installed_mods")).toHaveLength(2));
    expect(bridge.callsOf("install_mod")).toEqual([{ sourcePath: "/home/me/a.jar", modFilename: "a.jar" }]);
  });

  it("keeps every card in its place after a switch and a removal; new files come last", async () => {
    const { bridge, user } = setup({ list_installed_mods: [mod("a.jar"), mod("b.jar"), mod("c.jar"), mod("d.jar")], toggle_mod: "b.jar.disabled", uninstall_mod: null });
    await screen.findByRole("article", { name: "a" });
    // The folder lists a renamed file elsewhere.
    bridge.answer("list_installed_mods", [mod("d.jar"), mod("a.jar"), mod("c.jar"), mod("b.jar.disabled")]);
    await user.click(screen.getByRole("button", { name: "Disable b" }));
    await screen.findByRole("button", { name: "Enable b" });
    expect(names()).toEqual(["a", "b", "c", "d"]);
    bridge.answer("list_installed_mods", [mod("e.jar"), mod("d.jar"), mod("a.jar"), mod("b.jar.disabled")]);
    await pastPressGuard();
    await user.click(screen.getByRole("button", { name: "Remove c" }));
    await waitFor(() => expect(names()).toEqual(["a", "b", "d", "e"]));
  });
});
