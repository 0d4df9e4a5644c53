import { describe, expect, it } from "vitest";
import {
  createEntry,
  currentEntry,
  deleteEntry,
  moveEntry,
  nextEntryId,
  renameEntry,
  starterMainFile,
  starterProject,
  toggleFolder,
  type Project,
  type ProjectEntry,
} from "./modProject";
import { buildCounts, buildResultText, decreasedFontSize, increasedFontSize, treeRows } from "./modCreatorView";
import { STARTER_FABRIC_MOD_JSON, STARTER_MYMOD_JAVA } from "./modStarterFiles";

const byName = (project: Project, name: string): ProjectEntry => {
  const found = project.find((e) => e.name === name);
  if (!found) throw new Error(`no entry ${name}`);
  return found;
};
const names = (project: Project) => project.map((e) => e.name);
const rows = (project: Project) => treeRows(project).map((r) => `${"  ".repeat(r.depth)}${r.entry.name}`);

describe("starter project", () => {
  it("has six entries with fixed ids, paths and children in project order", () => {
    expect(starterProject.map((e) => [e.id, e.name, e.path, e.language, e.children ?? null])).toEqual([
      ["file_3", "src", "src", "", ["file_2"]],
      ["file_2", "main", "src/main", "", ["file_1", "file_4"]],
      ["file_1", "java", "src/main/java", "", ["file_5"]],
      ["file_4", "resources", "src/main/resources", "", ["file_6"]],
      ["file_5", "MyMod.java", "src/main/java/com/example/MyMod.java", "java", null],
      ["file_6", "fabric.mod.json", "src/main/resources/fabric.mod.json", "json", null],
    ]);
    expect(starterProject.slice(0, 4).every((e) => e.isFolder && e.expanded)).toBe(true);
    expect(starterProject.slice(4).every((e) => e.isFolder === undefined)).toBe(true);
  });

  it("carries the tab-indented MyMod.java and a 17-line fabric.mod.json", () => {
    const javaLines = STARTER_MYMOD_JAVA.split("\n");
    expect(javaLines).toHaveLength(29);
    expect(javaLines[28]).toBe("");
    expect(javaLines[21]).toBe("\t\tRegistry.register(");
    expect(javaLines[23]).toBe('\t\t\tnew Identifier(MOD_ID, "custom_item"),');

    const jsonLines = STARTER_FABRIC_MOD_JSON.split("\n");
    expect(jsonLines).toHaveLength(18);
    expect(jsonLines[6]).toBe('\t"authors": ["YourName"],');
    expect(JSON.parse(STARTER_FABRIC_MOD_JSON)).toEqual({
      schemaVersion: 1,
      id: "mymod",
      version: "1.0.0",
      name: "My Mod",
      description: "A mod created with Velmorinth",
      authors: ["YourName"],
      environment: "*",
      entrypoints: { main: ["com.example.MyMod"] },
      depends: { fabricloader: ">=0.15.0", minecraft: "~1.20.0", java: ">=17" },
    });
    expect(Object.keys(JSON.parse(STARTER_FABRIC_MOD_JSON).depends)).toEqual(["fabricloader", "minecraft", "java"]);
  });

  it("shows folders before files, sorted by name, children under expanded folders", () => {
    expect(rows(starterProject)).toEqual([
      "src",
      "  main",
      "    java",
      "      MyMod.java",
      "    resources",
      "      fabric.mod.json",
    ]);
    expect(rows(toggleFolder(starterProject, "file_2"))).toEqual(["src", "  main"]);
  });

  it("continues the id counter after the starter's six ids", () => {
    const a = nextEntryId();
    const b = nextEntryId();
    expect(Number(a.slice(5))).toBeGreaterThan(6);
    expect(Number(b.slice(5))).toBe(Number(a.slice(5)) + 1);
  });
});

describe("createEntry", () => {
  it("names a root file after the entry count and opens Java content for it", () => {
    const { project, entry } = createEntry(starterProject, null, false, "file_100", 1);
    expect(entry).toEqual({
      id: "file_100",
      name: "NewFile6.java",
      path: "NewFile6.java",
      content: "package com.example;\n\npublic class NewFile6 {\n\n}\n",
      language: "java",
      isFolder: false,
    });
    expect(project).toHaveLength(7);
    expect(project[6]).toBe(entry);
    expect(rows(project).at(-1)).toBe("NewFile6.java");
  });

  it("adds a folder under its parent, expanding it, with a time-stamped name", () => {
    const collapsed = toggleFolder(starterProject, "file_4");
    const { project, entry } = createEntry(collapsed, "file_4", true, "file_101", 1700000000000);
    expect(entry).toMatchObject({
      name: "new_folder_1700000000000",
      path: "src/main/resources/new_folder_1700000000000",
      isFolder: true,
      children: [],
      expanded: true,
      language: "",
    });
    expect(byName(project, "resources")).toMatchObject({ children: ["file_6", "file_101"], expanded: true });
  });

  it("reuses a file name after a deletion keeps the entry count", () => {
    let p: Project = createEntry(starterProject, null, false, "a", 0).project;
    p = deleteEntry(p, "file_6", "file_5").project;
    p = createEntry(p, null, false, "b", 0).project;
    expect(p.filter((e) => e.name === "NewFile6.java").map((e) => e.id)).toEqual(["a", "b"]);
    expect(p).toHaveLength(7);
  });
});

