import { createRoot, hydrateRoot } from "react-dom/client";
import App from "./App";
import { startViewKey } from "./lib/startView";
import "./index.css";

const root = document.getElementById("root");
if (root) {
  // The entry document carries the start view rendered at build time (data-start names its state;
  // it stays until that markup is live).
  if (root.dataset.start === startViewKey()) {
    // The markup is already what the player should see: let it reach the screen first and hydrate
    // after that frame. A hidden page gets no frames, so a timer stands in for it there.
    let hydrated = false;
    const hydrate = () => {
      if (hydrated) return;
      hydrated = true;
      hydrateRoot(root, <App />);
      delete root.dataset.start;
    };
    requestAnimationFrame(() => setTimeout(hydrate, 0));
    setTimeout(hydrate, 250);
  } else {
    root.replaceChildren();
    delete root.dataset.start;
    createRoot(root).render(<App />);
  }
}
