// The desktop HTTP client against HTTP servers on loopback, plain and TLS.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <optional>

#include "engine/testing/test_engine.h"
#include "loopback_server.h"
#include "platform/activity/network_activity.h"
#include "platform/http/http.h"
#include "platform/http/texture_download.h"

namespace platform {
namespace {

using testing::LoopbackHttpServer;
using testing::PumpUntil;
using testing::TestHttpRequest;
using testing::TestHttpResponse;

// Coroutine that stores the response once it arrives; until then out stays empty, which is how the
// tests detect completion. The request is taken by value so it lives in the coroutine's own frame,
// but http and out are references: out must outlive the routine, or the routine must be stopped
// first.
engine::Routine SendInto(HttpClient& http, HttpRequest request,
                         std::optional<HttpResponse>& out) {
  out = co_await http.Send(std::move(request));
}

// Same pattern as SendInto, for a download followed by decoding. The url is owned by the
// coroutine, so a temporary string may be passed in.
engine::Routine DownloadInto(HttpClient& http, std::string url,
                             std::optional<TextureResponse>& out) {
  out = co_await DownloadTexture(http, std::move(url), std::chrono::seconds(5));
}

// Pairs an engine with a real HTTP client so that a test can send a request and wait for it.
// Members are destroyed in reverse order, so http goes first, while the engine in t still exists.
struct Client {
  engine::testing::TestEngine t;
  std::unique_ptr<HttpClient> http;

  explicit Client(HttpClientOptions options = {}) : http(CreateHttpClient(std::move(options))) {}

