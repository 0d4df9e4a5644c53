import { describe, expect, it } from "vitest";
import { createEntry, nextEntryId, starterProject } from "./modProject";
import { treeRows } from "./modCreatorView";
import { readSavedProject, savedProjectJson, type ReadProject } from "./savedProject";

type Stored = Record<string, unknown>;

const folder = (id: string, name: string, children: unknown): Stored => ({
  id, name, path: name, content: "", language: "", isFolder: true, children, expanded: true,
});
const file = (id: string, name: string, path = name): Stored => ({
  id, name, path, content: `// ${name}\n`, language: name.endsWith(".json") ? "json" : "java",
});

// src holding A.java and b.json, and Root.java at the root; A.java is open.
function stored(change: (entries: Stored[]) => unknown[] = (e) => e, openFileId: unknown = "file_12"): Stored {
  const entries: Stored[] = [
    folder("file_11", "src", ["file_12", "file_13"]),
    file("file_12", "A.java", "src/A.java"),
    file("file_13", "b.json", "src/b.json"),
    file("file_14", "Root.java"),
  ];
  return { openFileId, entries: change(entries) };
}

const rows = (read: ReadProject) => (read.saved ? treeRows(read.saved.project).map((r) => `${r.entry.name}@${r.depth}`) : null);
const ids = (read: ReadProject) => read.saved?.project.map((e) => e.id) ?? [];
const WHOLE = ["src@0", "A.java@1", "b.json@1", "Root.java@0"];

describe("reading the saved Mod Creator project", () => {
  it("reads back exactly what Save wrote, files made in the view included", () => {
    const { project } = createEntry(starterProject, starterProject[2].id, false, "file_90", 0);
    const saved = { project, openFileId: "file_90" };
    const read = readSavedProject(JSON.parse(JSON.stringify(savedProjectJson(saved))));
    expect(read).toEqual({ saved, unread: 0, intact: true });
    expect(JSON.stringify(read.saved)).toBe(JSON.stringify(saved));
  });

  it.each<[string, (e: Stored[]) => unknown[], string[], number]>([
    ["an entry that is no object", (e) => [...e.slice(0, 3), "Root.java"], ["src@0", "A.java@1", "b.json@1"], 1],
    ["a file without its text", (e) => [e[0], e[1], { ...e[2], content: 7 }, e[3]], ["src@0", "A.java@1", "Root.java@0"], 1],
    ["an entry without a name", (e) => [e[0], { ...e[1], name: null }, e[2], e[3]], ["src@0", "b.json@1", "Root.java@0"], 1],
    ["an entry of no known kind", (e) => [e[0], e[1], e[2], { ...e[3], isFolder: "yes" }], ["src@0", "A.java@1", "b.json@1"], 1],
    // The folder goes, its readable children come up at the root.
    ["an unreadable folder", (e) => [{ ...e[0], name: 3 }, e[1], e[2], e[3]], ["A.java@0", "b.json@0", "Root.java@0"], 1],
    ["a folder whose children are no list", (e) => [{ ...e[0], children: "file_12" }, e[1], e[2], e[3]], ["src@0", "A.java@0", "b.json@0", "Root.java@0"], 0],
    ["an unknown language, a missing path and open flag", (e) => [{ ...e[0], expanded: 1 }, { ...e[1], language: "kotlin" }, { ...e[2], path: null }, e[3]], WHOLE, 0],
    ["two files of one name in one folder", (e) => [{ ...e[0], children: ["file_12", "file_13", "file_15"] }, ...e.slice(1), file("file_15", "A.java", "src/A.java")], ["src@0", "A.java@1", "A.java@1", "b.json@1", "Root.java@0"], 0],
  ])("%s costs no other entry", (_what, change, expected, unread) => {
    const read = readSavedProject(stored(change));
    expect(rows(read)).toEqual(expected);
    expect(read.unread).toBe(unread);
  });

  it("mends ids without dropping an entry, and new ids never repeat one", () => {
    const read = readSavedProject(
      stored((e) => [
        ...e,
        { ...e[3], name: "Twin.java" }, // the id of Root.java again
        { ...e[3], id: "", name: "NoId.java" },
        file("file_99999999999999999999", "Far.java"),
      ]),
    );
    expect(rows(read)).toEqual([...WHOLE.slice(0, 3), "Far.java@0", "NoId.java@0", "Root.java@0", "Twin.java@0"]);
    expect(new Set(ids(read)).size).toBe(7);
    expect(read.intact).toBe(false);
    const fresh = [nextEntryId(), nextEntryId()];
    expect(fresh[0]).not.toBe(fresh[1]);
    for (const id of fresh) expect(ids(read)).not.toContain(id);
  });

  it.each<[string, (e: Stored[]) => unknown[], string[]]>([
    ["folders holding each other", (e) => [{ ...e[0], children: ["file_12", "file_13", "file_21"] }, ...e.slice(1), folder("file_21", "loop", ["file_11"])], ["src@0", "loop@1", "A.java@1", "b.json@1", "Root.java@0"]],
    ["a folder holding itself", (e) => [{ ...e[0], children: ["file_11", "file_12", "file_13"] }, ...e.slice(1)], WHOLE],
    ["a child listed by two folders", (e) => [...e, folder("file_21", "other", ["file_13", "file_14"])], ["other@0", "Root.java@1", "src@0", "A.java@1", "b.json@1"]],
    ["a child id naming no entry", (e) => [{ ...e[0], children: ["file_12", "gone", "file_13"] }, ...e.slice(1)], WHOLE],
  ])("mends the tree when it has %s, every entry still shown once", (_what, change, expected) => {
    const read = readSavedProject(stored(change));
    expect(rows(read)).toEqual(expected);
    expect(read.unread).toBe(0);
    expect(read.intact).toBe(false);
  });

  it.each<[string, unknown, string, boolean]>([
    ["a file", "file_13", "file_13", true],
    ["no entry", "file_77", "file_12", false],
    ["a folder", "file_11", "file_12", false],
    ["nothing", null, "file_12", false],
  ])("an open file id that names %s opens it, else the first file", (_what, open, expected, intact) => {
    const read = readSavedProject(stored(undefined, open));
    expect(read.saved?.openFileId).toBe(expected);
    expect(read.intact).toBe(intact);
  });

  it.each<[string, unknown]>([
    ["no object", [file("file_1", "A.java")]],
    ["no list of entries", { openFileId: "file_1", entries: {} }],
    ["no readable entry", { openFileId: "file_1", entries: [{ id: 5 }, "A.java"] }],
  ])("gives nothing for %s", (_what, value) => {
    expect(readSavedProject(value).saved).toBeNull();
  });

  it("keeps a project saved with every entry deleted as it is", () => {
    expect(readSavedProject({ openFileId: "file_5", entries: [] })).toEqual({
      saved: { project: [], openFileId: "file_5" },
      unread: 0,
      intact: true,
    });
  });
});
