// Rendered at build time into the entry document, so that the window shows the start view before
// the main script has run; main.tsx hydrates it when the stored state gives the same view.
import { renderToString } from "react-dom/server";
import App from "./App";
import { startViewKey } from "./lib/startView";

export function render(): { key: string; html: string } {
  return { key: startViewKey(), html: renderToString(<App />) };
}
