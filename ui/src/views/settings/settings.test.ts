import { describe, expect, it } from "vitest";
import { installAllFailureText, installEach, jvmPresets, perfModIcon, perfVersionOptions, presetAt } from "./settings";
import type { PerfModStatus } from "../../lib/types";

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
  it("holds the three JVM presets with their exact texts", () => {
    expect(jvmPresets).toEqual([
      {
        name: "Balanced",
        description: "Good FPS with stable memory",
        args: "-Xmx2G -XX:+UseG1GC -XX:+ParallelRefProcEnabled -XX:MaxGCPauseMillis=200 -XX:+UnlockExperimentalVMOptions -XX:+DisableExplicitGC -XX:G1NewSizePercent=30 -XX:G1MaxNewSizePercent=40 -XX:G1HeapRegionSize=8M -XX:G1ReservePercent=20 -XX:G1HeapWastePercent=5 -XX:G1MixedGCCountTarget=4 -XX:InitiatingHeapOccupancyPercent=15 -XX:G1MixedGCLiveThresholdPercent=90 -XX:G1RSetUpdatingPauseTimePercent=5 -XX:SurvivorRatio=32 -XX:+PerfDisableSharedMem -XX:MaxTenuringThreshold=1",
      },
      {
        name: "Max FPS",
        description: "Maximum framerate, uses more RAM",
        args: "-Xmx4G -XX:+UseG1GC -XX:+ParallelRefProcEnabled -XX:MaxGCPauseMillis=130 -XX:+UnlockExperimentalVMOptions -XX:+DisableExplicitGC -XX:G1NewSizePercent=28 -XX:G1MaxNewSizePercent=40 -XX:G1HeapRegionSize=16M -XX:G1ReservePercent=15 -XX:G1HeapWastePercent=5 -XX:G1MixedGCCountTarget=4 -XX:InitiatingHeapOccupancyPercent=10 -XX:G1MixedGCLiveThresholdPercent=85 -XX:G1RSetUpdatingPauseTimePercent=5 -XX:SurvivorRatio=32 -XX:+PerfDisableSharedMem -XX:MaxTenuringThreshold=1 -XX:-UseBiasedLocking -XX:+UseFastAccessorMethods",
      },
      {
        name: "Low-end PC",
        description: "Minimal RAM usage, best for 4GB systems",
        args: "-Xmx1G -XX:+UseG1GC -XX:+ParallelRefProcEnabled -XX:MaxGCPauseMillis=50 -XX:+UnlockExperimentalVMOptions -XX:+DisableExplicitGC -XX:G1NewSizePercent=50 -XX:G1MaxNewSizePercent=80 -XX:G1HeapRegionSize=4M -XX:G1ReservePercent=10 -XX:G1HeapWastePercent=10 -XX:G1MixedGCCountTarget=3 -XX:InitiatingHeapOccupancyPercent=10 -XX:G1MixedGCLiveThresholdPercent=80 -XX:SurvivorRatio=16 -XX:+PerfDisableSharedMem -XX:MaxTenuringThreshold=1",
      },
    ]);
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

  it("offers these versions for installs, newest first", () => {
    expect(perfVersionOptions("1.21.4")).toEqual(
      ["1.21.4", "1.21.3", "1.21.1", "1.21", "1.20.6", "1.20.4", "1.20.2", "1.20.1", "1.20"].concat(
        ["1.19.4", "1.19.2", "1.19", "1.18.2", "1.18"],
      ),
    );
  });

  it("lists a stored version outside the offered ones so the list shows what is sent", () => {
    expect(perfVersionOptions("1.21.4")).toHaveLength(14);
    expect(perfVersionOptions("1.20.3").slice(-1)).toEqual(["1.20.3"]);
  });
});
