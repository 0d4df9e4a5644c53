import type { ReactNode } from "react";
import { Search } from "lucide-react";
import {
  browseGameVersions,
  browseLoaders,
  isSortMode,
  loaderLabel,
  sortModes,
  sourceFilters,
  type SortMode,
  type SourceFilter,
} from "./browse";

export interface BrowseFiltersProps {
  search: string;
  gameVersion: string;
  loader: string;
  sortMode: SortMode;
  sourceFilter: SourceFilter;
  onSearch: (text: string) => void;
  onGameVersion: (version: string) => void;
  onLoader: (loader: string) => void;
  onSortMode: (mode: SortMode) => void;
  onSourceFilter: (filter: SourceFilter) => void;
}

/** A drop-down list drawn by the page: the web view's native one ignores the dark theme. */
function Select({ label, value, onChange, children }: {
  label: string;
  value: string;
  onChange: (value: string) => void;
  children: ReactNode;
}) {
  return (
    <div className="relative">
      <select
        aria-label={label}
        value={value}
        onChange={(e) => onChange(e.target.value)}
        className="appearance-none rounded-xl border border-border bg-surface py-2.5 pl-3 pr-8 text-sm text-text-primary outline-none focus:border-border-focus"
      >
        {children}
      </select>
      <span className="pointer-events-none absolute right-3 top-1/2 -translate-y-1/2 text-xs text-text-muted" aria-hidden>
        ▾
      </span>
    </div>
  );
}

export default function BrowseFilters(p: BrowseFiltersProps) {
  return (
    <>
      <div className="flex flex-wrap gap-3">
        <div className="relative min-w-[14rem] flex-1">
          <Search size={15} className="absolute left-3 top-1/2 -translate-y-1/2 text-text-muted" aria-hidden />
          <input
            aria-label="Search mods"
            value={p.search}
            onChange={(e) => p.onSearch(e.target.value)}
            placeholder="Search marketplace & Modrinth..."
            className="w-full rounded-xl border border-border bg-surface py-2.5 pl-9 pr-3 text-sm text-text-primary outline-none placeholder:text-text-muted focus:border-border-focus"
          />
        </div>
        <Select label="Game version" value={p.gameVersion} onChange={p.onGameVersion}>
          <option value="">Any version</option>
          {browseGameVersions.map((v) => (
            <option key={v} value={v}>
              {v}
            </option>
          ))}
        </Select>
        <Select label="Loader" value={p.loader} onChange={p.onLoader}>
          <option value="">Any loader</option>
          {browseLoaders.map((l) => (
            <option key={l} value={l}>
              {loaderLabel(l)}
            </option>
          ))}
        </Select>
        <Select label="Sort by" value={p.sortMode} onChange={(v) => isSortMode(v) && p.onSortMode(v)}>
          {sortModes.map((m) => (
            <option key={m.value} value={m.value}>
              {m.label}
            </option>
          ))}
        </Select>
      </div>

      <div role="tablist" aria-label="Source" className="flex w-fit gap-1 rounded-xl bg-surface p-1">
        {sourceFilters.map((f) => {
          const current = p.sourceFilter === f.value;
          return (
            <button
              key={f.value}
              type="button"
              role="tab"
              aria-selected={current}
              onClick={() => p.onSourceFilter(f.value)}
              className={`rounded-lg px-4 py-1.5 text-sm font-medium ${
                current ? "bg-surface-elevated text-white shadow" : "text-text-muted hover:text-white"
              }`}
            >
              {f.label}
            </button>
          );
        })}
      </div>
    </>
  );
}
