import type { ReactNode } from "react";
import { ArrowDownToLine, Box, Download } from "lucide-react";
import { pressOnce } from "../../lib/pressGuard";
import { formatDownloadCount, modTypeTagClass, type MarketplaceEntry, type ModrinthEntry } from "./browse";

function Tag({ className, children }: { className: string; children: ReactNode }) {
  return <span className={`rounded px-1.5 py-0.5 text-[10px] font-bold ${className}`}>{children}</span>;
}

interface FrameProps {
  name: string;
  author: string;
  description: string;
  picture: string | null;
  /** the row under the description, left of the download button */
  meta: ReactNode;
  buttonLabel: string;
  buttonDisabled?: boolean;
  onButton: () => void;
}

function CardFrame({ name, author, description, picture, meta, buttonLabel, buttonDisabled, onButton }: FrameProps) {
  return (
    <article aria-label={name} className="card-surface flex flex-col gap-3 p-4">
      <div className="flex aspect-square items-center justify-center overflow-hidden rounded-xl bg-surface-elevated">
        {picture ? (
          <img src={picture} alt={name} className="h-full w-full object-cover" />
        ) : (
          <Box size={48} className="text-text-muted opacity-30" aria-hidden />
        )}
      </div>
      <div className="min-w-0">
        <h3 className="truncate text-sm font-bold text-white">{name}</h3>
        <p className="truncate text-xs text-text-muted">by {author}</p>
      </div>
      <p className="line-clamp-2 text-xs text-text-secondary">{description}</p>
      <div className="mt-auto flex flex-wrap items-center gap-2 text-xs text-text-muted">
        {meta}
        <button
          type="button"
          aria-label={buttonLabel}
          disabled={buttonDisabled}
          onClick={(e) => pressOnce(e, onButton)}
          className="ml-auto flex h-8 w-8 shrink-0 items-center justify-center rounded-full bg-lime text-black hover:bg-lime-hover disabled:opacity-50"
        >
          <Download size={14} aria-hidden />
        </button>
      </div>
    </article>
  );
}

export function MarketplaceModCard({ mod, onDownload, downloading }: {
  mod: MarketplaceEntry;
  onDownload: () => void;
  downloading: boolean;
}) {
  return (
    <CardFrame
      name={mod.name}
      author={mod.author}
      description={mod.description}
      picture={mod.thumbnail_url}
      buttonLabel={`Download ${mod.name}`}
      buttonDisabled={downloading}
      onButton={onDownload}
      meta={
        <>
          <span className="flex items-center gap-1">
            <ArrowDownToLine size={12} aria-hidden />
            {formatDownloadCount(mod.download_count)}
          </span>
          {mod.mod_type === "jar" ? (
            <Tag className="bg-lime-dim text-lime">JAR</Tag>
          ) : (
            <Tag className="bg-blue-500/15 text-blue-400">CFG</Tag>
          )}
        </>
      }
    />
  );
}

export function ModrinthResultCard({ mod, onPick }: { mod: ModrinthEntry; onPick: () => void }) {
  return (
    <CardFrame
      name={mod.name}
      author={mod.author}
      description={mod.description}
      picture={mod.icon_url}
      buttonLabel={`Choose a version of ${mod.name}`}
      onButton={onPick}
      meta={
        <>
          <span>{formatDownloadCount(mod.download_count)}</span>
          <Tag className={modTypeTagClass(mod.mod_type)}>{mod.mod_type.toUpperCase()}</Tag>
          <Tag className="bg-purple-500/15 text-purple-400">MODRINTH</Tag>
        </>
      }
    />
  );
}
