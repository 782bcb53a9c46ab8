// casino-webview: the desktop web view's helper process. It runs WebKitGTK on its own GTK main
// loop so that the web engine's loop and its crashes stay out of the game's frame loop.
//
// It talks JSON lines over stdin (commands from the client) and stdout (events to the client),
// see web_view_protocol.h. It exits when the client hangs up.
//
// What a page may do here: run its scripts, play media, and ask to be closed (window.close()).
// Nothing else reaches the client. TLS errors refuse the page, pop-up windows and permission
// requests are refused, and file: addresses are readable only by the file: page itself.
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// One page and its window. The signal handlers get a raw pointer to this record, so it must keep
// its address and stay in helper.views as long as its window exists.
struct View {
  int id = 0;
  GtkWidget* window = nullptr;
  WebKitWebView* web = nullptr;
  // Set by the failure handlers and cleared when a load starts. WebKit also ends a failed load
  // with a finished event, and this flag keeps that from being reported as success.
  bool loadFailed = false;
};

// State shared by the command handlers and the GTK callbacks, which run on the one main loop and
// so need no lock. The options are kept here because views created later need them too.
struct Helper {
  std::map<int, std::unique_ptr<View>> views;
  bool allowAutoPlay = false;
  bool javaScriptEnabled = true;
  WebKitWebContext* context = nullptr;
  // Bytes read from stdin that no newline has completed yet.
  std::string input;
  double scale = 1;  // screen pixels per frame pixel
  int originX = 0, originY = 0;
  unsigned long parentWindow = 0;  // the client's X window, kept under ours
};

Helper helper;

