#include "platform/secure/keyring_secure_store.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>

#include "engine/log.h"

namespace platform {

namespace {

const SecretSchema* Schema() {
  static const SecretSchema schema = {"org.casino.client.Credential",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

// GError messages come from the keyring daemon and carry no secret values.
std::string TakeError(GError* error) {
  std::string text = error && error->message ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

bool SessionBusConfigured() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
    return true;
  }
  // GLib falls back to this socket before it would try launching a bus over X11.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  return runtime && *runtime &&
         std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ec);
}

bool CallReturns(GDBusConnection* bus, const char* method, GVariant* args, const char* type,
                 int timeoutMs, GVariant** reply) {
  GError* error = nullptr;
  *reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", method, args, G_VARIANT_TYPE(type),
                                       G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &error);
  if (error) g_error_free(error);
  return *reply != nullptr;
}

}  // namespace

bool SecretServiceAvailable(std::chrono::milliseconds timeout) {
  if (!SessionBusConfigured()) return false;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    if (error) g_error_free(error);
    return false;
  }
  constexpr const char* kService = "org.freedesktop.secrets";
  const int ms = static_cast<int>(timeout.count());
  bool available = false;
  GVariant* reply = nullptr;
  if (CallReturns(bus, "NameHasOwner", g_variant_new("(s)", kService), "(b)", ms, &reply)) {
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    available = owned;
    g_variant_unref(reply);
  }
  if (!available && CallReturns(bus, "ListActivatableNames", nullptr, "(as)", ms, &reply)) {
    GVariantIter* names = nullptr;
    g_variant_get(reply, "(as)", &names);
    const gchar* name = nullptr;
    while (!available && g_variant_iter_next(names, "&s", &name)) {
      available = g_strcmp0(name, kService) == 0;
    }
    g_variant_iter_free(names);
    g_variant_unref(reply);
  }
  g_object_unref(bus);
  return available;
}

KeyringSecureStore::KeyringSecureStore(std::string application)
    : application_(std::move(application)) {}

std::optional<std::string> KeyringSecureStore::Get(std::string_view name) {
  const std::string key(name);
  GError* error = nullptr;
  gchar* value = secret_password_lookup_sync(Schema(), nullptr, &error, "application",
                                             application_.c_str(), "name", key.c_str(), nullptr);
  if (error) {
    engine::Log::Error("Secure store: cannot read \"" + key +
                       "\" from the keyring: " + TakeError(error));
    return std::nullopt;
  }
  if (!value) return std::nullopt;
  std::string result(value);
  secret_password_free(value);  // wipes the copy libsecret made
  return result;
}

bool KeyringSecureStore::Set(std::string_view name, std::string_view value) {
  const std::string key(name);
  if (std::string problem = CheckSecret(name, value); !problem.empty()) {
    engine::Log::Error("Secure store: cannot store \"" + key + "\": " + problem);
    return false;
  }
  const std::string text(value);
  const std::string label = application_ + ": " + key;
  GError* error = nullptr;
  const gboolean stored = secret_password_store_sync(
      Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), text.c_str(), nullptr, &error,
      "application", application_.c_str(), "name", key.c_str(), nullptr);
  if (!stored || error) {
    engine::Log::Error("Secure store: cannot store \"" + key +
                       "\" in the keyring: " + TakeError(error));
    return false;
  }
  return true;
}

bool KeyringSecureStore::Delete(std::string_view name) {
  const std::string key(name);
  GError* error = nullptr;
  // Returns false without an error when there was nothing to delete.
  secret_password_clear_sync(Schema(), nullptr, &error, "application", application_.c_str(), "name",
                             key.c_str(), nullptr);
  if (error) {
    engine::Log::Error("Secure store: cannot delete \"" + key +
                       "\" from the keyring: " + TakeError(error));
    return false;
  }
  return true;
}

}  // namespace platform
