#include "sandbox/messaging_routes.h"

#include <boost/beast/http/field.hpp>

#include <charconv>

#include "sandbox/catalog_routes.h"
#include "sandbox/context.h"
#include "sandbox/log.h"
#include "sandbox/messaging_store.h"
#include "sandbox/multipart.h"
#include "sandbox/records.h"

namespace sandbox {
namespace {

namespace http = boost::beast::http;
using records::Json;

constexpr std::size_t kMaxPictureBytes = 3145728;
constexpr std::size_t kMaxFeedbackText = 2000;
constexpr std::string_view kPicturePrefix = "files/chat/";

HttpResponse JsonAnswer(unsigned version, const Json& data, const std::string& message) {
  HttpResponse res{http::status::ok, version};
  res.set(http::field::server, "casino-sandbox");
  res.set(http::field::content_type, "application/json");
  res.body() = records::Envelope(data, message).dump();
  return res;
}

HttpResponse Refuse(const HttpRequest& req, http::status status, const std::string& code,
                    const std::string& message) {
  return ErrorResponse(req.version(), status, code, message);
}

int IntParameter(std::string_view target, std::string_view name, int fallback, int lowest,
                 int highest) {
  const std::string text = QueryParameter(target, name);
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return fallback;
  return std::clamp(value, lowest, highest);
}

bool IsPicture(std::string_view bytes) {
  return bytes.starts_with("\x89PNG\r\n\x1a\n") || bytes.starts_with("\xFF\xD8\xFF");
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

Json ChatRecord(const StoredMessage& m) {
  const std::string author = m.sender == "ADMIN" ? "ADMIN" : std::to_string(m.userId);
  Json out;
  out["version"] = 0;
  out["createdAt"] = m.createdAt;
  out["updatedAt"] = m.createdAt;
  out["createdBy"] = author;
  out["updatedBy"] = author;
  out["id"] = m.id;
  out["conversionId"] = m.userId;
  out["userId"] = std::to_string(m.userId);
  out["message"] = m.message;
  out["type"] = m.type;
  return out;
}

template <class Row, class F>
Json PageRecord(const Page<Row>& page, int number, int size, F record) {
  Json content = Json::array();
  for (const Row& row : page.rows) content.push_back(record(row));
  Json out;
  out["content"] = std::move(content);
  out["page"] = number;
  out["size"] = size;
  out["totalElements"] = page.total;
  return out;
}

FormParse ReadForm(const HttpRequest& req) {
  auto type = req.find(http::field::content_type);
  return ParseMultipart(type == req.end()
                            ? std::string_view()
                            : std::string_view(type->value().data(), type->value().size()),
                        req.body());
}

HttpResponse Upload(Context& context, MessagingStore& store, const HttpRequest& req,
                    std::int64_t userId) {
  FormParse form = ReadForm(req);
  if (!form.ok()) return Refuse(req, http::status::bad_request, "BAD_REQUEST", form.error);
  const FormPart* file = FindPart(form.parts, "file");
  if (!file || !file->fileName)
    return Refuse(req, http::status::bad_request, "BAD_REQUEST", "file part is required");
  if (file->data.size() > kMaxPictureBytes) {
    return Refuse(req, http::status::payload_too_large, "FILE_TOO_LARGE",
                  "Pictures are limited to 3 MB");
  }
  if (!IsPicture(file->data)) {
    return Refuse(req, http::status::unsupported_media_type, "NOT_A_PICTURE",
                  "file must be a PNG or JPEG picture");
  }
  const std::string type = file->data.starts_with("\xFF\xD8") ? "image/jpeg" : "image/png";
  const std::int64_t id = store.AddPicture(userId, type, file->data);
  LogInfo("Chat picture " + std::to_string(id) + " uploaded by user " + std::to_string(userId));
  HttpResponse res{http::status::ok, req.version()};
  res.set(http::field::server, "casino-sandbox");
  res.set(http::field::content_type, "application/json");
  Json out;
  out["timestamp"] = IsoNow();
  out["errorCode"] = "";
  out["data"] =
      context.options.publicUrl + "api/v1/" + std::string(kPicturePrefix) + std::to_string(id);
  out["message"] = "Upload successful";
  res.body() = out.dump();
  return res;
}

HttpResponse ServePicture(MessagingStore& store, const HttpRequest& req, std::string_view idText) {
  std::int64_t id = 0;
  auto [ptr, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
  std::optional<StoredPicture> picture;
  if (!idText.empty() && ec == std::errc() && ptr == idText.data() + idText.size())
    picture = store.Picture(id);
  if (!picture) return Refuse(req, http::status::not_found, "NOT_FOUND", "Not found");
  HttpResponse res{http::status::ok, req.version()};
  res.set(http::field::server, "casino-sandbox");
  res.set(http::field::content_type, picture->contentType);
  res.body() = std::move(picture->bytes);
  return res;
}

HttpResponse Feedback(MessagingStore& store, const HttpRequest& req, std::int64_t userId) {
  FormParse form = ReadForm(req);
  if (!form.ok()) return Refuse(req, http::status::bad_request, "BAD_REQUEST", form.error);
  const FormPart* content = FindPart(form.parts, "content");
  const FormPart* fullName = FindPart(form.parts, "fullName");
  const FormPart* phone = FindPart(form.parts, "phone");
  if (!content || !fullName || !phone || IsBlank(content->data) || IsBlank(fullName->data) ||
      IsBlank(phone->data)) {
    return Refuse(req, http::status::bad_request, "BAD_REQUEST",
                  "content, fullName and phone are required");
  }
  if (content->data.size() > kMaxFeedbackText || fullName->data.size() > 200 ||
      phone->data.size() > 40) {
    return Refuse(req, http::status::bad_request, "BAD_REQUEST", "feedback is too long");
  }
  std::string fileName, file;
  if (const FormPart* picture = FindPart(form.parts, "file")) {
    if (picture->data.size() > kMaxPictureBytes || !IsPicture(picture->data)) {
      return Refuse(req, http::status::bad_request, "BAD_REQUEST",
                    "file must be a PNG or JPEG picture of 3 MB at most");
    }
    fileName = picture->fileName.value_or("");
    file = picture->data;
  }
  StoredFeedback stored =
      store.AddFeedback(userId, content->data, fullName->data, phone->data, fileName, file);
  LogInfo("Feedback " + std::to_string(stored.id) + " from user " + std::to_string(userId));
  return JsonAnswer(req.version(), Json{{"id", stored.id}}, "Feedback received");
}

}  // namespace

bool IsUploadTarget(std::string_view target) {
  target = target.substr(0, target.find('?'));
  return target == "/api/v1/user/chat/upload" || target == "/api/v1/user/feedback";
}

std::optional<HttpResponse> HandleMessagingRest(Context& context, const HttpRequest& req,
                                                std::string_view route) {
  const bool picture = route.starts_with(kPicturePrefix);
  if (!picture && !route.starts_with("user/chat/") && route != "user/notifications" &&
      !route.starts_with("user/notifications/") && route != "user/feedback") {
    return std::nullopt;
  }
  MessagingStore store(*context.store);
  // Pictures are fetched by their address alone, as any picture on the web.
  if (picture) {
    if (req.method() != http::verb::get) return MethodNotAllowed(req, http::verb::get);
    return ServePicture(store, req, route.substr(kPicturePrefix.size()));
  }
  auto agent = req.find("agentCode");
  if (agent == req.end() || agent->value().size() > 64) {
    return Refuse(req, http::status::bad_request, "AGENT_CODE_REQUIRED",
                  "agentCode header is required");
  }
  std::optional<std::int64_t> userId;
  auto auth = req.find(http::field::authorization);
  if (auth != req.end())
    userId = context.Authenticate(std::string_view(auth->value().data(), auth->value().size()));
  if (!userId)
    return Refuse(req, http::status::unauthorized, "UNAUTHORIZED", "Valid bearer token required");

  const std::string_view target(req.target().data(), req.target().size());
  const http::verb method = req.method();
  auto wrongMethod = [&](http::verb allowed) { return MethodNotAllowed(req, allowed); };
  if (route == "user/chat/messages") {
    if (method != http::verb::get) return wrongMethod(http::verb::get);
    const int page = IntParameter(target, "page", 0, 0, 100000);
    const int size = IntParameter(target, "size", 20, 1, 100);
    return JsonAnswer(req.version(),
                      PageRecord(store.ChatPage(*userId, page, size), page, size, ChatRecord),
                      "OK");
  }
  if (route == "user/chat/upload") {
    if (method != http::verb::post) return wrongMethod(http::verb::post);
    return Upload(context, store, req, *userId);
  }
  if (route == "user/notifications") {
    if (method != http::verb::get) return wrongMethod(http::verb::get);
    const int page = IntParameter(target, "page", 0, 0, 100000);
    const int size = IntParameter(target, "size", 15, 1, 100);
    return JsonAnswer(
        req.version(),
        PageRecord(store.NotificationPage(*userId, page, size), page, size, records::Notification),
        "OK");
  }
  if (route.starts_with("user/notifications/") && route.ends_with("/read")) {
    if (method != http::verb::post) return wrongMethod(http::verb::post);
    std::string_view idText = route.substr(19, route.size() - 19 - 5);
    std::int64_t id = 0;
    auto [ptr, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
    if (idText.empty() || ec != std::errc() || ptr != idText.data() + idText.size() ||
        !store.MarkRead(*userId, id)) {
      return Refuse(req, http::status::not_found, "NOT_FOUND", "No such notification");
    }
    return JsonAnswer(req.version(), Json{{"id", id}, {"read", true}}, "Marked as read");
  }
  if (route == "user/feedback") {
    if (method != http::verb::post) return wrongMethod(http::verb::post);
    return Feedback(store, req, *userId);
  }
  return Refuse(req, http::status::not_found, "NOT_FOUND", "Not found");
}

std::optional<AdminResult> HandleMessagingAdmin(Context& context, std::string_view action,
                                                std::int64_t userId, const nlohmann::json& body) {
  if (action == "feedback") {
    MessagingStore store(*context.store);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const StoredFeedback& f : store.Feedback(userId)) {
      list.push_back({{"id", f.id},
                      {"content", f.content},
                      {"fullName", f.fullName},
                      {"phone", f.phone},
                      {"fileName", f.fileName},
                      {"fileBytes", f.fileBytes},
                      {"createdAt", f.createdAt}});
    }
    return AdminResult{200, {}, std::move(list)};
  }
  if (action == "notification") {
    auto id = requests::IntegerMember(body, "id");
    if (!id) return AdminResult{400, "id must be an integer", {}};
    auto n = MessagingStore(*context.store).Notification(*id);
    if (!n || n->userId != userId) return AdminResult{404, "unknown notification", {}};
    return AdminResult{200, {}, records::Notification(*n)};
  }
  if (action == "stomp-heartbeats") {
    auto paused = body.find("paused");
    if (paused == body.end() || !paused->is_boolean())
      return AdminResult{400, "paused must be true or false", {}};
    context.stompHeartbeatsPaused = paused->get<bool>();
    LogInfo(std::string("STOMP heart-beats ") +
            (context.stompHeartbeatsPaused ? "paused" : "resumed"));
    return AdminResult{200,
                       {},
                       {{"paused", context.stompHeartbeatsPaused.load()},
                        {"received", context.stompHeartbeatsReceived.load()},
                        {"sent", context.stompHeartbeatsSent.load()}}};
  }
  return std::nullopt;
}

}  // namespace sandbox