describe("deleteEntry", () => {
  it("removes a folder with its subtree and reopens the first remaining file", () => {
    const result = deleteEntry(starterProject, "file_1", "file_5");
    expect(names(result.project)).toEqual(["src", "main", "resources", "fabric.mod.json"]);
    expect(byName(result.project, "main").children).toEqual(["file_4"]);
    expect(result.openFileId).toBe("file_6");
  });

  it("keeps the open id when no file remains, and the editor falls back to the starter file", () => {
    const result = deleteEntry(starterProject, "file_3", "file_5");
    expect(result.project).toEqual([]);
    expect(result.openFileId).toBe("file_5");
    expect(currentEntry(result.project, result.openFileId)).toBe(starterMainFile);
  });

  it("leaves the open file alone when another file goes, and ignores unknown ids", () => {
    expect(deleteEntry(starterProject, "file_6", "file_5").openFileId).toBe("file_5");
    expect(deleteEntry(starterProject, "nope", "file_5").project).toBe(starterProject);
  });
});

describe("renameEntry", () => {
  it.each([
    ["Notes.txt", "java", "src/main/java/com/example/Notes.txt"],
    ["data.json", "json", "src/main/java/com/example/data.json"],
    ["  Spaced.java ", "java", "src/main/java/com/example/  Spaced.java "],
  ])("renames a file to %j as %s", (name, language, path) => {
    const entry = byName(renameEntry(starterProject, "file_5", name), name);
    expect(entry).toMatchObject({ name, language, path });
  });

  it("ignores blank names and keeps folders language-less", () => {
    expect(renameEntry(starterProject, "file_5", " \t ")).toBe(starterProject);
    expect(byName(renameEntry(starterProject, "file_3", "x.json"), "x.json")).toMatchObject({
      language: "",
      path: "x.json",
    });
  });
});

describe("moveEntry", () => {
  it("moves a file into another folder and rewrites its path", () => {
    const p = moveEntry(starterProject, "file_5", "file_4");
    expect(byName(p, "MyMod.java").path).toBe("src/main/resources/MyMod.java");
    expect(byName(p, "java").children).toEqual([]);
    expect(byName(p, "resources").children).toEqual(["file_6", "file_5"]);
  });

  it("moves a folder with its descendants' paths and expands the target", () => {
    const withFolder = createEntry(starterProject, null, true, "dst", 5).project;
    const collapsed = toggleFolder(withFolder, "dst");
    const p = moveEntry(collapsed, "file_2", "dst");
    expect(byName(p, "main").path).toBe("new_folder_5/main");
    expect(byName(p, "MyMod.java").path).toBe("new_folder_5/main/java/com/example/MyMod.java");
    expect(byName(p, "fabric.mod.json").path).toBe("new_folder_5/main/resources/fabric.mod.json");
    expect(byName(p, "new_folder_5")).toMatchObject({ children: ["file_2"], expanded: true });
    expect(byName(p, "src").children).toEqual([]);
  });

  it.each([
    ["into its own child", "file_2", "file_1"],
    ["into itself", "file_2", "file_2"],
    ["into a deeper descendant", "file_3", "file_4"],
    ["onto a file", "file_6", "file_5"],
    ["with an empty dragged id", "", "file_4"],
    ["with an unknown dragged id", "nope", "file_4"],
  ])("refuses a move %s", (_name, dragged, target) => {
    expect(moveEntry(starterProject, dragged, target)).toBe(starterProject);
  });

  it("re-appends an entry dropped on its own folder", () => {
    const p = moveEntry(starterProject, "file_1", "file_2");
    expect(byName(p, "main").children).toEqual(["file_4", "file_1"]);
    expect(byName(p, "java").path).toBe("src/main/java");
  });
});

describe("build and font size", () => {
  it.each([
    [1, 0, "Build failed — 1 error"],
    [2, 1, "Build failed — 2 errors, 1 warning"],
    [1, 3, "Build failed — 1 error, 3 warnings"],
    [0, 1, "Build succeeded with 1 warning"],
    [0, 2, "Build succeeded with 2 warnings"],
    [0, 0, "Build succeeded — no issues found"],
  ])("reports %i errors and %i warnings as %j", (errors, warnings, text) => {
    expect(buildResultText(errors, warnings)).toBe(text);
  });

  it("counts findings of Java files only", () => {
    expect(buildCounts(starterProject)).toEqual({ errors: 1, warnings: 0 });
    const jsonOnly = deleteEntry(starterProject, "file_5", "file_5").project;
    expect(buildCounts(jsonOnly)).toEqual({ errors: 0, warnings: 0 });
    const renamed = renameEntry(starterProject, "file_6", "fabric.txt");
    expect(buildCounts(renamed)).toEqual({ errors: 1, warnings: 1 });
  });

  it("clamps font size presses to 10..24", () => {
    expect([decreasedFontSize(10), decreasedFontSize(13), increasedFontSize(24), increasedFontSize(13)]).toEqual([
      10, 12, 24, 14,
    ]);
  });
});
