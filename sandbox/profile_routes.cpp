/*
 * Handles the PUT endpoints through which a signed-in player changes their own account.
 * HandleProfileRest picks a handler by route and then checks the method, the player and the body
 * in that order, so a handler starts with a user id and a parsed JSON object. The handlers check
 * their fields before they write to the store, and the store's result decides between success and
 * a refusal. The two updates answer with the user record read back from the store; the binding
 * answers with null data.
 */
#include "sandbox/profile_routes.h"

#include "sandbox/context.h"
#include "sandbox/crypto.h"
#include "sandbox/lobby_routes.h"
#include "sandbox/log.h"
#include "sandbox/records.h"
#include "sandbox/requests.h"

namespace sandbox {
namespace {

namespace http = boost::beast::http;
using records::Json;

constexpr std::size_t kMaxFullName = 32;  // code points
constexpr std::size_t kMaxBindName = 12;  // what the binding form allows

// Code points of valid UTF-8 text (the JSON parser has checked it), or nothing when it holds
// control characters or is blank.
std::optional<std::size_t> PrintableLength(const std::string& text) {
  std::size_t points = 0;
  bool visible = false;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return std::nullopt;
    // Continuation bytes have the form 10xxxxxx and are skipped, so one byte per character is
    // counted: C3 A9 20 41 is four bytes but three code points.
    if ((c & 0xC0) != 0x80) ++points;
    if (c != ' ') visible = true;
  }
  if (!visible) return std::nullopt;
  return points;
}

HttpResponse Bad(const HttpRequest& req, const std::string& code, const std::string& message) {
  return ErrorResponse(req.version(), http::status::bad_request, code, message);
}

HttpResponse UserAnswer(Context& context, const HttpRequest& req, std::int64_t userId,
                        const std::string& message) {
  // Reads the record after the change, so the answer shows what the store now holds rather than
  // what was asked for.
  auto user = context.store->GetUser(userId);
  if (!user)
    return ErrorResponse(req.version(), http::status::unauthorized, "UNAUTHORIZED", "Unknown user");
  return LobbyJsonResponse(req.version(), http::status::ok,
                           records::Envelope(records::UserData(*user), message));
}

HttpResponse UpdateProfile(Context& context, const HttpRequest& req, const Json& body,
                           std::int64_t userId) {
  auto index = requests::IntegerMember(body, "profile");
  // The index is still 64-bit here. The range test has to come before the cast to int below, or a
  // huge number could be cut down to a valid index. With 8 pictures, 0 to 7 pass.
  if (!index || *index < 0 || *index >= kProfilePictureCount) {
    return Bad(
        req, "INVALID_PROFILE",
        "profile must be a picture index from 0 to " + std::to_string(kProfilePictureCount - 1));
  }
  if (!context.store->SetSelectedProfile(userId, static_cast<int>(*index))) {
    return ErrorResponse(req.version(), http::status::unauthorized, "UNAUTHORIZED", "Unknown user");
  }
  LogInfo("User " + std::to_string(userId) + " chose profile picture " + std::to_string(*index));
  return UserAnswer(context, req, userId, "Profile picture updated");
}

HttpResponse UpdateFullName(Context& context, const HttpRequest& req, const Json& body,
                            std::int64_t userId) {
  auto name = requests::StringMember(body, "fullName");
  // An empty length stands for a missing name, a non-string, control characters and blank text
  // alike, so one test refuses them all. The limit counts code points: 32 three-byte characters
  // pass although they take 96 bytes.
  auto length = name ? PrintableLength(*name) : std::nullopt;
  if (!length || *length > kMaxFullName) {
    return Bad(req, "INVALID_NAME", "fullName must be 1 to 32 characters");
  }
  // The set-once rule rests on this store call, not on a read made before it; a false result is
  // answered as a conflict.
  if (!context.store->SetFullNameOnce(userId, *name)) {
    return ErrorResponse(req.version(), http::status::conflict, "NAME_ALREADY_SET",
                         "The name can only be set once");
  }
  LogInfo("User " + std::to_string(userId) + " set a full name");
  return UserAnswer(context, req, userId, "Name updated");
}

HttpResponse Bind(Context& context, const HttpRequest& req, const Json& body, std::int64_t userId) {
  // The binding carries what a registration does: the same readers check it.
  auto form = requests::ReadRegister(body);
  // ReadRegister accepts a body with an agent code and no username as a guest registration, which
  // cannot name a binding. Such a form has a value and no error text, hence the separate message.
  if (!form || form.value->guest) {
    return Bad(req, "BAD_REQUEST", form ? "username is required" : form.error);
  }
  // ReadRegister has already refused spaces, control characters and names under 4 code points, so
  // just the tighter upper limit is left: a name of 13 code points passes there and stops here.
  if (PrintableLength(form.value->username).value_or(0) > kMaxBindName) {
    return Bad(req, "BAD_REQUEST", "username must be 4 to 12 characters without spaces");
  }
  // ReadRegister copies the confirmation without comparing it. A missing one arrives as empty text
  // and cannot equal a password of at least 4 bytes. Testing before the hash spares a mismatch the
  // cost of PBKDF2.
  if (form.value->password != form.value->confirmPassword) {
    return ErrorResponse(req.version(), http::status::conflict, "PASSWORD_MISMATCH",
                         "Passwords do not match");
  }
  const std::string hash =
      crypto::HashPassword(form.value->password, context.options.pbkdf2Iterations);
  switch (context.store->BindGuest(userId, form.value->username, hash)) {
    case Store::BindOutcome::NameTaken:
      return ErrorResponse(req.version(), http::status::conflict, "USERNAME_TAKEN",
                           "Username is already taken");
    case Store::BindOutcome::NotGuest:
      return ErrorResponse(req.version(), http::status::conflict, "ALREADY_BOUND",
                           "Only a guest account can be bound");
    case Store::BindOutcome::Bound:
      break;
  }
  LogInfo("Guest account " + std::to_string(userId) + " bound to a user name");
  return LobbyJsonResponse(req.version(), http::status::ok,
                           records::Envelope(nullptr, "Account bound successfully"));
}

}  // namespace

std::optional<HttpResponse> HandleProfileRest(Context& context, const HttpRequest& req,
                                              std::string_view route) {
  using Handler = HttpResponse (*)(Context&, const HttpRequest&, const Json&, std::int64_t);
  Handler handler = nullptr;
  if (route == "user/auth/profile/update") handler = UpdateProfile;
  if (route == "user/auth/fullname/update") handler = UpdateFullName;
  if (route == "user/auth/bind-account") handler = Bind;
  // An empty result means the route belongs to someone else, so this test comes before the method
  // check; otherwise foreign routes would be answered with a method error.
  if (!handler) return std::nullopt;
  if (req.method() != http::verb::put) return MethodNotAllowed(req, http::verb::put);
  PlayerCheck player = CheckPlayer(context, req);
  if (player.refusal) return std::move(player.refusal);
  auto body = requests::ParseObject(req.body());
  if (!body) return Bad(req, "BAD_REQUEST", body.error);
  return handler(context, req, *body.value, player.userId);
}

}  // namespace sandbox
