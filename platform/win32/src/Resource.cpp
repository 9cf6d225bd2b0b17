// Finding and loading resources of a module, and string resources.
#include "ModuleTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

using namespace win32;

namespace {

// Which entry to take among languages: the asked language only, or for a neutral request the
// neutral one, then the user's default language (US English), then any English, then the first.
const host::BundleEntry* PickLanguage(const std::vector<const host::BundleEntry*>& matches, WORD language)
{
    // A specific language must match exactly. With 0x0809 asked, entries 0x0409 and 0x0809 give
    // the second, and 0x0409 alone gives nullptr, which Lookup reports as
    // ERROR_RESOURCE_LANG_NOT_FOUND.
    if (language != 0) {
        for (const host::BundleEntry* e : matches)
            if (e->language == language)
                return e;
        return nullptr;
    }
    // For language 0, a neutral entry wins over a 0x0409 entry wherever each stands in the list.
    for (WORD preferred : {WORD(0), WORD(0x0409)})
        for (const host::BundleEntry* e : matches)
            if (e->language == preferred)
                return e;
    // The low ten bits are the primary language, so 0x0809 or 0x0C09 pass here as English.
    for (const host::BundleEntry* e : matches)
        if ((e->language & 0x3FF) == 0x09)
            return e;
    // matches is never empty here, because Lookup returns before calling when nothing matched.
    return matches.front();
}

const host::BundleEntry* Lookup(HMODULE module, const host::ResourceId& type, const host::ResourceId& name,
                                WORD language)
{
    // Without a resource table for the handle, neither type nor name can be checked, so the data
    // error is set.
    const std::vector<host::BundleEntry>* entries = ResourcesOf(module);
    if (!entries) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // typeFound tells a missing type apart from a missing name under a known type, so the caller's
    // last error says which one failed.
    bool typeFound = false;
    std::vector<const host::BundleEntry*> matches;
    for (const host::BundleEntry& e : *entries) {
        if (!(e.type == type))
            continue;
        typeFound = true;
        if (e.name == name)
            matches.push_back(&e);
    }
    if (matches.empty()) {
        SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    // Every entry with this type and name is a candidate, and the language decides among them.
    const host::BundleEntry* picked = PickLanguage(matches, language);
    if (!picked)
        SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
    return picked;
}

// The UTF-16 text of string uID, or false when the module has no such string.
bool FindString(HMODULE module, UINT uID, std::u16string& out)
{
    std::lock_guard<std::recursive_mutex> lock(ModuleLock());
    // String tables are type 6 in blocks of 16: block uID/16 + 1 holds entry uID % 16, so uID 35
    // reads block 3, entry 3. The module lock stays held until the text is copied out of the
    // block.
    const host::BundleEntry* block = Lookup(module, host::ResourceId::Ordinal(6),
                                            host::ResourceId::Ordinal(static_cast<WORD>((uID >> 4) + 1)), 0);
    if (!block || uID > 0xFFFF)
        return false;
    const unsigned char* p = block->data;
    const unsigned char* end = p + block->size;
    // Each entry is a little-endian 16-bit count of UTF-16 units followed by those units. Earlier
    // entries are skipped by their counts, and a count that runs past the block's size ends the
    // search.
    for (UINT i = 0; i <= (uID & 15); ++i) {
        if (end - p < 2)
            return false;
        std::size_t length = static_cast<std::size_t>(p[0] | (p[1] << 8));
        p += 2;
        if (static_cast<std::size_t>(end - p) < 2 * length)
            return false;
        if (i == (uID & 15)) {
            out.clear();
            for (std::size_t c = 0; c < length; ++c)
                out += static_cast<char16_t>(p[2 * c] | (p[2 * c + 1] << 8));
            // A zero-length entry counts as no string, as does a block too short to reach the
            // entry.
            return length > 0;
        }
        p += 2 * length;
    }
    return false;
}

}  // namespace

namespace host {

bool LoadStringResource(void* module, unsigned id, std::string& out)
{
    std::u16string text;
    if (!FindString(static_cast<HMODULE>(module), id, text))
        return false;
    out = Cp1252FromResourceText(text);
    return true;
}

}  // namespace host

HRSRC WINAPI FindResourceEx(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage)
{
    if (!lpType || !lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(ModuleLock());
    const host::BundleEntry* entry =
        Lookup(hModule, win32::ResourceIdFromArgument(lpType), win32::ResourceIdFromArgument(lpName), wLanguage);
    // The handle is the entry's own address, which LoadResource and SizeofResource read back
    // directly; a failed look-up gives a null handle with the error Lookup set.
    return reinterpret_cast<HRSRC>(const_cast<host::BundleEntry*>(entry));
}

HRSRC WINAPI FindResource(HMODULE hModule, LPCSTR lpName, LPCSTR lpType)
{
    // FindResource takes the name before the type, FindResourceEx the type before the name;
    // language 0 goes through PickLanguage's fallbacks.
    return FindResourceEx(hModule, lpType, lpName, 0);
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC hResInfo)
{
    if (!hResInfo) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto entry = reinterpret_cast<const host::BundleEntry*>(hResInfo);
    // The data pointer itself serves as the HGLOBAL, so LockResource only has to hand it back.
    return const_cast<unsigned char*>(entry->data);
}

LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE, HRSRC hResInfo)
{
    if (!hResInfo) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return reinterpret_cast<const host::BundleEntry*>(hResInfo)->size;
}

// Resources live as long as their module; there is nothing to free.
BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }

