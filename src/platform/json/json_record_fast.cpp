// The fast reader: Boost.JSON builds the tree in one arena, and the records are read from it by
// the same rules as from nlohmann's tree. Where the two parsers differ on what a text means,
// this file bends Boost.JSON to nlohmann's reading so both readers accept the same texts and
// give the same values.
#include <boost/json/src.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/json/json_record.h"

namespace platform {
namespace {

namespace bj = boost::json;

// Big enough for a spin result with all its free games, so such a message needs one allocation.
constexpr std::size_t kArenaBytes = 32 * 1024;
constexpr std::size_t kStackBytes = 4 * 1024;
// The depth check runs first and is the one that refuses; the parser's own limit stays above it.
constexpr std::size_t kParserDepth = 300;

// Boost.JSON's handler for building a value, except for numbers: its double conversion may be one
// unit in the last place off, and it reads "-0" as a double where nlohmann reads the integer 0.
// The number's text is converted again exactly, and an overflow to infinity is refused as
// nlohmann refuses it.
struct TreeHandler {
  static constexpr std::size_t max_object_size = bj::object::max_size();
  static constexpr std::size_t max_array_size = bj::array::max_size();
  static constexpr std::size_t max_key_size = bj::string::max_size();
  static constexpr std::size_t max_string_size = bj::string::max_size();

  bj::value_stack st;
  std::string number;

  TreeHandler(unsigned char* temp, std::size_t size) : st({}, temp, size) {}

  bool on_document_begin(bj::error_code&) { return true; }
  bool on_document_end(bj::error_code&) { return true; }
  bool on_object_begin(bj::error_code&) { return true; }
  bool on_object_end(std::size_t n, bj::error_code&) {
    st.push_object(n);
    return true;
  }
  bool on_array_begin(bj::error_code&) { return true; }
  bool on_array_end(std::size_t n, bj::error_code&) {
    st.push_array(n);
    return true;
  }
  bool on_key_part(bj::string_view s, std::size_t, bj::error_code&) {
    st.push_chars(s);
    return true;
  }
  bool on_key(bj::string_view s, std::size_t, bj::error_code&) {
    st.push_key(s);
    return true;
  }
  bool on_string_part(bj::string_view s, std::size_t, bj::error_code&) {
    st.push_chars(s);
    return true;
  }
  bool on_string(bj::string_view s, std::size_t, bj::error_code&) {
    st.push_string(s);
    return true;
  }
  bool on_number_part(bj::string_view s, bj::error_code&) {
    number.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, bj::string_view, bj::error_code&) {
    number.clear();
    st.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, bj::string_view, bj::error_code&) {
    number.clear();
    st.push_uint64(u);
    return true;
  }
  bool on_double(double, bj::string_view s, bj::error_code& ec) {
    std::string_view text(s.data(), s.size());
    if (!number.empty()) {
      number.append(text);
      text = number;
    }
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
      // Either an underflow (nlohmann keeps the tiny or zero value) or an overflow.
      value = std::strtod(std::string(text).c_str(), nullptr);
    } else if (error != std::errc() || end != text.data() + text.size()) {
      ec = bj::error::syntax;
      return false;
    }
    number.clear();
    if (!std::isfinite(value)) {
      ec = bj::error::exponent_overflow;
      return false;
    }
    const bool integerText = text.find_first_of(".eE") == std::string_view::npos;
    if (integerText && value == 0) {
      st.push_int64(0);
    } else {
      st.push_double(value);
    }
    return true;
  }
  bool on_bool(bool b, bj::error_code&) {
    st.push_bool(b);
    return true;
  }
  bool on_null(bj::error_code&) {
    st.push_null();
    return true;
  }
  bool on_comment_part(bj::string_view, bj::error_code&) { return true; }
  bool on_comment(bj::string_view, bj::error_code&) { return true; }
};

const char* TypeName(const bj::value& j) {
  switch (j.kind()) {
    case bj::kind::null:
      return "null";
    case bj::kind::bool_:
      return "boolean";
    case bj::kind::int64:
    case bj::kind::uint64:
    case bj::kind::double_:
      return "number";
    case bj::kind::string:
      return "string";
    case bj::kind::array:
      return "array";
    case bj::kind::object:
      return "object";
  }
  return "unknown";
}

[[noreturn]] void FastTypeError(const char* expected, const bj::value& got) {
  throw JsonError(std::string("type must be ") + expected + ", but is " + TypeName(got));
}

// The same tree as nlohmann builds: non-negative integers are its unsigned kind.
JsonValue ToJsonValue(const bj::value& j) {
  switch (j.kind()) {
    case bj::kind::null:
      return nullptr;
    case bj::kind::bool_:
      return j.get_bool();
    case bj::kind::int64: {
      const std::int64_t number = j.get_int64();
      if (number >= 0) return static_cast<std::uint64_t>(number);
      return number;
    }
    case bj::kind::uint64:
      return j.get_uint64();
    case bj::kind::double_:
      return j.get_double();
    case bj::kind::string:
      return std::string(j.get_string().data(), j.get_string().size());
    case bj::kind::array: {
      JsonValue array = JsonValue::array();
      for (const bj::value& element : j.get_array()) array.push_back(ToJsonValue(element));
      return array;
    }
    case bj::kind::object: {
      JsonValue object = JsonValue::object();
      for (const bj::key_value_pair& member : j.get_object()) {
        object[std::string(member.key().data(), member.key().size())] = ToJsonValue(member.value());
      }
      return object;
    }
  }
  return nullptr;
}

// The other way round, for the rare text only nlohmann accepts; its integers become the kinds
// Boost.JSON would have given them.
bj::value ToFastNode(const JsonValue& j, const bj::storage_ptr& storage) {
  switch (j.type()) {
    case JsonValue::value_t::boolean:
      return bj::value(j.get<bool>(), storage);
    case JsonValue::value_t::number_integer:
      return bj::value(j.get<std::int64_t>(), storage);
    case JsonValue::value_t::number_unsigned: {
      const std::uint64_t number = j.get<std::uint64_t>();
      if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return bj::value(static_cast<std::int64_t>(number), storage);
      }
      return bj::value(number, storage);
    }
    case JsonValue::value_t::number_float:
      return bj::value(j.get<double>(), storage);
    case JsonValue::value_t::string:
      return bj::value(bj::string_view(j.get_ref<const std::string&>()), storage);
    case JsonValue::value_t::array: {
      bj::array array(storage);
      array.reserve(j.size());
      for (const JsonValue& element : j) array.push_back(ToFastNode(element, storage));
      return bj::value(std::move(array));
    }
    case JsonValue::value_t::object: {
      bj::object object(storage);
      object.reserve(j.size());
      for (auto it = j.begin(); it != j.end(); ++it) {
        object.emplace(bj::string_view(it.key()), ToFastNode(it.value(), storage));
      }
      return bj::value(std::move(object));
    }
    default:
      return bj::value(storage);
  }
}

}  // namespace

