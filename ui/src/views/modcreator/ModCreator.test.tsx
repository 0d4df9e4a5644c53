import { act, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { EditorView } from "@uiw/react-codemirror";
import ModCreator from "./ModCreator";
import { forgetSession } from "./projectSession";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";

let bridge: FakeBridge;

beforeAll(() => {
  // jsdom does no layout; give the editor's text measurements empty boxes instead of a crash.
  const emptyRect = { x: 0, y: 0, width: 0, height: 0, top: 0, left: 0, right: 0, bottom: 0, toJSON: () => ({}) };
  if (!Range.prototype.getClientRects) {
    Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
    Range.prototype.getBoundingClientRect = () => emptyRect as DOMRect;
  }
});

beforeEach(() => {
  // Each test starts as a new start of the page would.
  forgetSession();
  bridge = installFakeBridge();
});

afterEach(() => {
  // The view lives in memory only: nothing it does may reach the native side.
  expect(bridge.calls).toEqual([]);
  vi.useRealTimers();
});

const tree = () => screen.getByRole("tree", { name: "Project files" });
const treeNames = () => within(tree()).getAllByRole("treeitem").map((row) => row.textContent);
const tabNames = () =>
  within(screen.getByRole("tablist", { name: "Open files" }))
    .queryAllByRole("tab")
    .map((tab) => tab.textContent);
const problems = () => screen.getByRole("complementary", { name: "Problems" });
const statusBar = () => screen.getByRole("contentinfo", { name: "Status bar" });
const row = (name: string) => within(tree()).getByText(name).closest('[role="treeitem"]') as HTMLElement;
const tab = (name: string) =>
  within(screen.getByRole("tablist")).getByText(name).closest('[role="tab"]') as HTMLElement;
const diagnosticsButton = () => screen.getByRole("button", { name: /^(\d+ (error|warning)s?|Clean)$/ });
const editorView = () => {
  const view = EditorView.findFromDOM(document.querySelector(".cm-editor") as HTMLElement);
  if (!view) throw new Error("no editor");
  return view;
};
const editorText = () => editorView().state.doc.toString();

/** Right-clicks an element and lets the menu start listening for outside presses. */
function openMenuOn(element: Element) {
  fireEvent.contextMenu(element, { clientX: 40, clientY: 50 });
  act(() => {
    vi.advanceTimersByTime(10);
  });
  return screen.getByRole("menu");
}

/** Drags one tree row onto another with the drag events the browser sends. */
function dragRow(from: string, to: string) {
  const data = new Map<string, string>();
  const dataTransfer = {
    setData: (t: string, v: string) => data.set(t, v),
    getData: (t: string) => data.get(t) ?? "",
    setDragImage: () => {},
    effectAllowed: "",
    dropEffect: "",
  };
  fireEvent.dragStart(row(from), { dataTransfer });
  fireEvent.dragOver(row(to), { dataTransfer });
  fireEvent.drop(row(to), { dataTransfer });
}

/** Renames a file from its tab (F2), confirming with Enter. */
function renameFile(from: string, to: string) {
  fireEvent.keyDown(tab(from), { key: "F2" });
  const input = screen.getByRole("textbox", { name: "Name" });
  fireEvent.change(input, { target: { value: to } });
  fireEvent.keyDown(input, { key: "Enter" });
}

function editText(change: { from: number; to?: number; insert?: string }) {
  act(() => {
    editorView().dispatch({ changes: change });
  });
}

const saveButton = () => screen.getByRole("button", { name: /^(Save|Saved|Not saved)$/ });
const storedEntries = () =>
  (JSON.parse(window.localStorage.getItem("modcreator:project") ?? "") as { entries: { id: string; name: string }[] }).entries;

describe("Mod Creator view", () => {
  it("opens on the starter project with MyMod.java and its one problem", () => {
    render(<ModCreator />);
    expect(treeNames()).toEqual(["src", "main", "java", "MyMod.java", "resources", "fabric.mod.json"]);
    expect(tabNames()).toEqual(["MyMod.java", "fabric.mod.json"]);
    expect(tab("MyMod.java").getAttribute("aria-selected")).toBe("true");

    const rows = within(problems()).getAllByRole("listitem");
    expect(rows).toHaveLength(1);
    expect(rows[0].textContent).toContain("Missing semicolon");
    expect(rows[0].textContent).toContain("Ln 22, Col 18");
    expect(diagnosticsButton().textContent).toContain("1 error");
    expect(statusBar().textContent).toContain("Java");
    expect(editorText()).toContain("Registry.register(");
  });

  it("shows no diagnostics for fabric.mod.json", () => {
    render(<ModCreator />);
    fireEvent.click(tab("fabric.mod.json"));
    expect(diagnosticsButton().textContent).toContain("Clean");
    expect(within(problems()).queryAllByRole("listitem")).toEqual([]);
    expect(within(problems()).getByTestId("problems-summary").textContent).toContain("OK");
    expect(statusBar().textContent).toContain("JSON");
    expect(statusBar().textContent).toContain("No issues");
    expect(editorText()).toContain('"schemaVersion": 1');
  });

  it("reports the build result after the wait and shows a hidden problems panel", () => {
    vi.useFakeTimers();
    window.localStorage.setItem("modcreator:showDiagnostics", "false");
    render(<ModCreator />);
    expect(screen.queryByRole("complementary", { name: "Problems" })).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Build" }));
    const building = screen.getByRole("button", { name: "Building…" });
    expect((building as HTMLButtonElement).disabled).toBe(true);

    act(() => {
      vi.advanceTimersByTime(600);
    });
    expect(screen.getByRole("status").textContent).toContain("Build failed — 1 error");
    expect((screen.getByRole("button", { name: "Build" }) as HTMLButtonElement).disabled).toBe(false);
    expect(problems()).toBeTruthy();
    expect(window.localStorage.getItem("modcreator:showDiagnostics")).toBe("true");

    fireEvent.click(screen.getByRole("button", { name: "Dismiss build result" }));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("creates a new file, opens it and renames it in place", () => {
    render(<ModCreator />);
    fireEvent.click(within(screen.getByRole("navigation", { name: "Explorer" })).getByTitle("New file"));

    const input = screen.getByRole("textbox", { name: "Name" }) as HTMLInputElement;
    expect(input.value).toBe("NewFile6.java");
    expect(document.activeElement).toBe(input);
    expect([input.selectionStart, input.selectionEnd]).toEqual([0, "NewFile6.java".length]);
    expect(tabNames()).toEqual(["MyMod.java", "fabric.mod.json", "NewFile6.java"]);
    expect(tab("NewFile6.java").getAttribute("aria-selected")).toBe("true");
    expect(within(problems()).queryAllByRole("listitem")).toEqual([]);
    expect(diagnosticsButton().textContent).toContain("Clean");

    fireEvent.change(input, { target: { value: "settings.json" } });
    fireEvent.keyDown(input, { key: "Enter" });
    expect(screen.queryByRole("textbox", { name: "Name" })).toBeNull();
    expect(tabNames()).toContain("settings.json");
    expect(statusBar().textContent).toContain("JSON");
  });

  it("keeps the old name when renaming is cancelled or blank", () => {
    vi.useFakeTimers();
    render(<ModCreator />);
    fireEvent.click(within(openMenuOn(row("MyMod.java"))).getByRole("menuitem", { name: "Rename" }));
    let input = screen.getByRole("textbox", { name: "Name" });
    fireEvent.change(input, { target: { value: "Other.java" } });
    fireEvent.keyDown(input, { key: "Escape" });
    expect(treeNames()).toContain("MyMod.java");

    fireEvent.click(within(openMenuOn(row("MyMod.java"))).getByRole("menuitem", { name: "Rename" }));
    input = screen.getByRole("textbox", { name: "Name" });
    fireEvent.change(input, { target: { value: "   " } });
    fireEvent.blur(input);
    expect(treeNames()).toContain("MyMod.java");
  });

  it("offers menu items by target and closes on Escape and outside presses", () => {
    vi.useFakeTimers();
    render(<ModCreator />);
    const items = (menu: HTMLElement) => within(menu).getAllByRole("menuitem").map((i) => i.textContent);

    expect(items(openMenuOn(tree()))).toEqual(["New File", "New Folder"]);
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();

    expect(items(openMenuOn(row("fabric.mod.json")))).toEqual(["Rename", "Delete"]);
    fireEvent.mouseDown(statusBar());
    expect(screen.queryByRole("menu")).toBeNull();

    expect(items(openMenuOn(row("java")))).toEqual(["New File", "New Folder", "Rename", "Delete"]);
  });

  it("deleting src empties the project and falls back to the starter text", () => {
    vi.useFakeTimers();
    render(<ModCreator />);
    fireEvent.click(within(openMenuOn(row("src"))).getByRole("menuitem", { name: "Delete" }));
    expect(within(tree()).queryAllByRole("treeitem")).toEqual([]);
    expect(tabNames()).toEqual([]);
    expect(editorText()).toContain("Registry.register(");
    expect(diagnosticsButton().textContent).toContain("1 error");

    fireEvent.click(screen.getByRole("button", { name: "Build" }));
    act(() => {
      vi.advanceTimersByTime(600);
    });
    expect(screen.getByRole("status").textContent).toContain("Build succeeded — no issues found");
  });

  it("stores editor changes in the open file and checks them again", () => {
    render(<ModCreator />);
    const view = editorView();
    act(() => {
      view.dispatch({ changes: { from: view.state.doc.length, insert: "}\n" } });
    });
    expect(diagnosticsButton().textContent).toContain("2 errors");
    expect(problems().textContent).toContain("Extra closing brace — 1 '}' without matching '{'");

    fireEvent.click(tab("fabric.mod.json"));
    fireEvent.click(tab("MyMod.java"));
    expect(diagnosticsButton().textContent).toContain("2 errors");
    expect(editorText()).toMatch(/\n}\n}\n$/);
  });

  it("keeps the project when left, and after Save across a new start", () => {
    const first = render(<ModCreator />);
    act(() => {
      editorView().dispatch({ changes: { from: 0, insert: "// kept\n" } });
    });
    fireEvent.click(within(screen.getByRole("navigation", { name: "Explorer" })).getByTitle("New file"));
    first.unmount();

    const second = render(<ModCreator />);
    expect(tabNames()).toEqual(["MyMod.java", "fabric.mod.json", "NewFile6.java"]);
    expect(tab("NewFile6.java").getAttribute("aria-selected")).toBe("true");
    fireEvent.click(tab("MyMod.java"));
    expect(editorText().startsWith("// kept\n")).toBe(true);
    expect(window.localStorage.getItem("modcreator:project")).toBeNull();

    fireEvent.click(saveButton());
    expect(saveButton().textContent).toBe("Saved");
    second.unmount();

    // A new start shows the saved project, and it is what storage holds.
    forgetSession();
    render(<ModCreator />);
    expect(tabNames()).toEqual(["MyMod.java", "fabric.mod.json", "NewFile6.java"]);
    expect(editorText().startsWith("// kept\n")).toBe(true);
    expect(saveButton().textContent).toBe("Saved");
    expect(screen.queryByRole("alert")).toBeNull();
    // Ids go on after those of the saved project.
    fireEvent.click(within(screen.getByRole("navigation", { name: "Explorer" })).getByTitle("New file"));
    fireEvent.click(saveButton());
    expect(new Set(storedEntries().map((e) => e.id)).size).toBe(8);
  });

  it("reads a damaged saved project entry by entry and leaves storage alone until Save", () => {
    const entries = [
      { id: "file_3", name: "src", path: "src", content: "", language: "", isFolder: true, children: ["file_4", "file_5", "file_6"], expanded: true },
      { id: "file_4", name: "Kept.java", path: "src/Kept.java", content: "class Kept {}\n", language: "java" },
      { id: "file_5", name: "Broken.java", path: "src/Broken.java", language: "java" },
      { id: "file_6", name: "mod.json", path: "src/mod.json", content: "{}\n", language: "json" },
    ];
    const text = JSON.stringify({ openFileId: "file_5", entries });
    window.localStorage.setItem("modcreator:project", text);
    const view = render(<ModCreator />);

    expect(treeNames()).toEqual(["src", "Kept.java", "mod.json"]);
    expect(tab("Kept.java").getAttribute("aria-selected")).toBe("true");
    expect(editorText()).toBe("class Kept {}\n");
    expect(screen.getByRole("alert").textContent).toContain("1 entry of the saved project could not be read");
    expect(saveButton().textContent).toBe("Save");
    act(() => {
      editorView().dispatch({ changes: { from: 0, insert: "// edited\n" } });
    });
    view.unmount();
    render(<ModCreator />);
    expect(window.localStorage.getItem("modcreator:project")).toBe(text);

    fireEvent.click(saveButton());
    expect(saveButton().textContent).toBe("Saved");
    expect(screen.queryByRole("alert")).toBeNull();
    expect(storedEntries().map((e) => e.name)).toEqual(["src", "Kept.java", "mod.json"]);
  });

  it.each([
    ["not a project", JSON.stringify([{ id: "file_1", name: "A.java" }])],
    ["no JSON", "{ entries: ["],
  ])("shows the starter project for a saved value that is %s, and says so", (_what, text) => {
    window.localStorage.setItem("modcreator:project", text);
    render(<ModCreator />);
    expect(tabNames()).toEqual(["MyMod.java", "fabric.mod.json"]);
    expect(screen.getByRole("alert").textContent).toContain("The saved project could not be read");
    fireEvent.click(screen.getByRole("button", { name: "Dismiss storage notice" }));
    expect(screen.queryByRole("alert")).toBeNull();
    expect(window.localStorage.getItem("modcreator:project")).toBe(text);
  });

  it("reads Saved exactly while the files and the open file are those last saved", () => {
    vi.useFakeTimers();
    render(<ModCreator />);
    expect(saveButton().textContent).toBe("Save");
    fireEvent.click(saveButton());
    const steps: [string, () => void, string][] = [
      ["another open file", () => fireEvent.click(tab("fabric.mod.json")), "Save"],
      ["the saved open file again", () => fireEvent.click(tab("MyMod.java")), "Saved"],
      ["typing", () => editText({ from: 0, insert: "x" }), "Save"],
      ["typing undone", () => editText({ from: 0, to: 1 }), "Saved"],
      ["a rename", () => renameFile("fabric.mod.json", "mod.json"), "Save"],
      ["the name back", () => renameFile("mod.json", "fabric.mod.json"), "Saved"],
      ["a new file", () => fireEvent.click(within(screen.getByRole("navigation", { name: "Explorer" })).getByTitle("New file")), "Save"],
      ["the new file deleted", () => fireEvent.click(within(tab("NewFile6.java")).getByRole("button", { name: "Delete NewFile6.java" })), "Saved"],
      ["a folder closed", () => fireEvent.click(row("resources")), "Save"],
      ["the folder open again", () => fireEvent.click(row("resources")), "Saved"],
      ["a drag into a folder", () => dragRow("fabric.mod.json", "java"), "Save"],
    ];
    for (const [what, step, label] of steps) {
      step();
      expect(saveButton().textContent, what).toBe(label);
    }
    // Nothing but a change ends "Saved": not the passing of time.
    fireEvent.click(saveButton());
    act(() => {
      vi.advanceTimersByTime(60_000);
    });
    expect(saveButton().textContent).toBe("Saved");
    fireEvent.click(within(openMenuOn(row("fabric.mod.json"))).getByRole("menuitem", { name: "Delete" }));
    expect(saveButton().textContent).toBe("Save");
  });

  it("the x on a tab removes the file and opens the next one", () => {
    render(<ModCreator />);
    fireEvent.click(within(tab("MyMod.java")).getByRole("button", { name: "Delete MyMod.java" }));
    expect(tabNames()).toEqual(["fabric.mod.json"]);
    expect(treeNames()).not.toContain("MyMod.java");
    expect(tab("fabric.mod.json").getAttribute("aria-selected")).toBe("true");
  });

  it("moves a file by drag and drop and refuses a folder into its own child", () => {
    render(<ModCreator />);
    dragRow("main", "java");
    expect(treeNames()).toEqual(["src", "main", "java", "MyMod.java", "resources", "fabric.mod.json"]);

    dragRow("MyMod.java", "resources");
    expect(treeNames()).toEqual(["src", "main", "java", "resources", "fabric.mod.json", "MyMod.java"]);
    expect(row("MyMod.java").style.paddingLeft).toBe("56px");
  });

  it("toggles folders, both panels and the font size within 10..24", () => {
    window.localStorage.setItem("modcreator:fontSize", "24");
    render(<ModCreator />);
    fireEvent.click(row("main"));
    expect(treeNames()).toEqual(["src", "main"]);

    const size = screen.getByLabelText("Font size");
    fireEvent.click(screen.getByTitle("Increase font size"));
    expect(size.textContent).toContain("24");
    fireEvent.click(screen.getByTitle("Decrease font size"));
    expect(size.textContent).toContain("23");
    expect(window.localStorage.getItem("modcreator:fontSize")).toBe("23");

    fireEvent.click(diagnosticsButton());
    expect(screen.queryByRole("complementary", { name: "Problems" })).toBeNull();
    expect(window.localStorage.getItem("modcreator:showDiagnostics")).toBe("false");

    fireEvent.click(screen.getByTitle("Toggle file explorer"));
    expect(screen.queryByRole("tree")).toBeNull();
    expect(window.localStorage.getItem("modcreator:showFileTree")).toBe("false");
  });

  it("keeps the browser's context menu closed inside the view only", () => {
    render(
      <>
        <ModCreator />
        <p>outside</p>
      </>,
    );
    const inside = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
    statusBar().dispatchEvent(inside);
    expect(inside.defaultPrevented).toBe(true);
    const outside = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
    screen.getByText("outside").dispatchEvent(outside);
    expect(outside.defaultPrevented).toBe(false);
  });
});

describe("Mod Creator from the keyboard", () => {
  const focusedName = () => document.activeElement?.textContent;

  it("reaches the tabs past the toggle, not their delete buttons, and opens a file with the arrows and Enter", async () => {
    const user = userEvent.setup();
    render(<ModCreator />);
    screen.getByTitle("Toggle file explorer").focus();
    await user.tab();
    expect(document.activeElement).toBe(tab("MyMod.java"));
    await user.tab();
    expect(document.activeElement?.getAttribute("title")).toBe("New file");

    await user.tab({ shift: true });
    await user.keyboard("{ArrowRight}");
    expect(document.activeElement).toBe(tab("fabric.mod.json"));
    expect(tab("fabric.mod.json").getAttribute("aria-selected")).toBe("false");
    await user.keyboard("{Enter}");
    expect(tab("fabric.mod.json").getAttribute("aria-selected")).toBe("true");
    expect(editorText()).toContain('"schemaVersion": 1');

    await user.keyboard("{Delete}");
    expect(tabNames()).toEqual(["MyMod.java"]);
    expect(document.activeElement).toBe(tab("MyMod.java"));
    await user.keyboard("{Delete}");
    expect(tabNames()).toEqual([]);
    expect(document.activeElement?.getAttribute("title")).toBe("New file");
  });

  it("walks, folds, opens, renames and deletes tree rows", async () => {
    const user = userEvent.setup();
    render(<ModCreator />);
    // One Tab stop: the open file's row.
    expect(within(tree()).getAllByRole("treeitem").filter((r) => r.tabIndex === 0)).toEqual([row("MyMod.java")]);
    row("MyMod.java").focus();

    await user.keyboard("{ArrowDown}");
    expect(focusedName()).toBe("resources");
    await user.keyboard("{ArrowLeft}");
    expect(row("resources").getAttribute("aria-expanded")).toBe("false");
    expect(treeNames()).not.toContain("fabric.mod.json");
    await user.keyboard("{ArrowRight}{ArrowRight}");
    expect(focusedName()).toBe("fabric.mod.json");
    await user.keyboard("{Enter}");
    expect(tab("fabric.mod.json").getAttribute("aria-selected")).toBe("true");
    await user.keyboard("{ArrowLeft}");
    expect(focusedName()).toBe("resources");

    await user.keyboard("{ArrowUp}{F2}");
    const input = screen.getByRole("textbox", { name: "Name" });
    expect(document.activeElement).toBe(input);
    await user.keyboard("{Control>}a{/Control}Main.java{Enter}");
    expect(document.activeElement).toBe(row("Main.java"));

    await user.keyboard("{Delete}");
    expect(treeNames()).toEqual(["src", "main", "java", "resources", "fabric.mod.json"]);
    expect(document.activeElement).toBe(row("resources"));
  });

  it("works the context menu from a row: first entry focused, arrows, Home, End and Tab stay inside, Enter runs, Escape returns", async () => {
    const user = userEvent.setup();
    render(<ModCreator />);
    const focusedItem = () => (document.activeElement?.getAttribute("role") === "menuitem" ? focusedName() : null);
    // Shift+F10 or the Menu key: the browser sends the focused row a contextmenu event.
    const menuKey = (name: string) => {
      act(() => row(name).focus());
      fireEvent.contextMenu(row(name));
    };

    menuKey("java");
    expect(focusedItem()).toBe("New File");
    const steps: [string, string][] = [
      ["{ArrowDown}", "New Folder"],
      ["{End}", "Delete"],
      ["{ArrowDown}", "New File"],
      ["{ArrowUp}", "Delete"],
      ["{Home}", "New File"],
      ["{Shift>}{Tab}{/Shift}", "Delete"],
      ["{Tab}", "New File"],
    ];
    for (const [key, item] of steps) {
      await user.keyboard(key);
      expect(focusedItem(), key).toBe(item);
    }
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(row("java"));

    // A new file inside the folder, not only at the root; its name field takes the focus.
    menuKey("java");
    await user.keyboard("{Enter}");
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Name" }));
    await user.keyboard("Util.java{Enter}");
    expect(treeNames()).toEqual(["src", "main", "java", "MyMod.java", "Util.java", "resources", "fabric.mod.json"]);

    // Delete takes the row away; the focus stays in the tree.
    menuKey("fabric.mod.json");
    await user.keyboard("{End}{Enter}");
    expect(treeNames()).not.toContain("fabric.mod.json");
    expect(document.activeElement?.getAttribute("role")).toBe("treeitem");
  });

  it("gives the focus to the right-clicked row on Escape, not to what held it before", async () => {
    const user = userEvent.setup();
    render(<ModCreator />);
    screen.getByTitle("Toggle file explorer").focus();
    fireEvent.contextMenu(row("resources"));
    expect(focusedName()).toBe("New File");
    await user.keyboard("{Escape}");
    expect(document.activeElement).toBe(row("resources"));
  });

  it("tells how to leave the editor while it has the focus", async () => {
    render(<ModCreator />);
    expect(screen.queryByTestId("status-hint")).toBeNull();
    act(() => editorView().focus());
    expect(statusBar().textContent).toContain("Esc then Tab leaves the editor");
    act(() => row("MyMod.java").focus());
    expect(screen.queryByTestId("status-hint")).toBeNull();
  });
});

describe("a double click on a tab's delete button", () => {
  // The next tab slides under the pointer; its delete button takes the rest of the press.
  it.each([
    ["the second click of a double click", 2],
    ["a click on the same spot just after", 1],
  ])("deletes one file: %s does nothing", (_, detail) => {
    render(<ModCreator />);
    const [first, second, ...rest] = tabNames();
    const spot = { screenX: 300, screenY: 40 };
    const deleteButton = (name: string | null) => within(tab(name as string)).getByRole("button", { name: `Delete ${name}` });
    fireEvent.click(deleteButton(first), { detail: 1, ...spot });
    fireEvent.click(deleteButton(second), { detail, ...spot });
    expect(tabNames()).toEqual([second, ...rest]);
  });
});
