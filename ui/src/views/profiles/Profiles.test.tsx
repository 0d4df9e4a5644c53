import { act, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import Profiles from "./Profiles";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import type { ModInfo } from "../../lib/types";
import { builtInProfiles, type Profile } from "../../lib/profiles";
import { customProfile as custom } from "../../test/profiles";
import { refuseWrites } from "../../test/storage";
import { clickElsewhere, pastPressGuard } from "../../test/clicks";

const mods: ModInfo[] = [
  { filename: "sodium.jar", size: 1, last_modified: 1, enabled: true },
  { filename: "iris.jar.disabled", size: 1, last_modified: 1, enabled: false },
  { filename: "lithium.jar", size: 1, last_modified: 1, enabled: true },
];

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
  // Built-in profiles dated well before the test, so new stamps always sort first.
  localStorage.setItem(
    "vm:profiles",
    JSON.stringify(builtInProfiles().map((p) => ({ ...p, lastUsed: p.lastUsed - 60_000 }))),
  );
});
afterEach(() => {
  // Profiles live in the page only.
  expect(bridge.calls).toEqual([]);
});

const cardNames = () => screen.getAllByRole("article").map((a) => a.getAttribute("aria-label"));
const card = (name: string) => screen.getByRole("article", { name });
const stored = (): Profile[] => JSON.parse(localStorage.getItem("vm:profiles") ?? "null");
const openMenu = (name: string) => fireEvent.click(within(card(name)).getByRole("button", { name: `More actions for ${name}` }));

