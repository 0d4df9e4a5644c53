// Dark editor theme of the Mod Creator, built from the page's theme variables.
import { createTheme } from "@uiw/codemirror-themes";
import { tags as t } from "@lezer/highlight";

export const modCreatorTheme = createTheme({
  theme: "dark",
  settings: {
    background: "var(--color-surface-base)",
    foreground: "#f4f4f5",
    caret: "#a3e635",
    selection: "rgba(163, 230, 53, 0.15)",
    selectionMatch: "rgba(163, 230, 53, 0.08)",
    gutterBackground: "var(--color-surface)",
    gutterForeground: "#52525b",
    gutterBorder: "var(--color-border)",
    lineHighlight: "rgba(163, 230, 53, 0.04)",
    gutterActiveForeground: "#a1a1aa",
  },
  styles: [
    { tag: t.keyword, color: "#c678dd" },
    { tag: t.typeName, color: "#e5c07b" },
    { tag: t.variableName, color: "#e06c75" },
    { tag: t.string, color: "#98c379" },
    { tag: t.comment, color: "#52525b", fontStyle: "italic" },
    { tag: t.number, color: "#d19a66" },
    { tag: t.propertyName, color: "#e06c75" },
    { tag: t.operator, color: "#abb2bf" },
    { tag: t.meta, color: "#e5c07b" },
    { tag: t.annotation, color: "#e06c75" },
  ],
});
