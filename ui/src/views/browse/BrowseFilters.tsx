import { Search } from "lucide-react";
import {
  browseGameVersions,
  browseLoaders,
  loaderLabel,
  sortModes,
  sourceFilters,
  type SortMode,
  type SourceFilter,
} from "../../lib/browse";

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

const selectClass =
  "rounded-xl border border-border bg-surface px-3 py-2.5 text-sm text-text-primary outline-none focus:border-border-focus";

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
        <select aria-label="Game version" value={p.gameVersion} onChange={(e) => p.onGameVersion(e.target.value)} className={selectClass}>
          <option value="">Any version</option>
          {browseGameVersions.map((v) => (
            <option key={v} value={v}>
              {v}
            </option>
          ))}
        </select>
        <select aria-label="Loader" value={p.loader} onChange={(e) => p.onLoader(e.target.value)} className={selectClass}>
          <option value="">Any loader</option>
          {browseLoaders.map((l) => (
            <option key={l} value={l}>
              {loaderLabel(l)}
            </option>
          ))}
        </select>
        <select
          aria-label="Sort by"
          value={p.sortMode}
          onChange={(e) => p.onSortMode(e.target.value as SortMode)}
          className={selectClass}
        >
          {sortModes.map((m) => (
            <option key={m.value} value={m.value}>
              {m.label}
            </option>
          ))}
        </select>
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
