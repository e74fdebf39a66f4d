// Conversion between reflected values and JSON trees.
//
// [SECTION] paths, descriptions, numbers, text
// [SECTION] reading
// [SECTION] writing

#include "engine/json/convert.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/core/charconv.h"
#include "engine/core/log.h"

namespace duvetta {

// [SECTION] paths, descriptions, numbers, text ---------------------------------

std::string JsonPath::Text() const {
  // The root has no segments, so it is shown as a lone slash to leave something visible in a
  // message.
  if (segments_.empty()) return "/";
  std::string out;
  // Keys and indices are joined in order, so the key "a/b" followed by index 2 gives "/a~1b/2".
  for (const Segment& s : segments_) {
    out += '/';
    if (s.isIndex) {
      out += std::to_string(s.index);
      continue;
    }
    for (char c : s.key) {  // RFC 6901 escapes
      if (c == '~')
        out += "~0";
      else if (c == '/')
        out += "~1";
      else
        out += c;
    }
  }
  return out;
}

// Gives the short text of a value for error lines. Containers are only named, since their content
// could be huge. Scalars are printed as JSON, so the string "5" shows its quotes and can be told
// from the number 5.
std::string DescribeJson(const Json& j) {
  if (j.is_object()) return "an object";
  if (j.is_array()) return "an array";
  // The replace handler puts a substitute character for invalid UTF-8; the default handler would
  // throw while an error is being reported.
  std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  // Text over 40 bytes is cut to 37 plus three dots, so the result is 40 bytes at most before
  // quoting in the message.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

namespace {

// Turns a compiler's type name into readable C++ and falls back to the raw name when that fails.
// The buffer comes from malloc, which is why the unique_ptr releases it with std::free.
std::string Demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  std::string text = status == 0 && out ? out.get() : name;
  // Nine is the length of "duvetta::", so the engine's own types are shown without their
  // namespace.
  if (text.rfind("duvetta::", 0) == 0) text = text.substr(9);
  return text;
}

}  // namespace

// The registered name wins over the C++ one. The demangled name serves targets without a record or
// whose record yields no type, and "object" is left for a type that carries neither.
std::string TargetTypeName(const ValueType& type) {
  if (type.record)
    if (const TypeInfo* t = type.record()) return t->name;
  return type.target ? Demangle(type.target->name()) : "object";
}

// Builds the name by recursion through the element types, so a list of int maps of some record
// reads "list of map of int to" and then the record's name.
std::string ValueTypeName(const ValueType& type) {
  switch (type.kind) {
    case FieldKind::List: return "list of " + ValueTypeName(*type.element);
    case FieldKind::IntMap: return "map of int to " + ValueTypeName(*type.element);
    case FieldKind::Record:
    case FieldKind::Poly:
      if (const TypeInfo* t = type.record ? type.record() : nullptr) return t->name;
      return "unregistered record";
    case FieldKind::ObjectRef: return "reference to " + TargetTypeName(type);
    case FieldKind::AssetRef: return "asset reference to " + TargetTypeName(type);
    case FieldKind::File: return std::string("path to a ") + type.fileSuffix + " file";
    default: return FieldKindName(type.kind);
  }
}

// JSON has no numbers for NaN and the infinities, so they become the three strings that ToFloat
// accepts. Changing a spelling on one side only would break the round trip.
Json FloatToJson(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return double(value);  // exact; DumpJson prints the shortest text of the float
}

namespace {

// The deepest nesting of arrays and objects in text, counted up to limit + 1
// without parsing, so a hostile file is refused before any step that recurses.
int NestingDepth(std::string_view text, int limit, size_t& where) {
  // One pass over the characters with a counter and no recursion, so the cost in stack is the same
  // for any input.
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets inside strings are not counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Stops at the first bracket past the limit, with its offset in where for the error
      // position.
      if (++depth > limit) {
        where = i;
        return depth;
      }
    } else if (c == ']' || c == '}') {
      // Surplus closing brackets may take the count below zero; such text is refused later by the
      // parser itself.
      --depth;
    }
  }
  // This is the depth at the end of the text, which is never above limit here. The result is
  // therefore good for comparing with limit and not as a measure of the text.
  return depth;
}

}  // namespace

// Returns true with the tree in out, or false with a message in error and out set to null. The
// depth test must come before the parse, because later steps such as Dump recurse once per level.
bool ParseJson(std::string_view text, Json& out, std::string& error) {
  size_t where = 0;
  if (NestingDepth(text, kMaxJsonDepth, where) > kMaxJsonDepth) {
    const size_t lineStart = text.rfind('\n', where);
    const size_t line = 1 + size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(where), '\n'));
    // Columns count from 1. With a newline at offset 10, a bracket at 14 is in column 4. On the
    // first line there is no newline, and subtracting size_t(-1) wraps round to where + 1, so
    // offset 5 gives column 6.
    const size_t column = where - (lineStart == std::string_view::npos ? size_t(-1) : lineStart);
    error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at line " + std::to_string(line) +
            ", column " + std::to_string(column);
    out = Json();
    return false;
  }
  try {
    out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const Json::exception& e) {
    error = e.what();
    // The library's messages start with an identifier in square brackets. Only what follows it is
    // kept, which for a parse error includes the position.
    size_t cut = error.find("] ");
    if (cut != std::string::npos) error = error.substr(cut + 2);
  } catch (const std::exception& e) {
    error = e.what();
  }
  // Both handlers end up here, so no caller sees a partly built tree after a failure.
  out = Json();
  return false;
}

