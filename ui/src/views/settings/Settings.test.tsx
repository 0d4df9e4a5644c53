import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import Settings from "./Settings";
import { deferred, installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { jvmPresets } from "./settings";
import type { PerfModStatus } from "../../lib/types";

const status = (slug: string, name: string, installed: boolean): PerfModStatus => ({
  slug,
  name,
  installed,
  version: installed ? "1.0.0" : null,
});
const sixMods = (installed: string[]) =>
  [
    ["sodium", "Sodium"],
    ["lithium", "Lithium"],
    ["starlight", "Starlight"],
    ["ferritecore", "FerriteCore"],
    ["modernfix", "ModernFix"],
    ["entityculling", "Entity Culling"],
  ].map(([slug, name]) => status(slug, name, installed.includes(slug)));

let bridge: FakeBridge;

async function mount(table: Record<string, unknown> = {}) {
  bridge = installFakeBridge({
    detect_minecraft_dir: "/home/me/.minecraft",
    check_perf_mods: sixMods(["lithium", "ferritecore"]),
    install_perf_mod: "ok",
    open_minecraft_dir: null,
    ...table,
  });
  render(<Settings />);
  await act(async () => undefined);
}

const perfCard = () => screen.getByRole("region", { name: "Performance Optimization" });
const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("Settings performance card", () => {
  it("installs one mod with the stored version, reloads the list, and ignores presses meanwhile", async () => {
    localStorage.setItem("settings:perfGameVersion", '"1.20.3"');
    const install = deferred<string>();
    await mount({ install_perf_mod: () => install.promise });
    expect(within(perfCard()).getByText("2/6 installed")).toBeTruthy();
    expect((within(perfCard()).getByRole("combobox") as HTMLSelectElement).value).toBe("1.20.3");
    expect(within(perfCard()).getAllByText("INSTALLED")).toHaveLength(2);

    fireEvent.click(button("Install Sodium"));
    expect(button("Install Starlight").disabled).toBe(true);
    expect(button("Install All").disabled).toBe(true);
    fireEvent.click(button("Install Starlight"));
    expect(bridge.callsOf("install_perf_mod")).toEqual([{ slug: "sodium", gameVersion: "1.20.3" }]);

    bridge.answer("check_perf_mods", sixMods(["lithium", "ferritecore", "sodium"]));
    await act(async () => install.resolve("ok"));
    expect(within(perfCard()).getByText("3/6 installed")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Install Sodium" })).toBeNull();
    expect(button("Install Starlight").disabled).toBe(false);
  });

  it("reports a failed single install by slug", async () => {
    await mount({ install_perf_mod: new Error("No compatible version of starlight for Minecraft 1.21.4") });
    fireEvent.click(button("Install Starlight"));
    await act(async () => undefined);
    const alert = within(perfCard()).getByRole("alert");
    expect(alert.textContent).toContain("Failed to install starlight. Check your connection.");
    expect(alert.textContent).not.toContain("Minecraft 1.21.4");
    fireEvent.click(within(alert).getByRole("button", { name: "Dismiss" }));
    expect(within(perfCard()).queryByRole("alert")).toBeNull();
  });

  it("Install All tries each missing mod in order and reports failures by display name", async () => {
    await mount({
      install_perf_mod: (args: Record<string, unknown>) =>
        args.slug === "starlight" || args.slug === "entityculling" ? new Error(`fail ${String(args.slug)}`) : "ok",
    });
    const checksBefore = bridge.callsOf("check_perf_mods").length;
    fireEvent.click(button("Install All"));
    // A version change during the run affects only later presses.
    fireEvent.change(within(perfCard()).getByRole("combobox"), { target: { value: "1.20.1" } });
    await act(async () => undefined);
    expect(bridge.callsOf("install_perf_mod")).toEqual(
      ["sodium", "starlight", "modernfix", "entityculling"].map((slug) => ({ slug, gameVersion: "1.21.4" })),
    );
    expect(bridge.callsOf("check_perf_mods")).toHaveLength(checksBefore + 1);
    expect(within(perfCard()).getByRole("alert").textContent).toContain("Failed to install: Starlight, Entity Culling");
    expect(localStorage.getItem("settings:perfGameVersion")).toBe('"1.20.1"');
  });

  it("shows no install controls when all are installed, and 0/0 when the list fails", async () => {
    await mount({ check_perf_mods: sixMods(["sodium", "lithium", "starlight", "ferritecore", "modernfix", "entityculling"]) });
    expect(within(perfCard()).getByText("6/6 installed")).toBeTruthy();
    expect(within(perfCard()).queryAllByRole("button")).toEqual([]);
    const tile = within(perfCard()).getByLabelText("FerriteCore");
    expect(tile.querySelector('[data-icon="memory-stick"]')).not.toBeNull();
  });

  it("reads 0/0 and offers nothing when the list cannot be loaded", async () => {
    await mount({ check_perf_mods: new Error("Could not find home directory"), detect_minecraft_dir: new Error("x") });
    expect(within(perfCard()).getByText("0/0 installed")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Install All" })).toBeNull();
    expect(screen.queryByTestId("perf-skeleton")).toBeNull();
    expect(screen.getByText("Not detected")).toBeTruthy();
    expect(button("Open Minecraft directory").disabled).toBe(true);
  });
});

describe("Settings JVM, directory, Fabric, switches", () => {
  it("starts from the defaults and keeps presets and edits in storage", async () => {
    await mount();
    const args = screen.getByRole("textbox", { name: "JVM arguments" }) as HTMLTextAreaElement;
    expect(button("Balanced").getAttribute("aria-pressed")).toBe("true");
    expect(args.value).toBe(jvmPresets[0].args);
    expect(screen.getByText("Good FPS with stable memory")).toBeTruthy();
    expect(screen.getByRole("switch", { name: "Auto-launch Minecraft" }).getAttribute("aria-checked")).toBe("false");

    fireEvent.change(args, { target: { value: "-Xmx8G" } });
    fireEvent.click(button("Max FPS"));
    expect(args.value).toBe(jvmPresets[1].args);
    fireEvent.change(args, { target: { value: "-Xmx6G" } });
    expect(button("Max FPS").getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByText("Maximum framerate, uses more RAM")).toBeTruthy();
    expect(localStorage.getItem("settings:selectedPreset")).toBe("1");
    expect(localStorage.getItem("settings:jvmArgs")).toBe('"-Xmx6G"');

    fireEvent.click(screen.getByRole("switch", { name: "Auto-launch Minecraft" }));
    expect(localStorage.getItem("settings:autoLaunch")).toBe("true");
  });

  it("highlights no preset and shows no description for a stored index outside the three", async () => {
    localStorage.setItem("settings:selectedPreset", "7");
    await mount();
    for (const p of jvmPresets) {
      expect(button(p.name).getAttribute("aria-pressed")).toBe("false");
      expect(screen.queryByText(p.description)).toBeNull();
    }
  });

  it("copies the arguments and shows the tick for two seconds", async () => {
    vi.useFakeTimers();
    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    await mount();
    fireEvent.click(button("Copy JVM arguments"));
    await act(async () => undefined);
    expect(writeText).toHaveBeenCalledWith(jvmPresets[0].args);
    expect(button("Copied")).toBeTruthy();
    await act(async () => void vi.advanceTimersByTime(2000));
    expect(button("Copy JVM arguments")).toBeTruthy();
    Reflect.deleteProperty(navigator, "clipboard");
  });

  it("opens the game directory and the Fabric page, falling back to a new window", async () => {
    await mount({ "shell.open": null });
    expect(screen.getByText("/home/me/.minecraft")).toBeTruthy();
    fireEvent.click(button("Open Minecraft directory"));
    fireEvent.click(button("Download Fabric installer"));
    await act(async () => undefined);
    expect(bridge.callsOf("open_minecraft_dir")).toEqual([{}]);
    expect(bridge.callsOf("shell.open")).toEqual([{ path: "https://fabricmc.net/use/installer/" }]);

    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    bridge.answer("shell.open", new Error("not permitted"));
    fireEvent.click(button("Download Fabric installer"));
    await act(async () => undefined);
    expect(open).toHaveBeenCalledWith("https://fabricmc.net/use/installer/", "_blank", "noopener");
  });

  it("checks for updates for 1500 ms without a request", async () => {
    vi.useFakeTimers();
    await mount();
    const callsBefore = bridge.calls.length;
    fireEvent.click(button("Check for updates"));
    expect(button("Checking...").disabled).toBe(true);
    await act(async () => void vi.advanceTimersByTime(1499));
    expect(screen.queryByText("You're on the latest version")).toBeNull();
    await act(async () => void vi.advanceTimersByTime(1));
    expect(screen.getByText("You're on the latest version")).toBeTruthy();
    expect(button("Check for updates").disabled).toBe(false);
    expect(bridge.calls).toHaveLength(callsBefore);
    expect(screen.getByText("0.1.0")).toBeTruthy();
  });
});
