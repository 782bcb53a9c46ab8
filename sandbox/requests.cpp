/*
 * Turns JSON from clients and test scripts into typed requests. ParseObject makes the JSON object,
 * and a reader for the expected message then checks its fields and returns a Parsed holding either
 * a value or an error text, so bad input is reported without exceptions. Readers stop at the first
 * problem, which makes the order of their checks the order in which errors are reported. They
 * check form alone: whether a user exists or a balance suffices is not decided here.
 */
#include "sandbox/requests.h"

namespace sandbox::requests {
namespace {

using nlohmann::json;

// Both limits are in bytes and are shared by ReadLogin and ReadRegister. A lower limit in
// ReadLogin alone would shut out accounts that registration had accepted.
constexpr std::size_t kMaxName = 64;
constexpr std::size_t kMaxPassword = 128;
// A chat message may fill the broker's frame (64 KiB), which bounds it already; it must not be
// empty.

template <typename T>
Parsed<T> Fail(std::string error) {
  // An empty value marks the failure; callers test the Parsed itself and then read the error.
  return Parsed<T>{std::nullopt, std::move(error)};
}

// Counts UTF-8 code points; false for text that is not valid UTF-8 or holds control characters.
bool CheckText(const std::string& text, std::size_t& codePoints) {
  codePoints = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t extra;
    // The first byte tells how many continuation bytes follow. C0 and C1 are refused because they
    // could only start overlong forms, and bytes above F4 because they would lie beyond U+10FFFF.
    // A stray continuation byte ends in the last branch.
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F) return false;
      extra = 0;
    } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
    } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
      extra = 3;
    } else {
      return false;
    }
    // Must come before the loop, which reads that many bytes ahead. As i is below the size, the
    // subtraction cannot wrap around.
    if (extra > text.size() - i - 1) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    // Steps over the whole character: for C3 A9 extra is 1, so i moves by 2 and one code point is
    // counted.
    i += extra + 1;
    ++codePoints;
  }
  return true;
}

// Characters that make one name look like another or reorder what is shown around it: C1
// controls, the soft hyphen, direction marks, embeddings, overrides and isolates, zero-width
// spaces and joiners, the byte order mark. Expects text CheckText accepted.
bool HasDeceptiveCharacter(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // There are no bounds or validity checks here, so text that CheckText has not accepted could
    // be read past its end.
    std::size_t extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    // The shifted mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for two, three
    // or four bytes. For E2 80 8B this gives 2, then 0x80, then 0x200B, a zero-width space, which
    // the ranges below catch.
    char32_t point = extra == 0 ? c : c & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += extra + 1;
    if ((point >= 0x80 && point <= 0x9F) || point == 0xAD || point == 0x061C || point == 0x180E ||
        (point >= 0x200B && point <= 0x200F) || (point >= 0x2028 && point <= 0x202E) ||
        (point >= 0x2060 && point <= 0x2069) || point == 0xFEFF) {
      return true;
    }
  }
  return false;
}

// A member that must be a string when present; null counts as absent (the client writes absent
// strings as null). `wrongType` is set for any other JSON type.
std::optional<std::string> OptionalString(const json& object, const char* key, bool& wrongType) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    // The flag is set but not cleared, so a reader can pass one flag through several calls and
    // test it once at the end.
    wrongType = true;
    return std::nullopt;
  }
  return it->get<std::string>();
}

}  // namespace

