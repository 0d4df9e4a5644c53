import { describe, expect, it, vi } from "vitest";
import { filterPaletteEntries, paletteEntries, paletteTag } from "./palette";

const entries = paletteEntries(() => undefined);
const ids = (query: string) => filterPaletteEntries(entries, query).map((e) => e.id);

describe("palette filter", () => {
  it.each([
    ["", ["nav-dashboard", "nav-mymods", "nav-profiles", "nav-browse", "nav-publish", "nav-creator", "nav-settings"]],
    ["   ", ["nav-dashboard", "nav-mymods", "nav-profiles", "nav-browse", "nav-publish", "nav-creator", "nav-settings"]],
    ["mod", ["nav-mymods", "nav-profiles", "nav-browse", "nav-publish", "nav-creator"]],
    ["CONFIG", ["nav-profiles", "nav-settings"]],
    ["java", ["nav-creator"]],
    ["my ", ["nav-mymods"]],
    ["mods ", []],
    ["zzz", []],
  ])("%j lists %j", (query, expected) => {
    expect(ids(query)).toEqual(expected);
  });

  it("navigates each entry to its page", () => {
    const navigate = vi.fn();
    paletteEntries(navigate).forEach((e) => e.action());
    expect(navigate.mock.calls.map((c) => c[0])).toEqual([
      "dashboard",
      "my-mods",
      "profiles",
      "browse",
      "publish",
      "mod-creator",
      "settings",
    ]);
  });

  it("tags page entries", () => {
    expect([paletteTag("nav-x"), paletteTag("refresh")]).toEqual(["Page", "Action"]);
  });
});
