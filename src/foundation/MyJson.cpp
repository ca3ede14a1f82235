/*
 * Gathers one brace-balanced object at a time from streamed text and reads its top-level fields by
 * plain string search. CollectData keeps the text from the opening brace in FstrMsg and fires
 * OnMsgComplete when the depth returns to zero. The text then stays readable until the next
 * opening brace outside an object restarts it. GetField locates the key with FindTopLevelKey, then
 * chooses the value's kind from its first character.
 */
#include "foundation/MyJson.h"

#include "platform/StrToInt.h"

namespace {
QString trimmedBoth(const QString& s) {
  qsizetype from = 0, to = s.size();
  while (from < to && s[from].unicode() <= ' ') ++from;
  while (to > from && s[to - 1].unicode() <= ' ') --to;
  return s.mid(from, to - from);
}

QString trimmedRight(const QString& s) {
  qsizetype to = s.size();
  while (to > 0 && s[to - 1].unicode() <= ' ') --to;
  return s.left(to);
}

}  // namespace

void TMyJson::Reset() {
  FintBracket = -1;
  FstrMsg.clear();
}

// Every character is appended before it is checked, so the closing brace ends up in FstrMsg. A '}'
// outside an object is appended but changes nothing.
void TMyJson::CollectData(const QString& strNewIn) {
  for (QChar ch : strNewIn) {
    FstrMsg.append(ch);
    if (ch == QLatin1Char('{')) {
      // Text gathered before an object's first brace is thrown away here. The depth is set to 0
      // and then incremented to 1 below.
      if (FintBracket == -1) {
        FstrMsg = QStringLiteral("{");
        FintBracket = 0;
      }
      ++FintBracket;
    } else if (ch == QLatin1Char('}')) {
      if (FintBracket > 0) {
        --FintBracket;
        if (FintBracket == 0) {
          FintBracket = -1;
          if (OnMsgComplete) OnMsgComplete();
        }
      }
    }
    if (FstrMsg.size() > kMaxText) Reset();
  }
}

int TMyJson::JsonCountChar(QChar c, const QString& text, qsizetype from, qsizetype to) {
  int n = 0;
  for (qsizetype i = from; i < to; ++i)
    if (text[i] == c) ++n;
  return n;
}

// Returns the occurrence's position plus one, so 0 can mean not found. The message's own opening
// brace precedes every key, so a depth of 1 marks top level. Example: in {"a":12} the key "a":
// sits at 1 with one '{' before it, giving 2.
qsizetype TMyJson::FindTopLevelKey(const QString& key) const {
  int opens = 0, closes = 0;
  qsizetype counted = 0;
  qsizetype pos = FstrMsg.indexOf(key);
  while (pos >= 0) {
    // Braces from the start up to and including the occurrence's first
    // character, counted once across occurrences.
    opens += JsonCountChar(QLatin1Char('{'), FstrMsg, counted, pos + 1);
    closes += JsonCountChar(QLatin1Char('}'), FstrMsg, counted, pos + 1);
    counted = pos + 1;
    if (opens - closes == 1) return pos + 1;
    pos = FstrMsg.indexOf(key, pos + key.size());
  }
  // A key found only inside nested objects is not a top-level field.
  return 0;
}

QString TMyJson::GetField(const QString& strField, TJsonDataTyp& DataTyp) const {
  DataTyp = jdtUnknown;
  const QString key = QLatin1Char('"') + strField + QStringLiteral("\":");
  const qsizetype pos = FindTopLevelKey(key);
  if (pos == 0) return {};
  // Starts right after the key, because pos - 1 is the key's index. Example: {"a":12,"b":"x"}
  // leaves 12,"b":"x"}, which has no quote, brace or bracket at its start, so the value runs to
  // the comma: "12", jdtNumber.
  const QString rest = trimmedBoth(FstrMsg.mid(pos - 1 + key.size()));
  auto upTo = [&rest](QChar close) {
    const qsizetype end = rest.indexOf(close, 1);
    return end < 0 ? QString() : rest.mid(1, end - 1);
  };
  if (rest.startsWith(QLatin1Char('"'))) {
    DataTyp = jdtString;
    return upTo(QLatin1Char('"'));
  }
  if (rest.startsWith(QLatin1Char('{'))) {
    DataTyp = jdtObject;
    return upTo(QLatin1Char('}'));
  }
  if (rest.startsWith(QLatin1Char('['))) {
    DataTyp = jdtArray;
    return upTo(QLatin1Char(']'));
  }
  QString value;
  const qsizetype comma = rest.indexOf(QLatin1Char(','));
  if (comma >= 0) {
    value = rest.left(comma);
  } else {
    const qsizetype brace = rest.indexOf(QLatin1Char('}'));
    if (brace >= 0) value = trimmedRight(rest.left(brace));
  }
  const QString lower = value.toLower();
  // true, false and null match in any letter case. Every other bare value, including an empty one,
  // is reported as a number.
  DataTyp = (lower == QLatin1String("true") || lower == QLatin1String("null") || lower == QLatin1String("false"))
                ? jdtLiteral
                : jdtNumber;
  return value;
}

QString TMyJson::GetField(const QString& strField) const {
  TJsonDataTyp typ;
  return GetField(strField, typ);
}

int TMyJson::GetFieldAsInt(const QString& strField) const { return platform::StrToIntDef(GetField(strField), 0); }
