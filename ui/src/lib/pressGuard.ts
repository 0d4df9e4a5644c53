// One press, one act. A click's `detail` counts the clicks of a series (a double click gives 1,
// then 2); keyboard activation reports 0. The later clicks of a series never act, and a pointer
// click on the spot of an earlier pointer press, while that press's act runs or shortly after it
// changed what is under the pointer, belongs to that press: when the list closes up, a dialog
// opens or a launch ends faster than a double click, the next click would otherwise land on
// something else. A click after the pointer moved away is a press of its own.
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

type Spot = { x: number; y: number } | null;
const onSpot = (e: Click, spot: Spot) => spot === null || Math.hypot(e.screenX - spot.x, e.screenY - spot.y) <= PRESS_SPOT_PX;

const now = () => performance.now();

/** The second or a later click of a double or triple click. */
export function laterClick(e: { detail: number }): boolean {
  return e.detail > 1;
}

export interface PressGuard {
  /**
   * Runs `act` for this click unless the click is to be ignored. A pointer press keeps the guard up
   * while its act runs and for PRESS_GUARD_MS after it settles; keyboard activation always acts.
   */
  press(e: Click, act: () => unknown): void;
}

/**
 * A guard for a group of controls that one press may rearrange; `armed` starts it raised for
 * clicks anywhere (the press that brought the controls is not known).
 */
export function usePressGuard(armed = false): PressGuard {
  const quietUntil = useRef<number | null>(null);
  if (quietUntil.current === null) quietUntil.current = armed ? now() + PRESS_GUARD_MS : 0;
  const spot = useRef<Spot>(null);
  const guard = useRef<PressGuard | null>(null);
  guard.current ??= {
    press(e, act) {
      if (laterClick(e)) return;
      const pointer = e.detail > 0;
      // Key presses are never held back.
      if (!pointer) return void act();
      if (now() < (quietUntil.current ?? 0) && onSpot(e, spot.current)) return;
      spot.current = { x: e.screenX, y: e.screenY };
      quietUntil.current = Infinity;
      const settled = () => {
        quietUntil.current = now() + PRESS_GUARD_MS;
      };
      try {
        Promise.resolve(act()).then(settled, settled);
      } catch (error) {
        settled();
        throw error;
      }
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
