// The desktop HTTP client: one libcurl multi handle, advanced once per frame by a frame poller.
// libcurl here resolves names on its own threads, so no frame waits for DNS.
#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "engine/log.h"
#include "engine/routine.h"
#include "platform/activity/network_activity.h"
#include "platform/http/http.h"

namespace platform {
namespace {

// Limits the body held in memory for one transfer; Receive enforces it.
constexpr std::size_t kMaxResponseBytes = 64 * 1024 * 1024;

void GlobalInit() {
  static std::once_flag once;
  // libcurl's global setup runs once per process, however many clients are created.
  std::call_once(once, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Debian's libcurl resolves on threads of its own; a build without that would stall a
    // frame on every lookup, which is worth a line in the log.
    if (!(curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_ASYNCHDNS)) {
      engine::Log::Warning("libcurl resolves host names synchronously; lookups may stall frames");
    }
  });
}

// Everything one request needs until it ends. libcurl keeps raw pointers to this object, its error
// buffer and its body, so it lives behind a unique_ptr and must not be moved or copied.
struct Transfer {
  CURL* easy = nullptr;
  std::shared_ptr<detail::HttpTransfer> state;
  curl_slist* headers = nullptr;
  curl_mime* mime = nullptr;
  std::vector<std::uint8_t> body;
  std::vector<std::uint8_t> received;
  bool tooLarge = false;
  char error[CURL_ERROR_SIZE] = {};
  // Counts the transfer as a network wait from construction until it is destroyed, whether it
  // finishes, fails or is cancelled.
  NetworkWait inFlight;

  ~Transfer() {
    // The easy handle goes first, because it still refers to the form and the header list.
    if (easy) curl_easy_cleanup(easy);
    if (mime) curl_mime_free(mime);
    if (headers) curl_slist_free_all(headers);
  }
};

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::size_t bytes = size * count;
  // Checked before the bytes are stored. With 67108860 bytes held, 4 more just fit and 5 abort the
  // transfer; the flag lets Finish name the cause instead of a generic write error.
  if (transfer->received.size() + bytes > kMaxResponseBytes) {
    transfer->tooLarge = true;
    return 0;  // aborts the transfer
  }
  transfer->received.insert(transfer->received.end(), data, data + bytes);
  return bytes;
}

