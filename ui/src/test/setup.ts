import { afterEach } from "vitest";
import { cleanup } from "@testing-library/react";
import { releaseHeldSpots } from "../lib/pressGuard";

afterEach(() => {
  if (typeof window === "undefined") return;
  cleanup();
  releaseHeldSpots();
  window.localStorage.clear();
  delete window.__VELMORINTH__;
});
