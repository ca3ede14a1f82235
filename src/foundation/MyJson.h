#pragma once
// A small reader of the JSON objects that the modem embeds in its link-status
// texts (the ALE status).  It picks brace-balanced objects out of a stream of
// text and reads single top-level fields of the object it holds.  It counts
// braces without regard to strings, reads a value up to the next delimiter
// and builds no tree.

#include <QString>
#include <functional>

enum TJsonDataTyp { jdtUnknown, jdtNumber, jdtLiteral, jdtString, jdtObject, jdtArray };

class TMyJson {
 public:
  // Collected text is bounded: a run of text without an object, or an object
  // that never closes, is dropped once it reaches this size so that the
  // reader neither grows without end nor stays stuck in a broken object.
  static constexpr qsizetype kMaxText = 32768;

  TMyJson() { Reset(); }

  void Reset();
  // Feeds text.  Fires OnMsgComplete when the brace that closes an object
  // arrives.
  void CollectData(const QString& strNewIn);
  // The value of a top-level field of the collected object and its kind;
  // empty and jdtUnknown when the field is not at top level.
  QString GetField(const QString& strField, TJsonDataTyp& DataTyp) const;
  QString GetField(const QString& strField) const;
  // The value as an integer; 0 when missing or not an integer.
  int GetFieldAsInt(const QString& strField) const;

  int Bracket() const { return FintBracket; }
  const QString& Msg() const { return FstrMsg; }

  // Fired when an object is complete.
  std::function<void()> OnMsgComplete;

 private:
  static int JsonCountChar(QChar c, const QString& text, qsizetype from, qsizetype to);
  qsizetype FindTopLevelKey(const QString& key) const;

  int FintBracket = -1;  // -1 outside an object, else the brace depth
  QString FstrMsg;       // text since the brace that started the object
};
