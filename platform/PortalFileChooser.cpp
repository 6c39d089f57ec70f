// The portal's FileChooser request and its Response signal, over libdbus.
#include "platform/PortalFileChooser.h"

#include <dbus/dbus.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <cstring>
#include <vector>

namespace {
constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
// Bounds only the wait for the reply to the method call, in milliseconds. The user may take far
// longer to choose, since the choice comes afterwards as a signal.
constexpr int kCallTimeoutMs = 10000;
// The longest sleep of one pass of Run's wait loop, so a stop request is seen within about a tenth
// of a second there.
constexpr int kWaitMs = 100;
// Shared by all choosers of the process, so no two requests get the same token; atomic because
// workers increment it.
std::atomic<int> requestCount{0};

// The session bus's address: the variable, else the systemd user bus's socket. Never
// libdbus's own default, which may launch a bus daemon of its own that outlives us.
std::string SessionBusAddress() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && address[0] != '\0') return address;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return "";
  const std::string socket = std::string(runtime) + "/bus";
  struct stat info;
  // A runtime folder of "/run/user/1000" gives "unix:path=/run/user/1000/bus", but only when a
  // socket is really there. An empty result makes Connect fail before libdbus is asked.
  return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) ? "unix:path=" + socket : "";
}

// The caller owns the returned connection and ends it with Disconnect. Available and Run each open
// their own, so no connection is shared between the calling thread and the worker.
DBusConnection* Connect(std::string* error) {
  const std::string address = SessionBusAddress();
  if (address.empty()) {
    *error = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
    return nullptr;
  }
  DBusError failure;
  dbus_error_init(&failure);
  DBusConnection* bus = dbus_connection_open_private(address.c_str(), &failure);
  // Registering gives the connection its unique name, from which Run builds the request's path. A
  // failure here leaves its reason in failure, so both kinds of failure are reported by the null
  // check below.
  if (bus && !dbus_bus_register(bus, &failure)) {
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    bus = nullptr;
  }
  if (!bus) {
    *error = std::string("no session bus: ") + (failure.message ? failure.message : "unknown");
    dbus_error_free(&failure);
    return nullptr;
  }
  // With this on, libdbus would end the whole process when the bus goes away; off, the loss only
  // ends Run's wait loop.
  dbus_connection_set_exit_on_disconnect(bus, false);
  return bus;
}

// A private connection has to be closed before its last reference is dropped; unref alone is not
// enough.
void Disconnect(DBusConnection* bus) {
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
}

// One "key": variant entry of the options, opened and closed around write.
template <typename Write>
void AddOption(DBusMessageIter* options, const char* key, const char* signature, Write write) {
  // The entry is a key followed by a variant, and containers close in the reverse order of
  // opening. The signature must describe exactly what write appends to the variant.
  DBusMessageIter entry, variant;
  dbus_message_iter_open_container(options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  write(&variant);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(options, &entry);
}

void AddString(DBusMessageIter* options, const char* key, const std::string& value) {
  AddOption(options, key, "s", [&](DBusMessageIter* variant) {
    const char* text = value.c_str();
    dbus_message_iter_append_basic(variant, DBUS_TYPE_STRING, &text);
  });
}

// The portal takes folders as NUL-ended bytes.
void AddBytes(DBusMessageIter* options, const char* key, const std::string& value) {
  AddOption(options, key, "ay", [&](DBusMessageIter* variant) {
    DBusMessageIter bytes;
    dbus_message_iter_open_container(variant, DBUS_TYPE_ARRAY, "y", &bytes);
    const char* data = value.c_str();
    // The extra one counts the ending NUL: "/tmp" goes out as 5 bytes.
    dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data,
                                         static_cast<int>(value.size() + 1));
    dbus_message_iter_close_container(variant, &bytes);
  });
}

// One filter of glob patterns: [(name, [(0, "*.xml"), ...])].
void AddFilters(DBusMessageIter* options, const FileRequest& request) {
  AddOption(options, "filters", "a(sa(us))", [&](DBusMessageIter* variant) {
    DBusMessageIter filters, filter, patterns, pattern;
    dbus_message_iter_open_container(variant, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
    dbus_message_iter_open_container(&filters, DBUS_TYPE_STRUCT, nullptr, &filter);
    const char* name = request.filterName.empty() ? "Files" : request.filterName.c_str();
    dbus_message_iter_append_basic(&filter, DBUS_TYPE_STRING, &name);
    dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &patterns);
    for (const std::string& ending : request.endings) {
      // An ending of ".xml" becomes the pattern "*.xml".
      const std::string glob = "*" + ending;
      const char* text = glob.c_str();
      const dbus_uint32_t kind = 0;  // a glob, not a MIME type
      dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &pattern);
      dbus_message_iter_append_basic(&pattern, DBUS_TYPE_UINT32, &kind);
      dbus_message_iter_append_basic(&pattern, DBUS_TYPE_STRING, &text);
      dbus_message_iter_close_container(&patterns, &pattern);
    }
    dbus_message_iter_close_container(&filter, &patterns);
    dbus_message_iter_close_container(&filters, &filter);
    dbus_message_iter_close_container(variant, &filters);
  });
}

