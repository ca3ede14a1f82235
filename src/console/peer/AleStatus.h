#pragma once
// The modem's ALE status: the modem embeds JSON objects in its link-status
// texts; each complete object is one report (states, calling, linked,
// cleared, call failed, unknown address, AMD message).  The handler logs
// it, keeps the ALE fields of the connection data, moves the connection
// step, plays the link sound, shows notices and colours the ALE lamps.
//
// It is the engine's link-status receiver: every link-status text the
// receive dispatcher hands over reaches CollectAleStatus.  The window
// implements IAleLamps for the ALE lamps, ALE ONLY and the AMD panel.

#include <QByteArray>

#include "console/hostmode/HmHost.h"
#include "console/peer/ConState.h"
#include "foundation/MyJson.h"
#include "foundation/GlowColors.h"

namespace peer {

// What a STATES report sets.
struct TAleStates {
  bool aleOnlyVisible = false;  // mbtnAleOnly and, with it, mpnlAleAmdMsg
  TGlowState mode = gsWhiteOn;  // mpnlAleMode "ALE"
  TGlowState scan = gsWhiteOn;  // mpnlAleScan "SCAN"
  TGlowState sound = gsWhiteOn; // mpnlAleSound "SOUND"
  bool operator==(const TAleStates&) const = default;
};

class IAleLamps {
 public:
  virtual ~IAleLamps() = default;
  virtual void ShowAleStates(const TAleStates& states) = 0;
  // mpnlAleLinked "LINKED".
  virtual void SetAleLinkedGlow(TGlowState state) = 0;
};

class TAleStatus final : public IHmLinkStatusReceiver {
 public:
  TAleStatus(TConState& con, IAleLamps& lamps);
  TAleStatus(const TAleStatus&) = delete;
  TAleStatus& operator=(const TAleStatus&) = delete;

  // A link-status text (Windows-1252); a completed object runs
  // UpdateAleStatus at once.
  void CollectAleStatus(const QByteArray& text);
  void OnLinkStatusText(const QByteArray& text) override { CollectAleStatus(text); }
  // Handles the object the reader holds, then empties the reader.
  void UpdateAleStatus();

  TMyJson& Json() { return json_; }

 private:
  void Info(const QString& text);

  TConState& con_;
  IAleLamps& lamps_;
  TMyJson json_;
  TAleStates states_;
};

}  // namespace peer
