import { useRef, useState } from "react";
import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { modalOpen, useMenu, useModal } from "./useModal";

function Dialog({ onClose, escapes }: { onClose: () => void; escapes: boolean }) {
  const panel = useRef<HTMLDivElement>(null);
  useModal(panel, { onEscape: escapes ? onClose : undefined });
  return (
    <div ref={panel} role="dialog" tabIndex={-1}>
      <button type="button">First</button>
      <button type="button" disabled>
        Off
      </button>
      <button type="button" onClick={onClose}>
        Last
      </button>
    </div>
  );
}

function Page({ escapes = true }: { escapes?: boolean }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button">Before</button>
      <button type="button" onClick={() => setOpen(true)}>
        Open
      </button>
      {open && <Dialog onClose={() => setOpen(false)} escapes={escapes} />}
    </>
  );
}

const focused = () => document.activeElement?.textContent;

describe("useModal", () => {
  it("moves the focus in, keeps Tab and Shift+Tab inside and makes the rest inert", async () => {
    const user = userEvent.setup();
    render(<Page />);
    await user.click(screen.getByRole("button", { name: "Open" }));
    expect(focused()).toBe("First");
    expect(modalOpen()).toBe(true);
    expect(screen.getByRole("button", { name: "Before", hidden: true }).closest("[inert]")).not.toBeNull();

    await user.tab();
    expect(focused()).toBe("Last");
    await user.tab();
    expect(focused()).toBe("First");
    await user.tab({ shift: true });
    expect(focused()).toBe("Last");
    // WebKitGTK's Shift+Tab: the key is "Unidentified", the code stays "Tab".
    await user.tab();
    fireEvent.keyDown(document.activeElement as Element, { key: "Unidentified", code: "Tab", shiftKey: true });
    expect(focused()).toBe("Last");
  });

  it.each([
    ["Escape", async (user: ReturnType<typeof userEvent.setup>) => user.keyboard("{Escape}")],
    ["its own button", async (user: ReturnType<typeof userEvent.setup>) => user.click(screen.getByRole("button", { name: "Last" }))],
  ])("returns the focus to the opener when closed by %s and lifts the inert state", async (_, close) => {
    const user = userEvent.setup();
    render(<Page />);
    const opener = screen.getByRole("button", { name: "Open" });
    opener.focus();
    await user.keyboard("{Enter}");
    expect(screen.getByRole("dialog")).toBeTruthy();
    await close(user);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(opener);
    expect(document.querySelector("[inert]")).toBeNull();
    expect(modalOpen()).toBe(false);
  });

  it("ignores Escape when the dialog gives no way to escape", async () => {
    const user = userEvent.setup();
    render(<Page escapes={false} />);
    await user.click(screen.getByRole("button", { name: "Open" }));
    await user.keyboard("{Escape}");
    expect(screen.getByRole("dialog")).toBeTruthy();
  });
});

function MenuPage() {
  const [menuOpen, setMenuOpen] = useState(false);
  const [dialogOpen, setDialogOpen] = useState(false);
  const opener = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  function Menu() {
    useMenu(menu, { onClose: () => setMenuOpen(false), opener, focusFirst: true });
    return (
      <div ref={menu} role="menu">
        <button type="button" role="menuitem" tabIndex={-1}>
          One
        </button>
      </div>
    );
  }
  return (
    // A page-wide shortcut, as the palette's, opens the dialog wherever the focus is.
    <div onKeyDown={(e) => e.key === "d" && setDialogOpen(true)}>
      <button type="button" ref={opener} onClick={() => setMenuOpen(true)}>
        Opener
      </button>
      {menuOpen && <Menu />}
      {dialogOpen && <Dialog onClose={() => setDialogOpen(false)} escapes />}
    </div>
  );
}

describe("useMenu beside a modal", () => {
  it("a dialog opened from inside a menu closes the menu and gives the focus back to the menu's opener", async () => {
    const user = userEvent.setup();
    render(<MenuPage />);
    screen.getByRole("button", { name: "Opener" }).focus();
    await user.keyboard("{Enter}");
    expect(focused()).toBe("One");
    await user.keyboard("d");
    expect(focused()).toBe("First");
    expect(screen.queryByRole("menu")).toBeNull();
    await user.keyboard("{Escape}");
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Opener" }));
  });
});