// Writes one event as one line. dump() escapes newlines inside strings, so the added one is the
// only one and the reader can split on it. A write may take only part of the line, so the loop
// goes on from where it stopped and retries after a signal.
void Send(const json& event) {
  std::string line = event.dump() + "\n";
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t n = write(STDOUT_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      gtk_main_quit();  // the client is gone
      return;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void SendState(View& v) {
  // Both can be null, for example before the first load, and a JSON string cannot be built from a
  // null pointer.
  const char* uri = webkit_web_view_get_uri(v.web);
  const char* title = webkit_web_view_get_title(v.web);
  Send({{"ev", "state"},
        {"id", v.id},
        {"url", uri ? uri : ""},
        {"title", title ? title : ""},
        {"loading", static_cast<bool>(webkit_web_view_is_loading(v.web))}});
}

// A missing id counts as 0. Returns null when no view has the id, and throws when the id is not a
// number, which OnInput catches.
View* Find(const json& command) {
  auto it = helper.views.find(command.value("id", 0));
  return it == helper.views.end() ? nullptr : it->second.get();
}

// Runs when a view is created and again for each existing view when the options change.
void ApplySettings(WebKitWebView* web) {
  WebKitSettings* s = webkit_web_view_get_settings(web);
  webkit_settings_set_enable_javascript(s, helper.javaScriptEnabled);
  // The sense is inverted: autoplay allowed means no gesture required.
  webkit_settings_set_media_playback_requires_user_gesture(s, !helper.allowAutoPlay);
  // An http(s) page never reads file: addresses, and a file: page reads no other file.
  webkit_settings_set_allow_file_access_from_file_urls(s, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(s, FALSE);
  // Stops pop-ups that no user gesture caused; the others end in OnCreateWindow, which refuses
  // them.
  webkit_settings_set_javascript_can_open_windows_automatically(s, FALSE);
  webkit_settings_set_enable_developer_extras(s, FALSE);
}

// Built on first use and then shared, so the views have their cookies and storage in common.
WebKitWebContext* Context() {
  if (helper.context) return helper.context;
  // Ephemeral: a provider's cookies and storage end with the helper, nothing lands on disk.
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
  // Turns a certificate error into a failed load, which is what brings OnTlsError into play.
  webkit_website_data_manager_set_tls_errors_policy(data, WEBKIT_TLS_ERRORS_POLICY_FAIL);
  helper.context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  return helper.context;
}

// Sends the state on every load event, and on a successful finish the "finished" event after it,
// so the client already has the final address and title by then.
void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  View& v = *static_cast<View*>(data);
  if (event == WEBKIT_LOAD_STARTED) v.loadFailed = false;
  SendState(v);
  if (event != WEBKIT_LOAD_FINISHED || v.loadFailed) return;
  // Stays 0 when there is no main resource or no response to ask.
  int status = 0;
  if (WebKitWebResource* resource = webkit_web_view_get_main_resource(v.web)) {
    if (WebKitURIResponse* response = webkit_web_resource_get_response(resource)) {
      status = static_cast<int>(webkit_uri_response_get_status_code(response));
    }
  }
  const char* uri = webkit_web_view_get_uri(v.web);
  Send({{"ev", "finished"}, {"id", v.id}, {"status", status}, {"url", uri ? uri : ""}});
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  View& v = *static_cast<View*>(data);
  // Set for a cancelled load as well, so that one produces neither "failed" nor "finished".
  v.loadFailed = true;
  // A page replaced by the next load is not a failure anyone needs to hear about.
  if (!g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
    Send({{"ev", "failed"},
          {"id", v.id},
          {"url", uri ? uri : ""},
          {"error", error ? error->message : ""}});
  }
  return FALSE;
}

// Refused, and reported by load-failed with WebKit's own words.
gboolean OnTlsError(WebKitWebView*, gchar*, GTlsCertificate*, GTlsCertificateFlags, gpointer data) {
  static_cast<View*>(data)->loadFailed = true;
  return FALSE;
}

// Only reports the wish to close. It is reached from WebKit's close signal, from the injected
// script's message and from the window's delete event; the window itself goes when the client
// sends "destroy".
void OnClose(WebKitWebView*, gpointer data) {
  Send({{"ev", "close"}, {"id", static_cast<View*>(data)->id}});
}

void OnCloseMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
  OnClose(nullptr, data);
}

void OnTitle(GObject*, GParamSpec*, gpointer data) {
  SendState(*static_cast<View*>(data));
}

// The view stays in helper.views after its web process ends, until the client destroys it.
void OnCrashed(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  Send({{"ev", "crashed"}, {"id", static_cast<View*>(data)->id}});
}

GtkWidget* OnCreateWindow(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

gboolean OnPermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  // The request is answered here, and TRUE tells WebKit that no other handler needs to decide.
  webkit_permission_request_deny(request);
  return TRUE;
}

// Scripts may close only windows they opened; a provider's page was opened by us, so its
// window.close() is caught here and becomes the close request, and nothing else is exposed.
constexpr const char* kCloseScript =
    "(function(){var h=window.webkit&&window.webkit.messageHandlers&&"
    "window.webkit.messageHandlers.casinoClose;if(!h)return;"
    "window.close=function(){h.postMessage('close');};})();";

// Builds the content manager first, because a web view takes it only at construction, then the
// view, its signals and its window. The window stays hidden until "show".
void Create(int id) {
  auto v = std::make_unique<View>();
  v->id = id;
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* script =
      webkit_user_script_new(kCloseScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler(content, "casinoClose");
  v->web = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", Context(),
                                        "user-content-manager", content, nullptr));
  // The web view holds its own reference, so content is still valid for the signal connection
  // below.
  g_object_unref(content);
  ApplySettings(v->web);
  // Moving the unique_ptr into the map at the end does not move the View, so this pointer stays
  // good for the handlers.
  View* raw = v.get();
  g_signal_connect(content, "script-message-received::casinoClose", G_CALLBACK(OnCloseMessage),
                   raw);
  g_signal_connect(v->web, "load-changed", G_CALLBACK(OnLoadChanged), raw);
  g_signal_connect(v->web, "load-failed", G_CALLBACK(OnLoadFailed), raw);
  g_signal_connect(v->web, "load-failed-with-tls-errors", G_CALLBACK(OnTlsError), raw);
  g_signal_connect(v->web, "close", G_CALLBACK(OnClose), raw);
  g_signal_connect(v->web, "notify::title", G_CALLBACK(OnTitle), raw);
  g_signal_connect(v->web, "web-process-terminated", G_CALLBACK(OnCrashed), raw);
  g_signal_connect(v->web, "create", G_CALLBACK(OnCreateWindow), raw);
  g_signal_connect(v->web, "permission-request", G_CALLBACK(OnPermission), raw);

  v->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(v->window), FALSE);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(v->window), TRUE);
  gtk_window_set_keep_above(GTK_WINDOW(v->window), TRUE);
  gtk_window_set_title(GTK_WINDOW(v->window), "casino-webview");
  // The window takes ownership of the web view here, which is why Destroy only has to destroy the
  // window.
  gtk_container_add(GTK_CONTAINER(v->window), GTK_WIDGET(v->web));
  gtk_widget_show(GTK_WIDGET(v->web));
  // The platform back key (Escape on the desktop) belongs to the game even while a page has
  // the keyboard.
  g_signal_connect(v->window, "key-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventKey* key, gpointer) -> gboolean {
                     // Other keys go on to the page; TRUE for Escape keeps it from getting there.
                     if (key->keyval != GDK_KEY_Escape) return FALSE;
                     Send({{"ev", "back"}});
                     return TRUE;
                   }),
                   nullptr);
  // Closing the window is the client's decision, never the window manager's.
  g_signal_connect(v->window, "delete-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     OnClose(nullptr, data);
                     // TRUE stops GTK's default answer, which would destroy the window.
                     return TRUE;
                   }),
                   raw);
  helper.views[id] = std::move(v);
}