  // Turns the asynchronous client into a blocking call: starts the routine, then runs engine
  // frames until out is filled. After ten seconds without an answer the expectation fails and a
  // default response is returned, so the caller's own checks still run.
  HttpResponse Send(HttpRequest request) {
    std::optional<HttpResponse> out;
    t.engine.StartRoutine(SendInto(*http, std::move(request), out));
    EXPECT_TRUE(PumpUntil([&] { t.Frames(1); }, [&] { return out.has_value(); },
                          std::chrono::seconds(10)));
    return out.value_or(HttpResponse{});
  }
  HttpResponse Get(const std::string& url) {
    HttpRequest request;
    request.url = url;
    return Send(std::move(request));
  }
};

// The answers shared by most tests here. /echo returns the request body, so a test can compare
// what arrived with what it sent. /slow holds its answer back for 3 seconds, which the timeout and
// cancel tests rely on: their limits of 200 to 300 ms must stay well below it. An unlisted path
// gives 404.
TestHttpResponse Route(const TestHttpRequest& request) {
  const std::string& path = request.target;
  if (path == "/ok") return {200, R"({"errorCode":"E1","data":{"id":7}})", {{"Content-Type", "application/json"}}};
  if (path == "/created") return {201, "made"};
  if (path == "/empty") return {200, ""};
  if (path == "/html") return {200, "<html><body>Gateway</body></html>", {{"Content-Type", "text/html"}}};
  if (path == "/missing") return {404, R"({"message":"no such user"})"};
  if (path == "/broken") return {503, "try later"};
  if (path == "/redirect") return {302, "", {{"Location", "/ok"}}};
  if (path == "/slow") return {200, "slow", {}, std::chrono::milliseconds(3000)};
  if (path == "/echo") return {200, request.body};
  return {404, ""};
}

// Pins down how an answer maps to a result. A 404 or 503 is a ProtocolError that still delivers
// the body, with the status line as its error text. An HTML page with status 200 is a Success,
// since the content type is not judged at this level. /redirect is followed to /ok, so the 302
// itself is never seen and the case expects 200 with the body of /ok.
TEST(HttpLoopback, ResultStatusAndBodyForEachKindOfAnswer) {
  LoopbackHttpServer server(Route);
  Client c;
  struct Case {
    const char* path;
    HttpResult result;
    long status;
    const char* error;
    const char* body;
  };
  const Case cases[] = {
      {"/ok", HttpResult::Success, 200, "", R"({"errorCode":"E1","data":{"id":7}})"},
      {"/created", HttpResult::Success, 201, "", "made"},
      {"/empty", HttpResult::Success, 200, "", ""},
      {"/html", HttpResult::Success, 200, "", "<html><body>Gateway</body></html>"},
      {"/missing", HttpResult::ProtocolError, 404, "HTTP/1.1 404 Not Found",
       R"({"message":"no such user"})"},
      {"/broken", HttpResult::ProtocolError, 503, "HTTP/1.1 503 Service Unavailable", "try later"},
      {"/redirect", HttpResult::Success, 200, "", R"({"errorCode":"E1","data":{"id":7}})"},
  };
  // All cases go through one client, one after another; the connection count checked after the
  // loop depends on that.
  for (const Case& test : cases) {
    HttpResponse response = c.Get(server.Url(test.path));
    EXPECT_EQ(response.result, test.result) << test.path;
    EXPECT_EQ(response.statusCode, test.status) << test.path;
    EXPECT_EQ(response.error, test.error) << test.path;
    EXPECT_EQ(response.Text(), test.body) << test.path;
  }
  // One multi handle keeps the connection alive across requests.
  EXPECT_EQ(server.connectionCount(), 1);
}

// Sends three requests in turn and then inspects what the server recorded. Each Send waits for its
// answer, so the recorded order is the sending order: 0 is the JSON POST, 1 the PUT, 2 the POST
// without a body.
TEST(HttpLoopback, SendsMethodHeadersInOrderAndRawBody) {
  LoopbackHttpServer server(Route);
  Client c;
  HttpRequest post;
  post.method = HttpMethod::Post;
  post.url = server.Url("/echo");
  post.headers = {{"Content-Type", "application/json"},
                  {"Authorization", "Bearer t0k"},
                  {"agentCode", "A1"}};
  post.SetBody(R"({"name":"မောင်","n":1})");
  // Send takes the request by value, so post is copied here and can still serve as the template
  // for put below.
  EXPECT_EQ(c.Send(post).Text(), R"({"name":"မောင်","n":1})");

  HttpRequest put = post;
  put.method = HttpMethod::Put;
  // Replaces the whole list, dropping the Content-Type copied from post; otherwise the later check
  // that none is invented would prove nothing.
  put.headers = {{"agentCode", "A1"}};
  put.SetBody(std::string(3000, 'x'));  // large enough that libcurl would ask to continue
  EXPECT_EQ(c.Send(put).Text(), std::string(3000, 'x'));

  // A POST without a body must still announce a length of 0, which the last check of this test
  // looks for.
  HttpRequest empty;
  empty.method = HttpMethod::Post;
  empty.url = server.Url("/echo");
  EXPECT_EQ(c.Send(empty).result, HttpResult::Success);

  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].method, "POST");
  std::vector<std::string> names;
  for (const auto& [name, value] : seen[0].headers) names.push_back(name);
  // Gives the position of a header name in the order received, or names.size() if it is absent.
  auto at = [&](const std::string& name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
  };
  EXPECT_LT(at("Content-Type"), at("Authorization"));
  EXPECT_LT(at("Authorization"), at("agentCode"));
  EXPECT_EQ(seen[0].Header("Authorization"), "Bearer t0k");
  EXPECT_EQ(seen[1].method, "PUT");
  EXPECT_EQ(seen[1].Header("Expect"), "");
  EXPECT_EQ(seen[1].Header("Content-Type"), "");  // no form type invented for a raw body
  EXPECT_EQ(seen[2].Header("Content-Length"), "0");
}

// Splits a multipart body at its boundary into (part headers, part body).
std::vector<std::pair<std::string, std::string>> SplitMultipart(const TestHttpRequest& request) {
  std::string type = request.Header("Content-Type");
  // The 9 skips the length of "boundary=". In the body each delimiter is the declared boundary
  // with two more dashes in front.
  std::string boundary = "--" + type.substr(type.find("boundary=") + 9);
  std::vector<std::pair<std::string, std::string>> parts;
  std::size_t pos = request.body.find(boundary);
  while (pos != std::string::npos) {
    std::size_t start = pos + boundary.size();
    // Two dashes straight after the delimiter mark the closing one, so no further part follows.
    if (request.body.compare(start, 2, "--") == 0) break;
    std::size_t headersEnd = request.body.find("\r\n\r\n", start);
    // Searching for the line break together with the delimiter keeps that line break out of the
    // part's content, while line breaks inside the content survive.
    std::size_t next = request.body.find("\r\n" + boundary, headersEnd);
    // Skips the line break after the delimiter (2) and the blank line after the headers (4). With
    // boundary X and body "--X\r\nA: 1\r\n\r\nhi\r\n--X--", start is 3, headersEnd 9 and next 15,
    // giving headers "A: 1" and the 2 bytes "hi".
    parts.emplace_back(request.body.substr(start + 2, headersEnd - start - 2),
                       request.body.substr(headersEnd + 4, next - headersEnd - 4));
    // Steps over the line break so that pos is again at the start of a delimiter, as the loop
    // expects. In the example above that is 17, where the closing delimiter ends the loop.
    pos = next + 2;
  }
  return parts;
}

