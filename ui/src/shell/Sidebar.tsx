import { useEffect, useRef, useState, type FocusEvent } from "react";
import { Box, CodeXml, Globe, House, Layers, Settings, Upload, type LucideIcon } from "lucide-react";
import type { Navigate, PageId } from "../lib/pages";
import { pressOnce } from "../lib/pressGuard";

export interface NavItem {
  page: PageId;
  label: string;
  icon: LucideIcon;
}

export const navItems: NavItem[] = [
  { page: "dashboard", label: "Home", icon: House },
  { page: "my-mods", label: "My Mods", icon: Box },
  { page: "profiles", label: "Profiles", icon: Layers },
  { page: "mod-creator", label: "Create", icon: CodeXml },
  { page: "browse", label: "Browse", icon: Globe },
  { page: "publish", label: "Publish", icon: Upload },
  { page: "settings", label: "Settings", icon: Settings },
];

export interface SidebarProps {
  currentPage: PageId;
  onNavigate: Navigate;
}

/** Whether keyboard focus is inside the rail (a click leaves it to the pointer, whose hover is CSS). */
function useKeyboardInside() {
  const [keyboardFocus, setKeyboardFocus] = useState(false);
  // How the player last acted: a focus that follows a key is the keyboard's, any other (a click,
  // or the focus given back when a menu closes after a press) is not.
  const byKeyboard = useRef(false);
  useEffect(() => {
    const onKey = () => (byKeyboard.current = true);
    // A press anywhere hands the rail back to the pointer. Mouse events, not pointer events: after
    // a drag WebKit may send a click without its pointerdown.
    const onPointer = () => {
      byKeyboard.current = false;
      setKeyboardFocus(false);
    };
    document.addEventListener("keydown", onKey, true);
    document.addEventListener("mousedown", onPointer, true);
    return () => {
      document.removeEventListener("keydown", onKey, true);
      document.removeEventListener("mousedown", onPointer, true);
    };
  }, []);
  return {
    keyboardFocus,
    handlers: {
      onFocus: () => setKeyboardFocus(byKeyboard.current),
      onBlur: (e: FocusEvent<HTMLElement>) => {
        if (!(e.relatedTarget instanceof Node && e.currentTarget.contains(e.relatedTarget))) setKeyboardFocus(false);
      },
    },
  };
}

export default function Sidebar({ currentPage, onNavigate }: SidebarProps) {
  const { keyboardFocus, handlers } = useKeyboardInside();
  return (
    <nav
      aria-label="Main"
      {...handlers}
      className={`group/rail relative z-20 flex h-full shrink-0 flex-col overflow-hidden border-r border-white/5 bg-[#050508] transition-[width] duration-200 ease-out ${
        keyboardFocus ? "w-[var(--sidebar-expanded)]" : "w-[var(--sidebar-width)] hover:w-[var(--sidebar-expanded)]"
      }`}
    >
      <div className="flex h-[72px] shrink-0 items-center pl-4">
        <div className="flex h-9 w-9 shrink-0 items-center justify-center rounded-full bg-lime/15 text-sm font-black text-lime">
          V
        </div>
      </div>
      <div className="flex flex-col gap-1">
        {navItems.map(({ page, label, icon: Icon }) => {
          const active = page === currentPage;
          return (
            <button
              key={page}
              type="button"
              title={label}
              aria-current={active ? "page" : undefined}
              onClick={(e) => pressOnce(e, () => onNavigate(page))}
              className={`focus-inset flex h-11 w-full items-center border-l-[3px] pl-[21px] text-left transition-colors ${
                active
                  ? "border-lime bg-[rgba(132,204,22,0.06)] text-white"
                  : "border-transparent text-text-muted hover:bg-white/[0.03] hover:text-white"
              }`}
            >
              <Icon
                size={20}
                strokeWidth={active ? 2.2 : 1.5}
                className={`shrink-0 ${active ? "text-lime" : ""}`}
              />
              <span
                className={`ml-3 whitespace-nowrap text-[13px] font-medium ${keyboardFocus ? "inline" : "hidden group-hover/rail:inline"}`}
              >
                {label}
              </span>
            </button>
          );
        })}
      </div>
    </nav>
  );
}
