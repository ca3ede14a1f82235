#pragma once
// A synthetic key press (key down, then key up), queued like typed input.
// It goes to the program's own input editor when one is registered, else
// to the widget that has the keyboard focus.

class QWidget;

constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_F1 = 0x70;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;

void SendKey(int virtualKey);
void SetKeyTarget(QWidget* target);  // nullptr: the focus widget
