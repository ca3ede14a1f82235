#pragma once
// Reader of the JSON objects in the modem's ALE status texts.

#include <functional>

class TMyJson {
 public:
  // Called when a complete object has been read.
  std::function<void()> OnMsgComplete;
};
