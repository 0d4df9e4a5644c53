import type { UserEvent } from "@testing-library/user-event";
import { PRESS_GUARD_MS } from "../lib/pressGuard";

/** Waits until an earlier pointer press no longer holds the next one back, as a player's next deliberate click would. */
export const pastPressGuard = () => new Promise((resolve) => setTimeout(resolve, PRESS_GUARD_MS + 20));

let lastSpot = 0;
/** A single pointer click at a screen spot no earlier click used, as when the player aims at another control. */
export function clickElsewhere(user: UserEvent, target: Element) {
  lastSpot += 100;
  return user.pointer({ keys: "[MouseLeft]", target, coords: { screenX: lastSpot, screenY: 100 } });
}
