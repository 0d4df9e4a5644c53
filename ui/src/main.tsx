import { createRoot, hydrateRoot } from "react-dom/client";
import App from "./App";
import { startViewKey } from "./lib/startView";
import "./index.css";

const root = document.getElementById("root");
if (root) {
  // The entry document carries the start view rendered at build time (data-start names its state).
  if (root.dataset.start !== undefined && root.dataset.start === startViewKey()) {
    hydrateRoot(root, <App />);
  } else {
    root.replaceChildren();
    createRoot(root).render(<App />);
  }
  delete root.dataset.start;
}
