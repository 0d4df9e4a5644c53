import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { PRESS_GUARD_MS, pressOnce } from "./pressGuard";

// A clock the test moves: the guard reads performance.now().
let clock = 1000;
beforeEach(() => {
  clock = 1000;
  vi.spyOn(performance, "now").mockImplementation(() => clock);
});
afterEach(() => vi.restoreAllMocks());

const SPOT = { screenX: 200, screenY: 100 };
const POINTER_PARTS = ["pointerdown", "mousedown", "pointerup", "mouseup", "click", "dblclick", "auxclick", "contextmenu"] as const;

const FIELD_HANDLERS = ["onPointerDown", "onMouseDown", "onPointerUp", "onMouseUp", "onClick", "onDoubleClick", "onAuxClick", "onContextMenu"];

/** A control that acts through the guard, and a field that records every part of a press it sees. */
function setup() {
  const acts: string[] = [];
  const seen: string[] = [];
  const record = (e: { type: string }) => seen.push(e.type);
  render(
    <>
      <button onClick={(e) => pressOnce(e, () => acts.push("act"))}>Act</button>
      <input aria-label="Field" {...Object.fromEntries(FIELD_HANDLERS.map((name) => [name, record]))} />
    </>,
  );
  return { acts, seen, button: screen.getByRole("button", { name: "Act" }), field: screen.getByRole("textbox", { name: "Field" }) };
}

/** Lets a finished act settle, as it does right after the event in the page. */
const settled = () => new Promise((resolve) => setTimeout(resolve));

/** Sends one pointer event as the browser would; answers whether it was cancelled. */
function send(target: Element, type: string, at = SPOT, detail = 1) {
  const init = { bubbles: true, cancelable: true, composed: true, detail, button: type === "auxclick" ? 1 : 0, ...at };
  const event = type.startsWith("pointer") && typeof PointerEvent === "function" ? new PointerEvent(type, init) : new MouseEvent(type, init);
  act(() => void target.dispatchEvent(event));
  return event.defaultPrevented;
}

/** The events of one pointer press; answers those that were cancelled. */
function press(target: Element, at = SPOT) {
  return ["pointerdown", "mousedown", "pointerup", "mouseup", "click"].filter((type) => send(target, type, at));
}

describe("a held spot", () => {
  it("drops every part of a pointer press on it: the field under it sees nothing and takes no focus", () => {
    const { acts, seen, button, field } = setup();
    press(button);
    expect(acts).toEqual(["act"]);
    // The field now stands on the spot (the list closed up, a dialog opened…).
    // A cancelled pointerdown would not stop focus or selection; its mousedown is cancelled instead.
    for (const type of POINTER_PARTS) expect(send(field, type), type).toBe(type !== "pointerdown");
    expect(seen).toEqual([]);
    expect(document.activeElement).not.toBe(field);
  });

  it("follows the press where it began: a press begun on the spot is dropped whole wherever it ends", () => {
    const { seen, button, field } = setup();
    press(button);
    send(field, "pointerdown");
    send(field, "mousedown");
    const away = { screenX: 600, screenY: 400 };
    for (const type of ["pointerup", "mouseup", "click", "contextmenu"]) send(field, type, away);
    expect(seen).toEqual([]);
    // The next press away from the spot is a press of its own; released on the spot, it keeps its
    // release (which ends a drag or a selection) but not its click.
    for (const type of ["pointerdown", "mousedown"]) send(field, type, away);
    for (const type of ["pointerup", "mouseup", "click"]) send(field, type);
    expect(seen).toEqual(["pointerdown", "mousedown", "pointerup", "mouseup"]);
  });

  it.each([
    ["three clicks 400 ms apart", [400, 400]],
    ["three clicks 450 ms apart", [450, 450]],
    ["clicks 490 ms apart, on and on", [490, 490, 490, 490, 490]],
    ["a double click 150 ms apart", [150]],
  ])("acts once for %s: each dropped press holds the spot again", async (_, gaps) => {
    const { acts, button } = setup();
    press(button);
    await settled();
    for (const gap of gaps) {
      clock += gap;
      expect(press(button)).toEqual(["mousedown", "pointerup", "mouseup", "click"]);
    }
    expect(acts).toEqual(["act"]);
    // Once the player pauses, the next press acts.
    clock += PRESS_GUARD_MS;
    expect(press(button)).toEqual([]);
    expect(acts).toEqual(["act", "act"]);
  });

  it.each([
    ["15 px away", { screenX: 215, screenY: 100 }, false],
    ["16 px away", { screenX: 200, screenY: 116 }, true],
    ["far away", { screenX: 500, screenY: 100 }, true],
  ])("lets a press %s through: %s", (_, at, acts) => {
    const { seen, button, field } = setup();
    press(button);
    clock += 100;
    press(field, at);
    expect(seen.length > 0).toBe(acts);
  });

  it("holds while the act runs and for the guard's time after it settles", async () => {
    const { seen, field } = setup();
    let finish = () => {};
    pressOnce({ detail: 1, ...SPOT }, () => new Promise<void>((resolve) => (finish = resolve)));
    clock += 5000;
    press(field);
    expect(seen).toEqual([]);
    finish();
    await settled();
    clock += PRESS_GUARD_MS - 1;
    press(field);
    expect(seen).toEqual([]);
    clock += PRESS_GUARD_MS;
    press(field);
    expect(seen).toEqual(["pointerdown", "mousedown", "pointerup", "mouseup", "click"]);
  });

  it("never holds back the keyboard: Enter's click and the menu key's context menu reach the field", () => {
    const { acts, seen, button, field } = setup();
    press(button);
    send(button, "click", SPOT, 0);
    expect(acts).toEqual(["act", "act"]);
    fireEvent.keyDown(field, { key: "ContextMenu" });
    send(field, "contextmenu", SPOT, 0);
    expect(seen).toEqual(["contextmenu"]);
  });
});
