// One press, one act. A click's `detail` counts the clicks of a series (a double click gives 1,
// then 2); keyboard activation reports 0. The later clicks of a series never act, and a pointer
// press on the spot of an earlier pointer press, while that press's act runs or shortly after it
// changed what is under the pointer, belongs to that press: when the list closes up, a menu or a
// dialog opens, or a new view takes the column, the next press would otherwise land on something
// else. The spot is held for the whole page, whatever now stands there, and every part of a press
// on it is dropped: no focus, caret, selection, menu or act comes from it. Each dropped press holds
// the spot a while longer, so clicking on and on acts once until the player pauses. A press after
// the pointer moved away is a press of its own.
import { useRef, type MouseEvent as ReactMouseEvent } from "react";

/** Longer than the desktop's double-click time (GTK's default is 400 ms). */
export const PRESS_GUARD_MS = 500;
/** Farther than a hand's tremble between the clicks of a double click (GTK counts 5 px). */
export const PRESS_SPOT_PX = 16;

interface Click {
  detail: number;
  screenX: number;
  screenY: number;
}

const now = () => performance.now();

/** The second or a later click of a double or triple click. */
export function laterClick(e: { detail: number }): boolean {
  return e.detail > 1;
}

/** Screen spots of recent pointer presses; `until` is Infinity while the press's act runs. */
interface Hold {
  x: number;
  y: number;
  until: number;
}
const holds = new Set<Hold>();

/** Whether a pointer event lands on a held spot; if so, the spot is held PRESS_GUARD_MS from now. */
function heldRenewed(e: Click): boolean {
  const t = now();
  let held = false;
  for (const hold of holds) {
    if (t >= hold.until) holds.delete(hold);
    else if (Math.hypot(e.screenX - hold.x, e.screenY - hold.y) < PRESS_SPOT_PX) {
      hold.until = Math.max(hold.until, t + PRESS_GUARD_MS);
      held = true;
    }
  }
  return held;
}

// Listeners capture on the window, so they run before React's handlers, the code editor's and every
// outside-click handler: nothing that stands on a held spot sees the press. The press is judged where
// it starts; the rest of it (release, click, double click, menu) follows that judgement. A press
// begun elsewhere keeps its release, which ends what its start began (a drag, a selection), but
// not a click or a menu on a held spot.
const PRESS_STARTS = ["pointerdown", "mousedown"] as const;
const PRESS_ENDS = ["pointerup", "mouseup"] as const;
const PRESS_ACTS = ["click", "dblclick", "auxclick", "contextmenu"] as const;

/** Whether the pointer press under way began on a held spot. */
let pressDropped = false;
/** Whether a key came after the last pointer press: a context menu then comes from the keyboard. */
let keyLast = false;

function drop(e: Event) {
  // A cancelled pointerdown only holds back the mouse events after it, not focus or selection;
  // the cancelled mousedown stops those.
  if (e.type !== "pointerdown") e.preventDefault();
  e.stopImmediatePropagation();
}

function onPressStart(e: MouseEvent) {
  keyLast = false;
  pressDropped = heldRenewed(e);
  if (pressDropped) drop(e);
}

function onPressEnd(e: MouseEvent) {
  if (pressDropped) drop(e);
}

function onPressAct(e: MouseEvent) {
  // Keyboard activation (a click of detail 0, the menu key) is never held back.
  if ((e.type === "click" && e.detail === 0) || (e.type === "contextmenu" && keyLast)) return;
  if (heldRenewed(e) || pressDropped) drop(e);
}

function onKey() {
  keyLast = true;
}

let listening = false;
function listen() {
  if (listening) return;
  listening = true;
  for (const type of PRESS_STARTS) window.addEventListener(type, onPressStart, true);
  for (const type of PRESS_ENDS) window.addEventListener(type, onPressEnd, true);
  for (const type of PRESS_ACTS) window.addEventListener(type, onPressAct, true);
  window.addEventListener("keydown", onKey, true);
}

/** Forgets every held spot, as a fresh page would (tests render many pages in one document). */
export function releaseHeldSpots(): void {
  holds.clear();
  pressDropped = false;
}

/**
 * Runs `act` for this click unless the click is to be ignored. A pointer press holds its spot
 * while its act runs and for PRESS_GUARD_MS after it settles; keyboard activation always acts.
 */
export function pressOnce(e: Click, act: () => unknown): void {
  if (laterClick(e)) return;
  // Key presses are never held back.
  if (e.detail === 0) return void act();
  if (heldRenewed(e)) return;
  listen();
  const hold: Hold = { x: e.screenX, y: e.screenY, until: Infinity };
  holds.add(hold);
  const settled = () => {
    hold.until = now() + PRESS_GUARD_MS;
  };
  try {
    Promise.resolve(act()).then(settled, settled);
  } catch (error) {
    settled();
    throw error;
  }
}

export interface PressGuard {
  /** `pressOnce`, and while armed no pointer click acts. */
  press(e: Click, act: () => unknown): void;
}

/**
 * A guard for controls that one press may bring or rearrange; `armed` starts it raised for
 * pointer clicks anywhere (the press that brought the controls is not known).
 */
export function usePressGuard(armed = false): PressGuard {
  const quietUntil = useRef<number | null>(null);
  if (quietUntil.current === null) quietUntil.current = armed ? now() + PRESS_GUARD_MS : 0;
  const guard = useRef<PressGuard | null>(null);
  guard.current ??= {
    press(e, act) {
      if (e.detail > 0 && now() < (quietUntil.current ?? 0)) return;
      pressOnce(e, act);
    },
  };
  return guard.current;
}

/**
 * Props for a dialog's backdrop that closes it on a click: only a press that began on the backdrop
 * itself counts (not one that began in the panel, or on what stood there before the dialog
 * opened), and a dialog that a pointer press may have opened (`openedByPress`) ignores pointer
 * clicks for PRESS_GUARD_MS after it appeared.
 */
export function useBackdropClose(onClose: () => void, { openedByPress = false } = {}) {
  const guard = usePressGuard(openedByPress);
  const began = useRef(false);
  return {
    onMouseDown: (e: ReactMouseEvent) => {
      began.current = e.target === e.currentTarget;
    },
    onClick: (e: ReactMouseEvent) => {
      if (e.target !== e.currentTarget) return;
      const pressedHere = began.current || e.detail === 0;
      began.current = false;
      if (pressedHere) guard.press(e, onClose);
    },
  };
}