// The window goes before the record, since its handlers point into the record. An unknown id is
// ignored.
void Destroy(int id) {
  auto it = helper.views.find(id);
  if (it == helper.views.end()) return;
  gtk_widget_destroy(it->second->window);  // takes the web view with it
  helper.views.erase(it);
}

// Converts frame pixels to display pixels, dropping fractions. With origin 100,50 and scale 1.5, a
// 640x360 frame at 10,20 becomes a 960x540 window at 115,80.
void Place(View& v, const json& c) {
  int x = c.value("x", 0), y = c.value("y", 0), w = c.value("width", 1), h = c.value("height", 1);
  int sx = helper.originX + static_cast<int>(x * helper.scale);
  int sy = helper.originY + static_cast<int>(y * helper.scale);
  // GTK needs sizes above zero: a width of 1 at scale 0.5 would truncate to 0.
  int sw = std::max(1, static_cast<int>(w * helper.scale));
  int sh = std::max(1, static_cast<int>(h * helper.scale));
  gtk_window_move(GTK_WINDOW(v.window), sx, sy);
  gtk_window_resize(GTK_WINDOW(v.window), sw, sh);
  gtk_widget_set_size_request(GTK_WIDGET(v.web), sw, sh);
}

// With a client window to follow, ours stays above it whatever the window manager does.
void KeepOverClient(View& v) {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = gdk_display_get_default();
  // Without a parent window, or on a display that is not X11, only the keep-above hint set in
  // Create applies.
  if (!helper.parentWindow || !GDK_IS_X11_DISPLAY(display)) return;
  GdkWindow* client = gdk_x11_window_foreign_new_for_display(display, helper.parentWindow);
  if (!client) return;
  gdk_window_set_transient_for(gtk_widget_get_window(v.window), client);
  g_object_unref(client);
#else
  (void)v;
#endif
}

// Carries a request's sequence number, and for a snapshot its file, to the asynchronous callback.
// Handle allocates it and the callback frees it through a unique_ptr.
struct Pending {
  int seq;
  std::string file;
};

void OnEvaluated(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Pending> p(static_cast<Pending*>(data));
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (!value) {
    Send({{"ev", "eval"},
          {"seq", p->seq},
          {"ok", false},
          {"error", error ? error->message : "no result"}});
    if (error) g_error_free(error);
    return;
  }
  // The result travels as JSON text inside a string, so the script's "a" arrives with its quotes.
  // A null text is sent as "null".
  char* text = jsc_value_to_json(value, 0);
  Send({{"ev", "eval"}, {"seq", p->seq}, {"ok", true}, {"result", text ? text : "null"}});
  g_free(text);
  g_object_unref(value);
}

void OnSnapshot(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Pending> p(static_cast<Pending*>(data));
  GError* error = nullptr;
  cairo_surface_t* surface =
      webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (!surface) {
    Send({{"ev", "snapshot"},
          {"seq", p->seq},
          {"ok", false},
          {"error", error ? error->message : "no picture"}});
    if (error) g_error_free(error);
    return;
  }
  // Success is reported only after the file is written, so the client can open it on receiving the
  // event.
  cairo_status_t status = cairo_surface_write_to_png(surface, p->file.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    Send({{"ev", "snapshot"},
          {"seq", p->seq},
          {"ok", false},
          {"error", cairo_status_to_string(status)}});
    return;
  }
  Send({{"ev", "snapshot"}, {"seq", p->seq}, {"ok", true}, {"file", p->file}});
}

