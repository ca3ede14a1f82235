#pragma once
// Terminal output into the rich text views: pieces of text as the modem
// delivers them, with carriage return ending a line, backspace taking back
// a character, line feed and bell dropped.  A view follows the end only
// while the operator looks at the end and has nothing selected, keeps the
// operator's selection on the same characters, and holds itself to
// kRvMaxLines display lines while it is at the end.
//
// The caller keeps a paragraph-number variable per output stream: -1
// continues the current paragraph, 0 or more starts a new paragraph with
// that paragraph style.  It is set to -1 after every line end.

#include <QByteArray>
#include <QString>

#include "foundation/RvStyles.h"

class TRichView;
class TRVStyle;

constexpr int kRvMaxLines = 300;

void RvAddText(TRichView* view, const QString& text, int styleNo, int& paraNo);
// The same for 8-bit text (any byte value 0..255, read as Windows-1252).
void RvAddText(TRichView* view, const QByteArray& text, int styleNo, int& paraNo);
void RvTrimLines(TRichView* view);
void RvScrollToEnd(TRichView* view);

// Fills a style sheet with the console's five text styles and two
// paragraph styles.
void InitMainRvStyle(TRVStyle& style);
