/*
 * Decides whether a run of bytes can serve as a message id that names files. It rejects empty or
 * overlong runs and any control or path character, then takes the part before the first dot, drops
 * its trailing blanks and refuses it when it is a device name in any case.
 */
#include "common/MessageId.h"

#include <cctype>
#include <cstring>

BOOL IsValidMessageId(const char* pszId, std::size_t nLength)
{
    if (nLength == 0 || nLength > longestMessageId)
        return FALSE;
    for (std::size_t i = 0; i < nLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(pszId[i]);
        if (c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr)
            return FALSE;
    }
    // A device keeps its name whatever extension follows it.
    std::size_t nBase = 0;
    // Example: for "aux .txt" the dot at 4 gives 4, the blank trims it to 3, and "AUX" is refused;
    // "COM10.log" keeps 5 and passes.
    while (nBase < nLength && pszId[nBase] != '.')
        ++nBase;
    while (nBase > 0 && pszId[nBase - 1] == ' ')
        --nBase;
    // Zeroed, so a three-letter base stays terminated for strcmp.
    char szBase[5] = {};
    if (nBase < 3 || nBase > 4)
        return TRUE;
    for (std::size_t i = 0; i < nBase; ++i)
        szBase[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(pszId[i])));
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* pszDevice : devices)
        if (std::strcmp(szBase, pszDevice) == 0)
            return FALSE;
    if (nBase == 4 && (std::strncmp(szBase, "COM", 3) == 0 || std::strncmp(szBase, "LPT", 3) == 0) && szBase[3] >= '1' &&
        szBase[3] <= '9')
        return FALSE;
    return TRUE;
}
