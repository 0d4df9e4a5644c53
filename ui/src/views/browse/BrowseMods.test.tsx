import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import BrowseMods from "./BrowseMods";
import { deferred, installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import type { MarketplaceMod, ModrinthSearchResult, ModrinthVersion } from "../../lib/types";

const sodium: ModrinthSearchResult = {
  id: "AANobbMI",
  name: "Sodium",
  author: "jellysquid3",
  description: "Modern rendering engine",
  download_count: 52_000_000,
  icon_url: "https://cdn.modrinth.com/data/AANobbMI/icon.png",
  source: "modrinth",
  mod_type: "fabric",
  project_id: "AANobbMI",
  slug: "sodium",
};
const iris: ModrinthSearchResult = { ...sodium, id: "YL57xq9U", name: "Iris Shaders", project_id: "YL57xq9U", slug: "iris", description: "Shaders" };
const cool: MarketplaceMod = {
  id: "m-1",
  name: "Cool Mod",
  author: "maker",
  description: "Makes things cool",
  mod_type: "jar",
  download_count: 1234,
  thumbnail_url: "https://cdn.modrinth.com/cool.png",
};

let bridge: FakeBridge;

function setup(table: Record<string, unknown> = {}) {
  bridge = installFakeBridge({
    get_marketplace_mods: [cool],
    search_modrinth: (args: Record<string, unknown>) => (args.query === "iris" ? [iris] : [sodium]),
    ...table,
  });
}

const searches = () => bridge.callsOf("search_modrinth");
const flush = () => act(async () => void (await vi.advanceTimersByTimeAsync(0)));
const advance = (ms: number) => act(async () => void (await vi.advanceTimersByTimeAsync(ms)));
const searchField = () => screen.getByRole("textbox", { name: "Search mods" });

afterEach(() => {
  vi.useRealTimers();
});

describe("Browse search trigger", () => {
  it("runs sodium twice at first, one search for quick typing, none for sort or source", async () => {
    vi.useFakeTimers();
    setup();
    render(<BrowseMods />);
    await flush();
    const sodiumQuery = { query: "sodium", gameVersion: null, loader: null };
    expect(searches()).toEqual([sodiumQuery, sodiumQuery]);

    for (const text of ["i", "ir", "iri", "iris"]) {
      fireEvent.change(searchField(), { target: { value: text } });
      await advance(100);
    }
    await advance(199);
    expect(searches()).toHaveLength(2);
    await advance(1);
    expect(searches()).toEqual([sodiumQuery, sodiumQuery, { query: "iris", gameVersion: null, loader: null }]);
    await flush();
    expect(screen.getByRole("article", { name: "Iris Shaders" })).toBeTruthy();
    expect(localStorage.getItem("browse:search")).toBe('"iris"');

    fireEvent.change(screen.getByRole("combobox", { name: "Sort by" }), { target: { value: "downloads" } });
    fireEvent.click(screen.getByRole("tab", { name: "Modrinth" }));
    await advance(1000);
    expect(searches()).toHaveLength(3);
    expect(localStorage.getItem("browse:sortMode")).toBe('"downloads"');
    expect(localStorage.getItem("browse:sourceFilter")).toBe('"modrinth"');

    // Blanks search for sodium at once, but the grid filter keeps the blanks.
    fireEvent.change(searchField(), { target: { value: "  " } });
    expect(searches()).toHaveLength(4);
    expect(searches()[3]).toEqual(sodiumQuery);
    await flush();
    expect(screen.getByText("No mods found")).toBeTruthy();
    expect(screen.getByText("Try a different search or adjust filters")).toBeTruthy();
  });

  it("uses the stored text and filters, and a filter change searches after the quiet period", async () => {
    vi.useFakeTimers();
    localStorage.setItem("browse:search", '"iris"');
    localStorage.setItem("browse:gameVersion", '"1.21.4"');
    localStorage.setItem("browse:loader", '"fabric"');
    setup();
    render(<BrowseMods />);
    await flush();
    expect(searches()).toEqual([{ query: "sodium", gameVersion: "1.21.4", loader: "fabric" }]);
    await advance(300);
    expect(searches()[1]).toEqual({ query: "iris", gameVersion: "1.21.4", loader: "fabric" });

    fireEvent.change(screen.getByRole("combobox", { name: "Loader" }), { target: { value: "" } });
    await advance(300);
    expect(searches()[2]).toEqual({ query: "iris", gameVersion: "1.21.4", loader: null });
  });

  it("shows failures in the yellow notice, which the next search empties; a native search failure by a fixed text", async () => {
    vi.useFakeTimers();
    setup({ get_marketplace_mods: new Error("Marketplace returned 502") });
    render(<BrowseMods />);
    await flush();
    // The marketplace failure came after the first search started; the ready search empties it.
    bridge.answer("search_modrinth", new Error("Modrinth search failed: 500"));
    fireEvent.change(searchField(), { target: { value: "x" } });
    await advance(300);
    expect(screen.getByRole("alert").textContent).toBe("Failed to search ModrinthDismiss");
    expect(screen.queryByRole("article")).toBeNull();

    fireEvent.click(within(screen.getByRole("alert")).getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByRole("alert")).toBeNull();
  });
});

describe("Browse grid and downloads", () => {
  it("keeps the marketplace failure text until a search starts", async () => {
    const search = deferred<ModrinthSearchResult[]>();
    setup({ get_marketplace_mods: new Error("Marketplace returned 502"), search_modrinth: () => search.promise });
    render(<BrowseMods />);
    expect(await screen.findByText("Marketplace returned 502")).toBeTruthy();
    expect(screen.getByText("Searching Modrinth...")).toBeTruthy();
    await act(async () => search.resolve([sodium]));
    expect(screen.queryByText("Marketplace returned 502")).toBeNull();
  });

  it("shows Modrinth entries while the marketplace still loads when the source is modrinth", async () => {
    localStorage.setItem("browse:sourceFilter", '"modrinth"');
    setup({ get_marketplace_mods: () => deferred().promise });
    render(<BrowseMods />);
    expect(await screen.findByRole("article", { name: "Sodium" })).toBeTruthy();
    fireEvent.click(screen.getByRole("tab", { name: "All" }));
    expect(screen.queryByRole("article")).toBeNull();
    expect(screen.getByLabelText("Loading mods")).toBeTruthy();
  });

  it("downloads a marketplace mod and remembers its picture under the stored file name", async () => {
    setup({ download_marketplace_mod: "/home/u/.local/share/Velmorinth/mods/cool.jar" });
    render(<BrowseMods />);
    const card = await screen.findByRole("article", { name: "Cool Mod" });
    expect(within(card).getByText("1.2k")).toBeTruthy();
    expect(within(card).getByText("JAR")).toBeTruthy();
    fireEvent.click(within(card).getByRole("button", { name: "Download Cool Mod" }));
    await act(async () => undefined);
    expect(bridge.callsOf("download_marketplace_mod")).toEqual([{ modId: "m-1" }]);
    expect(JSON.parse(localStorage.getItem("mod_meta") ?? "null")).toEqual({
      "cool.jar": { name: "Cool Mod", thumbnailUrl: "https://cdn.modrinth.com/cool.png" },
    });
  });

  it("allows one marketplace download at a time and reports a failure in red", async () => {
    const download = deferred<string>();
    const plain = { ...cool, id: "m-2", name: "Plain Mod", thumbnail_url: null, mod_type: "config" };
    setup({ get_marketplace_mods: [cool, plain], download_marketplace_mod: () => download.promise });
    render(<BrowseMods />);
    const card = await screen.findByRole("article", { name: "Plain Mod" });
    expect(within(card).getByText("CFG")).toBeTruthy();
    fireEvent.click(within(card).getByRole("button", { name: "Download Plain Mod" }));
    expect((within(card).getByRole("button", { name: "Download Plain Mod" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Download Cool Mod" }));
    expect(bridge.callsOf("download_marketplace_mod")).toEqual([{ modId: "m-2" }]);
    await act(async () => download.reject(new Error("HTTP 404")));
    expect(screen.getByRole("alert").textContent).toContain("Failed to download Plain Mod. Check your connection.");
    expect(localStorage.getItem("mod_meta")).toBeNull();
  });
});

const versions: ModrinthVersion[] = [
  {
    id: "v2",
    name: "Sodium 0.6.5",
    project_id: "AANobbMI",
    game_versions: ["1.21.4", "1.21.3"],
    loaders: ["fabric", "quilt"],
    files: [
      { url: "https://cdn.modrinth.com/sources.jar", filename: "sodium-sources.jar", primary: false, size: 10_240 },
      { url: "https://cdn.modrinth.com/sodium.jar", filename: "sodium-0.6.5.jar", primary: true, size: 1_048_576 },
    ],
  },
];

describe("VersionPicker", () => {
  async function openPicker(table: Record<string, unknown>) {
    setup(table);
    render(<BrowseMods />);
    fireEvent.click(await screen.findByRole("button", { name: "Choose a version of Sodium" }));
    return screen.getByRole("dialog", { name: "Versions of Sodium" });
  }

  it("preselects the primary file, installs it and remembers the project's picture", async () => {
    const dialog = await openPicker({ get_modrinth_versions: versions, download_modrinth_mod: "/store/sodium-0.6.5.jar" });
    expect(bridge.callsOf("get_modrinth_versions")).toEqual([{ projectId: "AANobbMI", gameVersion: null, loader: null }]);
    expect(await within(dialog).findByText("Sodium 0.6.5 · 1.21.4, 1.21.3 · fabric, quilt")).toBeTruthy();
    expect(within(dialog).getByText("by jellysquid3 · Modrinth")).toBeTruthy();
    expect(within(dialog).getByText("1024 KB")).toBeTruthy();
    const primary = within(dialog).getByRole("button", { name: /^sodium-0\.6\.5\.jar/ });
    expect(primary.getAttribute("aria-pressed")).toBe("true");

    fireEvent.click(within(dialog).getByRole("button", { name: "Install sodium-0.6.5.jar" }));
    await act(async () => undefined);
    expect(bridge.callsOf("download_modrinth_mod")).toEqual([{ url: "https://cdn.modrinth.com/sodium.jar", filename: "sodium-0.6.5.jar" }]);
    expect(JSON.parse(localStorage.getItem("mod_meta") ?? "null")).toEqual({
      "sodium-0.6.5.jar": { name: "Sodium", thumbnailUrl: sodium.icon_url },
    });
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("keeps the picker open with the fixed text when the download fails", async () => {
    const dialog = await openPicker({ get_modrinth_versions: versions, download_modrinth_mod: new Error("HTTP 500") });
    fireEvent.click(await within(dialog).findByRole("button", { name: /^sodium-sources\.jar/ }));
    fireEvent.click(within(dialog).getByRole("button", { name: "Install sodium-sources.jar" }));
    expect(await within(dialog).findByText("Download failed. Check your connection and try again.")).toBeTruthy();
    expect(localStorage.getItem("mod_meta")).toBeNull();
    fireEvent.click(screen.getByTestId("picker-backdrop"));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("tells a project without versions and one whose versions fail to load", async () => {
    const dialog = await openPicker({ get_modrinth_versions: [] });
    expect(await within(dialog).findByText("No compatible versions found for this mod.")).toBeTruthy();
    expect(within(dialog).getByText("No compatible versions found")).toBeTruthy();
    expect((within(dialog).getByRole("button", { name: "Select a file" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(within(dialog).getByRole("button", { name: "Close" }));

    const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
    bridge.answer("get_modrinth_versions", new Error("Modrinth returned 404 for project AANobbMI"));
    fireEvent.click(screen.getByRole("button", { name: "Choose a version of Sodium" }));
    expect(await screen.findByText("Modrinth returned 404 for project AANobbMI")).toBeTruthy();
    expect(errors).toHaveBeenCalledWith("Version fetch error:", "Modrinth returned 404 for project AANobbMI");
    errors.mockRestore();
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Close" }));

    bridge.answer("get_modrinth_versions", { versions: [] });
    fireEvent.click(screen.getByRole("button", { name: "Choose a version of Sodium" }));
    expect(await screen.findByText("Failed to load versions")).toBeTruthy();
  });

  it("a download that ends after its picker closed leaves a newer picker open and still remembers its picture", async () => {
    const download = deferred<string>();
    const dialog = await openPicker({
      search_modrinth: [sodium, iris],
      get_modrinth_versions: versions,
      download_modrinth_mod: () => download.promise,
    });
    fireEvent.click(await within(dialog).findByRole("button", { name: "Install sodium-0.6.5.jar" }));
    fireEvent.click(within(dialog).getByRole("button", { name: "Close" }));
    fireEvent.click(screen.getByRole("button", { name: "Choose a version of Iris Shaders" }));
    const irisPicker = screen.getByRole("dialog", { name: "Versions of Iris Shaders" });
    expect(await within(irisPicker).findByRole("button", { name: "Install sodium-0.6.5.jar" })).toBeTruthy();

    await act(async () => download.resolve("/store/sodium-0.6.5.jar"));
    expect(screen.getByRole("dialog", { name: "Versions of Iris Shaders" })).toBe(irisPicker);
    expect((within(irisPicker).getByRole("button", { name: "Install sodium-0.6.5.jar" }) as HTMLButtonElement).disabled).toBe(false);
    expect(Object.keys(JSON.parse(localStorage.getItem("mod_meta") ?? "{}"))).toEqual(["sodium-0.6.5.jar"]);
  });
});