namespace {

// The tree holds doubles, but the values began as floats. Narrowing first gives the shortest text
// that reads back as the same float: 0.1f, held as 0.10000000149..., is written as 0.1.
void AppendFloat(std::string& out, double d) {
  char buf[64];
  float f = float(d);
  if (!std::isfinite(f)) {  // not produced by our writers; keep the text valid JSON
    out += "null";
    return;
  }
  auto result = ToChars(buf, buf + sizeof buf, f);
  std::string_view text(buf, size_t(result.ptr - buf));
  out += text;
  // A whole number gets a fraction so that it stays a float when parsed again: 3 becomes 3.0,
  // while 1e+20 already has its exponent and is left alone.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

// Walks the tree itself instead of using the library's dump, so that each float at any depth goes
// through AppendFloat. Level is the nesting of j and sets the indentation of what it contains.
void Dump(const Json& j, int indent, int level, std::string& out) {
  auto newline = [&](int lvl) {
    // A negative indent means everything on one line, so neither breaks nor spaces are written.
    if (indent < 0) return;
    out += '\n';
    out.append(size_t(indent * lvl), ' ');
  };
  switch (j.type()) {
    case Json::value_t::number_float: AppendFloat(out, j.get<double>()); break;
    case Json::value_t::array: {
      // Empty containers return early, otherwise the two newline calls would split the brackets
      // over lines.
      if (j.empty()) {
        out += "[]";
        break;
      }
      out += '[';
      bool first = true;
      for (const Json& item : j) {
        if (!first) out += ',';
        first = false;
        newline(level + 1);
        Dump(item, indent, level + 1, out);
      }
      // The closing bracket goes back to the level of the container, one step left of its items.
      newline(level);
      out += ']';
      break;
    }
    case Json::value_t::object: {
      if (j.empty()) {
        out += "{}";
        break;
      }
      out += '{';
      bool first = true;
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ',';
        first = false;
        newline(level + 1);
        // Wrapping the key in a Json value lets the library quote and escape it as it does any
        // other string.
        out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
        out += indent < 0 ? ":" : ": ";
        Dump(it.value(), indent, level + 1, out);
      }
      newline(level);
      out += '}';
      break;
    }
    // Strings, integers, booleans and null have no layout or float issue, so the library writes
    // them.
    default: out += j.dump(-1, ' ', false, Json::error_handler_t::replace); break;
  }
}

}  // namespace

std::string DumpJson(const Json& j, int indent) {
  std::string out;
  Dump(j, indent, 0, out);
  return out;
}

// [SECTION] reading -------------------------------------------------------------

namespace {

constexpr const char* kXyzw[] = {"x", "y", "z", "w"};
constexpr const char* kRgba[] = {"r", "g", "b", "a"};

// Accepts any JSON number that is a whole value within int64_t. On failure out is left alone,
// which the callers rely on to keep a field's previous value.
bool ToInt64(const Json& j, int64_t& out) {
  // Unsigned must be tested first: the library's is_number_integer is also true for unsigned
  // values, and reading one above the int64_t maximum as signed would wrap.
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (u > uint64_t(std::numeric_limits<int64_t>::max())) return false;
    out = int64_t(u);
    return true;
  }
  if (j.is_number_integer()) {
    out = j.get<int64_t>();
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // Lets 3.0 pass as 3 and refuses 3.5. The bound stays just under 2^53 (about 9.007e15), below
    // which a double holds each whole number exactly. NaN fails the equality, and infinity fails
    // the bound.
    if (!(std::floor(d) == d) || std::fabs(d) > 9.0e15) return false;
    out = int64_t(d);
    return true;
  }
  return false;
}

