import { describe, expect, it } from "vitest";
import type { ModInfo } from "../../lib/types";
import { keepCardOrder } from "./cardOrder";

const listing = (...names: string[]): ModInfo[] =>
  names.map((filename) => ({ filename, size: 1, last_modified: 1, enabled: filename.endsWith(".jar") }));

describe("keepCardOrder", () => {
  it.each<[string, string[], string[], Record<string, string>, string[]]>([
    ["a first visit takes the listing's order", [], ["c.jar", "a.jar", "b.jar"], {}, ["c.jar", "a.jar", "b.jar"]],
    ["a reordered listing leaves the cards where they are", ["a.jar", "b.jar", "c.jar"], ["c.jar", "b.jar", "a.jar"], {}, ["a.jar", "b.jar", "c.jar"]],
    [
      "a switched mod keeps its slot under its new name, though the folder lists it last",
      ["a.jar", "b.jar", "c.jar"],
      ["a.jar", "c.jar", "b.jar.disabled"],
      { "b.jar": "b.jar.disabled" },
      ["a.jar", "b.jar.disabled", "c.jar"],
    ],
    [
      "a switch the listing does not show yet keeps the old name in its slot",
      ["a.jar", "b.jar", "c.jar"],
      ["c.jar", "b.jar", "a.jar"],
      { "b.jar": "b.jar.disabled" },
      ["a.jar", "b.jar", "c.jar"],
    ],
    ["a removed mod's card goes and the ones after it close up", ["a.jar", "b.jar", "c.jar", "d.jar"], ["d.jar", "c.jar", "a.jar"], {}, ["a.jar", "c.jar", "d.jar"]],
    ["files new to the view follow at the end, in the listing's order", ["a.jar", "b.jar"], ["z.jar", "b.jar", "y.jar.disabled", "a.jar"], {}, ["a.jar", "b.jar", "z.jar", "y.jar.disabled"]],
    [
      "a switch onto a name another card holds shows that file once, in the first slot",
      ["a.jar", "a.jar.disabled"],
      ["a.jar.disabled"],
      { "a.jar": "a.jar.disabled" },
      ["a.jar.disabled"],
    ],
    ["an empty listing empties the view", ["a.jar"], [], {}, []],
  ])("%s", (_, shown, fresh, renamed, expected) => {
    const fresher = listing(...fresh);
    const result = keepCardOrder(shown, fresher, new Map(Object.entries(renamed)));
    expect(result.map((m) => m.filename)).toEqual(expected);
    // The cards carry the fresh listing's records.
    for (const m of result) expect(fresher).toContain(m);
  });
});
