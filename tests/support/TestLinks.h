#pragma once
// The link a parameterised test runs on: the emulator over a real
// pseudo-terminal or TCP port (real time), or on its in-memory link as a
// serial or a LAN link (virtual time).

#include <gtest/gtest.h>
#include <string>

enum class TestLink { Pty, Tcp, MemorySerial, MemoryLan };
// Serial behaviour (pseudo-terminal or a serial memory link).
inline bool IsSerial(TestLink link) { return link == TestLink::Pty || link == TestLink::MemorySerial; }
// The emulator's in-memory link, on virtual time.
inline bool InMemory(TestLink link) { return link == TestLink::MemorySerial || link == TestLink::MemoryLan; }

// "Pty", "Tcp", "MemorySerial", "MemoryLan" for parameterised test names.
inline std::string TestLinkName(const ::testing::TestParamInfo<TestLink>& info) {
  switch (info.param) {
    case TestLink::Pty:
      return "Pty";
    case TestLink::Tcp:
      return "Tcp";
    case TestLink::MemorySerial:
      return "MemorySerial";
    case TestLink::MemoryLan:
      break;
  }
  return "MemoryLan";
}
