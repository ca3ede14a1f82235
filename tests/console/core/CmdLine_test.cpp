/*
 * Tests ParseCommandLine, which fills TCmdLineData from the arguments and appends one error line
 * per bad frequency. -r, -r:1 and -run set the run flag, but -R does not. -c: upper-cases the
 * call. -f: takes MHz with a point or comma and stores whole hertz, padded to at least eight
 * digits. Zero, negative or empty frequencies are refused, and unknown arguments are ignored.
 */
#include "console/core/CmdLine.h"

#include <gtest/gtest.h>

namespace {

using namespace app;

struct CmdCase {
  QStringList args;
  bool run;
  QString call;
  QString qrg;
  QStringList errors;
};

TEST(CommandLine, Cases) {
  // Example: -f:0,5 is 500000 Hz, padded to 00500000, while 144.5 needs nine digits. The -f:abc
  // case shows parsing goes on after an error.
  const CmdCase cases[] = {
      {{}, false, "", "", {}},
      {{"-r"}, true, "", "", {}},
      {{"-r:1"}, true, "", "", {}},
      {{"-run"}, true, "", "", {}},
      {{"-R"}, false, "", "", {}},
      {{"-c:dl1abc"}, false, "DL1ABC", "", {}},
      {{"-f:14,1"}, false, "", "14100000", {}},
      {{"-f:7.05"}, false, "", "07050000", {}},
      {{"-f:0,5"}, false, "", "00500000", {}},
      {{"-f:144.5"}, false, "", "144500000", {}},
      {{"-f:abc", "-r", "-c:x"}, true, "X", "", {"CMD line: set frequency format error! \"abc\""}},
      {{"-f:0"}, false, "", "", {"CMD line: set frequency format error! \"0\""}},
      {{"-f:-3"}, false, "", "", {"CMD line: set frequency format error! \"-3\""}},
      {{"-f:"}, false, "", "", {"CMD line: set frequency format error! \"\""}},
      {{"other", "x-r"}, false, "", "", {}},
  };
  for (const auto& c : cases) {
    // Fresh data and error lists per case, so nothing carries over between cases.
    TCmdLineData data;
    QStringList errors;
    ParseCommandLine(c.args, data, errors);
    const std::string what = c.args.join(' ').toStdString();
    EXPECT_EQ(data.bolCmdRun, c.run) << what;
    EXPECT_EQ(data.strCmdCall, c.call) << what;
    EXPECT_EQ(data.strCmdQrg, c.qrg) << what;
    EXPECT_EQ(errors, c.errors) << what;
  }
}

TEST(CommandLine, MalformedFrequencyClearsAnEarlierOne) {
  TCmdLineData data;
  QStringList errors;
  ParseCommandLine({"-f:14,1", "-f:xx"}, data, errors);
  EXPECT_TRUE(data.strCmdQrg.isEmpty());
  EXPECT_EQ(errors.size(), 1);
}

}  // namespace
