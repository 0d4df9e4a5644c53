// While the view stays open its cards keep their places: the mods folder's listing order changes
// when a file is renamed, and a card that moved would take the next click meant for another.
import type { ModInfo } from "../../lib/types";

/**
 * The fresh listing in the order shown so far: each shown file keeps its slot (under its new name
 * when `renamed` maps it and the listing has that name), files gone leave their slot and the
 * ones after close up, and files new to the view follow at the end in the listing's order.
 */
export function keepCardOrder(shown: readonly string[], fresh: readonly ModInfo[], renamed: ReadonlyMap<string, string> = new Map()): ModInfo[] {
  const byName = new Map(fresh.map((m) => [m.filename, m]));
  const placed = new Set<string>();
  const take = (name: string | undefined) => {
    if (name === undefined || placed.has(name) || !byName.has(name)) return undefined;
    placed.add(name);
    return byName.get(name);
  };
  const kept = shown.flatMap((name) => take(renamed.get(name)) ?? take(name) ?? []);
  return [...kept, ...fresh.filter((m) => !placed.has(m.filename))];
}
