import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { clickElsewhere } from "../../test/clicks";
import { deferred, installFakeBridge } from "../../test/fakeBridge";
import type { MinecraftProfile, ModInfo } from "../../lib/types";
import Dashboard from "./Dashboard";

const steve: MinecraftProfile = { username: "Steve", uuid: "u-1", access_token: "secret-token" };

function renderDashboard(props: Partial<{ mcDir: string; fabricInstalled: boolean; mods: ModInfo[]; activeProfileName: string }> = {}) {
  const onNavigate = vi.fn();
  render(
    <Dashboard
      mcDir={props.mcDir ?? ""}
      fabricInstalled={props.fabricInstalled ?? false}
      mods={props.mods ?? []}
      activeProfileName={props.activeProfileName ?? "Performance"}
      onNavigate={onNavigate}
    />,
  );
  return { onNavigate, user: userEvent.setup() };
}

describe("Dashboard account row", () => {
  it.each([
    ["answers null", null],
    ["fails", new Error("Could not find app data dir")],
  ])("shows the sign-in button when get_mc_profile %s", async (_what, answer) => {
    installFakeBridge({ get_mc_profile: answer });
    renderDashboard();
    expect(await screen.findByRole("button", { name: "Sign in with Microsoft" })).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("signs in, showing the busy state, then the linked account", async () => {
    const login = deferred<MinecraftProfile>();
    installFakeBridge({ get_mc_profile: null, microsoft_login: () => login.promise });
    const { user } = renderDashboard();
    await user.click(await screen.findByRole("button", { name: "Sign in with Microsoft" }));
    expect((screen.getByRole("button", { name: "Signing in..." }) as HTMLButtonElement).disabled).toBe(true);
    login.resolve(steve);
    expect(await screen.findByText("Steve")).toBeTruthy();
    expect(screen.getByText("Microsoft account linked")).toBeTruthy();
    expect(document.body.textContent).not.toContain("secret-token");
  });

  it("shows the sign-in's own error text and clears it at the next attempt", async () => {
    const bridge = installFakeBridge({ get_mc_profile: null, microsoft_login: new Error("Login timed out") });
    const { user } = renderDashboard();
    await user.click(await screen.findByRole("button", { name: "Sign in with Microsoft" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Login timed out");
    const second = deferred<MinecraftProfile>();
    bridge.answer("microsoft_login", () => second.promise);
    await user.click(screen.getByRole("button", { name: "Sign in with Microsoft" }));
    expect(screen.queryByRole("alert")).toBeNull();
    second.resolve(steve);
    expect(await screen.findByText("Steve")).toBeTruthy();
  });

  it("a profile answer that comes after a finished sign-in does not undo it", async () => {
    const late = deferred<MinecraftProfile | null>();
    installFakeBridge({ get_mc_profile: () => late.promise, microsoft_login: steve });
    const { user } = renderDashboard();
    await user.click(screen.getByRole("button", { name: "Sign in with Microsoft" }));
    expect(await screen.findByText("Steve")).toBeTruthy();
    late.resolve(null);
    await late.promise;
    await new Promise((r) => setTimeout(r, 0));
    expect(screen.getByText("Steve")).toBeTruthy();
  });

  it("re-login signs out first, ignoring a failed sign-out, and signs in again", async () => {
    const login = deferred<MinecraftProfile>();
    const bridge = installFakeBridge({
      get_mc_profile: steve,
      logout_mc_profile: new Error("ignored"),
      microsoft_login: () => login.promise,
    });
    const { user } = renderDashboard();
    await user.click(await screen.findByRole("button", { name: /Re-login/ }));
    expect(await screen.findByRole("button", { name: "Signing in..." })).toBeTruthy();
    login.resolve({ ...steve, username: "Alex" });
    expect(await screen.findByText("Alex")).toBeTruthy();
    expect(bridge.calls.map((c) => c.cmd)).toEqual(["get_mc_profile", "logout_mc_profile", "microsoft_login"]);
  });
});

describe("Dashboard cards", () => {
  it("shows the directory, Fabric state, profile and recent files", async () => {
    installFakeBridge({ get_mc_profile: null });
    const mods: ModInfo[] = ["a", "b", "c", "d", "e", "f"].map((n, i) => ({
      filename: `${n}.jar`,
      size: 1,
      enabled: true,
      last_modified: new Date(2026, 0, 1, 9, i).getTime() / 1000,
    }));
    const { onNavigate, user } = renderDashboard({ mcDir: "/home/me/.minecraft", fabricInstalled: true, mods, activeProfileName: "PvP" });
    expect(screen.getByTitle("/home/me/.minecraft").textContent).toBe("/home/me/.minecraft");
    expect(screen.getByText("Installed")).toBeTruthy();
    expect(screen.getByText("PvP")).toBeTruthy();
    expect(screen.queryByText("a.jar")).toBeNull();
    expect(screen.getByText("f.jar")).toBeTruthy();
    expect(screen.getByText("9:05")).toBeTruthy();
    for (const name of [/Switch profile/, /Add Mod/, /Create/]) await clickElsewhere(user, screen.getByRole("button", { name }));
    expect(onNavigate.mock.calls).toEqual([["profiles"], ["browse"], ["mod-creator"]]);
    const bridge = installFakeBridge({ open_minecraft_dir: new Error("not shown") });
    await clickElsewhere(user, screen.getByRole("button", { name: /Open folder/ }));
    expect(bridge.calls).toEqual([{ cmd: "open_minecraft_dir", args: {} }]);
    await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
  });

  it("shows empty figures without mods", async () => {
    installFakeBridge({ get_mc_profile: null });
    renderDashboard();
    expect(screen.getByText("Not detected")).toBeTruthy();
    expect(screen.getByText("Not installed")).toBeTruthy();
    expect(screen.getByText("No recent activity")).toBeTruthy();
    expect(screen.getByText("0 active · 0%")).toBeTruthy();
    expect(screen.getByRole("progressbar", { name: "Total size" }).getAttribute("aria-valuenow")).toBe("0");
    await screen.findByRole("button", { name: "Sign in with Microsoft" });
  });
});
