// What other stations send over the air, fed to the program from the modem
// on: host-mode answers with a correct CRC, through the engine's answer
// parser and receive dispatcher, to the connection state, the peer
// protocol (handshake, chat lines, "ans:" codes), the file transfer (bin
// headers, file bodies, "##end##") and the ALE status reader (JSON objects
// in link-status texts, split anywhere).
//
// The input is a script.  A byte below 0xC0 announces received connection
// data: (byte % 64) + 1 bytes follow.  0xC0..0xCF announce a link-status
// text and 0xD0 an echo of sent data, each followed by a length byte and
// the bytes.  The bytes from 0xD1 up tick the main timer, flip the binary
// switch or the CRC-error switch, press DISCONNECT or CONNECT STATION, flip
// the modem's send state, run a poll step or end the connection.  Every
// input starts with an incoming connection from AB1CD on a fresh station
// and a fresh program folder.  Nothing may crash, hang or leak, and a
// received file is only ever written inside the receive folders, whatever
// name its header gives.
#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "console/hostmode/HmEngine.h"
#include "console/peer/AleStatus.h"
#include "console/peer/TransferRig.h"
#include "support/HostModeModemCore.h"
#include "support/NullHmHost.h"

namespace {

using fuzz::Check;

// The window's side of the host-mode engine: connection data and echoes go
// to the peer receiver, link-status texts also to the ALE status reader;
// the connection is the rig's.
class Host final : public NullHmHost {
 public:
  explicit Host(TransferRig& t)
      : t_(t), engine(THmRoles{*this, *this, *this, *this, *this, t.rig.session.Receiver(), t.con}), ale(t.con, lamps) {}

  struct NoLamps : peer::IAleLamps {
    void ShowAleStates(const peer::TAleStates&) override {}
    void SetAleLinkedGlow(TGlowState) override {}
  };

  TransferRig& t_;
  THmEngine engine;
  NoLamps lamps;
  peer::TAleStatus ale;

  // One answer of the modem on the data channel, after a poll frame.
  void Answer(std::uint8_t code, const QByteArray& payload) {
    engine.SendHmFrame(4, true, "G");
    engine.DoModemRx(HostModeModemCore::EncodeAnswer(4, code, payload));
  }

  TDataMode DataMode() const override { return t_.con.dmMain; }
  void OnLinkStatusText(const QByteArray& text) override { ale.CollectAleStatus(text); }
};

QByteArray Take(const std::uint8_t* data, std::size_t size, std::size_t& pos, std::size_t len) {
  len = std::min(len, size - pos);
  const QByteArray out(reinterpret_cast<const char*>(data + pos), static_cast<qsizetype>(len));
  pos += len;
  return out;
}

// Every file in the program folder lies directly in one of the receive
// folders.
void CheckFilesStayInTheReceiveFolders(const QString& programFolder) {
  const QString receive = QFileInfo(programFolder + QStringLiteral("/receive")).absoluteFilePath();
  const QString chart = QFileInfo(programFolder + QStringLiteral("/receive_chart")).absoluteFilePath();
  QDirIterator it(programFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString folder = QFileInfo(it.next()).absolutePath();
    Check(folder == receive || folder == chart);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The program folders come and go with every input: keep them in memory.
  if (QFileInfo(QStringLiteral("/dev/shm")).isDir()) qputenv("TMPDIR", "/dev/shm");
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TransferRig t;
  if (!t.dir.isValid()) std::abort();
  Host host(t);
  t.con.dmMain = dmNormal;
  host.engine.ResetForHostmodeStart();
  host.engine.StartPollLoop(false);
  host.Answer(3, "*** CONNECTED to AB1CD");

  std::size_t pos = 0;
  while (pos < size) {
    const std::uint8_t op = data[pos++];
    if (op < 0xC0) {
      host.Answer(7, Take(data, size, pos, op % 64 + 1));
      continue;
    }
    if (op <= 0xD0) {
      if (pos >= size) break;
      const std::size_t len = data[pos++] + 1;
      QByteArray bytes = Take(data, size, pos, len);
      if (op == 0xD0) {
        host.Answer(8, bytes);
      } else {
        bytes.replace('\0', ' ');  // a text answer ends at its zero byte
        host.Answer(3, bytes);
      }
      continue;
    }
    switch (op) {
      case 0xD1: t.rig.Tick(); break;
      case 0xD2: t.rig.Tick(300); break;
      case 0xD3: t.binSwitch = !t.binSwitch; break;
      case 0xD4: t.errBinRx = !t.errBinRx; break;
      case 0xD5: t.con.mbtnDiscClick(); break;
      case 0xD6:
        t.rig.hisCallText = QStringLiteral("AB1CD");
        t.con.mbtnCallClick();
        break;
      case 0xD7: t.rig.iss = !t.rig.iss; break;
      case 0xD8: host.engine.hmDoPollHostmode(); break;
      case 0xD9: host.Answer(3, "*** DISCONNECTED fm AB1CD"); break;
      case 0xDA: host.Answer(3, "*** CONNECTED to AB1CD"); break;
      case 0xDB: t.con.SetUnlinkData(); break;
      default: t.con.PollPendingChangeover(); break;
    }
  }
  CheckFilesStayInTheReceiveFolders(t.dir.path());
  return 0;
}
