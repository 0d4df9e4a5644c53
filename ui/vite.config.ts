import { defineConfig } from "vitest/config";
import { createServer, type Plugin } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { fileURLToPath } from "node:url";

const root = fileURLToPath(new URL(".", import.meta.url));

// Writes the start view's markup into the entry document's root element, so that the window can
// paint it before the main script is evaluated; the script then hydrates it (see src/main.tsx).
function prerenderStartView(): Plugin {
  return {
    name: "velmorinth-prerender-start-view",
    apply: "build",
    transformIndexHtml: {
      order: "post",
      async handler(html) {
        const server = await createServer({
          root,
          configFile: false,
          logLevel: "error",
          appType: "custom",
          plugins: [react()],
          server: { middlewareMode: true, hmr: false, ws: false },
          optimizeDeps: { noDiscovery: true, include: [] },
        });
        try {
          const { render } = (await server.ssrLoadModule("/src/prerender.tsx")) as {
            render: () => { key: string; html: string };
          };
          const { key, html: markup } = render();
          const empty = '<div id="root"></div>';
          if (!html.includes(empty)) throw new Error("entry document without an empty root element");
          // The main script goes back to the end of the body, where the source document has it:
          // fetched from the head it is evaluated before the first paint of the markup above.
          const script = html.match(/[ \t]*<script type="module"[^>]*><\/script>\n?/);
          if (!script || !html.includes("</body>")) throw new Error("entry document without its main script");
          return html
            .replace(script[0], "")
            .replace(empty, () => `<div id="root" data-start="${key}">${markup}</div>`)
            .replace("</body>", () => `  ${script[0].trim()}\n  </body>`);
        } finally {
          await server.close();
        }
      },
    },
  };
}

export default defineConfig({
  plugins: [react(), tailwindcss(), prerenderStartView()],
  server: { host: "127.0.0.1", port: 5173, strictPort: true },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "es2022",
    // The native side embeds every file it finds here; keep the layout flat and free of maps.
    sourcemap: false,
    assetsInlineLimit: 0,
    // The code editor view is large by nature and is loaded only on first use.
    chunkSizeWarningLimit: 1024,
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
    setupFiles: ["src/test/setup.ts"],
  },
});
