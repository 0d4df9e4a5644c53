import { describe, expect, it } from "vitest";
import {
  checkJavaSource,
  countSeverities,
  extraBraceMessage,
  isTrimSpace,
  NO_CLASS_WARNING,
  NO_ISSUES,
  unclosedBraceMessage,
  type Diagnostic,
} from "./javaChecker";
import { newFileContent } from "./modProject";
import { STARTER_MYMOD_JAVA } from "./modStarterFiles";

const semi = (line: number, col: number): Diagnostic => ({
  line,
  col,
  severity: "error",
  message: "Missing semicolon",
});
const classWarning: Diagnostic = { line: 1, col: 1, severity: "warning", message: NO_CLASS_WARNING };
const noIssues: Diagnostic = { line: 0, col: 0, severity: "info", message: NO_ISSUES };

// Pads a text with a trailing comment line so it passes the 20/50-unit thresholds
// without adding findings of its own ("class " keeps the class warning away).
const withClass = (body: string) => `// class holder\n${body}`;

describe("checkJavaSource", () => {
  it("finds exactly the open register call in the starter MyMod.java", () => {
    expect(checkJavaSource(STARTER_MYMOD_JAVA)).toEqual([semi(22, 18)]);
  });

  it.each([
    ["empty text", "", []],
    ["20 units without braces", "x".repeat(20), []],
    ["21 units without class, braces or statements", "x".repeat(21), [classWarning]],
    ["only braces, balanced, 21 units", "{}" + "y".repeat(19), [classWarning]],
  ])("thresholds: %s", (_name, text, expected) => {
    expect(checkJavaSource(text)).toEqual(expected);
  });

  it("gives the new-file text no finding at 49 and 50 units and 'No issues detected' at 51", () => {
    const one = newFileContent("NewFile6.java");
    const two = newFileContent("NewFile12.java");
    const three = newFileContent("NewFile123.java");
    expect([one.length, two.length, three.length]).toEqual([49, 50, 51]);
    expect(checkJavaSource(one)).toEqual([]);
    expect(checkJavaSource(two)).toEqual([]);
    expect(checkJavaSource(three)).toEqual([noIssues]);
  });

  it.each([
    ["return with trailing line comment", "return x; // done", [semi(2, 17)]],
    ["return without comment", "return x;", []],
    ["prefix without word boundary", "returned value", [semi(2, 14)]],
    ["Registry followed by letters", "RegistryHelper.call()", [semi(2, 21)]],
    ["Registries is not a prefix", "Registries.ITEM.get()", []],
    ["prefixes are case-sensitive", "logger.info(x)", []],
    ["public method head ending with )", "public void run()", [semi(2, 17)]],
    ["public method head ending with {", "public void run() {", []],
    ["modifier followed by a tab", "static\tint x = 1", [semi(2, 16)]],
    ["modifier without white space", "publicity = 3", []],
    ["modifier alone on its line", "public", []],
    ["call outside the prefix list", "doSomething()", []],
    ["statement ending with a comma", "this.a(1,", []],
    ["statement ending with }", "this.run(() -> {}", []],
    ["block comment line", "* return x", []],
    ["comment opener with code after it", "/* c */ return x", []],
    ["line comment", "// return x", []],
    ["package line", "package com.example", []],
    ["import line", "import a.b.C", []],
    ["package without its space is not skipped, but no statement", "packageName()", []],
  ])("statement lines: %s", (_name, line, expected) => {
    const text = withClass(line);
    const result = checkJavaSource(text).filter((d) => d.message === "Missing semicolon");
    expect(result).toEqual(expected);
  });

  it("counts the column from the trimmed line, not the indentation", () => {
    expect(checkJavaSource(withClass("\t\tthrow new Error(x)   "))).toEqual([semi(2, 18)]);
    expect(checkJavaSource(withClass("\u00a0\u3000return\u00a0"))).toEqual([semi(2, 6)]);
  });

  it("gives CR-LF text the same findings as LF text", () => {
    const crlf = STARTER_MYMOD_JAVA.replace(/\n/g, "\r\n");
    expect(checkJavaSource(crlf)).toEqual([semi(22, 18)]);
    expect(checkJavaSource("public class A {\r\n")).toEqual([
      { line: 2, col: 1, severity: "error", message: unclosedBraceMessage(1) },
    ]);
  });

  it.each([
    [
      "class head and one line feed",
      "public class A {\n",
      [{ line: 2, col: 1, severity: "error", message: unclosedBraceMessage(1) }],
    ],
    [
      "unclosed brace without final line feed is on the last line",
      "class A {\n{\nint x;",
      [{ line: 3, col: 1, severity: "error", message: unclosedBraceMessage(2) }],
    ],
    [
      "extra closing brace then the class warning",
      "int x = 1;\nint y = 2;\n}}\n{",
      [{ line: 1, col: 1, severity: "error", message: extraBraceMessage(1) }, classWarning],
    ],
    [
      "brace inside a string literal counts",
      'class A { String s = "{"; }',
      [{ line: 1, col: 1, severity: "error", message: unclosedBraceMessage(1) }],
    ],
  ])("braces: %s", (_name, text, expected) => {
    expect(checkJavaSource(text)).toEqual(expected);
  });

  it("orders semicolon findings by line, then the brace finding, then the class warning", () => {
    const text = "{\nreturn abc\nthis.b()\n";
    expect(checkJavaSource(text)).toEqual([
      semi(2, 10),
      semi(3, 8),
      { line: 4, col: 1, severity: "error", message: unclosedBraceMessage(1) },
      classWarning,
    ]);
  });

  it.each([
    ["in a comment", "// my class is below\nint x = 1;"],
    ["inside a longer word", "int subclass = 1; int y = 2;"],
    ["in a string", 'String s = "class ";'],
  ])("accepts 'class ' anywhere: %s", (_name, text) => {
    expect(checkJavaSource(text).map((d) => d.message)).not.toContain(NO_CLASS_WARNING);
  });

  it("trims exactly the white space that the string trim removes", () => {
    const mismatches: string[] = [];
    for (let c = 0; c <= 0xffff; c++) {
      if (isTrimSpace(c) !== (String.fromCharCode(c).trim() === "")) mismatches.push(`U+${c.toString(16)}`);
    }
    expect(mismatches).toEqual([]);
  });

  it("counts errors and warnings but not info", () => {
    expect(countSeverities([semi(1, 1), semi(2, 1), classWarning, noIssues])).toEqual({ errors: 2, warnings: 1 });
  });
});
