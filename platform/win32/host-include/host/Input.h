// Input injection. Tests and the interactive presenter feed mouse and keyboard events through
// these functions; they take the same path as real input (queued to the window under the mouse
// or with the capture, or to the focus window; hit testing, WM_SETCURSOR, activation and double
// clicks happen when the message is retrieved).
#pragma once

#include <windef.h>

namespace host {

enum class MouseButton { Left, Right, Middle };

// Screen coordinates.
void MouseMove(int x, int y);
void MouseDown(MouseButton button = MouseButton::Left);
void MouseUp(MouseButton button = MouseButton::Left);
// Move, press and release.
void Click(int x, int y, MouseButton button = MouseButton::Left);
void MouseWheel(int delta);

// Where the characters of a key press come from. Translate: the platform's key translation
// (TranslateMessage, US layout) makes them. Host: the host's text input brings the printable
// ones on their own (HostText), so that any keyboard layout types what it shows; the translation
// still makes the control characters (Enter, Tab, Backspace, Escape, Ctrl+letter) and the system
// characters of Alt chords.
enum class KeyText { Translate, Host };

// Virtual-key events; a held key repeats with KeyDown again (previous-state bit set).
void KeyDown(UINT vk, KeyText text = KeyText::Translate);
// A key pressed on the host's keyboard, with the text the host's input made of it (UTF-8, may be
// empty; KeyText::Host): the characters travel with the key-down and come as WM_CHAR when, and
// only when, TranslateMessage translates it. A key that a menu, a dialog's access key or an
// accelerator takes instead makes no character anywhere.
void HostKeyDown(UINT vk, const char* utf8);
void KeyUp(UINT vk);
// Down and up.
void PressKey(UINT vk);
// Characters of the host's text input (UTF-8; one with no Windows-1252 byte becomes '?'): each
// comes as a VK_PACKET key stroke that TranslateMessage turns into WM_CHAR with its byte.
void HostText(const char* utf8);
// Types Windows-1252 text as key strokes (shift as needed), US keyboard layout; a character no
// key of that layout makes comes as a VK_PACKET key stroke.
void TypeText(const char* text);

// The cursor currently set with SetCursor, and the IDC_ number of a system cursor (0 for others).
HCURSOR CurrentCursor();
int SystemCursorId(HCURSOR cursor);
int CursorShowCount();

}  // namespace host
