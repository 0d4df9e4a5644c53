import { describe, expect, it } from "vitest";
import { installAllFailureText, installEach, jvmPresets, perfModIcon, perfVersionOptions, presetAt } from "./settings";
import type { PerfModStatus } from "./types";

const mod = (slug: string, installed: boolean): PerfModStatus => ({
  slug,
  name: slug.charAt(0).toUpperCase() + slug.slice(1),
  installed,
  version: installed ? "1.0" : null,
});

describe("installEach", () => {
  it("tries every missing mod in list order and collects the display names of failures", async () => {
    const mods = [mod("sodium", false), mod("lithium", true), mod("starlight", false), mod("ferritecore", false), mod("modernfix", false)];
    const tried: string[] = [];
    const current: string[] = [];
    const failed = await installEach(
      mods,
      async (slug) => {
        tried.push(slug);
        if (slug === "starlight" || slug === "modernfix") throw new Error(`No compatible version of ${slug}`);
      },
      (slug) => current.push(slug),
    );
    expect(tried).toEqual(["sodium", "starlight", "ferritecore", "modernfix"]);
    expect(current).toEqual(tried);
    expect(failed).toEqual(["Starlight", "Modernfix"]);
    expect(installAllFailureText(failed)).toBe("Failed to install: Starlight, Modernfix");
  });

  it("waits for each install before starting the next", async () => {
    const events: string[] = [];
    await installEach([mod("a", false), mod("b", false)], async (slug) => {
      events.push(`start ${slug}`);
      await Promise.resolve();
      events.push(`end ${slug}`);
    }, () => undefined);
    expect(events).toEqual(["start a", "end a", "start b", "end b"]);
  });

  it("reports nothing when everything installs", async () => {
    expect(await installEach([mod("a", false)], async () => null, () => undefined)).toEqual([]);
  });
});

describe("Settings tables", () => {
  it("keeps the three JVM presets' flag lists apart", () => {
    const [balanced, maxFps, lowEnd] = jvmPresets.map((p) => p.args.split(" "));
    expect(jvmPresets.map((p) => p.name)).toEqual(["Balanced", "Max FPS", "Low-end PC"]);
    expect(maxFps.slice(-2)).toEqual(["-XX:-UseBiasedLocking", "-XX:+UseFastAccessorMethods"]);
    expect(lowEnd.some((a) => a.startsWith("-XX:G1RSetUpdatingPauseTimePercent"))).toBe(false);
    expect(balanced).toHaveLength(18);
    for (const p of jvmPresets) expect(p.args).toMatch(/^-Xmx\dG( -XX:\S+)+$/);
  });

  it.each([
    [0, "Balanced"],
    [2, "Low-end PC"],
    [3, undefined],
    [-1, undefined],
    [1.5, undefined],
  ])("preset index %d gives %s", (index, name) => {
    expect(presetAt(index)?.name).toBe(name);
  });

  it.each([
    ["sodium", "cpu"],
    ["lithium", "zap"],
    ["modernfix", "zap"],
    ["ferritecore", "memory-stick"],
    ["starlight", "settings-2"],
    ["entityculling", "settings-2"],
  ])("%s is drawn with %s", (slug, icon) => {
    expect(perfModIcon(slug)).toBe(icon);
  });

  it("lists a stored version outside the offered ones so the list shows what is sent", () => {
    expect(perfVersionOptions("1.21.4")).toHaveLength(14);
    expect(perfVersionOptions("1.20.3").slice(-1)).toEqual(["1.20.3"]);
  });
});
