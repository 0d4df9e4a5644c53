import { describe, expect, it } from "vitest";
import { initialDraft, modCountText, profileCardOrder, submitDraft, toggleSelected } from "./profileCards";
import type { Profile } from "../../lib/profiles";

const profile = (id: string, lastUsed: number): Profile => ({
  id,
  name: id,
  description: "",
  modFilenames: [],
  icon: "cube",
  color: "#a3e635",
  createdAt: 0,
  lastUsed,
});

describe("profile card order", () => {
  it.each([
    ["newest first", [["a", 1], ["b", 3], ["c", 2]], ["b", "c", "a"]],
    ["equal times keep the stored order", [["a", 5], ["b", 9], ["c", 5], ["d", 5]], ["b", "a", "c", "d"]],
    ["an empty list", [], []],
  ] as const)("%s", (_, list, expected) => {
    const profiles = list.map(([id, t]) => profile(id, t));
    expect(profileCardOrder(profiles).map((p) => p.id)).toEqual(expected);
    expect(profiles.map((p) => p.id)).toEqual(list.map(([id]) => id)); // the store's list is not reordered
  });
});

describe("create dialog rules", () => {
  it.each(["", "   ", "\t\n"])("refuses the name %j and keeps every entry", (name) => {
    const draft = { ...initialDraft, name, description: "d", selected: ["a.jar"], color: "#3b82f6" };
    const outcome = submitDraft(draft);
    expect(outcome).toEqual({ ok: false, draft: { ...draft, error: "Name is required" } });
  });

  it("trims the texts, keeps the ticked order and remembers only colour and icon", () => {
    const outcome = submitDraft({
      name: "  Survival Pack ",
      description: "   ",
      color: "#14b8a6",
      icon: "swords",
      selected: ["b.jar", "a.jar.disabled"],
      error: "Name is required",
    });
    expect(outcome).toEqual({
      ok: true,
      args: { name: "Survival Pack", description: "", modFilenames: ["b.jar", "a.jar.disabled"], color: "#14b8a6", icon: "swords" },
      draft: { ...initialDraft, color: "#14b8a6", icon: "swords" },
    });
  });

  it("ticking appends in order and ticking again removes", () => {
    let selected = toggleSelected([], "b.jar");
    selected = toggleSelected(selected, "a.jar");
    expect(selected).toEqual(["b.jar", "a.jar"]);
    expect(toggleSelected(selected, "b.jar")).toEqual(["a.jar"]);
  });

  it("counts files as mods, one included", () => {
    expect(modCountText(1)).toBe("1 mods");
  });
});