// The first of the Response's "uris", or empty.
std::string FirstUri(DBusMessageIter* results) {
  // Expects the iterator on the Response's second argument, the dictionary of results. Each
  // level's type is checked before it is entered or read, because libdbus does not allow recursing
  // into or reading a value of another type.
  if (dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY) return "";
  DBusMessageIter entries;
  dbus_message_iter_recurse(results, &entries);
  for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&entries)) {
    DBusMessageIter entry, variant, uris;
    dbus_message_iter_recurse(&entries, &entry);
    const char* key = nullptr;
    if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
    dbus_message_iter_get_basic(&entry, &key);
    if (std::strcmp(key, "uris") != 0 || !dbus_message_iter_next(&entry)) continue;
    dbus_message_iter_recurse(&entry, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) continue;
    dbus_message_iter_recurse(&variant, &uris);
    // An empty list has no string here, so it ends as an empty result too.
    if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) continue;
    const char* uri = nullptr;
    dbus_message_iter_get_basic(&uris, &uri);
    return uri ? uri : "";
  }
  return "";
}

// The value of one hex digit in either case, or -1, which PathOfUri takes to mean that a "%"
// starts no escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

PortalFileChooser::~PortalFileChooser() { Join(); }

// Stop is set before joining so that Run leaves its wait loop, and cleared only after the worker
// has ended, or the next worker would quit at once. The join can last up to kCallTimeoutMs while
// the worker is still waiting for the portal's reply. Without a worker it does nothing lasting.
void PortalFileChooser::Join() {
  stop = true;
  if (worker.joinable()) worker.join();
  stop = false;
}

std::string PortalFileChooser::PathOfUri(const std::string& uri) {
  const std::string scheme = "file://";
  if (uri.compare(0, scheme.size(), scheme) != 0) return "";
  std::string path;
  for (size_t i = scheme.size(); i < uri.size(); ++i) {
    // "%20" becomes 2 * 16 + 0 = 32, a space. A "%" without two hex digits after it is kept as it
    // stands.
    if (uri[i] == '%' && i + 2 < uri.size() && HexValue(uri[i + 1]) >= 0 &&
        HexValue(uri[i + 2]) >= 0) {
      path += static_cast<char>(HexValue(uri[i + 1]) * 16 + HexValue(uri[i + 2]));
      i += 2;
    } else {
      path += uri[i];
    }
  }
  // A host part ("file://host/path") is not a local file.
  return !path.empty() && path[0] == '/' ? path : "";
}

bool PortalFileChooser::Available(std::string* error) {
  DBusConnection* bus = Connect(error);
  if (!bus) return false;
  DBusError failure;
  dbus_error_init(&failure);
  // False both when the name has no owner and when the question itself failed; only the latter
  // sets a message, hence the optional ending of the error.
  const bool there = dbus_bus_name_has_owner(bus, kPortal, &failure);
  if (!there) {
    *error = std::string("the desktop portal is not on the session bus") +
             (failure.message ? std::string(": ") + failure.message : std::string());
  }
  dbus_error_free(&failure);
  Disconnect(bus);
  return there;
}

bool PortalFileChooser::Start(const FileRequest& request, std::string* error) {
  // Ends a request still open, so there is at most one worker, and the assignment to the thread
  // below never hits a joinable one, which would terminate the program.
  Join();
  // The worker and the main thread both use libdbus.
  dbus_threads_init_default();
  if (!Available(error)) return false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Set before the thread starts: a worker that fails at once would otherwise have its result
    // overwritten.
    state = ChooserState::kRunning;
    chosen.clear();
    failure.clear();
  }
  // The request is captured by value because the worker outlives this call.
  worker = std::thread([this, request] { Run(request); });
  return true;
}

ChooserState PortalFileChooser::Poll(std::string* path, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex);
  const ChooserState now = state;
  if (now == ChooserState::kChosen) *path = chosen;
  if (now == ChooserState::kFailed) *error = failure;
  // A finished state is handed out once, while kRunning stays until the worker calls Finish.
  if (now != ChooserState::kRunning) state = ChooserState::kIdle;
  return now;
}

// The worker's only way to publish a result. State and text change under one lock, so Poll never
// sees a new state with an old text.
void PortalFileChooser::Finish(ChooserState result, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex);
  state = result;
  if (result == ChooserState::kChosen) chosen = text;
  if (result == ChooserState::kFailed) failure = text;
}

