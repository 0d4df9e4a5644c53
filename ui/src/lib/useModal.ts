// Modal behaviour shared by the page's dialogs: focus moves in on open, Tab and Shift+Tab stay
// inside, Escape closes (when the dialog allows it), everything outside is inert, and focus
// returns to the control that opened the dialog when it goes away.
import { useEffect, useRef, type RefObject } from "react";

const FOCUSABLE = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  '[tabindex]:not([tabindex="-1"])',
].join(",");

/** Open modals, innermost last; only the innermost one handles keys. */
const openModals: HTMLElement[] = [];

/** Whether any modal is open (page-wide shortcuts stay quiet meanwhile). */
export function modalOpen(): boolean {
  return openModals.length > 0;
}

/** The elements inside `root` that Tab stops at, in document order. */
export function tabStops(root: HTMLElement): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((el) => !el.closest("[inert]"));
}

/** Makes every element beside the path from `el` up to the body inert; returns the undo. */
function makeOutsideInert(el: HTMLElement): () => void {
  const changed: Element[] = [];
  for (let node: HTMLElement = el; node.parentElement && node !== document.body; node = node.parentElement) {
    for (const sibling of node.parentElement.children) {
      if (sibling === node || sibling.hasAttribute("inert") || /^(SCRIPT|STYLE|LINK|TEMPLATE)$/.test(sibling.tagName)) {
        continue;
      }
      sibling.setAttribute("inert", "");
      changed.push(sibling);
    }
  }
  return () => changed.forEach((sibling) => sibling.removeAttribute("inert"));
}

export interface ModalOptions {
  /** Called on Escape; without it Escape does nothing. */
  onEscape?: () => void;
  /** Receives the focus on open; else the first Tab stop, else the panel itself. */
  initialFocus?: RefObject<HTMLElement | null>;
}

/** Gives the panel (which should carry tabIndex -1) modal keyboard behaviour while mounted. */
export function useModal(panel: RefObject<HTMLElement | null>, { onEscape, initialFocus }: ModalOptions = {}) {
  // Read at the first render, before the focus moves in.
  const opener = useRef<Element | null | undefined>(undefined);
  if (opener.current === undefined) opener.current = document.activeElement;
  const escape = useRef(onEscape);
  escape.current = onEscape;

  useEffect(() => {
    const el = panel.current;
    if (!el) return;
    openModals.push(el);
    const undoInert = makeOutsideInert(el);
    (initialFocus?.current ?? tabStops(el)[0] ?? el).focus();

    const onKeyDown = (e: KeyboardEvent) => {
      if (openModals[openModals.length - 1] !== el) return;
      if (e.key === "Escape" && escape.current) {
        e.preventDefault();
        e.stopPropagation();
        escape.current();
        return;
      }
      if (e.key !== "Tab") return;
      const stops = tabStops(el);
      const active = document.activeElement;
      const inside = active !== el && active instanceof Node && el.contains(active);
      if (stops.length === 0) {
        e.preventDefault();
        el.focus();
      } else if (e.shiftKey && (!inside || active === stops[0])) {
        e.preventDefault();
        stops[stops.length - 1].focus();
      } else if (!e.shiftKey && (!inside || active === stops[stops.length - 1])) {
        e.preventDefault();
        stops[0].focus();
      }
    };
    document.addEventListener("keydown", onKeyDown, true);

    return () => {
      document.removeEventListener("keydown", onKeyDown, true);
      openModals.splice(openModals.indexOf(el), 1);
      undoInert();
      const back = opener.current;
      if (back instanceof HTMLElement && back !== document.body && back.isConnected) back.focus();
    };
    // Mount and unmount only: re-running would pull the focus back to the start.
  }, []);
}