// Goes through 64 bits so that a value outside int is refused instead of cut: 2147483648 fails,
// 2147483647 passes.
bool ToInt(const Json& j, int& out) {
  int64_t v;
  if (!ToInt64(j, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = int(v);
  return true;
}

// The counterpart of FloatToJson: takes numbers and its three strings. A number too large for a
// float is refused and not turned into infinity, which has to be asked for by name.
bool ToFloat(const Json& j, float& out) {
  if (j.is_number()) {
    // Up to half a step above the largest float still rounds to it.
    static const double limit = double(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
    double d = j.get<double>();
    // The bound itself is excluded, because a value exactly halfway rounds to infinity. Writing
    // the test as a negation also refuses NaN.
    if (!(std::fabs(d) < limit)) return false;
    out = float(d);
    return true;
  }
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s == "NaN")
      out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "Infinity")
      out = std::numeric_limits<float>::infinity();
    else if (s == "-Infinity")
      out = -std::numeric_limits<float>::infinity();
    else
      return false;
    return true;
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Field lookup along the base chain, with the address the field expects.
const FieldInfo* FindFieldIn(const TypeInfo& type, void* object, std::string_view name, void*& owner) {
  // The whole chain is searched for current names before any former name is tried. A base class's
  // current name therefore wins over a derived class's former one, and renaming a field does not
  // hide another that now has the old name.
  for (int pass = 0; pass < 2; ++pass) {  // current names first, then former names
    void* p = object;
    for (const TypeInfo* t = &type; t;) {
      for (const FieldInfo& f : t->fields) {
        bool match = pass == 0 ? f.name == name
                               : std::find(f.formerNames.begin(), f.formerNames.end(), name) != f.formerNames.end();
        if (match) {
          // The owner is the address of the subobject whose type declares the field, and the
          // field's Address must be given that one, not the full object.
          owner = p;
          return &f;
        }
      }
      // Without toBase there is no way to find the base's address, so the walk ends even if a base
      // type is known.
      if (!t->base || !t->toBase) break;
      // A base may start at another address than the derived object, so pointer and type must move
      // together.
      p = t->toBase(p);
      t = t->base;
    }
  }
  return nullptr;
}

}  // namespace

// Every error line built by ErrorAt ends here; this version sends it to the log.
void JsonReader::OnError(const std::string& line) { Log::Error(line); }

// Reports at the current path, so callers push the key or index before they report and pop it
// afterwards.
void JsonReader::Error(std::string_view what, std::string_view done) { ErrorAt(path_.Text(), what, done); }

// Counts the error and builds one line: file, path, what was wrong and, in brackets, what was done
// about it. An example after the file name is ": /size/0: expected a float, got true (left at its
// default)".
void JsonReader::ErrorAt(const std::string& path, std::string_view what, std::string_view done) {
  ++errors_;
  std::string line = file_;
  line += ": ";
  line += path;
  line += ": ";
  line += what;
  line += " (";
  line += done;
  line += ')';
  OnError(line);
}

// A warning goes straight to the log: it neither raises the error count nor passes through
// OnError.
void JsonReader::Warning(std::string_view what, std::string_view done) {
  std::string line = file_ + ": " + path_.Text() + ": " + std::string(what) + " (" + std::string(done) + ")";
  Log::Warning(line);
}

// Returns false in all cases so that a reader can report and fail in one return statement. The
// message promises the old value is kept, so call it before anything is stored.
bool JsonReader::Mismatch(const char* expected, const Json& j) {
  Error(std::string("expected ") + expected + ", got " + DescribeJson(j), "left at its default");
  return false;
}

// Reads up to four floats, either as an array or by member name, and stores all or nothing. The
// working copy starts with the current values, so members left out keep them: {"y": 2} over (1, 5,
// 3) gives (1, 2, 3).
bool JsonReader::ReadFloats(const Json& j, float* out, const char* const* names, size_t count, size_t minCount) {
  float tmp[4];
  std::copy(out, out + count, tmp);
  bool ok = true;
  if (j.is_array()) {
    // A shorter array is accepted down to minCount. Colours use 3 of 4, so [1, 0, 0] leaves alpha
    // as it was.
    ok = j.size() >= minCount && j.size() <= count;
    for (size_t i = 0; ok && i < j.size(); ++i) ok = ToFloat(j[i], tmp[i]);
  } else if (j.is_object()) {
    for (auto it = j.begin(); ok && it != j.end(); ++it) {
      // An unknown name gives i equal to count, which fails the test before tmp is indexed.
      size_t i = size_t(std::find_if(names, names + count, [&](const char* n) { return it.key() == n; }) - names);
      ok = i < count && ToFloat(it.value(), tmp[i]);
    }
  } else {
    ok = false;
  }
  if (!ok) {
    std::string expected = std::to_string(count) + " numbers [";
    std::string members;
    for (size_t i = 0; i < count; ++i) {
      expected += (i ? ", " : "") + std::string(names[i]);
      members += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
    }
    expected += "] or an object of " + members;
    // Only a type with optional trailing numbers gets the lower bound, as in "3 to 4 numbers [r,
    // g, b, a]".
    if (minCount < count) expected = std::to_string(minCount) + " to " + expected;
    return Mismatch(expected.c_str(), j);
  }
  // Reached only when each number was good, so a bad third component cannot leave the first two
  // changed.
  std::copy(tmp, tmp + count, out);
  return true;
}

bool JsonReader::ReadColor(const Json& j, Color& out) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    // A hex colour without alpha digits is opaque, unlike the array and object forms, which keep
    // the alpha already in out.
    float c[4] = {0, 0, 0, 1};
    bool ok = s.size() >= 1 && s[0] == '#' && (s.size() == 7 || s.size() == 9);
    // The index steps over digit pairs at i + 1 and i + 2, and i / 2 is the component. "#FF8000"
    // gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha still 1.
    for (size_t i = 0; ok && i + 1 < s.size(); i += 2) {
      int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
      ok = hi >= 0 && lo >= 0;
      if (ok) c[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    if (!ok) return Mismatch("a colour (\"#RRGGBB\", \"#RRGGBBAA\", [r, g, b, a] or {\"r\":..})", j);
    out = Color{c[0], c[1], c[2], c[3]};
    return true;
  }
  float c[4] = {out.r, out.g, out.b, out.a};
  if (!ReadFloats(j, c, kRgba, 4, 3)) return false;
  out = Color{c[0], c[1], c[2], c[3]};
  return true;
}

bool JsonReader::ReadGradient(const Json& j, Gradient& out) {
  if (!j.is_object()) return Mismatch("a gradient object {\"colorKeys\":[..],\"alphaKeys\":[..],\"mode\":0}", j);
  // Everything is read into a fresh gradient, which replaces out only at the end, so one bad key
  // leaves the old gradient whole. Key lists left out of the JSON come from this default, not from
  // out.
  Gradient g;
  bool ok = true;
  // Shared by both key lists: checks the array and the member names of each key, then leaves the
  // values to add. It stops at the first bad key, since the gradient is then dropped anyway.
  auto readKeys = [&](const Json& keys, const char* valueName, auto add) {
    if (!keys.is_array()) return Mismatch("an array of keys", keys);
    for (size_t i = 0; i < keys.size(); ++i) {
      path_.PushIndex(i);
      const Json& k = keys[i];
      bool good = k.is_object();
      // For something that is not an object the loop starts at its end and good stays false, so
      // one message covers both a wrong kind and a stray member.
      for (auto it = good ? k.begin() : k.end(); good && it != k.end(); ++it)
        good = it.key() == "time" || it.key() == valueName;
      if (!good) {
        Mismatch((std::string("a key {\"") + valueName + "\":..,\"time\":..}").c_str(), k);
        path_.Pop();
        return false;
      }
      bool keyOk = add(k);
      // Popped before the result is looked at, so the path is balanced on both ways out.
      path_.Pop();
      if (!keyOk) return false;
    }
    return true;
  };
  for (auto it = j.begin(); ok && it != j.end(); ++it) {
    path_.PushKey(it.key());
    if (it.key() == "colorKeys") {
      ok = readKeys(it.value(), "color", [&](const Json& k) {
        // A member left out keeps the default of a new key; only members that are present are
        // checked.
        GradientColorKey key;
        if (auto c = k.find("color"); c != k.end()) {
          path_.PushKey("color");
          bool good = ReadColor(*c, key.color);
          path_.Pop();
          if (!good) return false;
        }
        if (auto t = k.find("time"); t != k.end() && !ToFloat(*t, key.time)) {
          path_.PushKey("time");
          Mismatch("a number", *t);
          path_.Pop();
          return false;
        }
        g.colorKeys.push_back(key);
        return true;
      });
    } else if (it.key() == "alphaKeys") {
      ok = readKeys(it.value(), "alpha", [&](const Json& k) {
        GradientAlphaKey key;
        for (const char* name : {"alpha", "time"}) {
          auto m = k.find(name);
          if (m == k.end()) continue;
          // The first letter picks the target, as the loop has just the names "alpha" and "time".
          if (!ToFloat(*m, name[0] == 'a' ? key.alpha : key.time)) {
            path_.PushKey(name);
            Mismatch("a number", *m);
            path_.Pop();
            return false;
          }
        }
        g.alphaKeys.push_back(key);
        return true;
      });
    } else if (it.key() == "mode") {
      int mode = 0;
      ok = ToInt(it.value(), mode) && (mode == 0 || mode == 1);
      if (!ok) Mismatch("0 (blend) or 1 (fixed)", it.value());
      // Harmless when the mode was refused, because ok is then false and g is not used.
      g.mode = Gradient::Mode(mode);
    } else {
      Error("no member '" + it.key() + "' in a gradient", "gradient left at its default");
      ok = false;
    }
    path_.Pop();
  }
  if (ok) out = std::move(g);
  return ok;
}

// Reads at most limit items into a list of either fixed or variable size. A bad item is reported
// and reading goes on, so one pass shows all the faults in a list.
bool JsonReader::ReadList(const Json& j, void* value, const ValueType& type, size_t limit) {
  if (!j.is_array()) return Mismatch("an array", j);
  size_t n = std::min(j.size(), limit);
  bool ok = true;
  // A fixed list cannot be resized, so a wrong count is an error but the items that fit are still
  // read: 5 values for a size of 3 fill the first 3.
  if (type.fixedSize) {
    if (n != type.fixedSize) {
      Error("expected " + std::to_string(type.fixedSize) + " items, got " + std::to_string(n),
            n > type.fixedSize ? "extra items ignored" : "missing items left at their defaults");
      ok = false;
      n = std::min(n, type.fixedSize);
    }
  } else {
    // Emptying first makes the items new ones. Resizing straight to n would keep old items, and
    // members missing from the JSON would then show their earlier values instead of defaults.
    type.resize(value, 0);
    type.resize(value, n);
  }
  for (size_t i = 0; i < n; ++i) {
    path_.PushIndex(i);
    // Items with an address are read in place. Lists whose items are single bits have no address
    // to give and go through setBit.
    if (type.at) {
      ok &= ReadValue(j[i], type.at(value, i), *type.element);
    } else if (type.setBit) {
      if (j[i].is_boolean())
        type.setBit(value, i, j[i].get<bool>());
      else
        ok = Mismatch("true or false", j[i]);
    }
    path_.Pop();
  }
  return ok;
}

bool JsonReader::ReadIntMap(const Json& j, void* value, const ValueType& type) {
  if (!j.is_object()) return Mismatch("an object with integer keys", j);
  // Existing entries go first, so the map ends up with what the JSON holds and is not merged with
  // it.
  type.clear(value);
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    path_.PushKey(it.key());
    const std::string& key = it.key();
    int k = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), k);
    // The whole key must be used up: "-3" is taken, while "12a", "+1" and an empty key are
    // refused. Other entries are still read.
    if (ec != std::errc() || end != key.data() + key.size() || key.empty()) {
      Error("map key '" + key + "' is not a 32-bit integer", "entry ignored");
      ok = false;
    } else {
      ok &= ReadValue(it.value(), type.getOrAdd(value, k), *type.element);
    }
    path_.Pop();
  }
  return ok;
}

