// The find window driven as a reader drives it: its word field has the keys when it opens, then
// the word typed and Enter, or Escape for no word.
#pragma once

#include "widgets/FindWin.h"

#include <host/Input.h>
#include <host/UiScript.h>

#include <gtest/gtest.h>

namespace article_test {

// What the window's run returned (IDCANCEL after Escape, FINDWIN_FOUND for a word found).
inline int RunFindWindow(CFindWin& find, const char* word)
{
    host::RunInNextModalLoop([&find, word](HWND) {
        EXPECT_EQ(find.GetWordField().GetSafeHwnd(), ::GetFocus()) << "the word field has the keys";
        if (*word != '\0') {
            host::TypeText(word);
            host::PressKey(VK_RETURN);
        } else {
            host::PressKey(VK_ESCAPE);
        }
    });
    return find.RunTabDialog();
}

}  // namespace article_test