int WINAPI LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax)
{
    if (!lpBuffer || cchBufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string text;
    if (!FindString(hInstance, uID, text)) {
        // A missing string still leaves the buffer holding an empty, terminated text.
        lpBuffer[0] = '\0';
        return 0;
    }
    // One place is kept for the terminator: with cchBufferMax 5 and an 8-unit text, 4 are copied,
    // buffer[4] is zero and 4 is returned.
    std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(cchBufferMax - 1));
    for (std::size_t i = 0; i < count; ++i)
        lpBuffer[i] = host::Cp1252FromResourceChar(text[i]);
    lpBuffer[count] = '\0';
    return static_cast<int>(count);
}

int WINAPI LookupIconIdFromDirectoryEx(PBYTE presbits, BOOL fIcon, int cxDesired, int cyDesired, UINT Flags)
{
    const int kSystemSize = 32;
    const UINT kMonochrome = 0x1;
    if (!presbits) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto word = [&](std::size_t at) { return static_cast<int>(presbits[at] | (presbits[at + 1] << 8)); };
    // The directory starts with a reserved zero word, then its kind (1 icon, 2 cursor), then the
    // entry count; a mismatch returns 0, the same as finding nothing.
    if (word(0) != 0 || word(2) != (fIcon ? 1 : 2))
        return 0;
    int cx = cxDesired ? cxDesired : kSystemSize;
    int cy = cyDesired ? cyDesired : kSystemSize;
    int best = 0, bestDistance = 0, bestDepth = 0;
    // Entries are 14 bytes from offset 6, with the resource id in their last word. Only the header
    // is read before this loop, so the caller must make sure every counted entry is present.
    for (int i = 0, count = word(4); i < count; ++i) {
        std::size_t e = 6 + 14 * static_cast<std::size_t>(i);
        int width, height, depth;
        if (fIcon) {
            // A width or height byte of 0 stands for 256.
            width = presbits[e] ? presbits[e] : 256;
            height = presbits[e + 1] ? presbits[e + 1] : 256;
            depth = word(e + 6);
            // A colour count of 16 gives depth 4 (16, 8, 4 and 2 each add one), and a count of 0
            // leaves the depth at 0.
            if (depth == 0)  // older directories give a colour count instead
                for (int colours = presbits[e + 2]; colours > 1; colours >>= 1)
                    ++depth;
        } else {
            // Cursor entries hold the size as words, with a height that covers both masks, so a
            // 32x32 cursor lists a height of 64.
            width = word(e);
            height = word(e + 2) / 2;  // both masks
            depth = word(e + 6);
        }
        // Distance is summed per axis: against 32x32, a 48x48 entry scores 32 and a 32x32 entry
        // scores 0.
        int distance = std::abs(width - cx) + std::abs(height - cy);
        // Ties go to more colours, or to fewer with kMonochrome, so between 32x32 entries at 4 and
        // 32 bits the 32-bit one wins unless that flag is set. best at 0 means nothing is chosen
        // yet, so the first entry is always taken.
        bool better = best == 0 || distance < bestDistance ||
                      (distance == bestDistance && ((Flags & kMonochrome) ? depth < bestDepth : depth > bestDepth));
        if (better) {
            best = word(e + 12);
            bestDistance = distance;
            bestDepth = depth;
        }
    }
    return best;
}

int WINAPI LookupIconIdFromDirectory(PBYTE presbits, BOOL fIcon)
{
    return LookupIconIdFromDirectoryEx(presbits, fIcon, 0, 0, 0);
}

host::ResourceId win32::ResourceIdFromArgument(LPCSTR arg)
{
    // An integer resource passes its number in the pointer's low word.
    if (IS_INTRESOURCE(arg))
        return host::ResourceId::Ordinal(LOWORD(reinterpret_cast<ULONG_PTR>(arg)));
    // The text "#123" is the same ordinal 123; "#", "#12a" and "#70000" fall through and are kept
    // as names.
    if (arg[0] == '#') {
        char* end = nullptr;
        unsigned long value = std::strtoul(arg + 1, &end, 10);
        if (*end == '\0' && end != arg + 1 && value <= 0xFFFF)
            return host::ResourceId::Ordinal(static_cast<WORD>(value));
    }
    return host::ResourceId::Named(arg);
}
