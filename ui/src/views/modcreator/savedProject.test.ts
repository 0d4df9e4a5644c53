import { describe, expect, it } from "vitest";
import { starterProject } from "./modProject";
import { readSavedProject, savedProjectJson } from "./savedProject";

const file = { id: "file_9", name: "A.java", path: "A.java", content: "x", language: "java" };

describe("saved Mod Creator project", () => {
  it("reads back what it wrote", () => {
    const saved = { project: starterProject, openFileId: "file_6" };
    expect(readSavedProject(JSON.parse(JSON.stringify(savedProjectJson(saved))))).toEqual(saved);
  });

  it.each([
    ["not an object", [file]],
    ["no open file id", { entries: [file] }],
    ["an entry of the wrong kind", { openFileId: "file_9", entries: [file, "B.java"] }],
    ["an unknown language", { openFileId: "file_9", entries: [{ ...file, language: "kotlin" }] }],
    ["a folder without children", { openFileId: "file_9", entries: [{ ...file, isFolder: true, expanded: true }] }],
    ["two entries with one id", { openFileId: "file_9", entries: [file, { ...file, name: "B.java" }] }],
  ])("refuses %s as a whole", (_what, value) => {
    expect(readSavedProject(value)).toBeNull();
  });
});
