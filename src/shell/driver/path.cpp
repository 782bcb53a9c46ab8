/*
 * Turns a textual object path into steps, walks them over the live object tree, and writes an
 * object's path back out. The parser makes one pass with a cursor and stops at the first error.
 * Evaluation keeps a list of context objects: a step gathers candidates along its axis, filters
 * them by name, drops duplicates and runs its predicates in written order, and the survivors are
 * the context of the next step. Path writing counts same-named siblings by the same visibility
 * rule, so its indexes agree with evaluation in the same world.
 */
#include "shell/driver/path.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <unordered_set>

#include "burmese/display.h"
#include "engine/game_object.h"

namespace shell::driver {
namespace {

// Serves one text, which must outlive it because s_ is only a view. Helpers fail by returning
// nullopt with the expectation in error_, and Run adds the position, so pos_ has to stand at the
// offending character when a helper returns.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  std::variant<Path, PathError> Run() {
    Path path;
    path.source = std::string(s_);
    SkipSpace();
    if (AtEnd()) return Fail("an empty path");
    bool first = true;
    while (!AtEnd()) {
      Step step;
      // The longer token goes first, since "/" also matches the start of "//". A first step with
      // neither keeps the Child axis, so "Canvas/List" means "/Canvas/List".
      if (Eat("//")) {
        step.axis = Step::Axis::Descendant;
      } else if (Eat("/")) {
        step.axis = Step::Axis::Child;
      } else if (!first) {
        return Fail("'/' or '//' between steps");
      }
      first = false;
      // Parent and Self steps keep the default name "*", which lets them pass the virtual root in
      // Evaluate.
      if (Eat("..")) {
        if (step.axis == Step::Axis::Descendant) return Fail("a name after '//' (not '..')");
        step.axis = Step::Axis::Parent;
      } else if (Peek() == '.' && (pos_ + 1 == s_.size() || s_[pos_ + 1] == '/' ||
                                   s_[pos_ + 1] == '[')) {
        // A dot means the current object only before '/', '[' or the end, so ".cache" still parses
        // as a name.
        ++pos_;
        if (step.axis == Step::Axis::Descendant) return Fail("a name after '//' (not '.')");
        step.axis = Step::Axis::Self;
      } else {
        size_t start = pos_;
        while (!AtEnd() && Peek() != '/' && Peek() != '[' && Peek() != ']') ++pos_;
        std::string name = Trim(s_.substr(start, pos_ - start));
        // A trailing slash, as in "/Canvas/", ends up here with nothing to name.
        if (name.empty()) return Fail("an object name or '*'");
        step.name = name;
      }
      while (Eat("[")) {
        auto predicate = ParsePredicate();
        if (!predicate) return Fail(error_);
        step.predicates.push_back(*predicate);
        SkipSpace();
        if (!Eat("]")) return Fail("']' closing the predicate");
      }
      if (!AtEnd() && Peek() != '/') return Fail("'/' or the end of the path");
      path.steps.push_back(std::move(step));
    }
    return path;
  }

 private:
  std::optional<Predicate> ParsePredicate() {
    SkipSpace();
    if (Eat("contains(")) {
      SkipSpace();
      auto attribute = ParseAttribute();
      if (!attribute) return std::nullopt;
      SkipSpace();
      if (!Eat(",")) return Error("',' after the attribute in contains()");
      // A bare value stops at the terminator, ")" here and "]" in the equality form, so a value
      // containing that character has to be quoted.
      auto value = ParseValue(")");
      if (!value) return std::nullopt;
      SkipSpace();
      if (!Eat(")")) return Error("')' closing contains()");
      return AttributeTest{*attribute, *value, true};
    }
    if (Peek() == '@') {
      auto attribute = ParseAttribute();
      if (!attribute) return std::nullopt;
      SkipSpace();
      if (!Eat("=")) return Error("'=' after the attribute");
      auto value = ParseValue("]");
      if (!value) return std::nullopt;
      return AttributeTest{*attribute, *value, false};
    }
    // The scan only finds where the digits end, and from_chars converts them. A lone "-" fails as
    // no number and "99999999999" as out of range for int.
    size_t start = pos_;
    if (Peek() == '-') ++pos_;
    while (!AtEnd() && std::isdigit(static_cast<unsigned char>(Peek()))) ++pos_;
    int index = 0;
    auto [ptr, ec] = std::from_chars(s_.data() + start, s_.data() + pos_, index);
    if (ec != std::errc() || ptr != s_.data() + pos_) {
      pos_ = start;
      return Error("an index, '@attribute=value' or contains(@attribute, value)");
    }
    return IndexTest{index};
  }

