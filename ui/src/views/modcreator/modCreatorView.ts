// What the Mod Creator shows of its project: tree rows, build results, font
// sizes, language labels and the storage notice.

import { checkJavaSource, countSeverities } from "./javaChecker";
import type { Project, ProjectEntry } from "./modProject";
import type { LoadTrouble } from "./projectSession";

export interface TreeRow {
  entry: ProjectEntry;
  depth: number;
}

function sortLevel(entries: ProjectEntry[]): ProjectEntry[] {
  return [...entries].sort((a, b) => {
    if (!!a.isFolder !== !!b.isFolder) return a.isFolder ? -1 : 1;
    return a.name.localeCompare(b.name);
  });
}

/** The visible rows of the tree: folders before files, by name, children of expanded folders only. */
export function treeRows(project: Project): TreeRow[] {
  const byId = new Map(project.map((e) => [e.id, e] as const));
  const held = new Set<string>();
  for (const e of project) if (e.isFolder) for (const c of e.children ?? []) held.add(c);

  const rows: TreeRow[] = [];
  const visiting = new Set<string>();
  const walk = (level: ProjectEntry[], depth: number) => {
    for (const entry of sortLevel(level)) {
      rows.push({ entry, depth });
      if (entry.isFolder && entry.expanded && !visiting.has(entry.id)) {
        visiting.add(entry.id);
        const children = (entry.children ?? [])
          .map((c) => byId.get(c))
          .filter((c): c is ProjectEntry => c !== undefined);
        walk(children, depth + 1);
        visiting.delete(entry.id);
      }
    }
  };
  walk(project.filter((e) => !held.has(e.id)), 0);
  return rows;
}

/** What the player learns when the stored project could not be read, in whole or in part. */
export function loadTroubleText(trouble: LoadTrouble): string {
  const lost =
    trouble.unread === "all"
      ? "The saved project could not be read, so the starter project is shown."
      : trouble.unread === 1
        ? "1 entry of the saved project could not be read and is left out."
        : `${trouble.unread} entries of the saved project could not be read and are left out.`;
  return `${lost} Saving replaces the stored project.`;
}

/** "1 error", "2 errors". */
export function plural(n: number, word: string): string {
  return `${n} ${word}${n > 1 ? "s" : ""}`;
}

/** Error and warning totals over every Java file, in project order. */
export function buildCounts(project: Project): { errors: number; warnings: number } {
  let errors = 0;
  let warnings = 0;
  for (const e of project) {
    if (e.isFolder || e.language !== "java") continue;
    const counts = countSeverities(checkJavaSource(e.content));
    errors += counts.errors;
    warnings += counts.warnings;
  }
  return { errors, warnings };
}

export function buildResultText(errors: number, warnings: number): string {
  if (errors > 0) {
    return `Build failed — ${plural(errors, "error")}` + (warnings > 0 ? `, ${plural(warnings, "warning")}` : "");
  }
  return warnings > 0 ? `Build succeeded with ${plural(warnings, "warning")}` : "Build succeeded — no issues found";
}

export const MIN_FONT_SIZE = 10;
export const MAX_FONT_SIZE = 24;

export function decreasedFontSize(size: number): number {
  return Math.max(MIN_FONT_SIZE, size - 1);
}

export function increasedFontSize(size: number): number {
  return Math.min(MAX_FONT_SIZE, size + 1);
}

export function languageLabel(language: string): string {
  if (language === "java") return "Java";
  if (language === "json") return "JSON";
  return "Text";
}
