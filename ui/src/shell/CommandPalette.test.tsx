import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import CommandPalette from "./CommandPalette";

function open() {
  const onClose = vi.fn();
  render(<CommandPalette onNavigate={vi.fn()} onClose={onClose} />);
  return { onClose, user: userEvent.setup(), backdrop: screen.getByTestId("palette-backdrop"), panel: screen.getByRole("dialog", { name: "Command palette" }) };
}

describe("command palette backdrop", () => {
  it("closes once for a double click on it", async () => {
    const { onClose, user, backdrop } = open();
    await user.dblClick(backdrop);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("does not close for a press that began in the panel and ended on the backdrop", async () => {
    const { onClose, user, backdrop, panel } = open();
    await user.pointer([{ keys: "[MouseLeft>]", target: panel }, { target: backdrop }, { keys: "[/MouseLeft]" }]);
    expect(onClose).not.toHaveBeenCalled();
    await user.click(backdrop);
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
