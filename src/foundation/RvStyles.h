#pragma once
// The style numbers of the console's rich text views: the kind of text a
// window-free layer hands to a view (normal, debug, link status, sent,
// received) and the paragraph styles.  MyRvTools.h puts the text into the
// views with these styles.

// Text style numbers of the console's style sheet.
enum TRvTextStyleNo {
  rvsNormal = 0,      // "normal text"
  rvsDebug = 1,       // "debug text"
  rvsLinkStatus = 2,  // "link status"
  rvsTx = 3,          // "tx text"
  rvsRx = 4,          // "rx text"
};
// Paragraph style numbers.
enum TRvParaStyleNo { rvpsLeft = 0, rvpsCentered = 1 };
