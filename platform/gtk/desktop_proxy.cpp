// The desktop's proxy settings through GIO's proxy resolver: the desktop's
// own settings (GNOME's, or libproxy's view of others), PAC scripts included
// where glib-networking provides them.
#include <gio/gio.h>

#include <string>

#include "platform/platform.h"

namespace platform {
namespace {

// A PAC lookup may wait on a script, the network or D-Bus: it has this
// long, and a cancelled one this much longer to wind down.
constexpr guint kLookupMilliseconds = 3000;
constexpr guint kWindDownMilliseconds = 500;

struct Lookup {
  bool done = false;
  bool abandoned = false;
  gchar** proxies = nullptr;
};

void LookupDone(GObject* resolver, GAsyncResult* result, gpointer data) {
  auto* lookup = static_cast<Lookup*>(data);
  lookup->proxies = g_proxy_resolver_lookup_finish(G_PROXY_RESOLVER(resolver),
                                                   result, nullptr);
  lookup->done = true;
  if (lookup->abandoned) {
    g_strfreev(lookup->proxies);
    delete lookup;
  }
}

gboolean MarkPassed(gpointer passed) {
  *static_cast<bool*>(passed) = true;
  return G_SOURCE_REMOVE;
}

// Runs context, sleeping between its events, until the lookup is done or
// milliseconds have passed.
void RunUntilDone(GMainContext* context, const Lookup& lookup,
                  guint milliseconds) {
  bool passed = false;
  GSource* timer = g_timeout_source_new(milliseconds);
  g_source_set_callback(timer, MarkPassed, &passed, nullptr);
  g_source_attach(timer, context);
  while (!lookup.done && !passed) {
    g_main_context_iteration(context, TRUE);
  }
  g_source_destroy(timer);
  g_source_unref(timer);
}

}  // namespace

std::string DesktopProxyFor(const std::string& url) {
  // Made before the private context is pushed, so that the resolver keeps
  // watching the settings on the program's own context.
  GProxyResolver* resolver = g_proxy_resolver_get_default();
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  GCancellable* cancellable = g_cancellable_new();
  auto* lookup = new Lookup;
  g_proxy_resolver_lookup_async(resolver, url.c_str(), cancellable, LookupDone,
                                lookup);
  RunUntilDone(context, *lookup, kLookupMilliseconds);
  if (!lookup->done) {
    g_cancellable_cancel(cancellable);
    RunUntilDone(context, *lookup, kWindDownMilliseconds);
  }

  std::string proxy;
  if (!lookup->done) {
    // A resolver deaf to cancelling: the lookup is left to it, and freed
    // should it ever answer.
    lookup->abandoned = true;
    LogLine("desktop proxy: no answer for " + url + "; going direct");
  } else {
    const gchar* first =
        lookup->proxies != nullptr ? lookup->proxies[0] : nullptr;
    // "direct://" is no proxy; SOCKS and others the check cannot speak to,
    // so those go direct too.
    if (first != nullptr && g_str_has_prefix(first, "http://")) {
      proxy = first;
    } else if (first != nullptr && !g_str_has_prefix(first, "direct://")) {
      LogLine(std::string("desktop proxy: ") + first +
              " is not an HTTP proxy; going direct");
    }
    g_strfreev(lookup->proxies);
    delete lookup;
  }
  g_object_unref(cancellable);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return proxy;
}

}  // namespace platform
