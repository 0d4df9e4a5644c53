// @vitest-environment node
// The native side embeds exactly these files; the chunking follows the import
// graph, so an import in the wrong view changes the layout. Built into a
// temporary folder so a real build in dist/ is left alone.
import { afterAll, describe, expect, it } from "vitest";
import { build } from "vite";
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";

const root = fileURLToPath(new URL("../..", import.meta.url));
const outDir = mkdtempSync(join(tmpdir(), "vm-layout-"));
afterAll(() => rmSync(outDir, { recursive: true, force: true }));

function listFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? listFiles(path) : [relative(outDir, path)];
  });
}

// Hashes may hold "-" and "_".
const tag = "[A-Za-z0-9_-]+";
const asset = (stem: string, ext = "js") => new RegExp(`^assets/${stem}-${tag}\\.${ext}$`);
const expected: Array<[string, RegExp]> = [
  ["entry document", /^index\.html$/],
  ["main script", asset("index")],
  ["stylesheet", asset("index", "css")],
  ["BrowseMods view", asset("BrowseMods")],
  ["Profiles view", asset("Profiles")],
  ["PublishMod view", asset("PublishMod")],
  ["Settings view", asset("Settings")],
  ["ModCreator view", asset("ModCreator")],
  ["storage hook", asset("useLocalStorage")],
  ["copy icon", asset("copy")],
  ["external-link icon", asset("external-link")],
  ["preset picture", /^velmorinth-preset\.png$/],
];

describe("page build layout", () => {
  it("emits exactly the twelve embedded files, wired together", { timeout: 180_000 }, async () => {
    await build({ root, logLevel: "silent", build: { outDir, emptyOutDir: true } });
    const names = listFiles(outDir).sort();

    const unmatched = names.filter((n) => !expected.some(([, re]) => re.test(n)));
    expect(unmatched, "files outside the embedded layout").toEqual([]);
    for (const [what, re] of expected) {
      expect(names.filter((n) => re.test(n)), what).toHaveLength(1);
    }

    const find = (re: RegExp) => names.find((n) => re.test(n)) as string;
    const read = (name: string) => readFileSync(join(outDir, name), "utf8");

    const html = read("index.html");
    const mainJs = find(asset("index"));
    expect(html).toContain(`src="/${mainJs}"`);
    expect(html).toContain(`href="/${find(asset("index", "css"))}"`);
    // The stylesheet is fetched from the head; the main script comes after the start view's markup,
    // so the window paints that markup before the script runs.
    const at = (s: string) => html.indexOf(s);
    expect(at(`href="/${find(asset("index", "css"))}"`)).toBeLessThan(at("</head>"));
    expect(at(`src="/${mainJs}"`)).toBeGreaterThan(at('<div id="root"'));
    expect(at(`src="/${mainJs}"`)).toBeLessThan(at("</body>"));

    // The main script names each lazily loaded module by its full name.
    const main = read(mainJs);
    for (const stem of ["BrowseMods", "Profiles", "PublishMod", "Settings", "ModCreator"]) {
      expect(main, stem).toContain(find(asset(stem)).replace("assets/", ""));
    }

    // Each shared chunk is loaded by the views that use it.
    const importers = (chunk: string) =>
      ["BrowseMods", "Profiles", "PublishMod", "Settings", "ModCreator"].filter((stem) =>
        read(find(asset(stem))).includes(chunk.replace("assets/", "")),
      );
    expect(importers(find(asset("useLocalStorage")))).toEqual(["BrowseMods", "Settings", "ModCreator"]);
    expect(importers(find(asset("copy")))).toEqual(["Profiles", "Settings"]);
    expect(importers(find(asset("external-link")))).toEqual(["BrowseMods", "Settings"]);

    const png = readFileSync(join(outDir, "velmorinth-preset.png"));
    expect(png.subarray(1, 4).toString("latin1")).toBe("PNG");
    expect([png.readUInt32BE(16), png.readUInt32BE(20), png[25]]).toEqual([1024, 1024, 6]); // RGBA
  });
});