void PortalFileChooser::Run(FileRequest request) {
  std::string error;
  DBusConnection* bus = Connect(&error);
  if (!bus) return Finish(ChooserState::kFailed, error);
  // The request's object is named after our bus name and a token of ours, so that the
  // answer can be listened for before the call returns.
  std::string sender = dbus_bus_get_unique_name(bus);
  // A unique name of ":1.42" becomes "1_42", the form used in the request's path, as object paths
  // allow neither colons nor dots.
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender) if (c == '.') c = '_';
  const std::string token = "karvel" + std::to_string(getpid()) + "_" + std::to_string(++requestCount);
  std::string handle = std::string(kPortalPath) + "/request/" + sender + "/" + token;
  const auto listen = [bus](const std::string& path) {
    const std::string rule = "type='signal',interface='" + std::string(kRequest) +
                             "',member='Response',path='" + path + "'";
    // Without an error argument this does not wait for the bus to answer. The rule still takes
    // effect before the call, since messages of one connection are sent in order.
    dbus_bus_add_match(bus, rule.c_str(), nullptr);
  };
  listen(handle);
  DBusMessage* call = dbus_message_new_method_call(kPortal, kPortalPath,
                                                   "org.freedesktop.portal.FileChooser",
                                                   request.save ? "SaveFile" : "OpenFile");
  DBusMessageIter args, options;
  dbus_message_iter_init_append(call, &args);
  const char* parent = "";
  const char* title = request.title.c_str();
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &title);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
  AddString(&options, "handle_token", token);
  if (!request.endings.empty()) AddFilters(&options, request);
  if (!request.folder.empty()) AddBytes(&options, "current_folder", request.folder);
  if (request.save && !request.name.empty()) AddString(&options, "current_name", request.name);
  dbus_message_iter_close_container(&args, &options);
  DBusError failure;
  dbus_error_init(&failure);
  // Signals that arrive during this wait are queued by libdbus, so an early Response is still
  // found by the loop below.
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kCallTimeoutMs, &failure);
  dbus_message_unref(call);
  if (!reply) {
    error = std::string("the desktop portal refused the file chooser: ") +
            (failure.message ? failure.message : "no answer");
    dbus_error_free(&failure);
    Disconnect(bus);
    return Finish(ChooserState::kFailed, error);
  }
  const char* given = nullptr;
  if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &given, DBUS_TYPE_INVALID) &&
      given && handle != given) {
    // An older portal names the request itself.
    handle = given;
    listen(handle);
  }
  dbus_message_unref(reply);
  // Returns false once the connection is lost; otherwise it wakes at least every kWaitMs to look
  // at stop.
  while (!stop && dbus_connection_read_write(bus, kWaitMs)) {
    // The queue is emptied before the next wait, because that wait looks at the socket and not at
    // messages already queued.
    while (DBusMessage* message = dbus_connection_pop_message(bus)) {
      // The path is compared as well, so a Response belonging to another request is dropped.
      const bool answer = dbus_message_is_signal(message, kRequest, "Response") &&
                          dbus_message_get_path(message) && handle == dbus_message_get_path(message);
      if (!answer) {
        dbus_message_unref(message);
        continue;
      }
      DBusMessageIter results;
      // Stays 2, and so ends as a failure, when the message does not begin with a number.
      dbus_uint32_t response = 2;
      if (dbus_message_iter_init(message, &results) &&
          dbus_message_iter_get_arg_type(&results) == DBUS_TYPE_UINT32) {
        dbus_message_iter_get_basic(&results, &response);
        dbus_message_iter_next(&results);
      }
      // The path is copied out before the message is released, as the iterator points into it.
      const std::string path = response == 0 ? PathOfUri(FirstUri(&results)) : std::string();
      dbus_message_unref(message);
      Disconnect(bus);
      // 0 with a local path is a choice and 1 a cancellation; 0 without such a path, or another
      // number, is a failure.
      if (response == 1) return Finish(ChooserState::kCancelled, "");
      if (response == 0 && !path.empty()) return Finish(ChooserState::kChosen, path);
      return Finish(ChooserState::kFailed, response == 0 ? "the desktop's chooser gave no local file"
                                                          : "the desktop's chooser ended without an answer");
    }
  }
  if (stop) {
    // Closes the desktop's window too.
    DBusMessage* close = dbus_message_new_method_call(kPortal, handle.c_str(), kRequest, "Close");
    dbus_connection_send(bus, close, nullptr);
    // Sending only queues the message; without the flush, Disconnect could drop it.
    dbus_connection_flush(bus);
    dbus_message_unref(close);
  }
  Disconnect(bus);
  // Finish keeps the text only for kFailed, so a stopped request ends as cancelled without it.
  Finish(stop ? ChooserState::kCancelled : ChooserState::kFailed, "the session bus went away");
}
