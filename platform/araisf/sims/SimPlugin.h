// What every simulation library of the sample disc does alike: describing itself, making its
// state object for a window and deleting it, telling its colours, and its table of the seven
// entries. A library defines its state type (with `cx` and `cy`, the client size), the paint,
// input and tick functions and the table of the colours it draws with (COLORREF, most used
// first), and then:
//
//     ARASIM_PLUGIN(StateType, "Title", 320, 240, 40 /* tick ms */, kColours)
#pragma once

#include <araisf/AraSimPlugin.h>

#include <host/Exports.h>

#include <algorithm>
#include <cstdio>
#include <new>

// Gives each entry C linkage, so its name is not mangled, and default visibility, so the library
// exports it even when it is built with hidden symbols. The simulation sources use this same mark
// for their own paint, input and tick functions, so that all seven entries are exported alike.
#define SIM_EXPORT extern "C" __attribute__((visibility("default")))

// The `colours` argument must be a real array, because its count comes from sizeof; a pointer
// would give the wrong count. AraSimDescribe rejects a structure smaller than it writes, and
// snprintf cuts the title to its buffer. AraSimStart returns null when allocation fails and raises
// a zero size to 1. AraSimColors returns the full count whatever it copies: 18 colours asked into
// 8 slots copy 8 and return 18, and a null buffer copies nothing. The table's ordinals 1 to 7 are
// the ones the runtime binds.
#define ARASIM_PLUGIN(State, title, width, height, tickMs, colours)                                  \
    SIM_EXPORT BOOL WINAPI AraSimDescribe(ARASIM_INFO* pInfo)                                    \
    {                                                                                            \
        if (!pInfo || pInfo->cbSize < sizeof(ARASIM_INFO))                                       \
            return FALSE;                                                                        \
        pInfo->dwVersion = ARASIM_VERSION;                                                       \
        std::snprintf(pInfo->szTitle, sizeof pInfo->szTitle, "%s", title);                       \
        pInfo->cxPreferred = width;                                                             \
        pInfo->cyPreferred = height;                                                            \
        pInfo->uTickMilliseconds = tickMs;                                                       \
        return TRUE;                                                                             \
    }                                                                                            \
    SIM_EXPORT void* WINAPI AraSimStart(const ARASIM_START* pStart)                              \
    {                                                                                            \
        if (!pStart || pStart->cbSize < sizeof(ARASIM_START))                                    \
            return nullptr;                                                                      \
        auto* state = new (std::nothrow) State;                                                  \
        if (state) {                                                                             \
            state->cx = std::max<LONG>(pStart->cx, 1);                                           \
            state->cy = std::max<LONG>(pStart->cy, 1);                                           \
        }                                                                                        \
        return state;                                                                            \
    }                                                                                            \
    SIM_EXPORT void WINAPI AraSimStop(void* pInstance) { delete static_cast<State*>(pInstance); } \
    SIM_EXPORT UINT WINAPI AraSimColors(PALETTEENTRY* pEntries, UINT nEntries)                   \
    {                                                                                            \
        const UINT have = static_cast<UINT>(sizeof(colours) / sizeof(colours[0]));              \
        for (UINT i = 0; pEntries && i < have && i < nEntries; ++i)                              \
            pEntries[i] = PALETTEENTRY{GetRValue(colours[i]), GetGValue(colours[i]),             \
                                       GetBValue(colours[i]), 0};                                \
        return have;                                                                             \
    }                                                                                            \
    VL_EXPORT_TABLE = {                                                                          \
        {1, "AraSimDescribe"}, {2, "AraSimStart"}, {3, "AraSimStop"},                            \
        {4, "AraSimPaint"},    {5, "AraSimInput"}, {6, "AraSimTick"},                            \
        {7, "AraSimColors"},   {0, nullptr},                                                     \
    };
