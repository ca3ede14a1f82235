/*
 * Checks TMyJson, which collects text fed in pieces and counts brace depth. When a top-level
 * object closes, it calls OnMsgComplete. Top-level fields of the collected object can then be read
 * as text with a type, or as an int. The tests cover stray text around objects, objects split
 * across feeds, nesting, field lookup rules, integer parsing, and the limit on how much text is
 * kept.
 */
#include "foundation/MyJson.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

// Records how often the completion callback runs and what Msg() held at that moment. Msg() can
// change afterwards, because text after the object is appended (see 414).
struct Reader {
  TMyJson json;
  int completions = 0;
  QString atCompletion;
  Reader() {
    // The lambda captures this, so the callback always refers to the Reader that set it up.
    json.OnMsgComplete = [this] {
      ++completions;
      atCompletion = json.Msg();
    };
  }
};

TEST(MyJson, CollectsOneObjectOutOfText) {
  Reader r;
  // The leading "xx" is dropped. The trailing "yy" is kept in Msg() but was not there at
  // completion. Bracket() is -1 once no object is open and 1 while one level is open (425).
  r.json.CollectData("xx{\"A\":1}yy");
  EXPECT_EQ(r.completions, 1);
  EXPECT_EQ(r.atCompletion, "{\"A\":1}");
  EXPECT_EQ(r.json.Msg(), "{\"A\":1}yy");  // text after the object is kept
  TJsonDataTyp typ;
  EXPECT_EQ(r.json.GetField("A", typ), "1");
  EXPECT_EQ(typ, jdtNumber);
  EXPECT_EQ(r.json.Bracket(), -1);
}

TEST(MyJson, ObjectSplitOverFeeds) {
  Reader r;
  r.json.CollectData("{\"A\":");
  EXPECT_EQ(r.completions, 0);
  EXPECT_EQ(r.json.Bracket(), 1);
  r.json.CollectData("1}");
  EXPECT_EQ(r.completions, 1);
  EXPECT_EQ(r.json.GetFieldAsInt("A"), 1);
}

// Closing braces before any opening brace neither complete anything nor spoil the object that
// follows.
TEST(MyJson, ClosingBraceOutsideAnObjectFiresNothing) {
  Reader r;
  r.json.CollectData("}}{\"A\":2}");
  EXPECT_EQ(r.completions, 1);
  EXPECT_EQ(r.json.GetFieldAsInt("A"), 2);
}

TEST(MyJson, NestedObjectsCompleteOnce) {
  Reader r;
  r.json.CollectData("{\"A\":{\"B\":{\"C\":1}},\"D\":[1,2]}");
  EXPECT_EQ(r.completions, 1);
}

// Only top-level fields are found. Object and array values are returned without their outer
// brackets, and a string without its quotes. A number runs up to the comma untrimmed but loses a
// blank before "}". typ starts as jdtArray, so each case shows that GetField always sets it,
// including jdtUnknown when nothing matches.
TEST(MyJson, FieldTable) {
  const struct {
    const char* text;
    const char* field;
    const char* value;
    TJsonDataTyp typ;
  } cases[] = {
      {"{\"A\":{\"B\":2},\"B\":3}", "B", "3", jdtNumber},    // the first "B" is nested
      {"{\"A\":{\"B\":2},\"B\":3}", "A", "\"B\":2", jdtObject},
      {"{\"X\":TRUE}", "X", "TRUE", jdtLiteral},
      {"{\"X\":null,\"Y\":false}", "Y", "false", jdtLiteral},
      {"{\"L\":[1,2]}", "L", "1,2", jdtArray},
      {"{\"N\": 12 ,\"M\":1}", "N", "12 ", jdtNumber},   // before the comma, untrimmed
      {"{\"N\": 12 }", "N", "12", jdtNumber},
      {"{\"S\": \"text, with comma\"}", "S", "text, with comma", jdtString},
      {"{\"S\":\"unterminated}", "S", "", jdtString},
      {"{\"A\" :1}", "A", "", jdtUnknown},                // blank before the colon
      {"{\"a\":1}", "A", "", jdtUnknown},                 // case-sensitive
      {"{\"A\":}", "A", "", jdtNumber},
      {"{\"A\":{\"Inner\":1}}", "Inner", "", jdtUnknown},  // nested only: not a top-level field
  };
  for (const auto& c : cases) {
    TMyJson json;
    json.CollectData(QString::fromUtf8(c.text));
    TJsonDataTyp typ = jdtArray;
    EXPECT_EQ(json.GetField(c.field, typ), c.value) << c.text;
    EXPECT_EQ(typ, c.typ) << c.text;
  }
}

// A closing brace inside a string value completes the object early.
TEST(MyJson, BraceInsideAStringEndsTheObject) {
  Reader r;
  r.json.CollectData("{\"M\":\"a}b\"}");
  EXPECT_EQ(r.completions, 1);
  EXPECT_EQ(r.atCompletion, "{\"M\":\"a}");
  r.json.Reset();
  r.json.CollectData("{\"M\":\"a}");
  TJsonDataTyp typ;
  EXPECT_EQ(r.json.GetField("M", typ), "");
  EXPECT_EQ(typ, jdtString);
}

// "$1F" gives 31 and "0x10" gives 16, so both hex forms are accepted, and a quoted "5" gives 5. A
// trailing blank, a fraction, a value beyond int range, a missing field and a literal all give 0.
TEST(MyJson, FieldAsInteger) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"{\"N\": 12 ,\"M\":1}", 0}, {"{\"N\": 12 }", 12}, {"{\"N\":-7}", -7},   {"{\"N\":$1F}", 31},
               {"{\"N\":0x10}", 16},        {"{\"N\":\"5\"}", 5},  {"{\"N\":1.5}", 0},   {"{\"N\":99999999999}", 0},
               {"{\"M\":1}", 0},            {"{\"N\":true}", 0}};
  for (const auto& c : cases) {
    TMyJson json;
    json.CollectData(c.text);
    EXPECT_EQ(json.GetFieldAsInt("N"), c.value) << c.text;
  }
}

// Each new object drops the earlier object and the text between them, so Msg() holds only the last
// object.
TEST(MyJson, NewObjectDropsTheTextBeforeIt) {
  Reader r;
  r.json.CollectData("{\"A\":1} link text {\"A\":2}");
  EXPECT_EQ(r.completions, 2);
  EXPECT_EQ(r.json.Msg(), "{\"A\":2}");
  EXPECT_EQ(r.json.GetFieldAsInt("A"), 2);
}

// Text without objects, or an object that never closes, does not grow the
// reader without end; the next object after such a run is read.
TEST(MyJson, CollectedTextIsBounded) {
  Reader r;
  r.json.CollectData("{\"broken\":");
  const QString noise(1000, 'n');
  for (int i = 0; i < 100; ++i) r.json.CollectData(noise);
  EXPECT_LE(r.json.Msg().size(), TMyJson::kMaxText);
  EXPECT_EQ(r.json.Bracket(), -1);
  r.json.CollectData("{\"A\":3}");
  EXPECT_EQ(r.completions, 1);
  EXPECT_EQ(r.json.GetFieldAsInt("A"), 3);
}

}  // namespace
