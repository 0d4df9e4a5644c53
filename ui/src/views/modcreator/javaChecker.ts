// Quick line-based checker for the Mod Creator's Java files. It does not parse
// Java: it flags statement lines without a terminator, counts braces over the
// whole text and looks for a class declaration. Pure; runs on every keystroke,
// so it scans by index instead of splitting and trimming into new strings.

export type Severity = "error" | "warning" | "info";

export interface Diagnostic {
  line: number;
  col: number;
  severity: Severity;
  message: string;
}

const SKIP_PREFIXES = ["//", "/*", "*", "package ", "import "];

const STATEMENT_PREFIXES = [
  "return",
  "throw",
  "break",
  "continue",
  "this.",
  "super.",
  "System.",
  "LOGGER.",
  "MOD_ID",
  "FabricLoader",
  "Registry",
  "Identifier",
  "ModContainer",
  "Entrypoint",
];

// Declaration modifiers: a line starting with one of these words (plus white
// space) is a statement unless it opens a block.
const MODIFIER_WORDS = ["private", "public", "protected", "static", "final"];

export const MISSING_SEMICOLON = "Missing semicolon";
export const NO_CLASS_WARNING = "No class declaration found — Fabric mods require a main class";
export const NO_ISSUES = "No issues detected";

export function unclosedBraceMessage(surplus: number): string {
  return `Unclosed brace — ${surplus} '{' without matching '}'`;
}

export function extraBraceMessage(surplus: number): string {
  return `Extra closing brace — ${surplus} '}' without matching '{'`;
}

/** The white space that String.prototype.trim removes (WhiteSpace and LineTerminator). */
export function isTrimSpace(code: number): boolean {
  switch (code) {
    case 0x09: case 0x0a: case 0x0b: case 0x0c: case 0x0d: case 0x20:
    case 0xa0: case 0x1680: case 0x2028: case 0x2029: case 0x202f:
    case 0x205f: case 0x3000: case 0xfeff:
      return true;
    default:
      return code >= 0x2000 && code <= 0x200a;
  }
}

/** True when text[start, end) begins with prefix. */
function startsWithin(text: string, start: number, end: number, prefix: string): boolean {
  return start + prefix.length <= end && text.startsWith(prefix, start);
}

function isStatementLine(text: string, start: number, end: number): boolean {
  for (const prefix of STATEMENT_PREFIXES) {
    if (startsWithin(text, start, end, prefix)) return true;
  }
  if (text.charCodeAt(end - 1) === 0x7b /* { */) return false;
  for (const word of MODIFIER_WORDS) {
    const after = start + word.length;
    // The trimmed line ends on a non-space, so a space at `after` inside it
    // means the word is followed by white space.
    if (after < end && text.startsWith(word, start) && isTrimSpace(text.charCodeAt(after))) {
      return true;
    }
  }
  return false;
}

function endsStatement(code: number): boolean {
  return code === 0x3b /* ; */ || code === 0x7b /* { */ || code === 0x7d /* } */ || code === 0x2c; /* , */
}

function countChar(text: string, code: number): number {
  let n = 0;
  for (let i = 0; i < text.length; i++) if (text.charCodeAt(i) === code) n++;
  return n;
}

export function checkJavaSource(text: string): Diagnostic[] {
  const result: Diagnostic[] = [];

  let lineNo = 0;
  let lineStart = 0;
  for (;;) {
    lineNo++;
    const nl = text.indexOf("\n", lineStart);
    const lineEnd = nl === -1 ? text.length : nl;

    let s = lineStart;
    let e = lineEnd;
    while (s < e && isTrimSpace(text.charCodeAt(s))) s++;
    while (e > s && isTrimSpace(text.charCodeAt(e - 1))) e--;

    const skipped = s === e || SKIP_PREFIXES.some((p) => startsWithin(text, s, e, p));
    if (!skipped && isStatementLine(text, s, e) && !endsStatement(text.charCodeAt(e - 1))) {
      result.push({ line: lineNo, col: e - s, severity: "error", message: MISSING_SEMICOLON });
    }

    if (nl === -1) break;
    lineStart = nl + 1;
  }

  const opens = countChar(text, 0x7b);
  const closes = countChar(text, 0x7d);
  if (opens > closes) {
    result.push({ line: lineNo, col: 1, severity: "error", message: unclosedBraceMessage(opens - closes) });
  } else if (closes > opens) {
    result.push({ line: 1, col: 1, severity: "error", message: extraBraceMessage(closes - opens) });
  }

  if (text.length > 20 && !text.includes("class ")) {
    result.push({ line: 1, col: 1, severity: "warning", message: NO_CLASS_WARNING });
  }

  if (result.length === 0 && text.length > 50) {
    result.push({ line: 0, col: 0, severity: "info", message: NO_ISSUES });
  }
  return result;
}

export interface SeverityCounts {
  errors: number;
  warnings: number;
}

export function countSeverities(diagnostics: readonly Diagnostic[]): SeverityCounts {
  let errors = 0;
  let warnings = 0;
  for (const d of diagnostics) {
    if (d.severity === "error") errors++;
    else if (d.severity === "warning") warnings++;
  }
  return { errors, warnings };
}