describe("Profiles view", () => {
  it("lists the built-in profiles newest first, the default without a menu", () => {
    render(<Profiles mods={mods} />);
    expect(cardNames()).toEqual(["Default", "Performance", "PvP"]);
    expect(within(card("Performance")).getByRole("button", { name: "Active" })).toBeTruthy();
    expect(within(card("Default")).getByRole("button", { name: "Switch" })).toBeTruthy();
    expect(within(card("Default")).queryByRole("button", { name: /More actions/ })).toBeNull();
    expect(within(card("Performance")).getByText("5 mods")).toBeTruthy();
  });

  it("switches the active profile at once and keeps the card order until the next visit", () => {
    const { unmount } = render(<Profiles mods={mods} />);
    fireEvent.click(within(card("PvP")).getByRole("button", { name: "Switch" }));
    expect(localStorage.getItem("vm:activeProfileId")).toBe("pvp");
    expect(within(card("PvP")).getByRole("button", { name: "Active" })).toBeTruthy();
    expect(within(card("Performance")).getByRole("button", { name: "Switch" })).toBeTruthy();
    expect(cardNames()).toEqual(["Default", "Performance", "PvP"]);
    unmount();
    render(<Profiles mods={mods} />);
    expect(cardNames()).toEqual(["PvP", "Default", "Performance"]);
  });

  it("duplicates with a (Copy) name shown first, and deletes the active profile", () => {
    render(<Profiles mods={mods} />);
    openMenu("PvP");
    fireEvent.click(screen.getByRole("menuitem", { name: "Duplicate" }));
    expect(screen.queryByRole("menu")).toBeNull();
    expect(cardNames()[0]).toBe("PvP (Copy)");
    openMenu("PvP (Copy)");
    fireEvent.click(screen.getByRole("menuitem", { name: "Duplicate" }));
    expect(cardNames()[0]).toBe("PvP (Copy) (Copy)");
    expect(stored().map((p) => p.name)).toEqual(["Default", "Performance", "PvP", "PvP (Copy)", "PvP (Copy) (Copy)"]);
    expect(stored()[3].modFilenames).toEqual(["sodium.jar", "tessalin-hud.jar", "lithium.jar"]);
    expect(stored()[3].id).toMatch(/^profile_\d+_[0-9a-z]{1,4}$/);

    openMenu("Performance");
    fireEvent.click(screen.getByRole("menuitem", { name: "Delete" }));
    expect(cardNames()).not.toContain("Performance");
    expect(localStorage.getItem("vm:activeProfileId")).toBe("default");
    expect(within(card("Default")).getByRole("button", { name: "Active" })).toBeTruthy();
  });

  it("creates a profile from the dialog: name required, trimmed texts, ticked files in order", () => {
    render(<Profiles mods={mods} />);
    fireEvent.click(screen.getByRole("button", { name: "New profile" }));
    const dialog = screen.getByRole("dialog", { name: "Create new profile" });
    fireEvent.change(within(dialog).getByRole("textbox", { name: "Name" }), { target: { value: "   " } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Create profile" }));
    expect(within(dialog).getByText("Name is required")).toBeTruthy();

    fireEvent.change(within(dialog).getByRole("textbox", { name: "Name" }), { target: { value: "  Survival Pack " } });
    fireEvent.change(within(dialog).getByRole("textbox", { name: "Description" }), { target: { value: "  " } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Icon compass" }));
    fireEvent.click(within(dialog).getByRole("button", { name: "Color #3b82f6" }));
    fireEvent.click(within(dialog).getByRole("checkbox", { name: "lithium.jar" }));
    fireEvent.click(within(dialog).getByRole("checkbox", { name: "iris.jar.disabled" }));
    fireEvent.click(within(dialog).getByRole("checkbox", { name: "sodium.jar" }));
    fireEvent.click(within(dialog).getByRole("checkbox", { name: "sodium.jar" }));
    expect(within(dialog).getByText("Included mods (2)")).toBeTruthy();
    fireEvent.click(within(dialog).getByRole("button", { name: "Create profile" }));

    expect(screen.queryByRole("dialog")).toBeNull();
    expect(cardNames()[0]).toBe("Survival Pack");
    expect(stored()[3]).toMatchObject({
      name: "Survival Pack",
      description: "",
      modFilenames: ["lithium.jar", "iris.jar.disabled"],
      icon: "compass",
      color: "#3b82f6",
    });

    // The next opening starts empty but keeps the colour and icon.
    fireEvent.click(screen.getByRole("button", { name: "New profile" }));
    const again = screen.getByRole("dialog");
    expect((within(again).getByRole("textbox", { name: "Name" }) as HTMLInputElement).value).toBe("");
    expect(within(again).getByText("Included mods (0)")).toBeTruthy();
    expect(within(again).getByRole("button", { name: "Icon compass" }).getAttribute("aria-pressed")).toBe("true");
    expect(within(again).getByRole("button", { name: "Color #3b82f6" }).getAttribute("aria-pressed")).toBe("true");
    expect(within(again).queryByText("Name is required")).toBeNull();
  });

  it("keeps what was entered when the dialog closes without creating", () => {
    render(<Profiles mods={[]} />);
    fireEvent.click(screen.getByRole("button", { name: "New profile" }));
    expect(screen.getByText("No mods installed")).toBeTruthy();
    fireEvent.change(screen.getByRole("textbox", { name: "Name" }), { target: { value: "Half done" } });
    fireEvent.click(screen.getByRole("dialog"));
    expect(screen.getByRole("dialog")).toBeTruthy(); // a click inside does not close
    fireEvent.click(screen.getByTestId("dialog-backdrop"));
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "New profile" }));
    expect((screen.getByRole("textbox", { name: "Name" }) as HTMLInputElement).value).toBe("Half done");
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("opens the dialog from the keyboard on its Name field, closes it with Escape and returns the focus", async () => {
    const user = userEvent.setup();
    render(<Profiles mods={mods} />);
    const opener = screen.getByRole("button", { name: "New profile" });
    opener.focus();
    await user.keyboard("{Enter}");
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Name" }));
    await user.keyboard("Half{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("submits the dialog with Enter in the Name field", async () => {
    const user = userEvent.setup();
    render(<Profiles mods={mods} />);
    await user.click(screen.getByRole("button", { name: "New profile" }));
    await user.keyboard("{Enter}");
    expect(screen.getByRole("dialog").textContent).toContain("Name is required");
    await user.keyboard("Survival{Enter}");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(cardNames()[0]).toBe("Survival");
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "New profile" }));
  });

  it("draws an unknown icon key as the box", () => {
    const odd: Profile = { id: "x", name: "Odd", description: "", modFilenames: ["a.jar"], icon: "rocket", color: "#123456", createdAt: 1, lastUsed: 1 };
    localStorage.setItem("vm:profiles", JSON.stringify([odd]));
    render(<Profiles mods={mods} />);
    expect(card("Odd").querySelector("svg.lucide-box")).not.toBeNull();
    expect(within(card("Odd")).getByText("1 mods")).toBeTruthy();
  });
});

describe("stored elements the page cannot read", () => {
  it("get no card and stay in their places through Switch, create, duplicate and delete", () => {
    const old = { id: "p9", name: "Old", mods: ["old.jar"] };
    localStorage.setItem("vm:profiles", JSON.stringify([custom("a", "Mine"), old, custom("b", "Other"), 7]));
    const raw = () => JSON.parse(localStorage.getItem("vm:profiles") ?? "null") as unknown[];
    render(<Profiles mods={mods} />);
    expect(cardNames()).toEqual(["Mine", "Other"]);

    fireEvent.click(within(card("Other")).getByRole("button", { name: "Switch" }));
    expect(raw()).toMatchObject([{ id: "a" }, old, { id: "b" }, 7]);

    fireEvent.click(screen.getByRole("button", { name: "New profile" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Name" }), { target: { value: "New" } });
    fireEvent.click(screen.getByRole("button", { name: "Create profile" }));
    openMenu("Other");
    fireEvent.click(screen.getByRole("menuitem", { name: "Duplicate" }));
    expect(raw()).toMatchObject([{ id: "a" }, old, { id: "b" }, 7, { name: "New" }, { name: "Other (Copy)" }]);

    openMenu("Mine");
    fireEvent.click(screen.getByRole("menuitem", { name: "Delete" }));
    expect(raw()).toMatchObject([old, { id: "b" }, 7, { name: "New" }, { name: "Other (Copy)" }]);
    expect(cardNames()).not.toContain("Old");
  });
});

describe("when web storage refuses a write", () => {
  const saveAlert = () => screen.queryByRole("alert");

  it("Switch keeps the stored active profile on the cards and says the change was not saved", () => {
    localStorage.setItem("vm:activeProfileId", "default");
    refuseWrites("vm:activeProfileId");
    render(<Profiles mods={mods} />);
    fireEvent.click(within(card("PvP")).getByRole("button", { name: "Switch" }));
    expect(saveAlert()?.textContent).toBe("Could not save the change");
    expect(within(card("Default")).getByRole("button", { name: "Active" })).toBeTruthy();
    expect(within(card("PvP")).getByRole("button", { name: "Switch" })).toBeTruthy();
    expect(localStorage.getItem("vm:activeProfileId")).toBe("default");
  });

  it("deleting the active profile keeps it, active, when the new active id cannot be stored", () => {
    localStorage.setItem("vm:activeProfileId", "performance");
    const before = localStorage.getItem("vm:profiles");
    refuseWrites("vm:activeProfileId");
    render(<Profiles mods={mods} />);
    openMenu("Performance");
    fireEvent.click(screen.getByRole("menuitem", { name: "Delete" }));
    expect(saveAlert()?.textContent).toBe("Could not save the change");
    expect(within(card("Performance")).getByRole("button", { name: "Active" })).toBeTruthy();
    expect(localStorage.getItem("vm:profiles")).toBe(before);
  });

  it("a profile that cannot be stored is not made, and the dialog keeps what was entered", () => {
    refuseWrites("vm:profiles");
    render(<Profiles mods={mods} />);
    fireEvent.click(screen.getByRole("button", { name: "New profile" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Name" }), { target: { value: "Pack" } });
    fireEvent.click(screen.getByRole("button", { name: "Create profile" }));
    const dialog = screen.getByRole("dialog", { name: "Create new profile" });
    expect(within(dialog).getByText("Could not save the change")).toBeTruthy();
    expect((within(dialog).getByRole("textbox", { name: "Name" }) as HTMLInputElement).value).toBe("Pack");
    fireEvent.click(within(dialog).getByRole("button", { name: "Close" }));
    expect(cardNames()).toEqual(["Default", "Performance", "PvP"]);
  });
});

describe("a profile card's menu", () => {
  const more = (name: string) => within(card(name)).getByRole("button", { name: `More actions for ${name}` });
  const focusedItem = () => (document.activeElement?.getAttribute("role") === "menuitem" ? document.activeElement.textContent?.trim() : null);

  it("opened from the keyboard: focus on its first entry, arrows, Home, End and Tab stay inside, Escape returns to ⋮", async () => {
    const user = userEvent.setup();
    render(<Profiles mods={mods} />);
    more("PvP").focus();
    await user.keyboard("{Enter}");
    expect(focusedItem()).toBe("Duplicate");
    const steps: [string, string][] = [
      ["{ArrowDown}", "Delete"],
      ["{ArrowDown}", "Duplicate"],
      ["{ArrowUp}", "Delete"],
      ["{Home}", "Duplicate"],
      ["{End}", "Delete"],
      ["{Tab}", "Duplicate"],
      ["{Shift>}{Tab}{/Shift}", "Delete"],
    ];
    for (const [key, item] of steps) {
      await user.keyboard(key);
      expect(focusedItem(), key).toBe(item);
    }
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(more("PvP"));

    // ArrowDown opens it too; Enter runs the entry and the focus moves to the card in its place.
    await user.keyboard("{ArrowDown}{End}{Enter}");
    expect(cardNames()).toEqual(["Default", "Performance"]);
    expect(document.activeElement).toBe(within(card("Performance")).getByRole("button", { name: "Active" }));
  });

  it("closes when the focus moves on but not at a pointer press elsewhere", async () => {
    const user = userEvent.setup();
    render(<Profiles mods={mods} />);
    more("PvP").focus();
    await user.keyboard("{Enter}");
    act(() => more("Performance").focus());
    expect(screen.queryByRole("menu")).toBeNull();

    await clickElsewhere(user, more("PvP"));
    expect(focusedItem()).toBeNull();
    await clickElsewhere(user, within(card("Default")).getByRole("button", { name: "Switch" }));
    expect(screen.getByRole("menu", { name: "Actions for PvP" })).toBeTruthy();
    // The dialog takes the focus, and the menu does not stay on screen under it.
    await clickElsewhere(user, screen.getByRole("button", { name: "New profile" }));
    expect(screen.getByRole("dialog")).toBeTruthy();
    expect(screen.queryByRole("menu")).toBeNull();
  });
});

describe("New profile: one press, one dialog", () => {
  it("keeps the dialog that a click opened through the later clicks on its backdrop", async () => {
    render(<Profiles mods={mods} />);
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "New profile" }));
    // The next click of the press lands on the backdrop that the first one brought, sooner or
    // later than a double click's span.
    await user.click(screen.getByTestId("dialog-backdrop"));
    expect(screen.getByRole("dialog")).toBeTruthy();
    await pastPressGuard();
    fireEvent.mouseDown(screen.getByTestId("dialog-backdrop"), { detail: 2 });
    fireEvent.click(screen.getByTestId("dialog-backdrop"), { detail: 2 });
    expect(screen.getByRole("dialog")).toBeTruthy();
    // A press that began in the panel does not close it; one on the backdrop does.
    await user.pointer([{ keys: "[MouseLeft>]", target: screen.getByRole("dialog") }, { target: screen.getByTestId("dialog-backdrop") }, { keys: "[/MouseLeft]" }]);
    expect(screen.getByRole("dialog")).toBeTruthy();
    await user.click(screen.getByTestId("dialog-backdrop"));
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("a card's press holds its spot for what slides or opens there", () => {
  const defaultSwitch = () => within(card("Default")).getByRole("button", { name: "Switch" });
  const defaultActive = () => localStorage.getItem("vm:activeProfileId") === "default";
  // The menu opened from the keyboard, so that only the entry's own click is a pointer press.
  const entry = (name: string) => () => {
    within(card("PvP")).getByRole("button", { name: "More actions for PvP" }).focus();
    fireEvent.keyDown(document.activeElement!, { key: "ArrowDown" });
    return screen.getByRole("menuitem", { name });
  };
  // The dialog opened without a pointer, with a name typed in.
  const createButton = () => {
    fireEvent.click(screen.getByRole("button", { name: "New profile" }), { detail: 0 });
    fireEvent.change(screen.getByPlaceholderText("e.g. Survival Pack"), { target: { value: "Survival" } });
    return screen.getByRole("button", { name: "Create profile" });
  };
  const cases: [string, () => HTMLElement, () => HTMLElement, () => boolean][] = [
    ["Delete in the menu", entry("Delete"), defaultSwitch, defaultActive],
    ["Duplicate in the menu", entry("Duplicate"), defaultSwitch, defaultActive],
    ["Switch", () => within(card("PvP")).getByRole("button", { name: "Switch" }), defaultSwitch, defaultActive],
    // Creating closes the dialog over the cards.
    ["Create profile in the dialog", createButton, defaultSwitch, defaultActive],
    // The menu opens over the button that opened it.
    ["⋮", () => within(card("PvP")).getByRole("button", { name: "More actions for PvP" }), () => screen.getByRole("menuitem", { name: "Delete" }), () => !cardNames().includes("PvP")],
  ];

  it.each(cases)("%s: the next click on that spot does nothing; the keyboard acts at once", async (_, press, next, acted) => {
    render(<Profiles mods={mods} />);
    const user = userEvent.setup();
    await user.click(press());
    await user.click(next());
    expect(acted()).toBe(false);
    next().focus();
    await user.keyboard("{Enter}");
    expect(acted()).toBe(true);
  });
});
