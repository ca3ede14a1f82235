#pragma once
// The main window's view of the modem session and the host-mode engine
// (HmHost.h): the answer window, the chat view, the status labels, the
// raw monitor, the beep and the error box, the status group, the
// error-injection switches and the hidden SCAN switch.

#include "console/hostmode/HmHost.h"

class TfrmMain;

class THmMainViews final : public IHmViews {
 public:
  explicit THmMainViews(TfrmMain& main) : m_(main) {}
  void ShowNewInfo(const QByteArray& text) override;
  void AddKvxText(const QByteArray& text, TRvTextStyleNo style) override;
  void SetStatusLabels(const QString& status, const QString& sta) override;
  void ShowMonitorText(const QString& text) override;
  void Beep() override;
  void ShowErrorBox(const QString& text) override;
  void StatusChanged() override;
  void DebugSwitchesChanged() override;
  void SetLinkStatusLabel(const QString& text) override;

 private:
  TfrmMain& m_;
};
