import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { clickElsewhere, pastPressGuard } from "./test/clicks";
import { deferred, installFakeBridge, type FakeAnswer } from "./test/fakeBridge";
import type { ModInfo } from "./lib/types";
import { refuseWrites } from "./test/storage";
import App from "./App";

const mod = (filename: string): ModInfo => ({ filename, size: 1, last_modified: 0, enabled: true });

function start(table: Record<string, FakeAnswer> = {}, onboarded = true) {
  if (onboarded) localStorage.setItem("vm:onboarding.complete", "true");
  const bridge = installFakeBridge({
    detect_minecraft_dir: "/home/me/.minecraft",
    detect_fabric_dir: true,
    list_installed_mods: [],
    get_mc_profile: null,
    check_preset_health: { fabric_api_installed: true, needs_repair: false, preset_installed: true },
    ...table,
  });
  render(<App />);
  return { bridge, user: userEvent.setup() };
}

const currentNav = () => screen.getByRole("navigation", { name: "Main" }).querySelector('[aria-current="page"]')?.textContent;

describe("App start-up and navigation", () => {
  it.each([
    ["publish", "Publish"],
    ["my-mods", "My Mods"],
    ["nonsense", "Home"],
  ])("reopens the stored page %s", async (stored, label) => {
    localStorage.setItem("app:currentPage", stored);
    start();
    await waitFor(() => expect(currentNav()).toBe(label));
    expect(localStorage.getItem("app:currentPage")).toBe(stored === "nonsense" ? "dashboard" : stored);
  });

  it("fills the shell from the three start-up calls and logs failures", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    start({ detect_fabric_dir: new Error("no home"), list_installed_mods: [mod("a.jar")] });
    expect(await screen.findByText("1 mod")).toBeTruthy();
    await waitFor(() => expect(log).toHaveBeenCalledWith("detectFabricDir failed:", "no home"));
    expect(screen.getByText("Fabric loader not installed — Minecraft won't launch")).toBeTruthy();
    log.mockRestore();
  });

  it("hides the Fabric banner without a game directory and sends its button to Settings", async () => {
    const dir = deferred<string>();
    const { user } = start({ detect_minecraft_dir: () => dir.promise, detect_fabric_dir: false });
    expect(await screen.findByText("0 mods")).toBeTruthy();
    expect(screen.queryByText(/Fabric loader not installed/)).toBeNull();
    dir.resolve("/home/me/.minecraft");
    await user.click(await screen.findByRole("button", { name: "Install in Settings" }));
    await waitFor(() => expect(localStorage.getItem("app:currentPage")).toBe("settings"));
  });

  const made = (id: string, name: string) => ({ id, name, description: "", modFilenames: [], icon: "cube", color: "#3b82f6", createdAt: 1, lastUsed: 1 });
  it.each([
    [null, null, "Performance"],
    ["pvp", null, "PvP"],
    ["profile_1_abcd", null, "Default"],
    ["profile_1_abcd", [made("profile_1_abcd", "Survival Pack")], "Survival Pack"],
    ["profile_2_efgh", [made("profile_1_abcd", "Survival Pack"), made("profile_2_efgh", "Survival Pack (Copy)")], "Survival Pack (Copy)"],
    [null, [made("performance", "Speed")], "Speed"],
    ["pvp", [made("profile_1_abcd", "Survival Pack")], "PvP"],
  ])("names the stored active profile %s of the list %j on the Dashboard as %s", async (stored, list, name) => {
    if (stored !== null) localStorage.setItem("vm:activeProfileId", stored);
    if (list !== null) localStorage.setItem("vm:profiles", JSON.stringify(list));
    start();
    const card = await screen.findByRole("region", { name: "Active Profile" });
    expect(within(card).getByText(name)).toBeTruthy();
  });

  it("moves between views with the sidebar", async () => {
    const { user } = start();
    await user.click(screen.getByRole("button", { name: "My Mods" }));
    expect(await screen.findByRole("heading", { name: "My mods" })).toBeTruthy();
    expect(localStorage.getItem("app:currentPage")).toBe("my-mods");
  });

  it("opens every page at its top, also one that is already loaded", async () => {
    const { user } = start();
    const main = screen.getByRole("main");
    main.scrollTop = 400;
    await clickElsewhere(user, screen.getByRole("button", { name: "My Mods" }));
    await screen.findByRole("heading", { name: "My mods" });
    expect(main.scrollTop).toBe(0);
    main.scrollTop = 400;
    await clickElsewhere(user, screen.getByRole("button", { name: "Home" }));
    await waitFor(() => expect(localStorage.getItem("app:currentPage")).toBe("dashboard"));
    expect(main.scrollTop).toBe(0);
  });
});

