import { describe, expect, it } from "vitest";
import { dashboardFigures, formatClock } from "./dashboard";
import type { ModInfo } from "../../lib/types";

const MB = 1_048_576;
const mod = (filename: string, enabled: boolean, size = 0, last_modified = 0): ModInfo => ({
  filename,
  enabled,
  size,
  last_modified,
});

describe("dashboardFigures", () => {
  it("gives zeros for no mods", () => {
    expect(dashboardFigures([])).toEqual({ installed: 0, active: 0, share: 0, totalMb: 0, sizeFill: 0, recent: [] });
  });

  it.each([
    ["1 of 8 rounds 12.5 upwards", 1, 8, 13],
    ["2 of 3", 2, 3, 67],
    ["23 of 40 rounds 57.5 upwards, not 57.49999", 23, 40, 58],
    ["all on", 4, 4, 100],
  ])("share: %s", (_what, on, total, share) => {
    const mods = Array.from({ length: total }, (_, i) => mod(`m${i}.jar${i < on ? "" : ".disabled"}`, i < on));
    expect(dashboardFigures(mods).share).toBe(share);
  });

  it("counts only mod files for share and size but every entry as installed", () => {
    const f = dashboardFigures([mod("a.jar", true, MB), mod("notes.txt", true, 100 * MB), mod("b.jar.disabled", false, MB)]);
    expect(f).toMatchObject({ installed: 3, active: 1, share: 50, totalMb: 2 });
  });

  it.each([
    ["400 KB shows 0 MB", 400 * 1024, 0, 400 / 1024 / 500 * 100],
    ["half a megabyte rounds up", MB / 2, 1, 0.1],
    ["250 MB fills half", 250 * MB, 250, 50],
    ["600 MB fills the bar", 600 * MB, 600, 100],
  ])("size: %s", (_what, bytes, mb, fill) => {
    const f = dashboardFigures([mod("big.jar", true, bytes)]);
    expect(f.totalMb).toBe(mb);
    expect(f.sizeFill).toBeCloseTo(fill, 6);
  });

  it("lists the five newest, keeping the list order for equal times", () => {
    const mods = [mod("a.jar", true, 0, 10), mod("b.jar", true, 0, 60), mod("c.jar", true, 0, 30), mod("d.jar", true, 0, 30), mod("e.jar", true, 0, 50), mod("f.jar", true, 0, 40)];
    expect(dashboardFigures(mods).recent.map((m) => m.filename)).toEqual(["b.jar", "e.jar", "f.jar", "c.jar", "d.jar"]);
  });
});

describe("formatClock", () => {
  it.each([
    [9, 5, "9:05"],
    [14, 30, "14:30"],
    [0, 0, "0:00"],
  ])("%d:%d local time", (h, m, text) => {
    const seconds = new Date(2026, 0, 2, h, m, 17).getTime() / 1000;
    expect(formatClock(seconds)).toBe(text);
  });
});
