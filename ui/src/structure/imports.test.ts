// @vitest-environment node
// Views stand side by side: each view lives in its own folder views/<feature>/, whose files import
// lib/ and that folder only, never another view, so each lazily loaded view carries only its own
// parts. Only the app shell (App.tsx, shell/) puts views together; lib/ sits below views and shell.
import { describe, expect, it } from "vitest";
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, posix, relative } from "node:path";
import { fileURLToPath } from "node:url";

const src = fileURLToPath(new URL("..", import.meta.url));

/** The feature folder a path (relative to src/) belongs to, "lib", "shell", or null for the rest. */
function owner(path: string): string | null {
  if (path.startsWith("lib/")) return "lib";
  if (path.startsWith("shell/") || /^App(\.test)?(\.tsx?)?$/.test(path)) return "shell";
  if (!path.startsWith("views/")) return null;
  // views/<feature>/…; a file loose in views/ is a folder of its own.
  return path.split("/")[1];
}

const SPECIFIER = /\b(?:from|import)\s*\(?\s*["'](\.{1,2}\/[^"']+)["']/g;

/** Whether code of `from` may not import code of `to`. */
function crosses(from: string | null, to: string | null): boolean {
  if (from === null || to === null || to === "lib" || from === "shell") return false;
  return to === "shell" || to !== from;
}

/** Every import from one view into another, or from a lower layer into a higher one. */
function crossingImports(files: Map<string, string>): string[] {
  const found: string[] = [];
  for (const [file, text] of files) {
    const from = owner(file);
    if (from === null) continue;
    for (const [, spec] of text.matchAll(SPECIFIER)) {
      const target = posix.normalize(posix.join(posix.dirname(file), spec));
      if (crosses(from, owner(target))) found.push(`${file} imports "${spec}"`);
    }
  }
  return found;
}

/** The first import circle among the files, as the files around it back to the first, or null. */
function importCircle(files: Map<string, string>): string[] | null {
  const state = new Map<string, "open" | "done">();
  const visit = (file: string, path: string[]): string[] | null => {
    if (state.get(file) === "open") return [...path.slice(path.indexOf(file)), file];
    if (state.get(file) === "done") return null;
    state.set(file, "open");
    for (const [, spec] of (files.get(file) ?? "").matchAll(SPECIFIER)) {
      const base = posix.normalize(posix.join(posix.dirname(file), spec));
      const next = [base, `${base}.ts`, `${base}.tsx`].find((name) => files.has(name));
      const circle = next === undefined ? null : visit(next, [...path, file]);
      if (circle) return circle;
    }
    state.set(file, "done");
    return null;
  };
  for (const file of files.keys()) {
    const circle = visit(file, []);
    if (circle) return circle;
  }
  return null;
}

function sources(dir: string): Map<string, string> {
  const out = new Map<string, string>();
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) {
      for (const [k, v] of sources(path)) out.set(k, v);
    } else if (/\.tsx?$/.test(name)) {
      out.set(relative(src, path).split("\\").join("/"), readFileSync(path, "utf8"));
    }
  }
  return out;
}

describe("imports between views", () => {
  it("no view imports another view or the shell, and lib/ imports neither", () => {
    const files = sources(src);
    expect(files.has("views/dashboard/Dashboard.tsx") && files.has("lib/commands.ts")).toBe(true);
    expect(crossingImports(files)).toEqual([]);
  });

  it.each([
    ["a view's part imports another view's part", "views/dashboard/Dashboard.tsx", 'import X from "../profiles/ProfileCard";', true],
    ["a part imports another view", "views/browse/ModCards.tsx", 'import S from "../settings/Settings";', true],
    ["a view loads another lazily", "views/mymods/MyMods.tsx", 'const P = lazy(() => import("../profiles/Profiles"));', true],
    ["a view's test imports another view", "views/settings/Settings.test.tsx", 'import "../publish/publish";', true],
    ["a file loose in views/ imports a view's folder", "views/Loose.tsx", 'import { x } from "./browse/browse";', true],
    ["lib/ imports a view's module", "lib/launch.ts", 'import { x } from "../views/mymods/modDisplay";', true],
    ["lib/ imports the shell", "lib/pages.ts", 'import { p } from "../shell/palette";', true],
    ["a view imports the shell", "views/settings/JvmCard.tsx", 'import { p } from "../../shell/palette";', true],
    ["a view imports its own folder", "views/browse/BrowseMods.tsx", 'import { x } from "./browse";', false],
    ["a part imports its view", "views/publish/PublishFormCard.tsx", 'import type { P } from "./PublishMod";', false],
    ["a part imports lib/", "views/settings/JvmCard.tsx", 'import { x } from "../../lib/commands";', false],
    ["the app imports views", "App.tsx", 'import Dashboard from "./views/dashboard/Dashboard";', false],
    ["the shell imports a view", "shell/Sidebar.tsx", 'import { x } from "../views/mymods/modDisplay";', false],
  ])("%s", (_what, file, line, flagged) => {
    const spec = /"(\.[^"]+)"/.exec(line)?.[1];
    expect(crossingImports(new Map([[file, line]]))).toEqual(flagged ? [`${file} imports "${spec}"`] : []);
  });
});

// A circle, type imports included, means two modules each need a part of the other: that part
// belongs in a third module.
describe("import circles", () => {
  it("no module comes back to itself through its imports", () => {
    expect(importCircle(sources(src))).toBeNull();
  });

  it.each([
    ["two parts import each other", { "v/A.tsx": 'import B from "./B";', "v/B.tsx": 'import type { P } from "./A";' }, ["v/A.tsx", "v/B.tsx", "v/A.tsx"]],
    ["both import a third", { "v/A.tsx": 'import B from "./B";\nimport { T } from "./t";', "v/B.tsx": 'import { T } from "./t";', "v/t.ts": "" }, null],
  ])("%s", (_what, files, circle) => {
    expect(importCircle(new Map(Object.entries(files)))).toEqual(circle);
  });
});
