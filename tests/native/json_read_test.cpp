// Field binding of the strict JSON reader: required, optional and list fields, and which message wins.
#include <gtest/gtest.h>

#include "shell/core/json_read.hpp"

namespace {

using vm::json::Json;

struct Item {
  std::string name;
};

// Binds the single required "name" key and hands back either the item or the reader's first error.
// The label "struct Item" is the text that invalid-type messages name, so a list element "b" fails
// with "invalid type: string \"b\", expected struct Item".
vm::Result<Item> read_item(const Json& value) {
  Item out;
  vm::json::ObjectReader r(value, "struct Item");
  r.read("name", out.name);
  return r.finish(std::move(out));
}

// text, flag and count are required, and count must fit u32: 4294967295 is read, but -1 fails with
// "expected u32". The trailing comments give the rule for each container field, and the tests
// check each of those rules.
struct Record {
  std::string text;
  bool flag = false;
  std::uint32_t count = 0;
  std::optional<std::string> note;
  std::vector<Item> items;       // required
  std::vector<Item> extras;      // absent or null: empty
  std::optional<Item> best;      // absent or null: none
};

// A parse failure is returned as it stands. Otherwise every field is read in turn and finish()
// returns the record or the first error the reader met. A value that is not an object, such as
// "[1]", fails with "invalid type: sequence, expected struct Record".
vm::Result<Record> read_record(const std::string& text) {
  auto value = vm::json::parse_strict(text);
  if (!value) return vm::fail(value.error());
  Record out;
  vm::json::ObjectReader r(*value, "struct Record");
  // The order of these reads decides which message wins when several fields are wrong. For
  // {"text":5,"flag":"no","count":-1} the text error is reported, not the flag or count errors.
  r.read("text", out.text).read("flag", out.flag).read("count", out.count).read("note", out.note);
  // read_list needs the key and a sequence, so null fails with "expected a sequence".
  // read_list_or_empty treats absent or null as empty but still refuses a map. Each element goes
  // through read_item, and the first bad element's message is the one reported.
  r.read_list("items", out.items, read_item).read_list_or_empty("extras", out.extras, read_item);
  // Absent or null leaves best empty. A present value must be an object, so [] fails with
  // "expected struct Item".
  r.read("best", out.best, read_item);
  return r.finish(std::move(out));
}

TEST(ObjectReader, BindsRequiredOptionalAndListFields) {
  // The unknown key "other" is ignored. count sits exactly at the u32 maximum.
  auto full = read_record(R"({"text":"t","flag":true,"count":4294967295,"note":"n","items":[{"name":"a"},{"name":"b"}],
                              "extras":[{"name":"c"}],"best":{"name":"d"},"other":[1]})");
  ASSERT_TRUE(full) << full.error();
  EXPECT_EQ(full->text, "t");
  EXPECT_TRUE(full->flag);
  EXPECT_EQ(full->count, 4294967295u);
  EXPECT_EQ(full->note, "n");
  ASSERT_EQ(full->items.size(), 2u);
  EXPECT_EQ(full->items[1].name, "b");
  ASSERT_EQ(full->extras.size(), 1u);
  ASSERT_TRUE(full->best);
  EXPECT_EQ(full->best->name, "d");

  // Leaving the optional keys out and giving them as explicit null must give the same bare record.
  for (const char* text : {R"({"text":"t","flag":false,"count":0,"items":[]})",
                           R"({"text":"t","flag":false,"count":0,"note":null,"items":[],"extras":null,"best":null})"}) {
    auto bare = read_record(text);
    ASSERT_TRUE(bare) << text << ": " << bare.error();
    EXPECT_FALSE(bare->note) << text;
    EXPECT_TRUE(bare->extras.empty()) << text;
    EXPECT_FALSE(bare->best) << text;
  }
}

TEST(ObjectReader, ReportsTheFirstFailingField) {
  const std::string rest = R"("flag":true,"count":1,"items":[])";
  // Each entry pairs an input with the one exact message it must produce. rest puts the required
  // fields ahead of the field under test.
  const std::pair<std::string, const char*> cases[] = {
      {"[1]", "invalid type: sequence, expected struct Record"},
      {"{}", "missing field `text`"},
      // Later fields are wrong too; the first one's message stands.
      {R"({"text":5,"flag":"no","count":-1})", "invalid type: integer `5`, expected a string"},
      {R"({"text":"t","flag":1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"text":"t","flag":true,"count":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"text":"t","flag":true,"count":1,"note":[]})", "invalid type: sequence, expected a string"},
      {R"({"text":"t","flag":true,"count":1})", "missing field `items`"},
      {R"({"text":"t","flag":true,"count":1,"items":null})", "invalid type: null, expected a sequence"},
      {R"({"text":"t","flag":true,"count":1,"items":[{"name":"a"},{}]})", "missing field `name`"},
      {R"({"text":"t","flag":true,"count":1,"items":[{"name":"a"},"b"]})",
       "invalid type: string \"b\", expected struct Item"},
      {"{" + rest + R"(,"text":"t","extras":{}})", "invalid type: map, expected a sequence"},
      {"{" + rest + R"(,"text":"t","best":[]})", "invalid type: sequence, expected struct Item"},
  };
  for (const auto& [text, message] : cases) {
    auto record = read_record(text);
    ASSERT_FALSE(record) << text;
    EXPECT_EQ(record.error(), message) << text;
  }
}

// read_array applies the element reader to each entry in order. A non-array fails before any
// element is read, and the first element of the wrong type supplies the message.
TEST(ReadArray, ReadsEachElementOrFailsWithItsMessage) {
  EXPECT_EQ(vm::json::read_array(Json::parse(R"(["a","b"])"), vm::json::as_string).value(),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(vm::json::read_array(Json::parse(R"({"a":1})"), vm::json::as_string).error(),
            "invalid type: map, expected a sequence");
  EXPECT_EQ(vm::json::read_array(Json::parse(R"(["a",true])"), vm::json::as_string).error(),
            "invalid type: boolean `true`, expected a string");
}

}  // namespace
