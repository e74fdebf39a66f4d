/*
 * Pins down the text that ToRecordJson writes for the fixture records and how FromRecordJson reads
 * text back, including text it refuses. Good data goes from a record to text and into a fresh
 * record, which must equal the first; bad data is a literal read into a record that still holds
 * its defaults. A read is judged by its returned bool, by the lines a CaptureLog gathered and by
 * the fields of the target. Where one log serves several reads its lines add up until it is
 * cleared, so counts depend on where Clear is called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/json/json.h"
#include "tests/engine/json/fixture_types.h"

namespace duvetta {
namespace {

using namespace fixtures;

// Whole strings are compared, so member order, the absence of spaces and the writing of members
// that still hold their defaults are part of the format: an untouched SaveRecord writes four
// members, not {}.
TEST(RecordJson, WritesStoredRecordsByteExact) {
  SaveRecord save;
  EXPECT_EQ(ToRecordJson(save),
            R"({"LevelForPlayer":1,"PlayerMoney":0,"PlayerMoneyCollectedOnLevel":0,"PlayerMoneyOnLevelEnd":0})");
  EXPECT_EQ(ToRecordJson(SwitchesRecord{}), R"({"soundEnabled":true,"musicEnabled":true,"vibrationEnabled":true})");
  // Turning off only the middle one of three flags shows that a value lands under its own name and
  // that its neighbours stay true.
  SwitchesRecord someOff;
  someOff.musicEnabled = false;
  EXPECT_EQ(ToRecordJson(someOff), R"({"soundEnabled":true,"musicEnabled":false,"vibrationEnabled":true})");

  UpgradesRecord upgrades;
  EXPECT_EQ(ToRecordJson(upgrades), R"({"BoughtUpgradesIDs":[]})");
  upgrades.BoughtUpgradesIDs = {"roomABed", "roomBLamp"};
  upgrades._swappedUpgrades = 3;  // not serialized
  EXPECT_EQ(ToRecordJson(upgrades), R"({"BoughtUpgradesIDs":["roomABed","roomBLamp"]})");

  EXPECT_EQ(ToRecordJson(DerivedRecord{}), R"({"a":1,"b":2})");  // base fields first
}

// A float is written with the fewest digits that read back to the same float. Printed as a double,
// 1.4f would come out as 1.399999976158142; the shortest float text is 1.4. Whole numbers keep a
// ".0", and the sign of -0.0 survives.
TEST(RecordJson, WritesFloatsShortestAndStringsEscaped) {
  struct Case {
    float value;
    const char* text;
  };
  // JSON has no number for infinity, so the last row expects a quoted string in its place.
  const Case floats[] = {{0.5f, "0.5"},
                         {1.0f, "1.0"},
                         {1.4f, "1.4"},
                         {0.1f, "0.1"},
                         {-0.0f, "-0.0"},
                         {200.0f, "200.0"},
                         {1e20f, "1e+20"},
                         {3.4028235e38f, "3.4028235e+38"},
                         {std::numeric_limits<float>::infinity(), "\"Infinity\""}};
  for (const Case& c : floats) {
    AllKinds k;
    k.ratio = c.value;
    std::string json = ToRecordJson(k);
    // The comma in the sought text marks where the number ends; without it "1.0" would also be
    // found in "1.05". It also means that ratio must not be the last member AllKinds writes.
    EXPECT_NE(json.find(std::string("\"ratio\":") + c.text + ","), std::string::npos) << c.text << " in " << json;
  }
  UpgradesRecord r;
  r.BoughtUpgradesIDs = {"quote\" back\\ nl\n tab\t ctl\x01", "caf\xC3\xA9 \xD1\x81"};
  EXPECT_EQ(ToRecordJson(r),
            "{\"BoughtUpgradesIDs\":[\"quote\\\" back\\\\ nl\\n tab\\t ctl\\u0001\","
            "\"caf\xC3\xA9 \xD1\x81\"]}");
  // The byte 0xFF cannot occur in UTF-8. It is replaced by EF BF BD, the encoding of U+FFFD, and
  // the text around it stays.
  r.BoughtUpgradesIDs = {"bad \xFF utf8"};  // replaced, never thrown
  EXPECT_EQ(ToRecordJson(r), "{\"BoughtUpgradesIDs\":[\"bad \xEF\xBF\xBD utf8\"]}");
}

// One row per field kind: set a value unlike the default, write, read into a fresh record, compare.
TEST(RecordJson, RoundTripsEveryFieldKind) {
  struct Case {
    const char* kind;
    std::function<void(AllKinds&)> set;
  };
  // The values sit at the edges of their kinds: the lowest int, the smallest denormal float, NaN,
  // an enum number without a name, and a mask with bit 31 set, which a reader limited to positive
  // signed ints would lose.
  const Case cases[] = {
      {"bool", [](AllKinds& k) { k.flag = true; }},
      {"int", [](AllKinds& k) { k.count = std::numeric_limits<int>::min(); }},
      {"float", [](AllKinds& k) { k.ratio = 1.0f / 3.0f; }},
      {"float max", [](AllKinds& k) { k.ratio = std::numeric_limits<float>::max(); }},
      {"float tiny", [](AllKinds& k) { k.ratio = std::numeric_limits<float>::denorm_min(); }},
      {"float NaN", [](AllKinds& k) { k.ratio = std::numeric_limits<float>::quiet_NaN(); }},
      {"float -inf", [](AllKinds& k) { k.ratio = -std::numeric_limits<float>::infinity(); }},
      {"string", [](AllKinds& k) { k.text = "line\nnext \"q\" \xD1\x81 \x7f"; }},
      {"enum", [](AllKinds& k) { k.mood = Mood::Sleepy; }},
      {"enum out of names", [](AllKinds& k) { k.mood = Mood(7); }},
      {"Vector2",
       [](AllKinds& k) {
         k.v2 = {1.5f, -2};
       }},
      {"Vector3",
       [](AllKinds& k) {
         k.v3 = {0.1f, 0.2f, 0.3f};
       }},
      {"Vector4",
       [](AllKinds& k) {
         k.v4 = {1, 2, 3, 4};
       }},
      {"Quaternion", [](AllKinds& k) { k.rotation = Quaternion::Euler(10, 20, 30); }},
      {"Color",
       [](AllKinds& k) {
         k.tint = {0.25f, 0.5f, 0.75f, 0.125f};
       }},
      {"Gradient",
       [](AllKinds& k) {
         k.gradient.colorKeys = {{{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 1}};
         k.gradient.alphaKeys = {{0.5f, 0.25f}};
         k.gradient.mode = Gradient::Mode::Fixed;
       }},
      {"LayerMask", [](AllKinds& k) { k.mask.value = 0x80000101u; }},
      {"list",
       [](AllKinds& k) {
         k.numbers = {3, -1, 0};
       }},
      {"list of bool",
       [](AllKinds& k) {
         k.switches = {true, false, true};
       }},
      {"array",
       [](AllKinds& k) {
         k.triple = {1, 2, 3};
       }},
      {"list of lists",
       [](AllKinds& k) {
         // The empty list in the middle must come back as an empty entry; dropping it would shift
         // "c" from place 2 to place 1.
         k.words = {{"a", "b"}, {}, {"c"}};
       }},
      {"map",
       [](AllKinds& k) {
         // JSON object keys are strings, so the int keys pass through text and back. The rows
         // include a negative key and an empty value.
         k.names = {{-5, "minus"}, {0, ""}, {12, "twelve"}};
       }},
      {"map of records",
       [](AllKinds& k) {
         k.inners = {{2, Inner{7, "seven"}}};
       }},
      {"record",
       [](AllKinds& k) {
         k.inner = {9, "nine"};
       }},
      {"list of records",
       [](AllKinds& k) {
         k.innerList = {{1, "x"}, {2, "y"}};
       }},
      {"poly",
       [](AllKinds& k) {
         // The slot takes ownership of the new Circle. The cast below is valid because the object
         // just put in is a Circle.
         k.shape.Reset(new Circle());
         static_cast<Circle*>(k.shape.Get())->radius = 4;
       }},
      {"poly base kind",
       [](AllKinds& k) {
         k.shape.Reset(new Shape());
         k.shape->weight = 2;
       }},
      {"nested poly",
       [](AllKinds& k) {
         // Built from the inside out: the slot in the group takes the label, then a unique_ptr in
         // the list takes the group, so neither raw pointer is left owning anything. On reading,
         // the kind has to be chosen again at both levels.
         auto* g = new Group();
         auto* l = new Label();
         l->text = "inside";
         l->offset = {1, 2, 3};
         g->child.Reset(l);
         k.shapes.emplace_back(std::unique_ptr<Shape>(g));
         k.shapes.emplace_back();  // an empty slot stays empty
       }},
      {"everything at once", [](AllKinds& k) { k = FilledAllKinds(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    AllKinds original;
    c.set(original);
    // A row that happened to set a field to its default would pass even if the field were never
    // written, so such a row stops here.
    ASSERT_FALSE(original == AllKinds{}) << "the case must change something";
    std::string json = ToRecordJson(original);
    AllKinds back;
    // Made anew for each row, so a line logged by one row cannot fail the next.
    CaptureLog log;
    EXPECT_TRUE(FromRecordJson(json, back, "test")) << json;
    // The streamed text is evaluated only when the expectation fails, and then there is at least
    // one line, so the index 0 is valid.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
    // NaN differs from itself as a plain float, so the NaN row passes only because the equality of
    // AllKinds treats two NaNs as equal.
    EXPECT_TRUE(back == original) << json;
    // Writing the copy again compares the text too, which would show a difference that operator==
    // overlooks.
    EXPECT_EQ(ToRecordJson(back), json);
  }
}

// Reading overlays the given members on what the record already holds; it does not reset the
// others. A vector may come as an array, a colour as hex text and an enum by its name.
TEST(RecordJson, ReadingKeepsDefaultsOfMissingMembersAndAcceptsOtherForms) {
  AllKinds k;
  CaptureLog log;
  EXPECT_TRUE(
      FromRecordJson(R"({"count":4,"v3":[1,2,3],"tint":"#FF800040","mood":"Angry","inner":{"label":"l"}})", k, "ctx"));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(k.count, 4);
  EXPECT_EQ(k.v3, (Vector3{1, 2, 3}));
  // The hex pairs are red, green, blue, alpha: 80 is 128, giving 128 / 255 or about 0.502, and 40
  // is 64, giving about 0.251.
  EXPECT_NEAR(k.tint.g, 128 / 255.0, 1e-6);
  EXPECT_NEAR(k.tint.a, 64 / 255.0, 1e-6);
  EXPECT_EQ(k.mood, Mood::Angry);
  EXPECT_EQ(k.inner.label, "l");
  EXPECT_EQ(k.inner.count, 3);  // missing member of a nested record: default
  EXPECT_EQ(k.ratio, 0.5f);
  EXPECT_EQ(k.text, "default");

  // An unknown member (a field of another build) is a warning; the rest is read.
  SaveRecord save;
  // A false result means that something was reported, not that nothing was read: PlayerMoney is 50
  // afterwards.
  EXPECT_FALSE(FromRecordJson(R"({"Removed":3,"PlayerMoney":50})", save, "MAIN_DATA"));
  EXPECT_EQ(save.PlayerMoney, 50);
  EXPECT_EQ(log.Count(LogLevel::Warning, "MAIN_DATA: /Removed: no field 'Removed' in SaveRecord (ignored)"), 1);
}

// The old keys are accepted on reading only. Here "configs" is spelled with a Latin c, while the
// current name begins with the Cyrillic letter whose UTF-8 bytes are D1 81.
TEST(RecordJson, FormerNamesReadIntoTheRenamedFields) {
  RenamedRecord r;
  CaptureLog log;
  EXPECT_TRUE(FromRecordJson(R"({"sprite":"bed.png","configs":[{"count":5}]})", r, "ctx"));
  EXPECT_EQ(r.icon, "bed.png");
  ASSERT_EQ(r.configs.size(), 1u);
  EXPECT_EQ(r.configs[0].count, 5);
  // The current names are written, the Cyrillic one as UTF-8, and read back.
  std::string json = ToRecordJson(r);
  // The input gave no label for the list item, so the default "inner" appears in the written text.
  EXPECT_EQ(json, "{\"icon\":\"bed.png\",\"\xD1\x81onfigs\":[{\"count\":5,\"label\":\"inner\"}]}");
  RenamedRecord back;
  EXPECT_TRUE(FromRecordJson(json, back, "ctx"));
  EXPECT_EQ(back.configs.size(), 1u);
  EXPECT_TRUE(log.Lines().empty());
  // Both names at once: the later one is refused.
  EXPECT_FALSE(FromRecordJson(R"({"icon":"a","sprite":"b"})", back, "ctx"));
  // The record held "bed.png" before this read, so "a" shows that the first of the two members was
  // applied and that the refusal of the second did not undo it.
  EXPECT_EQ(back.icon, "a");
  EXPECT_EQ(log.Count(LogLevel::Error, "ctx: /sprite: field 'icon' is given twice"), 1);
}

// Each bad input gives exactly one error line naming the context and the JSON
// path; the bad member keeps its default and the good ones are read.
TEST(RecordJson, EachBadValueGivesOneLineAndKeepsTheDefault) {
  struct Case {
    const char* text;
    // Only the start of the expected line, so a row can leave out the tail of a long message.
    const char* line;
  };
  // The rows cover broken text, wrong types, values out of range (3000000000 is above 2147483647,
  // and 1e300 is above the largest float) and faults inside nested values, whose path goes down to
  // the item. The last row shows path escaping: "/" turns into ~1 and "~" into ~0, so names/x~y is
  // reported as /names~1x~0y.
  const Case cases[] = {
      {"{", "ctx: /: not valid JSON: "},
      {"", "ctx: /: not valid JSON: "},
      {"[1,2]", "ctx: /: expected an object, got an array (record left at its defaults)"},
      {R"({"flag":1,"count":2})", "ctx: /flag: expected true or false, got 1 (left at its default)"},
      {R"({"count":3000000000})", "ctx: /count: expected a 32-bit integer, got 3000000000 (left at its default)"},
      {R"({"count":1.5})", "ctx: /count: expected a 32-bit integer, got 1.5"},
      {R"({"ratio":"half"})", "ctx: /ratio: expected a float, got \"half\""},
      {R"({"ratio":1e300})", "ctx: /ratio: expected a float, got 1e+300"},
      {R"({"text":null})", "ctx: /text: expected a string, got null"},
      {R"({"mood":"Happy"})", "ctx: /mood: expected an integer or one of the enumeration's names, got \"Happy\""},
      {R"({"v3":[1,2]})", "ctx: /v3: expected 3 numbers [x, y, z] or an object of \"x\", \"y\", \"z\", got an array"},
      {R"({"v2":{"x":1,"q":2}})", "ctx: /v2: expected 2 numbers"},
      {R"({"tint":"#12345"})", "ctx: /tint: expected a colour"},
      {R"({"gradient":{"mode":4}})", "ctx: /gradient/mode: expected 0 (blend) or 1 (fixed), got 4"},
      {R"({"gradient":{"colorKeys":[{"color":[1,0,0],"time":"x"}]}})",
       "ctx: /gradient/colorKeys/0/time: expected a number"},
      {R"({"mask":-3000000000})", "ctx: /mask: expected a layer mask"},
      {R"({"numbers":[1,"two",3]})", "ctx: /numbers/1: expected a 32-bit integer, got \"two\""},
      {R"({"switches":[true,0]})", "ctx: /switches/1: expected true or false, got 0"},
      {R"({"triple":[1,2,3,4]})", "ctx: /triple: expected 3 items, got 4 (extra items ignored)"},
      {R"({"words":[["a"],"b"]})", "ctx: /words/1: expected an array, got \"b\""},
      {R"({"names":{"1x":"a"}})", "ctx: /names/1x: map key '1x' is not a 32-bit integer (entry ignored)"},
      {R"({"inner":{"count":"x"}})", "ctx: /inner/count: expected a 32-bit integer"},
      {R"({"shape":{"$type":"Nothing"}})", "ctx: /shape/$type: unknown type 'Nothing' (left at its default)"},
      {R"({"shape":{"$type":"Inner"}})", "ctx: /shape/$type: type 'Inner' is not a kind of Shape"},
      {R"({"shape":{"$type":"Circle","radius":true}})", "ctx: /shape/radius: expected a float, got true"},
      {R"({"shape":7})", "ctx: /shape: expected an object with \"$type\" or null, got 7"},
      {R"({"names/x~y":1})", "ctx: /names~1x~0y: no field 'names/x~y' in AllKinds (ignored)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AllKinds k;
    CaptureLog log;
    EXPECT_FALSE(FromRecordJson(c.text, k, "ctx"));
    ASSERT_EQ(log.Lines().size(), 1u);
    // rfind with position 0 can match only at the very start, which makes this a starts-with test.
    // The parser's own words may follow "not valid JSON: ".
    EXPECT_EQ(log.Lines()[0].text.rfind(c.line, 0), 0u) << log.Lines()[0].text;
    EXPECT_EQ(k.flag, false);
    EXPECT_EQ(k.ratio, 0.5f);
    EXPECT_EQ(k.text, "default");
    // In the row with two numbers for v3 this also shows that a refused vector is not half filled
    // with 1 and 2.
    EXPECT_EQ(k.v3, Vector3{});
    if (std::string(c.text).find("Circle") != std::string::npos) {
      ASSERT_NE(k.shape.As<Circle>(), nullptr);  // the record is made; its bad field keeps its default
      EXPECT_EQ(k.shape.As<Circle>()->radius, 2.0f);
    } else {
      EXPECT_FALSE(bool(k.shape));
    }
    // Only the row with the bad flag contains this text; it shows that reading goes on to the
    // members after a bad one.
    if (std::string(c.text).find("\"count\":2") != std::string::npos) {
      EXPECT_EQ(k.count, 2);  // the good member is read
    }
  }
}

TEST(RecordJson, HostileNestingIsRefusedWithoutExhaustingTheStack) {
  // A chain of groups far deeper than any authored record.
  std::string deep;
  // With the outer object the braces nest 5001 deep. The refusal must be a single line, not one
  // per level.
  for (int i = 0; i < 5000; ++i) deep += R"({"$type":"Group","child":)";
  deep += "null";
  for (int i = 0; i < 5000; ++i) deep += "}";
  AllKinds k;
  CaptureLog log;
  EXPECT_FALSE(FromRecordJson(R"({"shape":)" + deep + "}", k, "ctx"));
  EXPECT_EQ(log.Count(LogLevel::Error, "nested deeper than"), 1);
  // Text nested deeper than any record is refused before it is parsed, in any member,
  // known or not; brackets inside strings do not count.
  for (const char* member : {"words", "unknown"})
    for (int depth : {257, 15000, 200000}) {
      // Six combinations share one record and one log, hence the Clear before each read. The
      // object's own brace is one level, so depth - 1 brackets make exactly depth levels, and 257
      // is the first depth past the limit of 256.
      SCOPED_TRACE(std::string(member) + " " + std::to_string(depth));
      std::string text =
          R"({")" + std::string(member) + R"(":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
      log.Clear();
      EXPECT_FALSE(FromRecordJson(text, k, "ctx"));
      EXPECT_EQ(log.Count(LogLevel::Error, "ctx: /: not valid JSON: nested deeper than 256 levels"), 1);
    }
  log.Clear();
  // The raw string ends in an escaped quote, a closing quote and a brace. The escaped quote must
  // not be taken for the end of the string when nesting is counted.
  EXPECT_TRUE(FromRecordJson(R"({"text":")" + std::string(1000, '[') + R"(\""})", k, "ctx"));
  EXPECT_EQ(k.text, std::string(1000, '[') + "\"");
  EXPECT_TRUE(log.Lines().empty());
  // 256 levels still parse; the reader then refuses values deeper than it reads.
  EXPECT_FALSE(FromRecordJson(R"({"words":)" + std::string(255, '[') + std::string(255, ']') + "}", k, "ctx"));
  // One brace and 255 brackets make 256 levels, just within the limit on the text, so the refusal
  // has to come from the reader and not from the parser. The log was empty before this read.
  EXPECT_EQ(log.Count(LogLevel::Error, "not valid JSON"), 0);
}

}  // namespace
}  // namespace duvetta
