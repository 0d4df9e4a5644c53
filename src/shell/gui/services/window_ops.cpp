// window.*: the calling window's state, size, position and monitors, and what the page's own title
// bar does with it.
#include "shell/gui/services/ops.hpp"

namespace vm::services {

namespace {

// A window that is not yet realized has no GdkWindow and reads as no flags, so is_fullscreen and
// is_minimized then answer false.
GdkWindowState window_state(ShellWindow& w) {
  GdkWindow* gdk = gtk_widget_get_window(w.window);
  return gdk ? gdk_window_get_state(gdk) : static_cast<GdkWindowState>(0);
}

// GDK gives the geometry in application pixels, and multiplying by the monitor's own scale gives
// physical pixels: a 1920x1080 area at scale 2 answers 3840x2160. A missing monitor answers null,
// and a monitor without a model answers a null name.
OJson monitor_json(GdkMonitor* monitor) {
  if (!monitor) return OJson(nullptr);
  GdkRectangle geo;
  gdk_monitor_get_geometry(monitor, &geo);
  int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return OJson{{"name", model ? OJson(model) : OJson(nullptr)},
               {"size", size_json(geo.width * scale, geo.height * scale)},
               {"position", position_json(geo.x * scale, geo.y * scale)},
               {"scaleFactor", scale}};
}

}  // namespace

void add_window_ops(Ops& ops) {
  // Turns a function of the calling window into an Op that ignores the arguments and answers at
  // once with the function's result.
  auto answer_now = [](auto fn) {
    return [fn](ShellWindow& w, const Json&, Responder& r) { r(Answer(fn(w))); };
  };
  ops["window.minimize"] = answer_now([](ShellWindow& w) {
    gtk_window_iconify(gtk_win(w));
    return OJson(nullptr);
  });
  ops["window.toggle_maximize"] = answer_now([](ShellWindow& w) {
    // The op reads the current GTK state and flips it, so two calls in a row bring the window back
    // to where it started.
    if (gtk_window_is_maximized(gtk_win(w)))
      gtk_window_unmaximize(gtk_win(w));
    else
      gtk_window_maximize(gtk_win(w));
    return OJson(nullptr);
  });
  ops["window.close"] = [](ShellWindow& w, const Json&, Responder& r) {
    // Answer first: closing may destroy the page that waits for the answer.
    r(null_answer());
    gtk_window_close(gtk_win(w));
  };
  ops["window.start_dragging"] = [](ShellWindow& w, const Json&, Responder& r) {
    // A move drag needs the button, root position and timestamp of the last press recorded on the
    // web view, so with no press recorded the call fails instead of starting a drag.
    if (!w.has_press) {
      r(fail("start dragging needs a pressed mouse button"));
      return;
    }
    gtk_window_begin_move_drag(gtk_win(w), static_cast<gint>(w.press_button), w.press_x_root, w.press_y_root,
                               w.press_time);
    r(null_answer());
  };

  ops["window.title"] = answer_now([](ShellWindow& w) {
    const char* t = gtk_window_get_title(gtk_win(w));
    return OJson(t ? t : "");
  });
  ops["window.inner_size"] = answer_now([](ShellWindow& w) {
    // gtk_window_get_size gives application pixels, and scaling by the window's factor gives the
    // physical pixels the page is answered in: 800x600 at scale 2 answers 1600x1200.
    int width = 0, height = 0;
    gtk_window_get_size(gtk_win(w), &width, &height);
    return size_json(width * scale_of(w), height * scale_of(w));
  });
  ops["window.outer_size"] = answer_now([](ShellWindow& w) {
    // Frame extents take in the window's decorations. While the window is unrealized there is no
    // GdkWindow, and the answer stays 0x0.
    GdkRectangle r{0, 0, 0, 0};
    if (GdkWindow* gdk = gtk_widget_get_window(w.window)) gdk_window_get_frame_extents(gdk, &r);
    return size_json(r.width * scale_of(w), r.height * scale_of(w));
  });
  ops["window.inner_position"] = answer_now([](ShellWindow& w) {
    int x = 0, y = 0;
    gtk_window_get_position(gtk_win(w), &x, &y);
    return position_json(x * scale_of(w), y * scale_of(w));
  });
  ops["window.outer_position"] = answer_now([](ShellWindow& w) {
    // This uses the same frame rectangle as outer_size, and its corner is the position; while the
    // window is unrealized the position stays 0,0.
    GdkRectangle r{0, 0, 0, 0};
    if (GdkWindow* gdk = gtk_widget_get_window(w.window)) gdk_window_get_frame_extents(gdk, &r);
    return position_json(r.x * scale_of(w), r.y * scale_of(w));
  });
  ops["window.scale_factor"] = answer_now([](ShellWindow& w) { return OJson(scale_of(w)); });
  ops["window.is_fullscreen"] = answer_now([](ShellWindow& w) { return OJson((window_state(w) & GDK_WINDOW_STATE_FULLSCREEN) != 0); });
  ops["window.is_maximized"] = answer_now([](ShellWindow& w) { return OJson(static_cast<bool>(gtk_window_is_maximized(gtk_win(w)))); });
  ops["window.is_minimized"] = answer_now([](ShellWindow& w) { return OJson((window_state(w) & GDK_WINDOW_STATE_ICONIFIED) != 0); });
  ops["window.is_focused"] = answer_now([](ShellWindow& w) { return OJson(static_cast<bool>(gtk_window_is_active(gtk_win(w)))); });
  ops["window.is_decorated"] = answer_now([](ShellWindow& w) { return OJson(static_cast<bool>(gtk_window_get_decorated(gtk_win(w)))); });
  ops["window.is_resizable"] = answer_now([](ShellWindow& w) { return OJson(static_cast<bool>(gtk_window_get_resizable(gtk_win(w)))); });
  ops["window.is_maximizable"] = answer_now([](ShellWindow& w) { return OJson(static_cast<bool>(gtk_window_get_resizable(gtk_win(w)))); });
  ops["window.is_minimizable"] = answer_now([](ShellWindow&) { return OJson(true); });
  ops["window.is_closable"] = answer_now([](ShellWindow& w) { return OJson(static_cast<bool>(gtk_window_get_deletable(gtk_win(w)))); });
  ops["window.is_visible"] = answer_now([](ShellWindow& w) { return OJson(static_cast<bool>(gtk_widget_is_visible(w.window))); });
  ops["window.theme"] = answer_now([](ShellWindow&) {
    gboolean dark = FALSE;
    // The prefer-dark setting is read from the default GtkSettings, so the answer does not depend
    // on the calling window.
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return OJson(dark ? "dark" : "light");
  });
  ops["window.current_monitor"] = answer_now([](ShellWindow& w) {
    // Without a GdkWindow there is no monitor to look up, and the answer is null.
    GdkWindow* gdk = gtk_widget_get_window(w.window);
    return gdk ? monitor_json(gdk_display_get_monitor_at_window(gtk_widget_get_display(w.window), gdk)) : OJson(nullptr);
  });
  ops["window.primary_monitor"] = answer_now([](ShellWindow& w) {
    return monitor_json(gdk_display_get_primary_monitor(gtk_widget_get_display(w.window)));
  });
  ops["window.available_monitors"] = answer_now([](ShellWindow& w) {
    GdkDisplay* display = gtk_widget_get_display(w.window);
    OJson list = OJson::array();
    // Monitors are listed in GDK index order, from 0 to the count minus one.
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) list.push_back(monitor_json(gdk_display_get_monitor(display, i)));
    return list;
  });
  ops["window.cursor_position"] = answer_now([](ShellWindow& w) {
    GdkDisplay* display = gtk_widget_get_display(w.window);
    // If the default seat has no pointer device, the position stays 0,0 scaled, which is 0,0.
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int x = 0, y = 0;
    if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
    return position_json(x * scale_of(w), y * scale_of(w));
  });
}

}  // namespace vm::services