// Picks the concrete type, creates it in the field and then reads its members. All checks on the
// type come before polyReset, so a bad "$type" leaves the held object untouched.
bool JsonReader::ReadPoly(const Json& j, void* value, const ValueType& type) {
  if (j.is_null()) {
    type.polyReset(value, nullptr);
    return true;
  }
  if (!j.is_object()) return Mismatch("an object with \"$type\" or null", j);
  const TypeInfo* base = type.record ? type.record() : nullptr;
  if (!base) {
    Error("the polymorphic field's base type is not registered", "left at its default");
    return false;
  }
  const TypeInfo* kind = nullptr;
  auto typeIt = j.find("$type");
  if (typeIt == j.end()) {
    // Without "$type" the declared base is meant, which works only if it can be created itself.
    if (base->isAbstract || !base->create) {
      Error("missing \"$type\" (the kind of " + base->name + ")", "left at its default");
      return false;
    }
    kind = base;
  } else {
    // The key is pushed so that errors about the type name point at "$type" and not at the whole
    // object.
    path_.PushKey("$type");
    if (!typeIt->is_string()) {
      Mismatch("a type name", *typeIt);
      path_.Pop();
      return false;
    }
    const std::string& name = typeIt->get_ref<const std::string&>();
    kind = TypeRegistry::Find(name);
    std::string problem;
    if (!kind)
      problem = "unknown type '" + name + "'";
    else if (!kind->DerivesFrom(*base))
      problem = "type '" + name + "' is not a kind of " + base->name;
    else if (kind->isAbstract || !kind->create)
      problem = "type '" + name + "' is abstract";
    if (!problem.empty()) {
      Error(problem, "left at its default");
      path_.Pop();
      return false;
    }
    path_.Pop();
  }
  // The new object must exist before reading, because ReadRecord fills in place and leaves fields
  // missing from the JSON at the values the object was created with.
  void* held = type.polyReset(value, kind);
  return held ? ReadRecord(j, held, *kind) : false;
}

