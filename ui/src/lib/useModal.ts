// Keyboard behaviour of the page's overlays. Dialogs are modal: focus moves in on open, Tab and
// Shift+Tab stay inside, Escape closes (when the dialog allows it), everything outside is inert,
// and focus returns to the control that opened the dialog when it goes away. Pop-up menus are
// not modal: arrows, Home and End move between their entries, Tab and Shift+Tab stay among them,
// Escape closes, focus moved elsewhere other than by a pointer press closes, and on closing the
// focus goes back to the opener.
import { useEffect, useRef, type RefObject } from "react";

const FOCUSABLE = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  '[tabindex]:not([tabindex="-1"])',
].join(",");

/** The key pressed; WebKitGTK reports Shift+Tab (ISO_Left_Tab) as "Unidentified", its code stays "Tab". */
function keyOf(e: KeyboardEvent): string {
  return e.key === "Unidentified" && e.code === "Tab" ? "Tab" : e.key;
}

/** Open modals, innermost last; only the innermost one handles keys. */
const openModals: HTMLElement[] = [];

/** Each open pop-up menu with the control that opened it. */
const menuOpeners = new Map<Element, Element | null | undefined>();

/**
 * Where the focus goes back to when a modal opened with the focus on `el` closes: a menu closes
 * as the modal takes the focus, so an entry of a menu hands over to the menu's opener.
 */
function returnTarget(el: Element | null): Element | null {
  const menu = el?.closest('[role="menu"]');
  return (menu && menuOpeners.get(menu)) || el;
}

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
  if (opener.current === undefined) opener.current = returnTarget(document.activeElement);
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
      if (keyOf(e) !== "Tab") return;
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

// ---- pop-up menus

const ITEM = '[role="menuitem"]';

export interface MenuOptions {
  onClose: () => void;
  /** The control that opened the menu; else whatever held the focus when it opened. */
  opener?: RefObject<HTMLElement | null>;
  /** Focus the first entry on open (a keyboard opening). */
  focusFirst: boolean;
  /** Receives the focus on closing when the opener has left the page. */
  fallbackFocus?: () => HTMLElement | null | undefined;
}

const within = (el: Element | null | undefined, node: EventTarget | null) => !!el && node instanceof Node && el.contains(node);

/** Next focus target for a key among `items`, or undefined for a key the menu does not move on. */
function moveTarget(key: string, shift: boolean, items: HTMLElement[], index: number): HTMLElement | undefined {
  const last = items.length - 1;
  const step = (by: number) => items[(index + by + items.length) % items.length];
  switch (key) {
    case "ArrowDown":
      return index < 0 ? items[0] : step(1);
    case "ArrowUp":
      return index < 0 ? items[last] : step(-1);
    case "Home":
      return items[0];
    case "End":
      return items[last];
    case "Tab":
      return index < 0 ? items[shift ? last : 0] : step(shift ? -1 : 1);
    default:
      return undefined;
  }
}

/** Gives the mounted menu element `menu` its keyboard behaviour; unmount it to close. */
export function useMenu(menu: RefObject<HTMLElement | null>, { onClose, opener, focusFirst, fallbackFocus }: MenuOptions) {
  // Read at the first render, before the focus moves in.
  const openedFrom = useRef<Element | null | undefined>(undefined);
  if (openedFrom.current === undefined) openedFrom.current = opener?.current ?? document.activeElement;
  const latest = useRef({ onClose, fallbackFocus });
  latest.current = { onClose, fallbackFocus };

  useEffect(() => {
    const el = menu.current;
    if (!el) return;
    const from = openedFrom.current;
    menuOpeners.set(el, from);
    const items = () => [...el.querySelectorAll<HTMLElement>(ITEM)];
    if (focusFirst) items()[0]?.focus();

    const onKeyDown = (e: KeyboardEvent) => {
      const inMenu = within(el, document.activeElement);
      if (!inMenu && !(from && document.activeElement === from)) return;
      if (e.key === "Escape") {
        e.preventDefault();
        e.stopPropagation();
        latest.current.onClose();
        return;
      }
      const list = items();
      const key = keyOf(e);
      const target = list.length > 0 ? moveTarget(key, e.shiftKey, list, inMenu ? list.indexOf(document.activeElement as HTMLElement) : -1) : undefined;
      // Tab from the opener walks on as usual; only the menu's own entries keep it.
      if (!target || (key === "Tab" && !inMenu)) return;
      e.preventDefault();
      target.focus();
    };
    // A press elsewhere moves the focus too, but a pointer press leaves the menu as it is (mouse
    // events: after a drag WebKit may send a press without its pointerdown).
    let pressing = false;
    const onPointerDown = () => (pressing = true);
    const onPointerUp = () => (pressing = false);
    const onFocusIn = (e: FocusEvent) => {
      if (pressing || within(el, e.target) || (from && e.target === from)) return;
      latest.current.onClose();
    };
    document.addEventListener("keydown", onKeyDown, true);
    document.addEventListener("mousedown", onPointerDown, true);
    document.addEventListener("mouseup", onPointerUp, true);
    document.addEventListener("focusin", onFocusIn);

    return () => {
      document.removeEventListener("keydown", onKeyDown, true);
      document.removeEventListener("mousedown", onPointerDown, true);
      document.removeEventListener("mouseup", onPointerUp, true);
      document.removeEventListener("focusin", onFocusIn);
      menuOpeners.delete(el);
      // Only a focus that went down with the menu comes back; one moved on by the player stays,
      // and a press elsewhere that closed the menu puts the focus where it pressed.
      const active = document.activeElement;
      if (pressing || (active && active !== document.body && !within(el, active))) return;
      const back = from instanceof HTMLElement && from !== document.body && from.isConnected ? from : latest.current.fallbackFocus?.();
      back?.focus();
    };
    // Mount and unmount only: re-running would pull the focus back to the first entry.
  }, []);
}
