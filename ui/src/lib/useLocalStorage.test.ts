import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { useLocalStorage } from "./useLocalStorage";

describe("useLocalStorage", () => {
  it.each([
    ["absent", null, "dflt"],
    ["a JSON string", '"1.20.1"', "1.20.1"],
    ["bare text", "1.20.1", "dflt"],
    ["broken JSON", '{"a":', "dflt"],
  ])("reads %s", (_what, text, value) => {
    if (text !== null) localStorage.setItem("k", text);
    const { result } = renderHook(() => useLocalStorage("k", "dflt"));
    expect(result.current[0]).toBe(value);
  });

  it("uses the default for a value the caller rejects", () => {
    localStorage.setItem("n", '"13"');
    const isNumber = (v: unknown): v is number => typeof v === "number";
    const { result } = renderHook(() => useLocalStorage("n", 13, isNumber));
    expect(result.current[0]).toBe(13);
  });

  it("stores text as a JSON string literal, at once, also when unchanged", () => {
    const { result } = renderHook(() => useLocalStorage("k", "a"));
    const spy = vi.spyOn(Storage.prototype, "setItem");
    act(() => result.current[1]("b"));
    act(() => result.current[1]((v) => v));
    expect(localStorage.getItem("k")).toBe('"b"');
    expect(spy.mock.calls).toEqual([
      ["k", '"b"'],
      ["k", '"b"'],
    ]);
    spy.mockRestore();
  });

  it("applies updater functions to the latest value", () => {
    const { result } = renderHook(() => useLocalStorage("count", 0));
    act(() => {
      result.current[1]((n) => n + 1);
      result.current[1]((n) => n + 1);
    });
    expect(result.current[0]).toBe(2);
    expect(localStorage.getItem("count")).toBe("2");
  });

  it("reads the key only once; another instance's writes do not reach it", () => {
    const first = renderHook(() => useLocalStorage("k", "x"));
    const second = renderHook(() => useLocalStorage("k", "x"));
    act(() => first.result.current[1]("y"));
    second.rerender();
    expect(second.result.current[0]).toBe("x");
  });

  it("keeps the value in the page when the write fails", () => {
    const spy = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    const { result } = renderHook(() => useLocalStorage("k", "a"));
    act(() => result.current[1]("b"));
    expect(result.current[0]).toBe("b");
    spy.mockRestore();
  });
});