// This version knows of no objects to look up, so only null can be read and anything else is an
// error. Asset and file references below follow the same rule.
bool JsonReader::ReadObjectRef(const Json& j, ObjectId& id, const ValueType&) {
  if (j.is_null()) {
    id = {};
    return true;
  }
  Error("a plain record holds no object references", "left empty");
  return false;
}

bool JsonReader::ReadAssetRef(const Json& j, void* slot, const ValueType& type) {
  if (j.is_null()) {
    type.setAsset(slot, nullptr);
    return true;
  }
  Error("a plain record holds no asset references", "left empty");
  return false;
}

bool JsonReader::ReadFileRef(const Json& j, void* slot, const ValueType& type) {
  if (j.is_null()) {
    type.setFile(slot, nullptr);
    return true;
  }
  Error("a plain record names no content files", "left empty");
  return false;
}

namespace {

// The float numbers of a value of a number kind, by index (Int and Gradient are apart).
size_t FloatCount(FieldKind kind) {
  switch (kind) {
    case FieldKind::Float: return 1;
    case FieldKind::Vector2: return 2;
    case FieldKind::Vector3: return 3;
    case FieldKind::Vector4:
    case FieldKind::Quaternion:
    case FieldKind::Color: return 4;
    default: return 0;
  }
}

float& FloatAt(void* value, FieldKind kind, size_t i) {
  // Returns a reference so that the caller can also write. Shorter vectors repeat their last
  // component to fill the four places; callers keep i below FloatCount, so the repeats are not
  // reached.
  auto pick = [i](float& a, float& b, float& c, float& d) -> float& {
    return i == 0 ? a : i == 1 ? b : i == 2 ? c : d;
  };
  switch (kind) {
    case FieldKind::Vector2: {
      auto& v = *static_cast<Vector2*>(value);
      return pick(v.x, v.y, v.y, v.y);
    }
    case FieldKind::Vector3: {
      auto& v = *static_cast<Vector3*>(value);
      return pick(v.x, v.y, v.z, v.z);
    }
    case FieldKind::Vector4: {
      auto& v = *static_cast<Vector4*>(value);
      return pick(v.x, v.y, v.z, v.w);
    }
    case FieldKind::Quaternion: {
      auto& q = *static_cast<Quaternion*>(value);
      return pick(q.x, q.y, q.z, q.w);
    }
    case FieldKind::Color: {
      auto& c = *static_cast<Color*>(value);
      return pick(c.r, c.g, c.b, c.a);
    }
    // Only Float may come here: any other kind would be read through the wrong pointer type.
    default: return *static_cast<float*>(value);
  }
}

// One number is written bare and several in brackets, as in "(1, 2, 3)".
std::string FloatsText(const float* f, size_t n) {
  if (n == 1) return NumberText(f[0]);
  std::string text = "(";
  for (size_t i = 0; i < n; ++i) text += (i ? ", " : "") + NumberText(f[i]);
  return text + ")";
}

// The colours, alphas and times of every key (times run over 0..1 whatever the range).
bool GradientHolds(const Gradient& g, const FieldRange& range) {
  // Both comparisons are false for NaN, so a NaN time is refused as well.
  auto time = [](float t) { return t >= 0 && t <= 1; };
  for (const GradientColorKey& k : g.colorKeys)
    if (!range.Holds(k.color.r) || !range.Holds(k.color.g) || !range.Holds(k.color.b) || !range.Holds(k.color.a) ||
        !time(k.time))
      return false;
  for (const GradientAlphaKey& k : g.alphaKeys)
    if (!range.Holds(k.alpha) || !time(k.time)) return false;
  return true;
}

}  // namespace

// Only reports a list that is too short and adds nothing to it, since there is no sensible item to
// invent.
bool JsonReader::CheckCount(const FieldInfo& field, const void* value) {
  const size_t n = field.type->size(value);
  if (n >= field.range.atLeast) return true;
  const size_t least = field.range.atLeast;
  Error((n == 0 ? std::string("empty") : std::to_string(n) + " items") + ", where at least " + std::to_string(least) +
            (least == 1 ? " item is" : " items are") + " needed",
        n == 0 ? "left empty" : "left with " + std::to_string(n));
  return false;
}

