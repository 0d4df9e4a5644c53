import { describe, expect, it } from "vitest";
import {
  browseGameVersions,
  buildGrid,
  formatDownloadCount,
  preselectFile,
  saveModMeta,
  searchFailureText,
  versionsFailureText,
} from "./browse";
import type { MarketplaceMod, ModrinthSearchResult, ModrinthVersion, ModrinthVersionFile } from "../../lib/types";

it("the version filter offers these versions, newest first", () => {
  expect(browseGameVersions).toEqual(
    ["1.21.4", "1.21.3", "1.21.1", "1.21", "1.20.6", "1.20.4", "1.20.2", "1.20.1", "1.20"].concat(
      ["1.19.4", "1.19.3", "1.19.2", "1.19.1", "1.19", "1.18.2", "1.18.1", "1.18"],
    ),
  );
});

describe("formatDownloadCount", () => {
  it.each([
    [0, "0"],
    [999, "999"],
    [1000, "1.0k"],
    [1234, "1.2k"],
    [1250, "1.3k"],
    [99_949, "99.9k"],
    [1_000_000, "1000.0k"],
  ])("%d shows as %s", (count, text) => {
    expect(formatDownloadCount(count)).toBe(text);
  });
});

const market = (id: string, download_count: number, extra: Partial<MarketplaceMod> = {}): MarketplaceMod => ({
  id,
  name: `Market ${id}`,
  author: "maker",
  description: "a marketplace mod",
  mod_type: "jar",
  download_count,
  thumbnail_url: null,
  ...extra,
});
const rinth = (id: string, download_count: number, extra: Partial<ModrinthSearchResult> = {}): ModrinthSearchResult => ({
  id,
  name: `Rinth ${id}`,
  author: "someone",
  description: "a modrinth project",
  download_count,
  icon_url: null,
  source: "modrinth",
  mod_type: "fabric",
  project_id: id,
  slug: id,
  ...extra,
});
const ids = (entries: { source: string; id: string }[]) => entries.map((e) => `${e.source}:${e.id}`);

describe("buildGrid", () => {
  const marketplace = [market("m1", 50), market("m2", 700, { name: "Iris Helper" })];
  const modrinth = [rinth("r1", 700), rinth("r2", 10, { description: "Shaders like IRIS" }), rinth("r3", 9000)];

  it.each([
    ["all", "relevance", ["marketplace:m1", "marketplace:m2", "modrinth:r1", "modrinth:r2", "modrinth:r3"]],
    ["marketplace", "relevance", ["marketplace:m1", "marketplace:m2"]],
    ["modrinth", "relevance", ["modrinth:r1", "modrinth:r2", "modrinth:r3"]],
    // equal counts (700) keep marketplace first
    ["all", "downloads", ["modrinth:r3", "marketplace:m2", "modrinth:r1", "marketplace:m1", "modrinth:r2"]],
    ["all", "newest", ["marketplace:m1", "marketplace:m2", "modrinth:r1", "modrinth:r2", "modrinth:r3"]],
    ["all", "updated", ["marketplace:m1", "marketplace:m2", "modrinth:r1", "modrinth:r2", "modrinth:r3"]],
  ] as const)("source %s, sort %s", (source, sort, expected) => {
    expect(ids(buildGrid(marketplace, modrinth, source, "", sort))).toEqual(expected);
  });

  it("marks each entry with its source and keeps the record's fields", () => {
    const [first, , third] = buildGrid(marketplace, modrinth, "all", "", "relevance");
    expect(first).toEqual({ ...marketplace[0], source: "marketplace" });
    expect(third).toEqual({ ...modrinth[0], source: "modrinth" });
  });

  it.each([
    ["iris", ["marketplace:m2", "modrinth:r2"]], // name and description, any case, Modrinth included
    ["MAKER", ["marketplace:m1", "marketplace:m2"]], // author
    ["  ", []], // blanks are not trimmed
    ["nothing like it", []],
  ])("the search text %j keeps %j", (search, expected) => {
    expect(ids(buildGrid(marketplace, modrinth, "all", search, "relevance"))).toEqual(expected);
  });
});

const file = (filename: string, primary = false): ModrinthVersionFile => ({
  url: `http://127.0.0.1/${filename}`,
  filename,
  primary,
  size: 2048,
});
const version = (id: string, files: ModrinthVersionFile[]): ModrinthVersion => ({
  id,
  name: id,
  project_id: "p",
  game_versions: ["1.21.4"],
  loaders: ["fabric"],
  files,
});

describe("preselectFile", () => {
  it.each([
    ["no versions", [], null],
    ["a version without files", [version("v1", [])], null],
    ["the primary file of the first version", [version("v1", [file("a.jar"), file("b.jar", true)]), version("v2", [file("c.jar", true)])], "b.jar"],
    ["the first primary file in a later version", [version("v1", [file("a.jar")]), version("v2", [file("c.jar", true)])], "c.jar"],
    ["the first file of the first version when none is primary", [version("v1", [file("a.jar"), file("b.jar")]), version("v2", [file("c.jar")])], "a.jar"],
    ["nothing when the first version is empty and none is primary", [version("v1", []), version("v2", [file("c.jar")])], null],
  ])("%s", (_, versions, expected) => {
    expect(preselectFile(versions)?.filename ?? null).toBe(expected);
  });
});

describe("failure texts", () => {
  it("search: an error's own message, else the fixed text", () => {
    expect(searchFailureText(new Error("HTTP 503"))).toBe("HTTP 503");
    expect(searchFailureText("HTTP 503")).toBe("Failed to search Modrinth");
  });

  it("versions: the rejection's text, or the fixed text when it is empty", () => {
    expect(versionsFailureText(new Error("timed out"))).toBe("timed out");
    expect(versionsFailureText("plain")).toBe("plain");
    expect(versionsFailureText(new Error(""))).toBe("Failed to load versions");
  });
});

describe("saveModMeta", () => {
  it("replaces an entry of the same name and keeps the others", () => {
    localStorage.setItem("mod_meta", JSON.stringify({ "a.jar": { name: "A", thumbnailUrl: "x" }, "b.jar": { name: "B", thumbnailUrl: "y" } }));
    saveModMeta("a.jar", "Alpha", "https://cdn.modrinth.com/a.png");
    expect(JSON.parse(localStorage.getItem("mod_meta") ?? "")).toEqual({
      "a.jar": { name: "Alpha", thumbnailUrl: "https://cdn.modrinth.com/a.png" },
      "b.jar": { name: "B", thumbnailUrl: "y" },
    });
  });

  it("leaves an unreadable map alone", () => {
    localStorage.setItem("mod_meta", "{broken");
    saveModMeta("a.jar", "Alpha", "pic");
    expect(localStorage.getItem("mod_meta")).toBe("{broken");
  });
});