struct JsonDocument::Tree {
  alignas(std::max_align_t) unsigned char arena[kArenaBytes];
  bj::monotonic_resource resource{arena, sizeof arena};
  // Built on the arena, so taking the parser's value moves it instead of copying it.
  bj::value root = bj::value(bj::storage_ptr(&resource));
};

// Default-initialised: the arena is not cleared first.
JsonDocument::JsonDocument(std::string_view text) : tree_(new Tree) {
  json_detail::CheckDepth(text);
  bj::parse_options options;
  options.max_depth = kParserDepth;
  alignas(std::max_align_t) unsigned char stack[kStackBytes];
  bj::basic_parser<TreeHandler> parser(options, stack, sizeof stack);
  parser.handler().st.reset(bj::storage_ptr(&tree_->resource));
  bj::error_code ec;
  const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
  if (!ec && used < text.size()) ec = bj::error::extra_data;
  if (!ec) {
    tree_->root = parser.handler().st.release();
    return;
  }
  // Texts Boost.JSON refuses but nlohmann takes (a byte-order mark, a NUL ending the input, an
  // exponent too long for Boost.JSON that still reads as zero) go through nlohmann, which also
  // words the error for a text both refuse.
  tree_->root = ToFastNode(ParseJson(text), tree_->root.storage());
}

JsonDocument::~JsonDocument() = default;

const FastJsonNode& JsonDocument::Root() const {
  return tree_->root;
}

bool JsonDocument::IsObject() const {
  return tree_->root.is_object();
}

bool JsonDocument::Contains(std::string_view key) const {
  const bj::object* object = tree_->root.if_object();
  return object && object->contains(bj::string_view(key.data(), key.size()));
}

