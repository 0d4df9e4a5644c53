import { useRef, useState, type MouseEvent, type RefObject } from "react";
import { Check, ChevronRight, Clock, Copy, Layers, Trash2 } from "lucide-react";
import { modCountText, profileTileBackground } from "./profileCards";
import type { Profile } from "../../lib/profiles";
import { pressOnce } from "../../lib/pressGuard";
import { useMenu } from "../../lib/useModal";
import ProfileIcon from "./ProfileIcon";

export interface ProfileCardProps {
  profile: Profile;
  isActive: boolean;
  isDefault: boolean;
  onActivate: () => void;
  onDuplicate: () => void;
  onDelete: () => void;
}

interface CardMenuProps {
  name: string;
  opener: RefObject<HTMLButtonElement | null>;
  focusFirst: boolean;
  onClose: () => void;
  onDuplicate: () => void;
  onDelete: () => void;
}

const menuItemClass = "focus-inset flex w-full items-center gap-2 px-3 py-2 text-left text-sm";

function CardMenu({ name, opener, focusFirst, onClose, onDuplicate, onDelete }: CardMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  useMenu(menu, { onClose, opener, focusFirst });
  // The menu closes and the cards move under the pointer: the entry's spot stays held.
  const run = (action: () => void) => (e: MouseEvent) =>
    pressOnce(e, () => {
      onClose();
      action();
    });
  return (
    <div
      ref={menu}
      role="menu"
      aria-label={`Actions for ${name}`}
      className="animate-scale-in absolute right-5 top-14 z-10 w-40 overflow-hidden rounded-xl border border-border-light bg-surface-elevated py-1 shadow-xl"
    >
      <button
        type="button"
        role="menuitem"
        tabIndex={-1}
        onClick={run(onDuplicate)}
        className={`${menuItemClass} text-text-secondary hover:bg-white/5 hover:text-white`}
      >
        <Copy size={14} aria-hidden /> Duplicate
      </button>
      <button
        type="button"
        role="menuitem"
        tabIndex={-1}
        onClick={run(onDelete)}
        className={`${menuItemClass} text-red-400 hover:bg-red-500/10 hover:text-red-300`}
      >
        <Trash2 size={14} aria-hidden /> Delete
      </button>
    </div>
  );
}

export default function ProfileCard({ profile, isActive, isDefault, onActivate, onDuplicate, onDelete }: ProfileCardProps) {
  // null while closed; else whether it was opened from the keyboard.
  const [menu, setMenu] = useState<{ keyboard: boolean } | null>(null);
  const more = useRef<HTMLButtonElement>(null);
  // A click with no pointer behind it (detail 0) comes from Enter or Space.
  const toggleMenu = (keyboard: boolean) => setMenu((open) => (open ? null : { keyboard }));

  return (
    <article
      aria-label={profile.name}
      aria-current={isActive ? "true" : undefined}
      className={`card-surface relative flex flex-col gap-3 p-5 hover:scale-[1.02] ${
        isActive ? "glow-green-subtle outline outline-1 outline-lime/40" : ""
      }`}
    >
      <div className="flex items-start gap-3">
        <div
          className="flex h-12 w-12 shrink-0 items-center justify-center rounded"
          style={{ background: profileTileBackground(profile.color) }}
        >
          <ProfileIcon icon={profile.icon} size={20} color={profile.color} />
        </div>
        <div className="min-w-0 flex-1">
          <h2 className="truncate text-sm font-bold text-white">{profile.name}</h2>
          <p className="truncate text-sm text-text-muted">{profile.description}</p>
          <div className="mt-1 flex items-center gap-1 text-[10px] text-text-muted">
            <Layers size={10} aria-hidden />
            <span>{modCountText(profile.modFilenames.length)}</span>
            <span>·</span>
            <Clock size={10} aria-hidden />
            <span>{new Date(profile.lastUsed).toLocaleDateString()}</span>
          </div>
        </div>
      </div>

      <div className="flex items-center gap-2">
        <button
          type="button"
          data-profile-switch
          onClick={(e) => pressOnce(e, onActivate)}
          className={`flex h-9 flex-1 items-center justify-center gap-1.5 rounded-xl text-sm font-semibold active:scale-[0.97] ${
            isActive ? "bg-lime text-black" : "bg-surface-elevated text-white hover:bg-surface-hover"
          }`}
        >
          {isActive ? <Check size={14} aria-hidden /> : <ChevronRight size={14} aria-hidden />}
          {isActive ? "Active" : "Switch"}
        </button>
        {!isDefault && (
          <button
            type="button"
            aria-label={`More actions for ${profile.name}`}
            aria-haspopup="menu"
            aria-expanded={menu !== null}
            ref={more}
            // The menu opens over this button: the next click of a double click would run its entry.
            onClick={(e) => pressOnce(e, () => toggleMenu(e.detail === 0))}
            onKeyDown={(e) => {
              if (e.key === "ArrowDown" && menu === null) {
                e.preventDefault();
                setMenu({ keyboard: true });
              }
            }}
            className="h-9 w-8 rounded-lg text-text-muted hover:text-white"
          >
            ⋮
          </button>
        )}
      </div>

      {menu && (
        <CardMenu
          name={profile.name}
          opener={more}
          focusFirst={menu.keyboard}
          onClose={() => setMenu(null)}
          onDuplicate={onDuplicate}
          onDelete={onDelete}
        />
      )}
    </article>
  );
}
