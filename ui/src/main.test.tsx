import { act, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge } from "./test/fakeBridge";
import { render as prerender } from "./prerender";

afterEach(() => {
  document.body.replaceChildren();
  vi.resetModules();
});

// The entry document as the build writes it: the start view rendered with nothing stored.
function entryDocument() {
  const { key, html } = prerender();
  document.body.innerHTML = `<div id="root" data-start="${key}">${html}</div>`;
}

async function startPage(stored: Record<string, string>) {
  localStorage.setItem("vm:onboarding.complete", "true");
  for (const [k, v] of Object.entries(stored)) localStorage.setItem(k, v);
  installFakeBridge({
    detect_minecraft_dir: "/home/me/.minecraft",
    detect_fabric_dir: true,
    list_installed_mods: [],
    get_mc_profile: null,
    check_preset_health: { fabric_api_installed: true, needs_repair: false, preset_installed: true },
    list_mods: [],
  });
  const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
  const launchBefore = screen.getByRole("button", { name: "Launch" });
  await act(async () => {
    await import("./main");
  });
  return { errors, launchBefore };
}

describe("start of the page over the prerendered start view", () => {
  it("hydrates the markup when nothing stored changes the start view", async () => {
    entryDocument();
    const { errors, launchBefore } = await startPage({});
    await waitFor(() => expect(screen.getByText("/home/me/.minecraft")).toBeTruthy());
    // The same elements, now live: no second render replaced them and React reported no mismatch.
    expect(screen.getByRole("button", { name: "Launch" })).toBe(launchBefore);
    expect(errors).not.toHaveBeenCalled();
    expect(document.getElementById("root")?.dataset.start).toBeUndefined();
  });

  it.each([
    ["another stored page", { "app:currentPage": "my-mods" }, "My Mods"],
    ["another active profile", { "vm:activeProfileId": "pvp" }, "PvP"],
    ["another name of the active profile", { "vm:profiles": JSON.stringify([{ id: "performance", name: "Speed", modFilenames: [] }]) }, "Speed"],
  ])("renders anew for %s", async (_, stored, shown) => {
    entryDocument();
    const { errors, launchBefore } = await startPage(stored);
    await waitFor(() => expect(screen.getAllByText(shown).length).toBeGreaterThan(0));
    expect(screen.getByRole("button", { name: "Launch" })).not.toBe(launchBefore);
    expect(errors).not.toHaveBeenCalled();
  });
});