// Adds the operator's CA to the system store of this connection's TLS context.
CURLcode AddExtraCa(CURL*, void* sslContext, void* user) {
  const auto* file = static_cast<const std::string*>(user);
  // The store still belongs to the context, so it is not freed here. A file that cannot be loaded
  // fails the connection.
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  return X509_STORE_load_file(store, file->c_str()) == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// Header names compare without regard to case. The size check comes first, since std::equal would
// otherwise read past a shorter name, and the casts keep negative char values out of tolower.
bool HasHeader(const HttpRequest& request, std::string_view name) {
  for (const auto& [key, value] : request.headers) {
    if (key.size() == name.size() &&
        std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return true;
    }
  }
  return false;
}

class CurlHttpClient : public HttpClient, private engine::FramePoller {
 public:
  explicit CurlHttpClient(HttpClientOptions options) : options_(std::move(options)) {
    GlobalInit();
    multi_ = curl_multi_init();
  }

  ~CurlHttpClient() override {
    if (polling_) engine::RemoveFramePoller(this);
    // The map is emptied before any waiter is resumed, so a Cancel made from one finds nothing and
    // cannot free a transfer this loop is still using.
    auto transfers = std::move(active_);
    active_.clear();
    for (auto& [easy, transfer] : transfers) {
      curl_multi_remove_handle(multi_, easy);
      HttpResponse aborted;
      aborted.error = "request aborted: the HTTP client was shut down";
      transfer->state->Complete(std::move(aborted));
    }
    // The easy handles must be cleaned up before the multi handle they were attached to.
    transfers.clear();
    curl_multi_cleanup(multi_);
  }

  // Starts a request without blocking. Setup failures also come back through the operation,
  // already completed, so callers have one path for errors. No data moves until a later PollFrame
  // drives the multi handle.
  HttpOperation Send(HttpRequest request) override {
    auto state = std::make_shared<detail::HttpTransfer>();
    auto transfer = std::make_unique<Transfer>();
    transfer->state = state;
    if (!Configure(*transfer, request)) {
      HttpResponse failed;
      failed.error = "could not set up the request to " + request.url;
      state->Complete(std::move(failed));
      return HttpOperation(state);
    }
    CURL* easy = transfer->easy;
    if (CURLMcode code = curl_multi_add_handle(multi_, easy); code != CURLM_OK) {
      HttpResponse failed;
      failed.error = curl_multi_strerror(code);
      state->Complete(std::move(failed));
      return HttpOperation(state);
    }
    // The easy handle is the key into active_, so cancelling needs no pointer to the Transfer
    // itself.
    state->cancel = [this, easy] { Cancel(easy); };
    active_.emplace(easy, std::move(transfer));
    if (!polling_) {
      polling_ = true;
      engine::AddFramePoller(this);
    }
    return HttpOperation(state);
  }

 private:
  // Returns false only when no easy handle can be made. libcurl copies the URL and proxy strings,
  // but the buffers, the header list and the CA path are borrowed and must outlive the transfer.
  bool Configure(Transfer& t, HttpRequest& request) {
    t.easy = curl_easy_init();
    if (!t.easy) return false;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    // Keeps libcurl from using signals for timeouts, which would be unsound in a process with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure request never follows a redirect to plain HTTP.
    bool secure = request.url.size() >= 8 && std::equal(request.url.begin(), request.url.begin() + 8,
                                                        "https://", [](char a, char b) {
                                                          return std::tolower(static_cast<unsigned char>(a)) == b;
                                                        });
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(options_.connectTimeout.count()));
    // The request's own timeout wins over the client's. libcurl reads 0 as no limit, and the time
    // covers the whole transfer including the connect.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(request.timeout.value_or(options_.timeout).count()));
    // With no proxy given, libcurl still honours its usual environment variables, such as
    // https_proxy.
    if (!request.proxy.empty()) curl_easy_setopt(e, CURLOPT_PROXY, request.proxy.c_str());
    if (!options_.extraCaFile.empty()) {
      curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, AddExtraCa);
      // Points into options_, which the client keeps for as long as its transfers exist.
      curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &options_.extraCaFile);
    }

    for (const auto& [name, value] : request.headers) {
      t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
    }
    // libcurl would otherwise add "Expect: 100-continue" (a round trip per upload) and label a
    // raw body as a form.
    t.headers = curl_slist_append(t.headers, "Expect:");

    // A form takes precedence over the method and the raw body: it is sent as a multipart POST, or
    // under the name PUT when that was asked for.
    if (!request.form.empty()) {
      t.mime = curl_mime_init(e);
      for (const HttpFormPart& part : request.form) {
        curl_mimepart* p = curl_mime_addpart(t.mime);
        curl_mime_name(p, part.name.c_str());
        // libcurl copies the part's bytes, so the request may be destroyed after Send returns.
        curl_mime_data(p, reinterpret_cast<const char*>(part.data.data()), part.data.size());
        if (!part.fileName.empty()) curl_mime_filename(p, part.fileName.c_str());
        if (!part.contentType.empty()) curl_mime_type(p, part.contentType.c_str());
      }
      curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
      if (request.method == HttpMethod::Put) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
    } else if (request.method == HttpMethod::Get) {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
      if (!HasHeader(request, "Content-Type")) {
        // A name with no value tells libcurl to leave out its default header; a type given by the
        // caller is kept.
        t.headers = curl_slist_append(t.headers, "Content-Type:");
      }
      // POSTFIELDS does not copy, so the bytes move into the Transfer before their address is
      // taken.
      t.body = std::move(request.body);
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      // The explicit size lets the body contain zero bytes, which would otherwise end it early.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
      // An empty vector may give a null pointer, and libcurl would then ask a read callback for
      // the body.
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.empty() ? "" : reinterpret_cast<const char*>(t.body.data()));
      if (request.method == HttpMethod::Put) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
    }
    // Set after the last append, since the first append is what creates the list head.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    return true;
  }

  // Moves all transfers forward as far as they can go without waiting, then hands each finished
  // one to Finish.
  void PollFrame() override {
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      // The message is invalid once its handle is removed from the multi handle, so both values
      // are read before Finish does that.
      if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
    }
    // Checked after the loop, because a routine resumed by Finish may have sent a new request.
    // Send registers the poller again when needed.
    if (active_.empty() && polling_) {
      polling_ = false;
      engine::RemoveFramePoller(this);
    }
  }

  void Finish(CURL* easy, CURLcode code) {
    auto it = active_.find(easy);
    if (it == active_.end()) return;
    // Taken out of the map before completion, so a resumed waiter may send or cancel freely. The
    // local owner keeps the easy handle valid for the status query below.
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    active_.erase(it);
    curl_multi_remove_handle(multi_, easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    HttpResponse response;
    // This code means the exchange itself worked: a 404 reply also lands here, and its status goes
    // to CompletedHttpResponse.
    if (code == CURLE_OK) {
      response = CompletedHttpResponse(status, std::move(transfer->received));
    } else {
      // The status stays 0 if no reply arrived; any bytes already received are still passed on.
      response.result = HttpResult::ConnectionError;
      response.statusCode = status;
      response.data = std::move(transfer->received);
      if (transfer->tooLarge) {
        response.error = "response larger than 64 MB";
      } else {
        // The buffer holds the more specific text and starts zeroed; if libcurl left it empty, the
        // general text for the code is used.
        response.error = transfer->error[0] ? transfer->error : curl_easy_strerror(code);
      }
    }
    transfer->state->Complete(std::move(response));
  }

  void Cancel(CURL* easy) {
    auto it = active_.find(easy);
    if (it == active_.end()) return;
    // Detached before the erase, which destroys the Transfer and its easy handle. No response is
    // completed for a cancelled request.
    curl_multi_remove_handle(multi_, easy);
    active_.erase(it);
  }

  HttpClientOptions options_;
  CURLM* multi_ = nullptr;
  std::map<CURL*, std::unique_ptr<Transfer>> active_;
  bool polling_ = false;
};

}  // namespace

// Each call makes a separate client with its own multi handle and transfers.
std::unique_ptr<HttpClient> CreateHttpClient(HttpClientOptions options) {
  return std::make_unique<CurlHttpClient>(std::move(options));
}

}  // namespace platform
