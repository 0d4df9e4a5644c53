import { useRef, useState, type ReactNode } from "react";
import { ExternalLink, Globe } from "lucide-react";
import {
  buildGrid,
  isBrowseGameVersion,
  isBrowseLoader,
  isSortMode,
  isSourceFilter,
  isText,
  type SortMode,
  type SourceFilter,
} from "./browse";
import { STORAGE_KEYS } from "../../lib/storage";
import type { ModrinthSearchResult } from "../../lib/types";
import { useLocalStorage } from "../../lib/useLocalStorage";
import BrowseFilters from "./BrowseFilters";
import { MarketplaceModCard, ModrinthResultCard } from "./ModCards";
import { useBrowse } from "./useBrowse";
import VersionPicker from "./VersionPicker";

function Banner({ tone, text, onDismiss }: { tone: "red" | "yellow"; text: string; onDismiss: () => void }) {
  const colours =
    tone === "red" ? "border-red-500/20 bg-red-500/10 text-red-400" : "border-yellow-500/20 bg-yellow-500/10 text-yellow-400";
  return (
    <div role="alert" className={`flex items-center justify-between gap-4 rounded-xl border px-4 py-3 text-sm ${colours}`}>
      <span>{text}</span>
      <button type="button" onClick={onDismiss} className="shrink-0 font-semibold hover:underline">
        Dismiss
      </button>
    </div>
  );
}

function SkeletonCards() {
  return (
    <div className="grid grid-cols-2 gap-5 min-[64rem]:grid-cols-3 min-[80rem]:grid-cols-4" aria-label="Loading mods">
      {[0, 1, 2, 3, 4, 5].map((i) => (
        <div key={i} className="card-surface flex flex-col gap-3 p-4">
          <div className="skeleton aspect-square" />
          <div className="skeleton h-4 w-3/4" />
          <div className="skeleton h-3 w-1/2" />
        </div>
      ))}
    </div>
  );
}

export default function BrowseMods() {
  const [search, setSearch] = useLocalStorage(STORAGE_KEYS.browseSearch, "", isText);
  const [sourceFilter, setSourceFilter] = useLocalStorage<SourceFilter>(STORAGE_KEYS.browseSourceFilter, "all", isSourceFilter);
  const [gameVersion, setGameVersion] = useLocalStorage(STORAGE_KEYS.browseGameVersion, "", isBrowseGameVersion);
  const [loader, setLoader] = useLocalStorage(STORAGE_KEYS.browseLoader, "", isBrowseLoader);
  const [sortMode, setSortMode] = useLocalStorage<SortMode>(STORAGE_KEYS.browseSortMode, "relevance", isSortMode);
  const [picker, setPicker] = useState<{ mod: ModrinthSearchResult; opening: number } | null>(null);
  const openings = useRef(0);
  const b = useBrowse(search, gameVersion, loader);

  const grid = buildGrid(b.marketplace, b.modrinth, sourceFilter, search, sortMode);

  let body: ReactNode;
  if (b.marketplaceLoading && sourceFilter !== "modrinth") {
    body = <SkeletonCards />;
  } else if (grid.length === 0 && !b.searching) {
    body = (
      <div className="flex flex-col items-center gap-3 py-16 text-center">
        <Globe size={48} className="text-text-muted opacity-30" aria-hidden />
        <div className="text-base font-semibold text-text-secondary">No mods found</div>
        {search !== "" && <div className="text-sm text-text-muted">Try a different search or adjust filters</div>}
      </div>
    );
  } else {
    body = (
      <div className="grid grid-cols-2 gap-5 min-[64rem]:grid-cols-3 min-[80rem]:grid-cols-4">
        {grid.map((entry) =>
          entry.source === "marketplace" ? (
            <MarketplaceModCard
              key={`marketplace:${entry.id}`}
              mod={entry}
              downloading={b.downloadingId === entry.id}
              onDownload={() => void b.downloadMarketplace(entry)}
            />
          ) : (
            <ModrinthResultCard key={`modrinth:${entry.id}`} mod={entry} onPick={() => setPicker({ mod: entry, opening: ++openings.current })} />
          ),
        )}
        {b.searching && (
          <div className="col-span-full flex items-center justify-center gap-2 py-6 text-sm text-text-muted">
            <ExternalLink size={16} className="animate-pulse" aria-hidden />
            Searching Modrinth...
          </div>
        )}
      </div>
    );
  }

  return (
    <div className="animate-fade-in flex flex-col gap-6">
      <div>
        <h1 className="text-[30px] font-bold tracking-[-0.03em] text-white">Browse mods</h1>
        <p className="text-sm text-text-secondary">Community &amp; Modrinth mods ready to install.</p>
      </div>

      {b.downloadError !== "" && <Banner tone="red" text={b.downloadError} onDismiss={b.dismissDownloadError} />}
      {b.notice !== "" && <Banner tone="yellow" text={b.notice} onDismiss={b.dismissNotice} />}

      <BrowseFilters
        search={search}
        gameVersion={gameVersion}
        loader={loader}
        sortMode={sortMode}
        sourceFilter={sourceFilter}
        onSearch={setSearch}
        onGameVersion={setGameVersion}
        onLoader={setLoader}
        onSortMode={setSortMode}
        onSourceFilter={setSourceFilter}
      />

      {body}

      {picker && (
        <VersionPicker
          key={picker.opening}
          mod={picker.mod}
          // A picker closes only itself: a late download of one closed earlier leaves a newer one open.
          onClose={() => setPicker((open) => (open?.opening === picker.opening ? null : open))}
          onInstall={b.installModrinthFile}
        />
      )}
    </div>
  );
}
