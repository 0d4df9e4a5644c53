import { PRESS_GUARD_MS } from "../lib/pressGuard";

/** Waits until an earlier pointer press no longer holds the next one back, as a player's next deliberate click would. */
export const pastPressGuard = () => new Promise((resolve) => setTimeout(resolve, PRESS_GUARD_MS + 20));
