// Handing a heap object to another window through a posted message: the object travels as the
// message's lParam and the receiver owns it from the moment the post succeeds. The sender frees
// what could not be posted; the receiver takes what arrives into a unique_ptr, so that nothing is
// lost on either side.
#pragma once

#include <afxwin.h>

#include <memory>
#include <type_traits>

// Posts the object to pTarget, which owns it from then on. When there is no target, the target
// has no window (a post to no window would reach no one) or the post fails, the object is freed
// here and FALSE comes back. A null object is posted as 0 (for messages where 0 means "none").
template <class T>
BOOL PostOwned(CWnd* pTarget, UINT nMessage, WPARAM wParam, std::unique_ptr<T> pObject)
{
    if (pTarget == NULL || pTarget->GetSafeHwnd() == NULL ||
        !pTarget->PostMessage(nMessage, wParam, reinterpret_cast<LPARAM>(pObject.get())))
        return FALSE;
    pObject.release();
    return TRUE;
}

template <class T>
BOOL PostOwned(CWnd* pTarget, UINT nMessage, WPARAM wParam, T* pObject)
{
    return PostOwned(pTarget, nMessage, wParam, std::unique_ptr<T>(pObject));
}

// Takes over the object a posted message carries as its lParam. For a class of the object model
// the object's class is checked: anything that is not a T is freed and an empty pointer comes
// back. Other types (an array too: T[]) are taken as they came. 0 gives an empty pointer.
template <class T>
std::unique_ptr<T> TakePosted(LPARAM lParam)
{
    if constexpr (std::is_base_of_v<CObject, T>) {
        std::unique_ptr<CObject> pObject(reinterpret_cast<CObject*>(lParam));
        T* pTaken = dynamic_cast<T*>(pObject.get());
        if (pTaken != nullptr)
            pObject.release();
        return std::unique_ptr<T>(pTaken);
    } else {
        return std::unique_ptr<T>(reinterpret_cast<std::remove_extent_t<T>*>(lParam));
    }
}
