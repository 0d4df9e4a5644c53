import { describe, expect, it } from "vitest";
import { emptyPublishForm, isFormComplete, publishArgs, type PublishForm } from "./publish";

const full: PublishForm = { name: "Mod", description: "Does things", modType: "jar", author: "Me", filePath: "/home/me/mod.jar" };

describe("Publish form", () => {
  it.each([
    ["every field filled", full, true],
    ["the empty form", emptyPublishForm, false],
    ["no name", { ...full, name: "" }, false],
    ["no description", { ...full, description: "" }, false],
    ["no author", { ...full, author: "" }, false],
    ["no file", { ...full, filePath: "" }, false],
    ["blanks count as filled", { ...full, name: " ", description: "  ", author: "\t" }, true],
  ])("%s: complete is %s", (_, form, complete) => {
    expect(isFormComplete(form)).toBe(complete);
  });

  it("sends the values untrimmed under the command's keys", () => {
    expect(publishArgs({ ...full, name: "  Mod  ", modType: "config" })).toEqual({
      filePath: "/home/me/mod.jar",
      name: "  Mod  ",
      description: "Does things",
      modType: "config",
      author: "Me",
    });
  });
});