JsonValue JsonDocument::Member(std::string_view key) const {
  const bj::object* object = tree_->root.if_object();
  if (!object) return nullptr;
  const bj::value* member = object->if_contains(bj::string_view(key.data(), key.size()));
  return member ? ToJsonValue(*member) : JsonValue(nullptr);
}

namespace json_detail {

bool IsNull(const FastJsonNode& j) {
  return j.is_null();
}

const FastJsonNode* FindMember(const FastJsonNode& object, const char* key) {
  const bj::value* member = object.get_object().if_contains(key);
  return member && !member->is_null() ? member : nullptr;
}

bool BeginFastRecord(const FastJsonNode& j, const char* typeName) {
  if (j.is_object()) return true;
  if (j.is_null()) return false;
  throw JsonError(std::string("expected an object for ") + typeName + ", got " + TypeName(j));
}

void OutOfRange(const FastJsonNode& j) {
  throw JsonError("number out of range: " + ToJsonValue(j).dump());
}

std::size_t ArraySize(const FastJsonNode& j) {
  if (!j.is_array()) FastTypeError("array", j);
  return j.get_array().size();
}

const FastJsonNode& ArrayElement(const FastJsonNode& j, std::size_t index) {
  return j.get_array()[index];
}

std::size_t ObjectSize(const FastJsonNode& j) {
  if (!j.is_object()) FastTypeError("object", j);
  return j.get_object().size();
}

std::string_view ObjectKey(const FastJsonNode& j, std::size_t index) {
  const bj::string_view key = (j.get_object().begin() + index)->key();
  return {key.data(), key.size()};
}

const FastJsonNode& ObjectMember(const FastJsonNode& j, std::size_t index) {
  return (j.get_object().begin() + index)->value();
}

void ReadFast(const FastJsonNode& j, std::string& out) {
  if (!j.is_string()) FastTypeError("string", j);
  out.assign(j.get_string().data(), j.get_string().size());
}

void ReadFast(const FastJsonNode& j, bool& out) {
  if (!j.is_bool()) FastTypeError("boolean", j);
  out = j.get_bool();
}

void ReadFast(const FastJsonNode& j, double& out) {
  double value = 0;
  switch (j.kind()) {
    case bj::kind::int64:
      value = static_cast<double>(j.get_int64());
      break;
    case bj::kind::uint64:
      value = static_cast<double>(j.get_uint64());
      break;
    case bj::kind::double_:
      value = j.get_double();
      break;
    default:
      FastTypeError("number", j);
  }
  if (!std::isfinite(value)) OutOfRange(j);
  out = value;
}

void ReadFast(const FastJsonNode& j, float& out) {
  double value = 0;
  ReadFast(j, value);
  if (std::fabs(value) > std::numeric_limits<float>::max()) OutOfRange(j);
  out = static_cast<float>(value);
}

// Integers may arrive as any JSON number; fractions are cut toward zero.
void ReadFast(const FastJsonNode& j, std::int64_t& out) {
  switch (j.kind()) {
    case bj::kind::int64:
      out = j.get_int64();
      return;
    case bj::kind::uint64:
      if (j.get_uint64() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        OutOfRange(j);
      }
      out = static_cast<std::int64_t>(j.get_uint64());
      return;
    case bj::kind::double_: {
      const double value = std::trunc(j.get_double());
      // 2^63 is exactly representable; anything at or beyond it does not fit.
      if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) OutOfRange(j);
      out = static_cast<std::int64_t>(value);
      return;
    }
    default:
      FastTypeError("number", j);
  }
}

void ReadFast(const FastJsonNode& j, IntOrString& out) {
  if (j.is_string()) {
    out = IntOrString(std::string(j.get_string().data(), j.get_string().size()));
  } else if (j.is_int64() || j.is_uint64()) {
    std::int64_t number = 0;
    ReadFast(j, number);
    out = IntOrString(number);
  } else if (j.is_double() && j.get_double() == std::trunc(j.get_double()) &&
             std::fabs(j.get_double()) < 9007199254740992.0) {
    out = IntOrString(static_cast<std::int64_t>(j.get_double()));
  } else if (j.is_null()) {
    out = IntOrString(std::string());
  } else {
    throw JsonError(std::string("expected an integer or a string, got ") + TypeName(j));
  }
}

void ReadFast(const FastJsonNode& j, JsonValue& out) {
  out = ToJsonValue(j);
}

}  // namespace json_detail
}  // namespace platform
