import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import PublishMod from "./PublishMod";
import { deferred, installFakeBridge } from "../../test/fakeBridge";

const field = (name: string) => screen.getByRole("textbox", { name }) as HTMLInputElement;
const submit = () => screen.getByRole("button", { name: /^(Submit for review|Submitting\.\.\.)$/ }) as HTMLButtonElement;
const jarDialog = { multiple: false, directory: false, filters: [{ name: "JAR", extensions: ["jar"] }] };

function fill(values: { name?: string; description?: string; author?: string }) {
  if (values.name !== undefined) fireEvent.change(field("Mod name"), { target: { value: values.name } });
  if (values.description !== undefined) fireEvent.change(field("Description"), { target: { value: values.description } });
  if (values.author !== undefined) fireEvent.change(field("Author"), { target: { value: values.author } });
}

async function pickFile() {
  fireEvent.click(screen.getByRole("button", { name: "Mod file" }));
  await act(async () => undefined);
}

describe("Publish view", () => {
  it("submits the untrimmed values with the chosen type and shows the confirmation", async () => {
    const publish = deferred<string>();
    const bridge = installFakeBridge({ "dialog.open": "/home/me/builds/my-mod.jar", publish_mod: () => publish.promise });
    render(<PublishMod />);
    expect(submit().disabled).toBe(true);
    fill({ name: " ", description: "Does things", author: "Me " });
    expect(submit().disabled).toBe(true);
    await pickFile();
    expect(bridge.callsOf("dialog.open")).toEqual([jarDialog]);
    expect(screen.getByText("/home/me/builds/my-mod.jar")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Config Pack" }));
    expect(submit().disabled).toBe(false);

    fireEvent.click(submit());
    expect(submit().textContent).toBe("Submitting...");
    expect(submit().disabled).toBe(true);
    fireEvent.click(submit());
    expect(bridge.callsOf("publish_mod")).toEqual([
      { filePath: "/home/me/builds/my-mod.jar", name: " ", description: "Does things", modType: "config", author: "Me " },
    ]);
    await act(async () => publish.resolve("Mod submitted"));
    expect(screen.getByText("Your mod has been submitted for review!")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Submit for review" })).toBeNull();
  });

  it("keeps the form and shows the fixed text when publishing fails", async () => {
    installFakeBridge({ "dialog.open": "/tmp/a.jar", publish_mod: new Error("Failed to submit mod: 500 Internal") });
    render(<PublishMod />);
    fill({ name: "Mod", description: "D", author: "A" });
    await pickFile();
    fireEvent.click(submit());
    await act(async () => undefined);
    expect(screen.getByRole("alert").textContent).toBe("Publishing failed. Check your connection and try again.");
    expect(field("Mod name").value).toBe("Mod");
    expect(submit().disabled).toBe(false);
  });

  it("keeps an earlier file when the dialog is cancelled and reports a failing dialog", async () => {
    const bridge = installFakeBridge({ "dialog.open": "/tmp/first.jar" });
    render(<PublishMod />);
    await pickFile();
    bridge.answer("dialog.open", null);
    await pickFile();
    expect(screen.getByText("/tmp/first.jar")).toBeTruthy();
    bridge.answer("dialog.open", new Error("portal gone"));
    await pickFile();
    expect(screen.getByRole("alert").textContent).toBe("File picker failed. Try again.");
    bridge.answer("dialog.open", "/tmp/second.jar");
    await pickFile();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByText("/tmp/second.jar")).toBeTruthy();
  });
});