  std::optional<std::string> ParseAttribute() {
    if (!Eat("@")) return Error("'@' before the attribute name");
    size_t start = pos_;
    while (!AtEnd() && std::isalpha(static_cast<unsigned char>(Peek()))) ++pos_;
    std::string name(s_.substr(start, pos_ - start));
    if (name != "name" && name != "text" && name != "tag" && name != "component") {
      pos_ = start;
      return Error("one of @name, @text, @tag, @component");
    }
    return name;
  }

  // A quoted value ('…' or "…", no escapes: the quote itself cannot occur inside) or a bare
  // value running up to the terminator.
  std::optional<std::string> ParseValue(std::string_view terminator) {
    SkipSpace();
    if (Peek() == '\'' || Peek() == '"') {
      char quote = Peek();
      size_t end = s_.find(quote, pos_ + 1);
      if (end == std::string_view::npos) return Error("a closing quote");
      std::string value(s_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end + 1;
      return value;
    }
    size_t end = s_.find(terminator, pos_);
    if (end == std::string_view::npos) return Error(std::string("'") + std::string(terminator) + "'");
    std::string value = Trim(s_.substr(pos_, end - pos_));
    // The terminator stays unread, because the caller checks for it with Eat.
    pos_ = end;
    return value;
  }

  static std::string Trim(std::string_view v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return std::string(v);
  }
  bool AtEnd() const { return pos_ >= s_.size(); }
  char Peek() const { return AtEnd() ? '\0' : s_[pos_]; }
  void SkipSpace() {
    while (!AtEnd() && s_[pos_] == ' ') ++pos_;
  }
  // Consumes the token or leaves the cursor alone. pos_ never passes the end of the text, which
  // substr requires.
  bool Eat(std::string_view token) {
    if (s_.substr(pos_, token.size()) != token) return false;
    pos_ += token.size();
    return true;
  }
  std::nullopt_t Error(std::string expected) {
    error_ = std::move(expected);
    return std::nullopt;
  }
  PathError Fail(const std::string& expected) {
    return PathError{"bad path \"" + std::string(s_) + "\": expected " + expected +
                     " at position " + std::to_string(pos_)};
  }

  std::string_view s_;
  size_t pos_ = 0;
  std::string error_;
};

// An object marked for destruction never matches, even when inactive ones are asked for.
bool Matchable(const engine::GameObject& g, const PathWorld& world) {
  return !g.destroyPending() && (world.includeInactive || g.activeInHierarchy());
}

// `displayed` is the test's value in display form when it differs (Unicode Burmese).
bool AttributeMatches(const engine::GameObject& g, const AttributeTest& test,
                      const PathWorld& world, const std::string* displayed) {
  auto matches = [&](const std::string& actual, const std::string& wanted) {
    return test.contains ? actual.find(wanted) != std::string::npos : actual == wanted;
  };
  auto compare = [&](const std::string& actual) { return matches(actual, test.value); };
  if (test.attribute == "name") return compare(g.name);
  if (test.attribute == "tag") return compare(g.tag);
  if (test.attribute == "text") {
    // The shown text is compared with the value as written, then with its display form, and last
    // the Unicode reading with the value as written. The last two run only when displayed is set.
    auto text = world.text ? world.text(g) : std::nullopt;
    if (!text) return false;
    if (compare(*text)) return true;
    if (!displayed) return false;
    if (matches(*text, *displayed)) return true;
    // A fragment's display form can differ from the same letters inside a longer text (Zawgyi
    // writes some vowels before their letter), so a fragment is also looked for in the reading.
    auto reading = world.reading ? world.reading(g) : std::nullopt;
    return reading && compare(*reading);
  }
  if (test.attribute == "component" && world.componentNames) {
    for (const std::string& n : world.componentNames(g))
      if (compare(n)) return true;
  }
  return false;
}

// Depth first, each object before its children. An unmatchable child is skipped together with its
// whole subtree.
void CollectDescendants(const engine::GameObject& g, const PathWorld& world,
                        std::vector<engine::GameObject*>& out) {
  for (const auto& child : g.children()) {
    if (!Matchable(*child, world)) continue;
    out.push_back(child.get());
    CollectDescendants(*child, world, out);
  }
}

}  // namespace

std::variant<Path, PathError> ParsePath(std::string_view text) { return Parser(text).Run(); }

