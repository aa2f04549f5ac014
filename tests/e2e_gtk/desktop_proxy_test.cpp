// The desktop's proxy through GIO, in two processes (ctest runs each suite
// with its own environment, since GIO picks its resolver once):
//   GnomeProxy: glib-networking's GNOME resolver over in-memory settings
//     (GIO_USE_PROXY_RESOLVER=gnome, XDG_CURRENT_DESKTOP=GNOME,
//     GSETTINGS_BACKEND=memory);
//   StalledProxy: a resolver that never answers until cancelled
//     (GIO_USE_PROXY_RESOLVER=quorvel-stalled), as a PAC script might.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/platform.h"

namespace {

// Delivers the settings' change signals, which the resolver needs to see.
void DeliverPendingEvents() {
  // With FALSE, each iteration dispatches what is ready without waiting and returns TRUE only if
  // it dispatched something, so the loop ends once the default context is idle.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

class GnomeProxy : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fails early when the environment did not select the GNOME resolver, since every expectation
    // below would otherwise test some other resolver.
    ASSERT_STREQ(G_OBJECT_TYPE_NAME(g_proxy_resolver_get_default()),
                 "GProxyResolverGnome")
        << "glib-networking's GNOME resolver is not the default";
    settings_ = g_settings_new("org.gnome.system.proxy");
  }
  // Puts every key the tests write back to its default and delivers the change, so the next test
  // again starts from nothing configured.
  void TearDown() override {
    g_settings_reset(settings_, "mode");
    g_settings_reset(settings_, "ignore-hosts");
    for (const char* scheme : {"http", "https", "socks"}) {
      GSettings* child = g_settings_get_child(settings_, scheme);
      g_settings_reset(child, "host");
      g_settings_reset(child, "port");
      g_object_unref(child);
    }
    g_object_unref(settings_);
    DeliverPendingEvents();
  }

  // Writes host and port without delivering events; they reach the resolver when SetMode delivers
  // them, so SetProxy goes before SetMode.
  void SetProxy(const char* scheme, const char* host, int port) {
    GSettings* child = g_settings_get_child(settings_, scheme);
    g_settings_set_string(child, "host", host);
    g_settings_set_int(child, "port", port);
    g_object_unref(child);
  }
  void SetMode(const char* mode) {
    g_settings_set_string(settings_, "mode", mode);
    DeliverPendingEvents();
  }

  GSettings* settings_ = nullptr;
};

TEST_F(GnomeProxy, NothingConfiguredIsDirect) {
  EXPECT_EQ(platform::DesktopProxyFor("http://example.com/version.txt"), "");
  EXPECT_EQ(platform::DesktopProxyFor("https://example.com/version.txt"), "");
}

TEST_F(GnomeProxy, ManualProxiesComeBackPerScheme) {
  SetProxy("http", "web.example", 3128);
  SetProxy("https", "tls.example", 8443);
  // g_settings_set_strv needs the nullptr that ends the list.
  const char* const ignored[] = {"localhost", "*.lan", nullptr};
  g_settings_set_strv(settings_, "ignore-hosts", ignored);
  SetMode("manual");
  const std::pair<const char*, const char*> cases[] = {
      {"http://example.com/version.txt", "http://web.example:3128"},
      {"https://example.com/version.txt", "http://tls.example:8443"},
      {"http://printer.lan/version.txt", ""},
      {"https://localhost:8443/version.txt", ""},
  };
  for (const auto& [url, proxy] : cases) {
    EXPECT_EQ(platform::DesktopProxyFor(url), proxy) << url;
  }
}

// With only a SOCKS host set, the expected answer is still direct ("").
TEST_F(GnomeProxy, SocksProxyIsNotUsed) {
  SetProxy("socks", "socks.example", 1080);
  SetMode("manual");
  EXPECT_EQ(platform::DesktopProxyFor("http://example.com/version.txt"), "");
}

// A resolver like a PAC lookup that hangs: it answers only when cancelled.
struct StalledResolver {
  GObject parent;
};
struct StalledResolverClass {
  GObjectClass parent;
};
void StalledResolverInterfaceInit(GProxyResolverInterface* iface);
// Registers a plain GObject type whose GProxyResolver vtable is filled in by
// StalledResolverInterfaceInit.
G_DEFINE_TYPE_WITH_CODE(StalledResolver, stalled_resolver, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(G_TYPE_PROXY_RESOLVER,
                                              StalledResolverInterfaceInit))
void stalled_resolver_init(StalledResolver*) {}
void stalled_resolver_class_init(StalledResolverClass*) {}

// The blocking lookup fails at once.
gchar** LookupNever(GProxyResolver*, const gchar*, GCancellable*,
                    GError** error) {
  g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED, "stalled");
  return nullptr;
}
void LookupAsyncUntilCancelled(GProxyResolver* resolver, const gchar*,
                               GCancellable* cancellable,
                               GAsyncReadyCallback callback, gpointer data) {
  // The reference from g_task_new is released only by the cancel handler, right after it returns
  // the error, so an uncancelled lookup never completes.
  GTask* task = g_task_new(resolver, cancellable, callback, data);
  // Answers, with an error, only when the lookup is cancelled.
  g_task_set_return_on_cancel(task, TRUE);
  // The unary + turns the captureless lambda into a plain function pointer that G_CALLBACK can
  // cast; GLib runs it at once if the cancellable is already cancelled.
  g_cancellable_connect(
      cancellable, G_CALLBACK(+[](GCancellable*, gpointer pending) {
        g_task_return_new_error(G_TASK(pending), G_IO_ERROR,
                                G_IO_ERROR_CANCELLED, "cancelled");
        g_object_unref(pending);
      }),
      task, nullptr);
}
// The task only ever returns an error, so this yields nullptr with that error set.
gchar** LookupFinish(GProxyResolver*, GAsyncResult* result, GError** error) {
  return static_cast<gchar**>(g_task_propagate_pointer(G_TASK(result), error));
}
gboolean AlwaysSupported(GProxyResolver*) { return TRUE; }
void StalledResolverInterfaceInit(GProxyResolverInterface* iface) {
  iface->is_supported = AlwaysSupported;
  iface->lookup = LookupNever;
  iface->lookup_async = LookupAsyncUntilCancelled;
  iface->lookup_finish = LookupFinish;
}

TEST(StalledProxy, AnUnansweredLookupEndsDirectWithinSeconds) {
  // Priority 1000 and the name "quorvel-stalled" must match GIO_USE_PROXY_RESOLVER. This has to
  // run before the first g_proxy_resolver_get_default, since GIO picks its resolver only once.
  g_io_extension_point_register(G_PROXY_RESOLVER_EXTENSION_POINT_NAME);
  g_io_extension_point_implement(G_PROXY_RESOLVER_EXTENSION_POINT_NAME,
                                 stalled_resolver_get_type(), "quorvel-stalled",
                                 1000);
  ASSERT_STREQ(G_OBJECT_TYPE_NAME(g_proxy_resolver_get_default()),
               "StalledResolver");
  // A steady clock, so changes to the wall clock cannot distort the measured wait.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(platform::DesktopProxyFor("http://example.com/version.txt"), "");
  // The seam's promise: never past a few seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
