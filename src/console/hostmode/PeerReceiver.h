#pragma once
// What the host-mode receive dispatcher hands to the connection state and
// the peer protocol: the bytes a connection carries, kept apart from
// terminal text, link-status text and monitor output.

#include <QByteArray>

class IPeerReceiver {
 public:
  virtual ~IPeerReceiver() = default;
  // Data received on a connection channel (answer code 7), exactly as it
  // came from the modem.
  virtual void OnChannelData(const QByteArray& data) = 0;
  // The modem's echo of data it has transmitted on the data channel
  // (answer code 8).
  virtual void OnDataEcho(const QByteArray& data) = 0;
};
