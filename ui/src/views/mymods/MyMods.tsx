import { useState } from "react";
import { Box, Plus, Search } from "lucide-react";
import { enabledForm } from "../../lib/launch";
import { filterMods } from "./modDisplay";
import type { ModInfo } from "../../lib/types";
import { usePressGuard } from "../../lib/pressGuard";
import { useRefocusAfterDelete } from "../../lib/useRefocusAfterDelete";
import ModCard from "./ModCard";
import { ErrorBox, MyModsSkeleton, PresetCard, RepairBanner } from "./PresetParts";
import { useMyMods } from "./useMyMods";

/**
 * Card keys that survive switching a mod on or off (the file name changes, the card stays, and
 * so does the focus on its switch); when both forms of a name are listed each keeps its own name.
 */
function cardKeys(mods: ModInfo[]): string[] {
  const count = new Map<string, number>();
  for (const m of mods) count.set(enabledForm(m.filename), (count.get(enabledForm(m.filename)) ?? 0) + 1);
  return mods.map((m) => (count.get(enabledForm(m.filename)) === 1 ? enabledForm(m.filename) : m.filename));
}

export default function MyMods() {
  const s = useMyMods();
  const [filter, setFilter] = useState("");
  // One guard for the whole view: a switch, a removal or an add may move what is under the pointer.
  const guard = usePressGuard();
  // A removed card's focus goes to the switch of the card taking its place, else to the list.
  const { container: list, deleting, cancel } = useRefocusAfterDelete("[data-card-switch]", s.mods);
  const remove = async (index: number, filename: string) => {
    if (list.current?.querySelectorAll("article")[index]?.contains(document.activeElement)) deleting(index);
    if (!(await s.remove(filename))) cancel();
  };

  if (s.loading) return <MyModsSkeleton />;

  const activeCount = s.mods.filter((m) => m.enabled).length;
  const listed = filterMods(s.mods, filter);
  const keys = cardKeys(listed);

  return (
    <div className="animate-fade-in flex flex-col gap-7">
      <div className="flex items-start justify-between gap-4">
        <div>
          <h1 className="text-4xl font-extrabold tracking-tight text-white">My mods</h1>
          <p className="mt-1 text-base text-text-secondary">
            {s.mods.length} installed · {activeCount} active
          </p>
        </div>
        <button
          type="button"
          onClick={(e) => guard.press(e, s.add)}
          className="flex items-center gap-2 rounded-xl bg-lime px-4 py-2.5 text-sm font-bold text-black hover:bg-lime-hover"
        >
          <Plus size={16} aria-hidden /> Add mod
        </button>
      </div>

      {s.error && <ErrorBox text={s.error} onDismiss={s.dismissError} />}

      {s.mods.length > 0 && (
        <div className="relative max-w-md">
          <Search size={15} className="absolute left-3 top-1/2 -translate-y-1/2 text-text-muted" aria-hidden />
          <input
            value={filter}
            onChange={(e) => setFilter(e.target.value)}
            placeholder="Filter mods..."
            aria-label="Filter mods"
            className="w-full rounded-xl border border-border bg-surface py-2.5 pl-9 pr-3 text-sm text-text-primary outline-none placeholder:text-text-muted focus:border-border-focus"
          />
        </div>
      )}

      {s.needsRepair && <RepairBanner installing={s.installingPreset} onFix={() => void s.installPreset()} />}
      {!s.presetInstalled && !s.needsRepair && (
        <PresetCard installing={s.installingPreset} onInstall={() => void s.installPreset()} />
      )}

      <div ref={list} tabIndex={-1} role="group" aria-label="Installed mods">
        {s.mods.length === 0 ? (
          <div className="flex flex-col items-center gap-3 py-16 text-center">
            <Box size={48} className="text-text-muted opacity-30" aria-hidden />
            <div className="text-base font-semibold text-text-secondary">No mods installed yet</div>
            <div className="text-sm text-text-muted">Click "Add mod" to install your first .jar file</div>
          </div>
        ) : listed.length === 0 ? (
          <div className="flex flex-col items-center gap-3 py-16 text-center">
            <Search size={48} className="text-text-muted opacity-30" aria-hidden />
            <div className="text-sm text-text-muted">No mods match "{filter}"</div>
          </div>
        ) : (
          <div className="grid grid-cols-2 gap-5 lg:grid-cols-3 xl:grid-cols-4">
            {listed.map((mod, i) => (
              <ModCard
                key={keys[i]}
                mod={mod}
                meta={s.meta}
                onToggle={(e, f) => guard.press(e, () => s.toggle(f))}
                onRemove={(e, f) => guard.press(e, () => remove(i, f))}
              />
            ))}
          </div>
        )}
      </div>
    </div>
  );
}
