import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { pastPressGuard } from "../test/clicks";
import { installFakeBridge } from "../test/fakeBridge";
import BottomBar from "./BottomBar";

describe("Launch: one press, one game", () => {
  it("starts the game once for a double or triple click, though the start is over before the next click", async () => {
    const bridge = installFakeBridge({ launch_minecraft: "Minecraft launched successfully" });
    render(<BottomBar fabricOk modsCount={0} />);
    const user = userEvent.setup();
    const launches = () => bridge.callsOf("launch_minecraft").length;

    await user.dblClick(screen.getByRole("button", { name: "Launch" }));
    await screen.findByRole("button", { name: "Launch" });
    expect(launches()).toBe(1);
    // A click right after the start ended is the same press, slower than a double click.
    await user.click(screen.getByRole("button", { name: "Launch" }));
    expect(launches()).toBe(1);
    await pastPressGuard();
    await user.tripleClick(screen.getByRole("button", { name: "Launch" }));
    await waitFor(() => expect(launches()).toBe(2));
    // The keyboard presses once per key.
    (await screen.findByRole("button", { name: "Launch" })).focus();
    await user.keyboard("{Enter}");
    await waitFor(() => expect(launches()).toBe(3));
  });
});
