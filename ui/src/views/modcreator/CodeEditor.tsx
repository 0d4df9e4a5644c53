import { useMemo } from "react";
import CodeMirror, { EditorView, type Extension } from "@uiw/react-codemirror";
import { java } from "@codemirror/lang-java";
import { json } from "@codemirror/lang-json";
import { modCreatorTheme } from "./theme";

const EDITOR_FONT = '"JetBrains Mono", "Fira Code", "SF Mono", monospace';

const BASIC_SETUP = {
  lineNumbers: true,
  highlightActiveLine: true,
  highlightActiveLineGutter: true,
  foldGutter: true,
  bracketMatching: true,
  closeBrackets: true,
  autocompletion: true,
  indentOnInput: true,
  tabSize: 4,
};

function languageSupport(language: string): Extension[] {
  if (language === "java") return [java()];
  if (language === "json") return [json()];
  return [];
}

interface CodeEditorProps {
  value: string;
  language: string;
  fontSize: number;
  onChange: (text: string) => void;
}

export default function CodeEditor({ value, language, fontSize, onChange }: CodeEditorProps) {
  // Rebuilt only when the language or the font size changes, so typing keeps the editor as is.
  const extensions = useMemo(
    () => [
      ...languageSupport(language),
      EditorView.lineWrapping,
      EditorView.theme({
        "&": { fontSize: `${fontSize}px` },
        ".cm-content, .cm-gutters, .cm-scroller": { fontFamily: EDITOR_FONT },
      }),
    ],
    [language, fontSize],
  );

  return (
    <CodeMirror
      className="h-full"
      value={value}
      height="100%"
      theme={modCreatorTheme}
      extensions={extensions}
      basicSetup={BASIC_SETUP}
      indentWithTab
      onChange={onChange}
    />
  );
}