// Reads a field that has a range, then checks what was stored. An out-of-range number is replaced
// and a long list cut, yet the result is still false, so the caller knows the file was not taken
// as written.
bool JsonReader::ReadRangedField(const Json& j, const FieldInfo& field, void* value) {
  const FieldRange& range = field.range;
  const ValueType& type = *field.type;
  if (type.kind == FieldKind::List) {
    bool ok = true;
    size_t limit = SIZE_MAX;
    // Only lists of variable size are cut here; a fixed size is enforced by ReadList with its own
    // message.
    if (!type.fixedSize && j.is_array() && j.size() > range.atMost) {
      limit = range.atMost;
      Error(std::to_string(j.size()) + " items, more than the " + std::to_string(limit) + " the game takes",
            "the first " + std::to_string(limit) + " read");
      ok = false;
    }
    // ReadList is called directly here, past the depth check in ReadValue, so the check and the
    // guard are repeated.
    if (depth_ >= kMaxDepth) {
      Error("nested deeper than " + std::to_string(kMaxDepth) + " levels", "left at its default");
      return false;
    }
    DepthGuard guard(depth_);
    if (!ReadList(j, value, type, limit)) return false;  // its line is given; one is enough
    // CheckCount stands first so that it runs, and reports, even when ok is already false.
    return CheckCount(field, value) && ok;
  }
  if (type.kind == FieldKind::Int) {
    // Kept because the read overwrites it, and Replacement is given both the refused value and the
    // earlier one.
    const int before = *static_cast<int*>(value);
    if (!ReadValue(j, value, type)) return false;
    int& v = *static_cast<int*>(value);
    if (range.Holds(v)) return true;
    const int used = int(range.Replacement(v, before));
    Error(std::to_string(v) + " is not " + range.Describe(), std::to_string(used) + " used instead");
    v = used;
    return false;
  }
  if (type.kind == FieldKind::Gradient) {
    // A gradient is put back as a whole instead of being mended key by key, so a copy is needed
    // before reading.
    Gradient before = *static_cast<Gradient*>(value);
    if (!ReadValue(j, value, type)) return false;
    if (GradientHolds(*static_cast<Gradient*>(value), range)) return true;
    Error("a key's colour, alpha or time is not " + range.Describe(), "left at its default");
    *static_cast<Gradient*>(value) = std::move(before);
    return false;
  }
  const size_t n = FloatCount(type.kind);
  if (n == 0) return ReadValue(j, value, type);  // no numbers to check
  float before[4] = {}, now[4] = {};
  for (size_t i = 0; i < n; ++i) before[i] = FloatAt(value, type.kind, i);
  if (!ReadValue(j, value, type)) return false;
  bool holds = true;
  for (size_t i = 0; i < n; ++i) {
    now[i] = FloatAt(value, type.kind, i);
    holds &= range.Holds(now[i]);
  }
  if (holds) return true;
  float used[4] = {};
  for (size_t i = 0; i < n; ++i) {
    // Only the components that fail are replaced. If 0 to 1 is allowed and (0.5, 3) is read, 0.5
    // stays and Replacement chooses the second number.
    used[i] = range.Holds(now[i]) ? now[i] : float(range.Replacement(now[i], before[i]));
    FloatAt(value, type.kind, i) = used[i];
  }
  Error(FloatsText(now, n) + (n > 1 ? " has a component that is not " : " is not ") + range.Describe(),
        FloatsText(used, n) + " used instead");
  return false;
}

// Reads each member into the field of that name, going on after errors so that they are all
// reported. Fields not in the JSON are not touched. The result is false if anything at all was
// wrong, even if most fields were read.
bool JsonReader::ReadRecord(const Json& j, void* record, const TypeInfo& type, bool ownDefaults) {
  if (!j.is_object()) return Mismatch("an object", j);
  if (depth_ >= kMaxDepth) {
    Error("nested deeper than " + std::to_string(kMaxDepth) + " levels", "left at its default");
    return false;
  }
  // A record reached through ReadValue has a guard there and another here, so it uses two levels
  // of kMaxDepth.
  DepthGuard guard(depth_);
  bool ok = true;
  std::vector<const FieldInfo*> seen;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    // These keys describe the object itself and are not fields, so they are passed over without a
    // message.
    if (key == "$type" || key == "$id" || key == "$enabled") continue;
    path_.PushKey(key);
    void* owner = nullptr;
    const FieldInfo* f = FindFieldIn(type, record, key, owner);
    // The same field can be found under its current and a former name. Whichever comes first in
    // iteration order is read, and the other is reported.
    bool twice = f && std::find(seen.begin(), seen.end(), f) != seen.end();
    if (f && !twice) seen.push_back(f);
    if (!f) {
      // An unknown field makes the result false even when it is only a warning, so the result and
      // the error count can differ.
      ok = false;
      if (unknownFieldsAreErrors)
        Error("no field '" + key + "' in " + type.name, "ignored");
      else
        Warning("no field '" + key + "' in " + type.name, "ignored");
    } else if (twice) {
      ok = false;
      Error("field '" + f->name + "' is given twice (once under a former name)", "the later one ignored");
    } else if (f->range.Constrains()) {
      ok &= ReadRangedField(it.value(), *f, f->Address(owner));
    } else {
      ok &= ReadValue(it.value(), f->Address(owner), *f->type);
    }
    path_.Pop();
  }
  // Only lists with a minimum matter here. Those in the JSON were checked as they were read, and
  // skipping them avoids a second message.
  if (ownDefaults) {  // a list left out holds its default: it may still be too short
    void* owner = record;
    for (const TypeInfo* t = &type; t;) {
      for (const FieldInfo& f : t->fields) {
        if (f.range.atLeast == 0 || f.type->kind != FieldKind::List) continue;
        // Compares addresses of the type tables' own entries, so equally named fields of a base
        // and a derived type stay apart.
        if (std::find(seen.begin(), seen.end(), &f) != seen.end()) continue;
        path_.PushKey(f.name);
        ok &= CheckCount(f, f.Address(owner));
        path_.Pop();
      }
      if (!t->base || !t->toBase) break;
      owner = t->toBase(owner);
      t = t->base;
    }
  }
  return ok;
}