// Deals first with the commands that need no existing view, then looks the view up once for the
// rest. A field of the wrong type throws, and OnInput catches it.
void Handle(const json& c) {
  const std::string cmd = c.value("cmd", "");
  if (cmd == "options") {
    helper.allowAutoPlay = c.value("autoplay", false);
    helper.javaScriptEnabled = c.value("scripts", true);
    for (auto& [id, v] : helper.views) ApplySettings(v->web);
    return;
  }
  // Only stores the values. Existing windows keep their place until their next "frame", and their
  // parent until their next "show", so send this command before those.
  if (cmd == "placement") {
    helper.originX = c.value("x", 0);
    helper.originY = c.value("y", 0);
    helper.scale = c.value("scale", 1.0);
    // A zero or negative scale would collapse or mirror the frames in Place.
    if (helper.scale <= 0) helper.scale = 1;
    helper.parentWindow = c.value("window", 0ul);
    return;
  }
  if (cmd == "create") {
    Create(c.value("id", 0));
    return;
  }
  if (cmd == "quit") {
    // The loop ends only once OnInput returns, so commands already read after this one still run.
    gtk_main_quit();
    return;
  }
  View* v = Find(c);
  if (!v) {
    // A command with a seq has a caller waiting, so it gets a failure under the same event name as
    // its normal answer. Others are dropped silently.
    if (c.contains("seq"))
      Send({{"ev", cmd}, {"seq", c["seq"]}, {"ok", false}, {"error", "no such view"}});
    return;
  }
  if (cmd == "frame") {
    Place(*v, c);
  } else if (cmd == "show") {
    // Creates the window's GDK window without showing it. KeepOverClient needs that window, and
    // this way the parent is set before anything appears.
    gtk_widget_realize(v->window);
    KeepOverClient(*v);
    gtk_widget_show(v->window);
    gtk_window_present(GTK_WINDOW(v->window));
  } else if (cmd == "hide") {
    gtk_widget_hide(v->window);
  } else if (cmd == "load") {
    webkit_web_view_load_uri(v->web, c.value("url", "about:blank").c_str());
  } else if (cmd == "stop") {
    webkit_web_view_stop_loading(v->web);
  } else if (cmd == "destroy") {
    // v is dangling after this, so nothing may use it further down.
    Destroy(v->id);
  } else if (cmd == "eval") {
    std::string script = c.value("script", "");
    // Returns at once; OnEvaluated sends the answer later. The null world name means the script
    // runs in the page's own world and sees its globals.
    webkit_web_view_evaluate_javascript(v->web, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, "casino-driver", nullptr, OnEvaluated,
                                        new Pending{c.value("seq", 0), ""});
  } else if (cmd == "snapshot") {
    webkit_web_view_get_snapshot(v->web, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                 WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, OnSnapshot,
                                 new Pending{c.value("seq", 0), c.value("file", "")});
  }
}

// One read may bring several commands or part of one. After {"cmd":"stop","id":1}, a newline and
// {"cm, the first is handled and {"cm waits for the next read.
gboolean OnInput(GIOChannel*, GIOCondition, gpointer) {
  char buffer[65536];
  ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  // Nothing was read but the channel still works, so TRUE keeps the watch.
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return TRUE;
  if (n <= 0) {
    gtk_main_quit();  // the client hung up
    return FALSE;
  }
  helper.input.append(buffer, static_cast<size_t>(n));
  size_t start = 0;
  for (size_t end; (end = helper.input.find('\n', start)) != std::string::npos; start = end + 1) {
    json command =
        json::parse(helper.input.begin() + static_cast<std::ptrdiff_t>(start),
                    helper.input.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
    // With exceptions off, bad JSON parses to a discarded value, which is no object and is skipped
    // like an array or a bare number. The lines after it are still handled.
    if (command.is_object()) {
      try {
        Handle(command);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "casino-webview: bad command: %s\n", e.what());
      }
    } else {
      std::fprintf(stderr, "casino-webview: unreadable command line\n");
    }
  }
  // start is now just past the last newline, or 0 if there was none, so only complete lines are
  // removed.
  helper.input.erase(0, start);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "casino-webview: cannot open the display\n");
    return 2;
  }
  GIOChannel* in = g_io_channel_unix_new(STDIN_FILENO);
  // Hang-up and error wake OnInput too, so its read sees the end of input and stops the loop.
  g_io_add_watch(in, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput, nullptr);
  // Sent once GTK is up and the input watch is in place, ahead of any answer to a command.
  Send({{"ev", "ready"},
        {"version", std::to_string(webkit_get_major_version()) + "." +
                        std::to_string(webkit_get_minor_version())}});
  gtk_main();
  helper.views.clear();
  return 0;
}