std::vector<engine::GameObject*> Evaluate(const Path& path, const PathWorld& world) {
  // nullptr stands for the virtual root above the scene roots.
  std::vector<engine::GameObject*> context = {nullptr};
  for (const Step& step : path.steps) {
    std::vector<engine::GameObject*> next;
    // Several context objects can yield the same one, as siblings do under "..". The set keeps the
    // first arrival, and with it the order.
    std::unordered_set<engine::GameObject*> seen;
    auto add = [&](engine::GameObject* g) {
      if (seen.insert(g).second) next.push_back(g);
    };
    for (engine::GameObject* c : context) {
      std::vector<engine::GameObject*> candidates;
      switch (step.axis) {
        case Step::Axis::Child:
          if (c == nullptr) {
            for (auto* r : world.roots)
              if (r && Matchable(*r, world)) candidates.push_back(r);
          } else {
            for (const auto& child : c->children())
              if (Matchable(*child, world)) candidates.push_back(child.get());
          }
          break;
        case Step::Axis::Descendant:
          if (c == nullptr) {
            for (auto* r : world.roots) {
              if (!r || !Matchable(*r, world)) continue;
              candidates.push_back(r);
              CollectDescendants(*r, world, candidates);
            }
          } else {
            CollectDescendants(*c, world, candidates);
          }
          break;
        case Step::Axis::Parent:
          // From the virtual root itself ".." leads nowhere and adds no candidate.
          if (c != nullptr) candidates.push_back(c->parent());  // a root's parent is the top
          break;
        case Step::Axis::Self:
          candidates.push_back(c);
          break;
      }
      for (engine::GameObject* g : candidates) {
        // The virtual root has no name, so only "*" lets it through. "/Canvas/../Menu" needs this
        // to climb to the top and come down again.
        if (step.name == "*" || (g != nullptr && g->name == step.name)) add(g);
      }
    }
    // Predicates see the step's merged list, not one list per parent: with two Lists of three
    // Items each, "//List/Item[-1]" takes index 6 - 1 = 5, the last Item of the second List. Order
    // matters too, as "[@tag=x][0]" is the first tagged match while "[0][@tag=x]" tests only the
    // first match.
    for (const Predicate& p : step.predicates) {
      if (const auto* index = std::get_if<IndexTest>(&p)) {
        int n = static_cast<int>(next.size());
        // With three matches -1 becomes 2, while -4 becomes -1, which is out of range and empties
        // the result without an error.
        int i = index->index < 0 ? n + index->index : index->index;
        next = (i >= 0 && i < n) ? std::vector<engine::GameObject*>{next[i]}
                                 : std::vector<engine::GameObject*>{};
      } else {
        const auto& test = std::get<AttributeTest>(p);
        std::optional<std::string> displayed;
        if (test.attribute == "text" && world.displayForm && burmese::ContainsMyanmar(test.value)) {
          displayed = world.displayForm(test.value);
        }
        // Null when the display form equals the value, which spares the further comparisons for
        // each object.
        const std::string* shown = displayed && *displayed != test.value ? &*displayed : nullptr;
        std::erase_if(next, [&](engine::GameObject* g) {
          return g == nullptr || !AttributeMatches(*g, test, world, shown);
        });
      }
    }
    context = std::move(next);
  }
  // A path that ends at the top, such as "/Canvas/..", would otherwise hand the caller a null
  // pointer.
  std::erase(context, nullptr);
  return context;
}

std::string PathOf(const engine::GameObject& object, const PathWorld& world) {
  std::vector<const engine::GameObject*> chain;
  for (const engine::GameObject* g = &object; g; g = g->parent()) chain.push_back(g);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const engine::GameObject* g = *it;
    std::vector<const engine::GameObject*> siblings;
    if (g->parent()) {
      for (const auto& c : g->parent()->children()) siblings.push_back(c.get());
    } else {
      for (auto* r : world.roots) siblings.push_back(r);
    }
    int index = 0, count = 0;
    for (const engine::GameObject* s : siblings) {
      // Siblings that Evaluate would skip are not counted: if the second of three Items is
      // inactive and inactive ones are left out, the third gets [1]. The object itself counts even
      // when it is unmatchable, so it still gets a place among the others.
      if (!s || s->name != g->name || !(Matchable(*s, world) || s == g)) continue;
      if (s == g) index = count;
      ++count;
    }
    out += "/" + g->name;
    if (count > 1) out += "[" + std::to_string(index) + "]";
  }
  return out;
}

}  // namespace shell::driver