// Unlike OptionalString, this does not tell a wrong type from a missing member; both come back
// empty.
std::optional<std::string> StringMember(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::int64_t> IntegerMember(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (it->is_number_unsigned() && it->get<std::uint64_t>() <= INT64_MAX) {
    return static_cast<std::int64_t>(it->get<std::uint64_t>());
  }
  return std::nullopt;
}

Parsed<json> ParseObject(std::string_view body) {
  // The last argument turns exceptions off: malformed text gives a discarded value, which has to
  // be tested before anything else is done with it.
  json value = json::parse(body.begin(), body.end(), nullptr, false);
  if (value.is_discarded()) return Fail<json>("malformed JSON");
  if (!value.is_object()) return Fail<json>("expected a JSON object");
  return Parsed<json>{std::move(value), {}};
}

Parsed<LoginRequest> ReadLogin(const json& body) {
  bool wrong = false;
  auto username = OptionalString(body, "username", wrong);
  auto password = OptionalString(body, "password", wrong);
  if (wrong) return Fail<LoginRequest>("username and password must be strings");
  // Looser than registration: there is no minimum length and no character check, since a name that
  // breaks those rules simply belongs to no account made through ReadRegister.
  if (!username || !password || username->empty() || password->empty()) {
    return Fail<LoginRequest>("username and password are required");
  }
  if (username->size() > kMaxName || password->size() > kMaxPassword) {
    return Fail<LoginRequest>("username or password too long");
  }
  return Parsed<LoginRequest>{LoginRequest{*username, *password}, {}};
}

Parsed<RegisterRequest> ReadRegister(const json& body) {
  bool wrong = false;
  auto username = OptionalString(body, "username", wrong);
  auto password = OptionalString(body, "password", wrong);
  auto confirm = OptionalString(body, "confirmPassword", wrong);
  auto agent = OptionalString(body, "marketingAgentCode", wrong);
  if (wrong) return Fail<RegisterRequest>("fields must be strings");
  RegisterRequest request;
  // A missing or null username means a guest, who must then send an agent code; an empty code is
  // accepted. An empty username is not a missing one: it goes on to the name checks and fails as
  // too short.
  if (!username) {
    if (!agent) return Fail<RegisterRequest>("username or marketingAgentCode is required");
    std::size_t length = 0;
    if (agent->size() > kMaxName || !CheckText(*agent, length)) {
      return Fail<RegisterRequest>("invalid marketingAgentCode");
    }
    request.guest = true;
    request.marketingAgentCode = *agent;
    return Parsed<RegisterRequest>{request, {}};
  }
  std::size_t nameLength = 0;
  // Length is limited twice, by code points and by bytes, so 22 three-byte characters are refused
  // at 66 bytes although 22 is under 32. CheckText comes first because it fills nameLength.
  if (!CheckText(*username, nameLength) || nameLength < 4 || username->size() > kMaxName ||
      username->find(' ') != std::string::npos) {
    return Fail<RegisterRequest>("username must be 4 to 32 characters without spaces");
  }
  if (nameLength > 32) return Fail<RegisterRequest>("username must be 4 to 32 characters without spaces");
  // Has to follow CheckText, whose accepted text it relies on when it decodes.
  if (HasDeceptiveCharacter(*username)) {
    return Fail<RegisterRequest>("username must not contain control, direction or invisible characters");
  }
  // size() counts bytes, so two characters of two bytes each already meet the minimum of 4.
  if (!password || password->size() < 4 || password->size() > kMaxPassword) {
    return Fail<RegisterRequest>("password must be 4 to 128 characters");
  }
  request.username = *username;
  request.password = *password;
  // The two passwords are not compared here; that is up to the caller, as the account binding
  // does. A missing confirmation becomes empty text.
  request.confirmPassword = confirm.value_or("");
  request.marketingAgentCode = agent.value_or("");
  return Parsed<RegisterRequest>{request, {}};
}

Parsed<AosGameRequest> ReadAosGame(const json& body) {
  bool wrong = false;
  auto gameCode = OptionalString(body, "gameCode", wrong);
  auto gameType = OptionalString(body, "gameType", wrong);
  auto platform = OptionalString(body, "platform", wrong);
  if (wrong) return Fail<AosGameRequest>("gameCode, gameType and platform must be strings");
  // IntegerMember gives the same empty result for a missing code and a wrong type, so one message
  // below covers both. Game type and platform may be left out and become empty text.
  auto productCode = IntegerMember(body, "productCode");
  if (!gameCode || gameCode->empty() || gameCode->size() > kMaxName) {
    return Fail<AosGameRequest>("gameCode is required");
  }
  if (!productCode) return Fail<AosGameRequest>("productCode must be an integer");
  return Parsed<AosGameRequest>{
      AosGameRequest{*gameCode, gameType.value_or(""), *productCode, platform.value_or("")}, {}};
}

Parsed<SpinRequest> ReadSpin(const json& body) {
  auto event = StringMember(body, "event");
  // Checked first, so a message of another kind is reported as an unknown event and not as a spin
  // with bad fields.
  if (!event || *event != "spin") return Fail<SpinRequest>("Unknown event");
  auto userId = StringMember(body, "userId");
  auto bet = IntegerMember(body, "bet");
  auto type = StringMember(body, "type");
  if (!userId) return Fail<SpinRequest>("Invalid userId");
  // The bet just has to be an integer here; which amounts are allowed is not decided by this
  // reader.
  if (!bet) return Fail<SpinRequest>("Invalid bet");
  SpinRequest request{*userId, *bet, BalanceType::Main};
  // Main is preset, but that is no default for the client: a missing type, or one other than the
  // two names, is refused.
  if (type && *type == "GOLD") {
    request.type = BalanceType::Gold;
  } else if (!type || *type != "MAIN_BALANCE") {
    return Fail<SpinRequest>("Invalid balance type");
  }
  return Parsed<SpinRequest>{request, {}};
}

Parsed<ChatPayload> ReadChat(const json& body) {
  bool wrong = false;
  auto message = OptionalString(body, "message", wrong);
  auto type = OptionalString(body, "type", wrong);
  // A null message counts as absent and gets this error too, while an empty string gets its own
  // below.
  if (wrong || !message) return Fail<ChatPayload>("message must be a string");
  if (message->empty()) return Fail<ChatPayload>("message is empty");
  // A missing or null type means plain text.
  std::string kind = type.value_or("TEXT");
  if (kind != "TEXT" && kind != "IMAGE") return Fail<ChatPayload>("type must be TEXT or IMAGE");
  return Parsed<ChatPayload>{ChatPayload{*message, kind}, {}};
}

Parsed<Grid> ReadGrid(const json& value) {
  // The grid must be complete: a short or long reel is refused rather than padded or cut, so every
  // cell is set from the input.
  if (!value.is_array() || value.size() != kReels) return Fail<Grid>("grid must hold 5 reels");
  Grid grid{};
  for (int r = 0; r < kReels; ++r) {
    const json& reel = value[r];
    if (!reel.is_array() || reel.size() != kRows) return Fail<Grid>("each reel must hold 4 cells");
    for (int row = 0; row < kRows; ++row) {
      const json& cell = reel[row];
      if (!cell.is_number_integer() || cell.get<std::int64_t>() < 1 ||
          cell.get<std::int64_t>() > kSymbolCount) {
        return Fail<Grid>("cells must be symbol numbers 1 to 13");
      }
      // The range check comes before the cast to int. Symbol numbers 1 to 13 become 0 to 12, the
      // reverse of records::GridJson.
      grid[r][row] = static_cast<int>(cell.get<std::int64_t>()) - 1;
    }
  }
  return Parsed<Grid>{grid, {}};
}

// Reads one scripted spin. Each key is optional, and a missing one leaves the SpinScript member at
// its default. One bad value refuses the whole entry, so a half-read script is not returned.
Parsed<SpinScript> ReadSpinScript(const json& value) {
  if (!value.is_object()) return Fail<SpinScript>("a script entry must be an object");
  SpinScript script;
  if (auto it = value.find("grid"); it != value.end()) {
    auto grid = ReadGrid(*it);
    if (!grid) return Fail<SpinScript>(grid.error);
    script.grid = grid.value;
  }
  if (auto it = value.find("symbolMatches"); it != value.end()) {
    // An explicit null is allowed here and passed on, unlike for the other keys, where null is
    // refused.
    if (!it->is_object() && !it->is_null()) return Fail<SpinScript>("symbolMatches must be an object");
    script.symbolMatches = *it;
  }
  if (auto it = value.find("freeGames"); it != value.end()) {
    // Looks the key up again for its integer check. Since the key is known to be present, an empty
    // result here means a wrong type, not a missing value.
    auto count = IntegerMember(value, "freeGames");
    if (!count || *count < 0 || *count > 100) return Fail<SpinScript>("freeGames must be 0 to 100");
    script.freeGames = static_cast<int>(*count);
  }
  if (auto it = value.find("freeGrids"); it != value.end()) {
    if (!it->is_array() || it->size() > 100) return Fail<SpinScript>("freeGrids must be a list");
    std::vector<ScriptedFreeGame> games;
    for (const json& entry : *it) {
      ScriptedFreeGame game;
      // A free game is either a bare grid or an object with a grid and optional multipliers. The
      // pointer lets both forms share the ReadGrid call below without copying the JSON.
      const json* gridValue = &entry;
      if (entry.is_object()) {
        auto found = entry.find("grid");
        if (found == entry.end()) return Fail<SpinScript>("free game needs a grid");
        gridValue = &*found;
        if (auto m = entry.find("multiplierNumbers"); m != entry.end()) {
          if (!m->is_array() || m->size() > 20) return Fail<SpinScript>("invalid multiplierNumbers");
          // Order and repeats are kept: 2, 3, 2 gives three multipliers in that order.
          for (const json& x : *m) {
            if (!x.is_number_integer() || (x.get<int>() != 2 && x.get<int>() != 3)) {
              return Fail<SpinScript>("multipliers must be 2 or 3");
            }
            game.multipliers.push_back(x.get<int>());
          }
        }
      }
      auto grid = ReadGrid(*gridValue);
      if (!grid) return Fail<SpinScript>(grid.error);
      game.grid = *grid.value;
      games.push_back(std::move(game));
    }
    // Assigned after the loop, once every game has passed. The number of grids is not compared
    // with freeGames.
    script.freeGrids = std::move(games);
  }
  if (value.contains("delayMs")) {
    auto delay = IntegerMember(value, "delayMs");
    if (!delay || *delay < 0 || *delay > 60000) return Fail<SpinScript>("delayMs must be 0 to 60000");
    script.delayMs = static_cast<int>(*delay);
  }
  if (auto it = value.find("notice"); it != value.end()) {
    // Requires one of the two keys but does not look at their values; the object is passed on as
    // it came.
    if (!it->is_object() || (!it->contains("status") && !it->contains("error"))) {
      return Fail<SpinScript>("notice must be an object with status or error");
    }
    script.notice = *it;
  }
  if (auto it = value.find("silent"); it != value.end()) {
    if (!it->is_boolean()) return Fail<SpinScript>("silent must be a boolean");
    script.silent = it->get<bool>();
  }
  if (auto it = value.find("winMultiple"); it != value.end()) {
    // Whole and decimal numbers both pass, so 2.5 is a valid multiple.
    if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 10000) {
      return Fail<SpinScript>("winMultiple must be a number 0 to 10000");
    }
    script.winMultiple = it->get<double>();
  }
  if (auto it = value.find("pushBefore"); it != value.end()) {
    if (!it->is_object()) return Fail<SpinScript>("pushBefore must be an object with amount and gold");
    auto amount = IntegerMember(*it, "amount");
    auto gold = IntegerMember(*it, "gold");
    constexpr std::int64_t kMaxBalance = 1'000'000'000'000;
    // Both balances are required. The cap of 10^12 is far below 2^53, so the amounts would stay
    // exact as the doubles that records::BalancePush writes.
    if (!amount || !gold || *amount < 0 || *gold < 0 || *amount > kMaxBalance || *gold > kMaxBalance) {
      return Fail<SpinScript>("pushBefore amount and gold must be whole numbers 0 to 10^12");
    }
    script.pushBefore = Balances{*amount, *gold};
  }
  return Parsed<SpinScript>{std::move(script), {}};
}

}  // namespace sandbox::requests