// Dispatches on the kind; value must point at an object of exactly that kind, because the casts
// are unchecked. Scalars and vectors keep their old value on failure, while lists and maps may be
// partly filled.
bool JsonReader::ReadValue(const Json& j, void* value, const ValueType& type) {
  switch (type.kind) {
    case FieldKind::Bool:
      if (!j.is_boolean()) return Mismatch("true or false", j);
      *static_cast<bool*>(value) = j.get<bool>();
      return true;
    case FieldKind::Int:
      if (!ToInt(j, *static_cast<int*>(value))) return Mismatch("a 32-bit integer", j);
      return true;
    case FieldKind::Float:
      if (!ToFloat(j, *static_cast<float*>(value))) return Mismatch("a float", j);
      return true;
    case FieldKind::String:
      if (!j.is_string()) return Mismatch("a string", j);
      *static_cast<std::string*>(value) = j.get<std::string>();
      return true;
    case FieldKind::Enum: {
      int v = 0;
      // Integers are passed on without comparing them with the names, so a number with no name is
      // taken too.
      if (ToInt(j, v)) {
        type.setEnum(value, v);
        return true;
      }
      const std::vector<std::string>* names = type.EnumNames();
      if (names && j.is_string()) {
        auto it = std::find(names->begin(), names->end(), j.get_ref<const std::string&>());
        if (it != names->end()) {
          // A name stands for its position in the list: with names "Off" and "On", the string "On"
          // stores 1.
          type.setEnum(value, int(it - names->begin()));
          return true;
        }
      }
      return Mismatch(names ? "an integer or one of the enumeration's names" : "an integer", j);
    }
    case FieldKind::Vector2: {
      auto& v = *static_cast<Vector2*>(value);
      float f[4] = {v.x, v.y};
      if (!ReadFloats(j, f, kXyzw, 2, 2)) return false;
      v = {f[0], f[1]};
      return true;
    }
    case FieldKind::Vector3: {
      auto& v = *static_cast<Vector3*>(value);
      float f[4] = {v.x, v.y, v.z};
      if (!ReadFloats(j, f, kXyzw, 3, 3)) return false;
      v = {f[0], f[1], f[2]};
      return true;
    }
    case FieldKind::Vector4: {
      auto& v = *static_cast<Vector4*>(value);
      float f[4] = {v.x, v.y, v.z, v.w};
      if (!ReadFloats(j, f, kXyzw, 4, 4)) return false;
      v = {f[0], f[1], f[2], f[3]};
      return true;
    }
    case FieldKind::Quaternion: {
      auto& q = *static_cast<Quaternion*>(value);
      float f[4] = {q.x, q.y, q.z, q.w};
      if (!ReadFloats(j, f, kXyzw, 4, 4)) return false;
      q = {f[0], f[1], f[2], f[3]};
      return true;
    }
    case FieldKind::Color: return ReadColor(j, *static_cast<Color*>(value));
    case FieldKind::Gradient: return ReadGradient(j, *static_cast<Gradient*>(value));
    case FieldKind::LayerMask: {
      int64_t v = 0;
      // Both signed and unsigned spellings of 32 bits are accepted, so -1 and 4294967295 each give
      // a mask with all bits set.
      if (!ToInt64(j, v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<uint32_t>::max())
        return Mismatch("a layer mask (32-bit integer)", j);
      static_cast<LayerMask*>(value)->value = uint32_t(v);
      return true;
    }
    case FieldKind::List:
    case FieldKind::IntMap:
    case FieldKind::Record:
    case FieldKind::Poly: {
      // Only kinds that can contain other values count towards the depth, which bounds the
      // recursion of the reader.
      if (depth_ >= kMaxDepth) {
        Error("nested deeper than " + std::to_string(kMaxDepth) + " levels", "left at its default");
        return false;
      }
      DepthGuard guard(depth_);
      if (type.kind == FieldKind::List) return ReadList(j, value, type);
      if (type.kind == FieldKind::IntMap) return ReadIntMap(j, value, type);
      if (type.kind == FieldKind::Poly) return ReadPoly(j, value, type);
      const TypeInfo* rec = type.record ? type.record() : nullptr;
      if (!rec) {
        Error("the field's type is not registered", "left at its default");
        return false;
      }
      return ReadRecord(j, value, *rec);
    }
    case FieldKind::ObjectRef:
      return ReadObjectRef(j, *static_cast<ObjectId*>(value), type);  // a Handle<T> holds exactly one ObjectId
    case FieldKind::AssetRef: return ReadAssetRef(j, value, type);
    case FieldKind::File: return ReadFileRef(j, value, type);
  }
  return false;
}

// [SECTION] writing -------------------------------------------------------------

namespace {

// Compact gives [1, 2] and otherwise {"x": 1, "y": 2}. ReadFloats takes both, so the setting does
// not affect reading back.
Json Floats(const float* f, const char* const* names, size_t n, bool compact) {
  if (compact) {
    Json a = Json::array();
    for (size_t i = 0; i < n; ++i) a.push_back(FloatToJson(f[i]));
    return a;
  }
  Json o = Json::object();
  for (size_t i = 0; i < n; ++i) o[names[i]] = FloatToJson(f[i]);
  return o;
}

Json ColorJson(const Color& c, bool compact) {
  const float f[4] = {c.r, c.g, c.b, c.a};
  return Floats(f, kRgba, 4, compact);
}

}  // namespace

// These three write null, the one value that the plain reader accepts for such references.
Json JsonWriter::WriteObjectRef(ObjectId, const ValueType&) { return nullptr; }
Json JsonWriter::WriteAssetRef(const Asset*, const ValueType&) { return nullptr; }
Json JsonWriter::WriteFileRef(const void*, const ValueType&) { return nullptr; }

// Base fields are written first, so if a derived type has a field of the same name its value is
// the one that remains. The const_cast is needed only because toBase takes a plain pointer;
// nothing is changed through it.
void JsonWriter::WriteRecord(const void* record, const TypeInfo& type, Json& out) {
  if (type.base && type.toBase) WriteRecord(type.toBase(const_cast<void*>(record)), *type.base, out);
  for (const FieldInfo& f : type.fields) out[f.name] = WriteValue(f.Address(record), *f.type);
}

Json JsonWriter::WriteValue(const void* value, const ValueType& type) {
  switch (type.kind) {
    case FieldKind::Bool: return *static_cast<const bool*>(value);
    case FieldKind::Int: return *static_cast<const int*>(value);
    case FieldKind::Float: return FloatToJson(*static_cast<const float*>(value));
    case FieldKind::String: return *static_cast<const std::string*>(value);
    // Enums are written as numbers, so renaming an enumerator does not affect files already
    // written, but renumbering does.
    case FieldKind::Enum: return type.getEnum(value);
    case FieldKind::Vector2: {
      const auto& v = *static_cast<const Vector2*>(value);
      const float f[] = {v.x, v.y};
      return Floats(f, kXyzw, 2, compact);
    }
    case FieldKind::Vector3: {
      const auto& v = *static_cast<const Vector3*>(value);
      const float f[] = {v.x, v.y, v.z};
      return Floats(f, kXyzw, 3, compact);
    }
    case FieldKind::Vector4: {
      const auto& v = *static_cast<const Vector4*>(value);
      const float f[] = {v.x, v.y, v.z, v.w};
      return Floats(f, kXyzw, 4, compact);
    }
    case FieldKind::Quaternion: {
      const auto& q = *static_cast<const Quaternion*>(value);
      const float f[] = {q.x, q.y, q.z, q.w};
      return Floats(f, kXyzw, 4, compact);
    }
    case FieldKind::Color: return ColorJson(*static_cast<const Color*>(value), compact);
    case FieldKind::Gradient: {
      const auto& g = *static_cast<const Gradient*>(value);
      Json colors = Json::array(), alphas = Json::array();
      for (const GradientColorKey& k : g.colorKeys) {
        Json key = Json::object();
        key["color"] = ColorJson(k.color, compact);
        key["time"] = FloatToJson(k.time);
        colors.push_back(std::move(key));
      }
      for (const GradientAlphaKey& k : g.alphaKeys) {
        Json key = Json::object();
        key["alpha"] = FloatToJson(k.alpha);
        key["time"] = FloatToJson(k.time);
        alphas.push_back(std::move(key));
      }
      Json out = Json::object();
      out["colorKeys"] = std::move(colors);
      out["alphaKeys"] = std::move(alphas);
      out["mode"] = int(g.mode);
      return out;
    }
    case FieldKind::LayerMask: return static_cast<const LayerMask*>(value)->value;
    case FieldKind::List: {
      Json out = Json::array();
      size_t n = type.size(value);
      for (size_t i = 0; i < n; ++i) {
        // The same split as in ReadList: addressable items recurse, and single bits are fetched by
        // index.
        if (type.at)
          out.push_back(WriteValue(type.at(const_cast<void*>(value), i), *type.element));
        else if (type.getBit)
          out.push_back(type.getBit(value, i));
      }
      return out;
    }
    case FieldKind::IntMap: {
      Json out = Json::object();
      std::vector<int> keys;
      type.keys(value, keys);
      // The keys come from the map itself, so getOrAdd finds each one and adds nothing, despite
      // the const_cast.
      for (int k : keys) out[std::to_string(k)] = WriteValue(type.getOrAdd(const_cast<void*>(value), k), *type.element);
      return out;
    }
    case FieldKind::Record: {
      Json out = Json::object();
      // A record whose type is not registered is written as an empty object, as its fields are
      // unknown.
      if (const TypeInfo* rec = type.record ? type.record() : nullptr) WriteRecord(value, *rec, out);
      return out;
    }
    case FieldKind::Poly: {
      void* held = type.polyGet(const_cast<void*>(value));
      const TypeInfo* kind = held ? type.polyType(value) : nullptr;
      // An empty field, or one whose held type is unknown, becomes null, which ReadPoly reads as
      // empty.
      if (!kind) return nullptr;
      Json out = Json::object();
      // The actual type of the held object is named, not the declared base, so ReadPoly can create
      // the same kind again.
      out["$type"] = kind->name;
      WriteRecord(held, *kind, out);
      return out;
    }
    case FieldKind::ObjectRef: return WriteObjectRef(*static_cast<const ObjectId*>(value), type);
    case FieldKind::AssetRef: return WriteAssetRef(type.getAsset(value), type);
    case FieldKind::File: return WriteFileRef(value, type);
  }
  // Reached only for a kind value outside the cases above.
  return nullptr;
}

}  // namespace duvetta
