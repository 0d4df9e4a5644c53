// Web storage that refuses writes, as a full one does.
import { onTestFinished, vi } from "vitest";

/** Makes every write under one of `keys` throw until the test ends; other keys are stored. */
export function refuseWrites(...keys: string[]) {
  const setItem = Storage.prototype.setItem;
  const spy = vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, key, value) {
    if (keys.includes(key)) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    setItem.call(this, key, value);
  });
  onTestFinished(() => spy.mockRestore());
}