describe("command palette", () => {
  it("opens and closes with Control or Meta and k, not with a capital K", async () => {
    start();
    fireEvent.keyDown(document, { key: "k", ctrlKey: true });
    expect(screen.getByRole("dialog", { name: "Command palette" })).toBeTruthy();
    fireEvent.keyDown(document, { key: "k", metaKey: true });
    expect(screen.queryByRole("dialog", { name: "Command palette" })).toBeNull();
    fireEvent.keyDown(document, { key: "K", ctrlKey: true, shiftKey: true });
    expect(screen.queryByRole("dialog", { name: "Command palette" })).toBeNull();
  });

  it("filters, moves the selection with the arrows and runs the entry with Enter", async () => {
    const { user } = start();
    fireEvent.keyDown(document, { key: "k", ctrlKey: true });
    const field = screen.getByPlaceholderText("Search commands...");
    await waitFor(() => expect(document.activeElement).toBe(field));
    await user.type(field, "mod");
    const options = () => screen.getAllByRole("option");
    expect(options().map((o) => o.textContent)).toEqual([
      "My ModsManage installed modsPage",
      "ProfilesSwitch mod profilesPage",
      "Browse ModsDiscover and installPage",
      "Publish ModShare your creationsPage",
      "Mod CreatorCode your own modsPage",
    ]);
    await user.keyboard("{ArrowUp}{ArrowDown}{ArrowDown}");
    expect(options()[2].getAttribute("aria-selected")).toBe("true");
    await user.type(field, "x");
    expect(screen.getByText("No results found")).toBeTruthy();
    await user.keyboard("{Enter}");
    expect(screen.getByRole("dialog", { name: "Command palette" })).toBeTruthy();
    await user.keyboard("{Backspace}{ArrowDown}{Enter}");
    expect(screen.queryByRole("dialog", { name: "Command palette" })).toBeNull();
    await waitFor(() => expect(localStorage.getItem("app:currentPage")).toBe("profiles"));
  });

  it("a click on a row runs its entry and closes the palette", async () => {
    const { user } = start();
    fireEvent.keyDown(document, { key: "k", ctrlKey: true });
    await user.click(screen.getByRole("option", { name: /^Settings/ }));
    expect(screen.queryByRole("dialog", { name: "Command palette" })).toBeNull();
    await waitFor(() => expect(currentNav()).toBe("Settings"));
  });

  it("is modal: Tab stays inside, the window's buttons are inert, Escape gives the focus back", async () => {
    const { user } = start();
    const launch = screen.getByRole("button", { name: "Launch" });
    launch.focus();
    await user.keyboard("{Control>}k{/Control}");
    const field = screen.getByRole("textbox", { name: "Search commands" });
    expect(document.activeElement).toBe(field);
    await user.tab();
    expect(document.activeElement).toBe(within(screen.getByRole("dialog")).getByRole("button", { name: "Close" }));
    await user.tab();
    expect(document.activeElement).toBe(field);
    await user.tab({ shift: true });
    expect(document.activeElement?.getAttribute("aria-label")).toBe("Close");
    expect(screen.getByTestId("title-bar").closest("[inert]")).not.toBeNull();
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(launch);
  });

  it("a jump puts the focus on the view, also one that is shown already", async () => {
    const { user } = start();
    for (const words of ["settings", "settings"]) {
      screen.getByRole("button", { name: "Launch" }).focus();
      await user.keyboard("{Control>}k{/Control}");
      await user.keyboard(`${words}{Enter}`);
      expect(document.activeElement).toBe(screen.getByRole("main"));
    }
  });

  it("closes on Escape and on the backdrop but not inside the panel", async () => {
    const { user } = start();
    fireEvent.keyDown(document, { key: "k", ctrlKey: true });
    await user.click(screen.getByRole("dialog", { name: "Command palette" }));
    expect(screen.getByRole("dialog", { name: "Command palette" })).toBeTruthy();
    await user.click(screen.getByTestId("palette-backdrop"));
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.keyDown(document, { key: "k", ctrlKey: true });
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("first-run overlay", () => {
  it("walks through five steps and is stored as finished", async () => {
    const { user } = start({}, false);
    const dialog = await screen.findByRole("dialog", { name: "Welcome" });
    expect(within(dialog).getByText("Welcome to Velmorinth")).toBeTruthy();
    for (let i = 0; i < 4; i++) await user.click(within(dialog).getByRole("button", { name: /Next/ }));
    expect(within(dialog).getByText("You're ready")).toBeTruthy();
    expect(localStorage.getItem("vm:onboarding.complete")).toBeNull();
    await user.click(within(dialog).getByRole("button", { name: /Get started/ }));
    expect(screen.queryByRole("dialog", { name: "Welcome" })).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole("main"));
    expect(localStorage.getItem("vm:onboarding.complete")).toBe("true");
  });

  it("goes one step on for a double click on Next, also where Next turns into Get started", async () => {
    const { user } = start({}, false);
    const dialog = await screen.findByRole("dialog", { name: "Welcome" });
    const step = () => within(dialog).getByRole("heading").textContent;
    for (const title of ["Browse & Discover", "Profiles", "Performance", "You're ready"]) {
      await user.dblClick(within(dialog).getByRole("button", { name: /Next/ }));
      expect(step()).toBe(title);
    }
    expect(localStorage.getItem("vm:onboarding.complete")).toBeNull();
  });
});

describe("Launch button", () => {
  it("shows that a launch runs and then its failure line until the next press", async () => {
    const launch = deferred<string>();
    const { bridge, user } = start({ launch_minecraft: () => launch.promise });
    await user.click(screen.getByRole("button", { name: "Launch" }));
    // Marked, not disabled: a disabled button would drop the keyboard focus to the document.
    const button = screen.getByRole("button", { name: "Launching" });
    expect(button.getAttribute("aria-disabled")).toBe("true");
    expect(document.activeElement).toBe(button);
    await user.click(button);
    launch.reject("No Fabric loader found. Please install Fabric first.");
    expect((await screen.findByRole("alert")).textContent).toBe("Fabric not installed — install Fabric loader first");
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Launch" }));
    bridge.answer("launch_minecraft", "Minecraft launched successfully");
    await pastPressGuard();
    await user.click(screen.getByRole("button", { name: "Launch" }));
    await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
    // No profile was ever activated: the game starts as it is, with no id and no mod renamed.
    expect(bridge.calls.filter((c) => c.cmd === "launch_minecraft" || c.cmd === "toggle_mod")).toEqual([
      { cmd: "launch_minecraft", args: {} },
      { cmd: "launch_minecraft", args: {} },
    ]);
  });

  // A file name is not sorted by its words: "java" in it is no missing Java.
  it.each(["sodium.jar", "javafx-fix.jar"])("a failed switch of %s stops the launch and its line names the file", async (file) => {
    localStorage.setItem("vm:activeProfileId", "default");
    const { bridge, user } = start({ toggle_mod: new Error("Permission denied (os error 13)") });
    bridge.answer("list_installed_mods", [mod(file)]);
    await user.click(screen.getByRole("button", { name: "Launch" }));
    expect((await screen.findByRole("alert")).textContent).toBe(`Launch failed: could not switch ${file}: Permission denied (os error 13)`);
    expect(bridge.callsOf("launch_minecraft")).toEqual([]);
  });

  it("leaves a file and its other form as they are, both ways, and launches", async () => {
    localStorage.setItem("vm:activeProfileId", "performance");
    const files = ["journeymap.jar", "journeymap.jar.disabled", "sodium.jar.disabled", "sodium.jar", "iris.jar"];
    const { bridge, user } = start({ toggle_mod: "iris.jar.disabled", launch_minecraft: "Minecraft launched successfully" });
    bridge.answer("list_installed_mods", files.map((f) => ({ ...mod(f), enabled: f.endsWith(".jar") })));
    await user.click(screen.getByRole("button", { name: "Launch" }));
    await waitFor(() => expect(bridge.callsOf("launch_minecraft")).toEqual([{}]));
    expect(bridge.callsOf("toggle_mod")).toEqual([{ modFilename: "iris.jar" }]);
    expect(screen.queryByRole("alert")).toBeNull();
  });
});

describe("active profile when web storage is full", () => {
  it("a Switch that cannot be stored changes nothing the player sees or Launch applies", async () => {
    localStorage.setItem("vm:activeProfileId", "default");
    refuseWrites("vm:activeProfileId");
    const { bridge, user } = start({
      list_installed_mods: [mod("sodium.jar")],
      toggle_mod: "sodium.jar.disabled",
      launch_minecraft: "Minecraft launched successfully",
    });
    await clickElsewhere(user, screen.getByRole("button", { name: "Profiles" }));
    const pvp = await screen.findByRole("article", { name: "PvP" });
    await clickElsewhere(user, within(pvp).getByRole("button", { name: "Switch" }));
    expect(screen.getByRole("alert").textContent).toBe("Could not save the change");
    expect(within(screen.getByRole("article", { name: "Default" })).getByRole("button", { name: "Active" })).toBeTruthy();

    await clickElsewhere(user, screen.getByRole("button", { name: "Home" }));
    expect(within(await screen.findByRole("region", { name: "Active Profile" })).getByText("Default")).toBeTruthy();
    await clickElsewhere(user, screen.getByRole("button", { name: "Launch" }));
    await waitFor(() => expect(bridge.callsOf("launch_minecraft")).toEqual([{}]));
    // Default switches sodium off; PvP would have kept it on.
    expect(bridge.callsOf("toggle_mod")).toEqual([{ modFilename: "sodium.jar" }]);
  });
});

describe("navigation rail", () => {
  const rail = () => screen.getByRole("navigation", { name: "Main" });
  // Without a stylesheet here, a label shows when it is not hidden until the pointer comes.
  const shownLabels = () => [...rail().querySelectorAll("button span")].filter((l) => !l.classList.contains("hidden")).map((l) => l.textContent);

  it("shows its labels while the keyboard focus is inside it", async () => {
    const { user } = start();
    expect(shownLabels()).toEqual([]);

    within(screen.getByTestId("title-bar")).getByRole("button", { name: "Close" }).focus();
    await user.tab();
    expect(document.activeElement?.getAttribute("title")).toBe("Home");
    expect(shownLabels()).toEqual(["Home", "My Mods", "Profiles", "Create", "Browse", "Publish", "Settings"]);
    await user.tab();
    expect(shownLabels()).toHaveLength(7);
    act(() => screen.getByRole("button", { name: "Launch" }).focus());
    expect(shownLabels()).toEqual([]);
    // A click focuses its button but leaves the rail to the pointer.
    within(screen.getByTestId("title-bar")).getByRole("button", { name: "Close" }).focus();
    await user.tab();
    expect(shownLabels()).toHaveLength(7);
    await user.click(screen.getByRole("button", { name: "My Mods" }));
    expect(shownLabels()).toEqual([]);
  });
});

describe("title bar", () => {
  it("drags from the empty area, maximizes on a double click and leaves its buttons alone", async () => {
    const { bridge, user } = start({
      "window.start_dragging": null,
      "window.toggle_maximize": null,
      "window.minimize": null,
    });
    const bar = screen.getByTestId("title-bar");
    const empty = bar.firstElementChild as HTMLElement;
    fireEvent.mouseDown(empty, { button: 0, detail: 1 });
    fireEvent.mouseDown(empty, { button: 2, detail: 1 });
    fireEvent.mouseDown(empty, { button: 0, detail: 2 });
    await user.click(within(bar).getByRole("button", { name: "Minimize" }));
    const windowCalls = bridge.calls.map((c) => c.cmd).filter((c) => c.startsWith("window."));
    expect(windowCalls).toEqual(["window.start_dragging", "window.toggle_maximize", "window.minimize"]);
  });
});

describe("a press that changes the view holds its spot for what the new view puts there", () => {
  type Start = { table?: Record<string, FakeAnswer>; onboarded?: boolean };
  const pvpSwitch = async () => within(await screen.findByRole("article", { name: "PvP" })).getByRole("button", { name: "Switch" });
  const pvpActive = () => localStorage.getItem("vm:activeProfileId") === "pvp";
  const page = () => localStorage.getItem("app:currentPage");
  const cases: [string, Start, () => Promise<HTMLElement>, () => Promise<HTMLElement>, () => boolean][] = [
    ["the rail's Profiles", {}, async () => screen.getByRole("button", { name: "Profiles" }), pvpSwitch, pvpActive],
    ["the Dashboard's Switch profile", {}, () => screen.findByRole("button", { name: /Switch profile/ }), pvpSwitch, pvpActive],
    [
      "a palette row",
      {},
      async () => {
        fireEvent.keyDown(document, { key: "k", ctrlKey: true });
        return screen.getByRole("option", { name: /Switch mod profiles/ });
      },
      pvpSwitch,
      pvpActive,
    ],
    [
      "the Fabric banner's Install in Settings",
      { table: { detect_fabric_dir: false } },
      () => screen.findByRole("button", { name: "Install in Settings" }),
      async () => screen.getByRole("button", { name: "Home" }),
      () => page() === "dashboard",
    ],
    [
      "the first-run overlay's Get started",
      { onboarded: false },
      async () => {
        const next = await screen.findByRole("button", { name: /Next/ });
        next.focus();
        for (let i = 0; i < 4; i++) fireEvent.click(screen.getByRole("button", { name: /Next/ }), { detail: 0 });
        return screen.getByRole("button", { name: /Get started/ });
      },
      () => screen.findByRole("button", { name: /Switch profile/ }),
      () => page() === "profiles",
    ],
  ];

  it.each(cases)("%s: the next click on that spot does nothing; the keyboard acts at once", async (_, { table, onboarded = true }, press, next, acted) => {
    const { user } = start(table, onboarded);
    await user.click(await press());
    // The second click of a double click, or one a little later, on what now stands at the spot.
    await user.click(await next());
    expect(acted()).toBe(false);
    (await next()).focus();
    await user.keyboard("{Enter}");
    await waitFor(() => expect(acted()).toBe(true));
  });
});