TEST(HttpLoopback, MultipartUploadArrivesIntact) {
  LoopbackHttpServer server(Route);
  Client c;
  // Bytes that careless handling would damage: a zero that would end a C string, 0xff, which is
  // not valid UTF-8, and a line break followed by two dashes, which looks like the start of a
  // delimiter.
  std::vector<std::uint8_t> picture = {0x89, 'P', 'N', 'G', 0, 0xff, '\r', '\n', '-', '-', 7};
  HttpRequest upload;
  upload.method = HttpMethod::Post;
  upload.url = server.Url("/echo");
  upload.headers = {{"Authorization", "Bearer t0k"}};
  upload.form = {HttpFormPart::Field("content", "ပြဿနာ ရှိသည်"),
                 HttpFormPart::File("file", "shot.png", "image/png", picture)};
  EXPECT_EQ(c.Send(upload).result, HttpResult::Success);

  auto seen = server.requests().at(0);
  // rfind with position 0 can match at the very start and nowhere else, so this is a prefix test.
  EXPECT_EQ(seen.Header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
  auto parts = SplitMultipart(seen);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_NE(parts[0].first.find(R"(name="content")"), std::string::npos);
  EXPECT_EQ(parts[0].second, "ပြဿနာ ရှိသည်");
  EXPECT_NE(parts[1].first.find(R"(name="file"; filename="shot.png")"), std::string::npos);
  EXPECT_NE(parts[1].first.find("Content-Type: image/png"), std::string::npos);
  EXPECT_EQ(parts[1].second, std::string(picture.begin(), picture.end()));
}

// The 200 ms limit expires long before the 3 second answer. A timeout has no result value of its
// own: it is a ConnectionError, told apart by its error text.
TEST(HttpLoopback, SlowServerRunsIntoTheRequestTimeout) {
  LoopbackHttpServer server(Route);
  Client c;
  HttpRequest request;
  request.url = server.Url("/slow");
  request.timeout = std::chrono::milliseconds(200);
  HttpResponse response = c.Send(request);
  EXPECT_EQ(response.result, HttpResult::ConnectionError);
  EXPECT_NE(response.error.find("timed out"), std::string::npos) << response.error;
}

TEST(HttpLoopback, ServerThatNeverAnswersEndsInTheClientsLimitUnlessTheRequestNamesItsOwn) {
  // The kernel completes the connection on a listening socket; nothing ever reads or answers.
  boost::asio::io_context io;
  // Port 0 lets the system choose a free port, which is read back for the URL. The acceptor must
  // stay in scope for the whole test, because closing it would turn the wait into a refused
  // connection.
  boost::asio::ip::tcp::acceptor silent(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  const std::string url =
      "http://127.0.0.1:" + std::to_string(silent.local_endpoint().port()) + "/user/infos";

  // Get leaves the request's own timeout unset, so the 300 ms given to the client decides.
  Client byDefault(HttpClientOptions{.timeout = std::chrono::milliseconds(300)});
  HttpResponse response = byDefault.Get(url);
  EXPECT_EQ(response.result, HttpResult::ConnectionError);
  EXPECT_EQ(response.statusCode, 0);
  EXPECT_NE(response.error.find("timed out"), std::string::npos) << response.error;

  // A request's own limit wins over a default far beyond the test's patience.
  Client patient(HttpClientOptions{.timeout = std::chrono::hours(1)});
  // Here the 200 ms on the request must beat the client's one hour. If it did not, Client::Send
  // would give up after ten seconds and fail the test.
  HttpRequest own;
  own.url = url;
  own.timeout = std::chrono::milliseconds(200);
  response = patient.Send(own);
  EXPECT_EQ(response.result, HttpResult::ConnectionError);
  EXPECT_NE(response.error.find("timed out"), std::string::npos) << response.error;

  // Every client starts with a limit.
  EXPECT_GT(HttpClientOptions{}.timeout.count(), 0);
  EXPECT_GT(HttpClientOptions{}.connectTimeout.count(), 0);
}

TEST(HttpLoopback, TransfersCountAsNetworkOperationsInFlightUntilTheyEnd) {
  LoopbackHttpServer server(Route);
  Client c;
  // The counter is reached through a free function and not through the client, so the test
  // compares against its starting value instead of assuming zero.
  const int before = NetworkOperationsInFlight();
  HttpRequest request;
  request.url = server.Url("/slow");
  request.timeout = std::chrono::milliseconds(300);
  std::optional<HttpResponse> out;
  c.t.engine.StartRoutine(SendInto(*c.http, request, out));
  // Checked before any frame has run: the transfer has to be counted by the time StartRoutine
  // returns.
  EXPECT_EQ(NetworkOperationsInFlight(), before + 1);
  ASSERT_TRUE(PumpUntil([&] { c.t.Frames(1); }, [&] { return out.has_value(); }));
  EXPECT_EQ(NetworkOperationsInFlight(), before);
  // A cancelled transfer ends its count too.
  auto handle = c.t.engine.StartRoutine(SendInto(*c.http, request, out));
  EXPECT_EQ(NetworkOperationsInFlight(), before + 1);
  // No frame runs between stopping and the next check, so the count must drop during StopRoutine
  // itself.
  c.t.engine.StopRoutine(handle);
  EXPECT_EQ(NetworkOperationsInFlight(), before);
}

TEST(HttpLoopback, RefusedPortIsAConnectionError) {
  // Finds a port with no listener: the system assigns a free one, and the acceptor closes at the
  // end of the inner block. The number is kept outside the block for the URL.
  int port;
  {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    port = probe.local_endpoint().port();
  }
  Client c;
  HttpResponse response = c.Get("http://127.0.0.1:" + std::to_string(port) + "/ok");
  EXPECT_EQ(response.result, HttpResult::ConnectionError);
  EXPECT_EQ(response.statusCode, 0);
  EXPECT_NE(response.error.find("Failed to connect"), std::string::npos) << response.error;
}

TEST(HttpLoopback, StoppingTheRoutineAbortsTheTransfer) {
  LoopbackHttpServer server(Route);
  Client c;
  HttpRequest request;
  request.url = server.Url("/slow");
  std::optional<HttpResponse> out;
  auto handle = c.t.engine.StartRoutine(SendInto(*c.http, request, out));
  // Waits until the server has received the request, so that the stop below hits a transfer really
  // in flight and not one still connecting.
  ASSERT_TRUE(PumpUntil([&] { c.t.Frames(1); }, [&] { return !server.requests().empty(); }));
  // The server answers after 3000 ms and the wait below lasts 3300 ms. An answer that was not
  // dropped would therefore have had time to land in out. That wait is meant to run its full
  // length, so its result is not checked.
  c.t.engine.StopRoutine(handle);
  // Past the server's answer: nothing arrives.
  PumpUntil([&] { c.t.Frames(1); }, [] { return false; }, std::chrono::milliseconds(3300));
  EXPECT_FALSE(out);
  // The client still works afterwards.
  EXPECT_EQ(c.Get(server.Url("/ok")).statusCode, 200);
}

TEST(HttpLoopback, ClientShutDownCompletesPendingRequestsAsAborted) {
  LoopbackHttpServer server(Route);
  Client c;
  HttpRequest request;
  request.url = server.Url("/slow");
  std::optional<HttpResponse> out;
  c.t.engine.StartRoutine(SendInto(*c.http, request, out));
  c.t.Frames(2);
  // Destroys the client while the routine is still waiting on it. The routine must not be left
  // hanging: one more frame resumes it with a ConnectionError that names the shutdown.
  c.http.reset();
  c.t.Frames(1);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->result, HttpResult::ConnectionError);
  EXPECT_EQ(out->error, "request aborted: the HTTP client was shut down");
}

TEST(HttpLoopback, SecureRequestDoesNotFollowARedirectToPlainHttp) {
  const auto& pki = testing::GetTestPki();
  LoopbackHttpServer plain(Route);
  // The plain server has to exist first, because the secure one redirects to its URL. The handler
  // below captures target by reference, so target must outlive the secure server.
  std::string target = plain.Url("/ok");
  LoopbackHttpServer secure([&](const TestHttpRequest&) -> TestHttpResponse {
    return {302, "", {{"Location", target}}};
  }, &pki.good);
  // Trusting the test CA lets the first, secure request go through, so the failure comes from the
  // redirect and not from the certificate.
  Client c(HttpClientOptions{.extraCaFile = pki.caFile});
  HttpResponse response = c.Get(secure.Url("/login"));
  EXPECT_EQ(response.result, HttpResult::ConnectionError);
  // The result alone would not show whether the plain request was sent; the empty list at the
  // target does.
  EXPECT_TRUE(plain.requests().empty());
}

// Covers one accepted certificate and three refused for different reasons, each recognised by a
// fragment of the error text. All four cases trust the same test CA, so the certificate is what
// differs between them.
TEST(HttpLoopback, TlsAcceptsOnlyAVerifiedCertificateForTheHost) {
  const auto& pki = testing::GetTestPki();
  struct Case {
    const char* name;
    const testing::TestCertificate* certificate;
    const char* refusal;  // nullptr: accepted
  };
  const Case cases[] = {
      {"ca-signed", &pki.good, nullptr},
      {"self-signed", &pki.selfSigned, "self-signed certificate"},
      {"expired", &pki.expired, "certificate has expired"},
      {"wrong host", &pki.wrongHost, "no alternative certificate subject name matches target host name 'localhost'"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case has its own server and client, so no connection kept alive from an earlier case
    // can skip the handshake under test.
    LoopbackHttpServer server(Route, test.certificate);
    Client c(HttpClientOptions{.extraCaFile = pki.caFile});
    HttpResponse response = c.Get(server.Url("/ok"));
    if (!test.refusal) {
      EXPECT_EQ(response.result, HttpResult::Success) << response.error;
      EXPECT_EQ(response.statusCode, 200);
      continue;
    }
    EXPECT_EQ(response.result, HttpResult::ConnectionError);
    EXPECT_NE(response.error.find(test.refusal), std::string::npos) << response.error;
    // The refusal must come during the handshake, before any HTTP request, with its headers, has
    // been sent.
    EXPECT_TRUE(server.requests().empty());
  }
  // Without the extra CA the test CA is not trusted.
  LoopbackHttpServer server(Route, &pki.good);
  Client c;
  EXPECT_EQ(c.Get(server.Url("/ok")).result, HttpResult::ConnectionError);
}

TEST(HttpLoopback, TextureDownloadDecodesOrReportsDataProcessingError) {
  // Two red pixels, the second with alpha 128, so a decoder that dropped alpha or multiplied it
  // into the colour would fail the comparison.
  Image red{2, 1, {255, 0, 0, 255, 255, 0, 0, 128}};
  std::vector<std::uint8_t> png = *EncodePng(red).png;
  LoopbackHttpServer server([&](const TestHttpRequest& request) -> TestHttpResponse {
    if (request.target == "/red.png") return {200, std::string(png.begin(), png.end())};
    if (request.target == "/notpng") return {200, "<html>not a picture</html>"};
    return {404, ""};
  });
  Client c;
  // The three downloads run at the same time on one client, and each fills its own slot. The wait
  // below ends when all three have finished, in whatever order.
  std::optional<TextureResponse> good, bad, missing;
  c.t.engine.StartRoutine(DownloadInto(*c.http, server.Url("/red.png"), good));
  c.t.engine.StartRoutine(DownloadInto(*c.http, server.Url("/notpng"), bad));
  c.t.engine.StartRoutine(DownloadInto(*c.http, server.Url("/gone.png"), missing));
  ASSERT_TRUE(PumpUntil([&] { c.t.Frames(1); }, [&] { return good && bad && missing; }));
  ASSERT_TRUE(good->ok()) << good->http.error;
  EXPECT_EQ(good->image->width, 2);
  EXPECT_EQ(good->image->rgba, red.rgba);
  // The transfer itself worked, so status 200 is kept, but the body is no picture and the result
  // is changed to DataProcessingError.
  EXPECT_EQ(bad->http.result, HttpResult::DataProcessingError);
  EXPECT_EQ(bad->http.statusCode, 200);
  EXPECT_FALSE(bad->image);
  // A failed request keeps its HTTP result; the missing picture is not reported as a decoding
  // problem.
  EXPECT_EQ(missing->http.result, HttpResult::ProtocolError);
}

}  // namespace
}  // namespace platform
