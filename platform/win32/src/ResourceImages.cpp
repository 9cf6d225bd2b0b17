// Resources as objects of the GDI and the window system: bitmaps, icons and cursors, menus and
// accelerator tables.
#include <windows.h>

#if __has_include(<wingdi.h>) && __has_include(<winuser.h>)

#include "GdiInternal.h"
#include "ModuleTable.h"

#include <host/IconResources.h>
#include <host/Paths.h>
#include <host/Resources.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// ---- icon objects ----

struct IconObject {
    // The handle given out for an icon or cursor is the address of this object. width and height
    // are the size its bitmaps were made at, which is not always the image's own size.
    BOOL icon = TRUE;
    // Read only for cursors, since GetIconInfo reports an icon's hot spot as its centre.
    DWORD hotX = 0, hotY = 0;
    int width = 0, height = 0;
    HBITMAP color = nullptr;  // nullptr for a monochrome icon drawn from its mask alone
    HBITMAP mask = nullptr;   // monochrome: 1 where the background shows through
    // Set for LR_SHARED loads, so that DestroyIcon leaves the object and its bitmaps alone.
    bool shared = false;
};

std::mutex& IconLock()
{
    // Made with new and never destroyed, so it still works while other statics are torn down at
    // exit; Icons() and SharedImages() are kept the same way.
    static auto* lock = new std::mutex;
    return *lock;
}

std::set<IconObject*>& Icons()
{
    // Holds every live icon, so a handle can be checked before it is used; IconLock guards it.
    static auto* icons = new std::set<IconObject*>;
    return *icons;
}

IconObject* FindIcon(HICON handle)
{
    std::lock_guard<std::mutex> lock(IconLock());
    // A handle not made here, or one already destroyed, is not in the set and gives nullptr.
    auto it = Icons().find(reinterpret_cast<IconObject*>(handle));
    return it == Icons().end() ? nullptr : *it;
}

HICON Register(IconObject* object)
{
    std::lock_guard<std::mutex> lock(IconLock());
    Icons().insert(object);
    return reinterpret_cast<HICON>(object);
}

// The display's device context for creating bitmaps of its format.
class ScreenDc {
public:
    // The display DC is created on construction and deleted on destruction; copying is deleted so
    // the DC is never deleted twice.
    ScreenDc() : m_dc(CreateDCA("DISPLAY", nullptr, nullptr, nullptr)) {}
    ~ScreenDc() { DeleteDC(m_dc); }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
};

std::size_t Stride(LONG width, int bits)
{
    // Rows are padded to 32 bits: width 10 gives (240 + 31) / 32 * 4 = 32 bytes at 24 bits and 4
    // bytes at 1 bit. The product is taken in 64 bits so a large width cannot overflow.
    return static_cast<std::size_t>((static_cast<std::int64_t>(width) * bits + 31) / 32) * 4;
}

// A packed DIB checked against its size: header, colour table and rows all inside it. The header
// and colour table are read by copying (resource data need not be aligned for them), into a
// block with room for a full table of 256 colours.
struct PackedDib {
    // Sized to at least biSize plus 256 colours, so Info() can go to calls that read a full table
    // even when the image lists fewer.
    std::vector<std::uint32_t> header;  // BITMAPINFOHEADER and colour table, then zeros
    const BYTE* bits = nullptr;
    LONG width = 0, height = 0;  // height as the header says (negative: top-down)

    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(header.data()); }
};

// An icon image's header gives the height of both its images (colour and mask); only the
// colour rows are checked here.
bool ReadPackedDib(const BYTE* data, std::size_t size, PackedDib& out, bool iconImage = false)
{
    if (size < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > size || header.biWidth <= 0 ||
        header.biHeight == 0 || header.biPlanes != 1)
        return false;
    // Colours come from biClrUsed when it is set. Otherwise an image of up to 8 bits gets 2^bits
    // (an 8-bit image gets 256, so its bits start at 40 + 1024 = 1064 after a 40-byte header),
    // BI_BITFIELDS gets three masks, and any other gets none.
    std::size_t colours = header.biClrUsed ? header.biClrUsed
                          : header.biBitCount <= 8 ? (std::size_t{1} << header.biBitCount)
                          : header.biCompression == BI_BITFIELDS ? 3
                                                                 : 0;
    std::size_t offset = header.biSize + 4 * colours;
    // A negative height only marks a top-down image; its magnitude is the row count.
    std::size_t rows = static_cast<std::size_t>(header.biHeight < 0 ? -static_cast<std::int64_t>(header.biHeight)
                                                                     : header.biHeight);
    if (iconImage)
        rows /= 2;
    const bool uncompressed = header.biCompression == BI_RGB || header.biCompression == BI_BITFIELDS;
    const std::size_t stride = Stride(header.biWidth, header.biBitCount);
    // Comparing stride with size / rows first keeps stride * rows below from overflowing.
    if (uncompressed && rows != 0 && stride > size / rows)
        return false;
    // A compressed image is checked only as far as its biSizeImage, which must still fit in the
    // data.
    std::size_t need = uncompressed ? stride * rows : header.biSizeImage;
    if (offset > size || need > size - offset)
        return false;
    // A 4-bit image with a 40-byte header has offset 104, yet the block gets (1064 + 3) / 4 = 266
    // words, and the bytes past offset stay zero.
    out.header.assign((std::max<std::size_t>(offset, header.biSize + 256 * sizeof(RGBQUAD)) + 3) / 4, 0);
    std::memcpy(out.header.data(), data, offset);
    out.bits = data + offset;
    out.width = header.biWidth;
    out.height = header.biHeight;
    return true;
}

// A bitmap of the display's format (monochrome with LR_MONOCHROME, a DIB section with
// LR_CREATEDIBSECTION) holding the DIB stretched to cx x cy (0: its own size).
HBITMAP BitmapFromDib(const BITMAPINFO* info, const void* bits, int cx, int cy, UINT flags)
{
    // height is a row count here; the source's orientation still comes from the sign in info.
    LONG width = info->bmiHeader.biWidth;
    LONG height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    int targetWidth = cx ? cx : width, targetHeight = cy ? cy : height;
    ScreenDc screen;
    HBITMAP bitmap = nullptr;
    // LR_MONOCHROME wins over LR_CREATEDIBSECTION. The section's header copies a full 256-colour
    // table, which ReadPackedDib's block always has, and takes the target size with the source's
    // top-down or bottom-up sign.
    if ((flags & LR_CREATEDIBSECTION) && !(flags & LR_MONOCHROME)) {
        std::vector<BYTE> header(info->bmiHeader.biSize + 256 * sizeof(RGBQUAD));
        std::memcpy(header.data(), info, std::min<std::size_t>(header.size(), info->bmiHeader.biSize + 256 * 4));
        auto* sectionInfo = reinterpret_cast<BITMAPINFO*>(header.data());
        sectionInfo->bmiHeader.biWidth = targetWidth;
        sectionInfo->bmiHeader.biHeight = info->bmiHeader.biHeight < 0 ? -targetHeight : targetHeight;
        sectionInfo->bmiHeader.biSizeImage = 0;
        void* sectionBits = nullptr;
        bitmap = CreateDIBSection(screen, sectionInfo, DIB_RGB_COLORS, &sectionBits, nullptr, 0);
    } else if (flags & LR_MONOCHROME) {
        bitmap = CreateBitmap(targetWidth, targetHeight, 1, 1, nullptr);
    } else {
        // Without either flag the bitmap takes the display's format.
        bitmap = CreateCompatibleBitmap(screen, targetWidth, targetHeight);
    }
    if (!bitmap)
        return nullptr;
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // COLORONCOLOR drops rows and columns when shrinking instead of combining them.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, 0, 0, targetWidth, targetHeight, 0, 0, width, height, bits, info, DIB_RGB_COLORS, SRCCOPY);
    // The bitmap is selected back out before the DC is deleted, because a bitmap selected into one
    // DC cannot be selected into another.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

HBITMAP BitmapFromPackedDib(const BYTE* data, std::size_t size, int cx, int cy, UINT flags)
{
    PackedDib dib;
    if (!ReadPackedDib(data, size, dib)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return BitmapFromDib(dib.Info(), dib.bits, cx, cy, flags);
}

// A monochrome DIB header with black (0) and white (1).
struct MonoInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
};

MonoInfo MakeMonoInfo(LONG width, LONG height)
{
    // Zero-initialised, so colour 0 is black; only colour 1 is set, to white.
    MonoInfo info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    info.colours[1] = RGBQUAD{255, 255, 255, 0};
    return info;
}

int SystemSize(BOOL icon, bool vertical)
{
    return GetSystemMetrics(icon ? (vertical ? SM_CYICON : SM_CXICON) : (vertical ? SM_CYCURSOR : SM_CXCURSOR));
}

HICON IconFromImage(const BYTE* bits, std::size_t size, BOOL fIcon, int cxDesired, int cyDesired, UINT flags,
                    bool shared)
{
    auto object = std::make_unique<IconObject>();
    object->icon = fIcon;
    // A cursor image starts with two little-endian words, the hot spot's x and y, ahead of its
    // DIB.
    if (!fIcon) {
        if (size < 4) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        object->hotX = static_cast<DWORD>(bits[0] | (bits[1] << 8));
        object->hotY = static_cast<DWORD>(bits[2] | (bits[3] << 8));
        bits += 4;
        size -= 4;
    }
    PackedDib dib;
    // The header's height counts the colour rows and the mask rows together, so it must be even
    // and positive; a top-down (negative) height fails too. A 32x32 icon lists a height of 64.
    if (!ReadPackedDib(bits, size, dib, true) || dib.height < 2 || dib.height % 2) {
        SetLastError(ERROR_INVALID_DATA);  // also PNG images, which this loader does not read
        return nullptr;
    }
    const LONG width = dib.width, height = dib.height / 2;
    BITMAPINFO* colourInfo = dib.Info();
    const int depth = colourInfo->bmiHeader.biBitCount;
    // For 32x32 at 32 bits, the colour rows take 128 * 32 = 4096 bytes, and the mask takes 4 bytes
    // a row, 128 bytes in all.
    const std::size_t colourBytes = Stride(width, depth) * static_cast<std::size_t>(height);
    const std::size_t maskStride = Stride(width, 1);
    const BYTE* maskBits = dib.bits + colourBytes;
    // The mask follows the colour rows; a 32-bit image may leave it out and rely on its alpha.
    std::size_t available = size - static_cast<std::size_t>(dib.bits - bits);
    std::vector<BYTE> mask(maskStride * static_cast<std::size_t>(height), 0);
    std::vector<BYTE> colours(dib.bits, dib.bits + colourBytes);
    // The mask is copied only when all of it fits after the colour rows; otherwise it stays all
    // zero, which leaves every pixel opaque.
    if (available >= colourBytes + mask.size())
        std::memcpy(mask.data(), maskBits, mask.size());
    // If any pixel has non-zero alpha, the alpha rewrites the mask, and alpha below 128 shows the
    // background. Rows at 32 bits are width * 4 bytes, already a multiple of 4, so they are
    // indexed without Stride.
    if (depth == 32) {
        bool anyAlpha = false;
        for (std::size_t i = 3; i < colours.size(); i += 4)
            anyAlpha = anyAlpha || colours[i] != 0;
        if (anyAlpha) {
            for (LONG y = 0; y < height; ++y)
                for (LONG x = 0; x < width; ++x) {
                    BYTE* pixel = &colours[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4];
                    BYTE& maskByte = mask[static_cast<std::size_t>(y) * maskStride + x / 8];
                    // Mask bits run from the high bit: x = 9 is byte 1, bit 0x40.
                    BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
                    if (pixel[3] < 128)
                        maskByte |= bit;
                    else
                        maskByte &= static_cast<BYTE>(~bit);
                }
        }
    }
    // Where the background shows, the colour image must be black, so that drawing it with
    // XOR leaves the background as it was.
    if (depth >= 24) {
        // Only 24- and 32-bit images are cleared this way; palette images are left as they came.
        std::size_t bytesPerPixel = static_cast<std::size_t>(depth / 8);
        for (LONG y = 0; y < height; ++y)
            for (LONG x = 0; x < width; ++x)
                if (mask[static_cast<std::size_t>(y) * maskStride + x / 8] & (0x80 >> (x % 8))) {
                    BYTE* pixel = &colours[static_cast<std::size_t>(y) * Stride(width, depth) +
                                           static_cast<std::size_t>(x) * bytesPerPixel];
                    std::memset(pixel, 0, bytesPerPixel);
                }
    }

    // The size is the one asked for, else the system's size with LR_DEFAULTSIZE, else the image's
    // own.
    int cx = cxDesired ? cxDesired : (flags & LR_DEFAULTSIZE) ? SystemSize(fIcon, false) : width;
    int cy = cyDesired ? cyDesired : (flags & LR_DEFAULTSIZE) ? SystemSize(fIcon, true) : height;
    // The colour header still gives the doubled height, so it is set to the colour rows alone, and
    // biSizeImage is zeroed because it no longer matches.
    colourInfo->bmiHeader.biHeight = height;
    colourInfo->bmiHeader.biSizeImage = 0;
    object->width = cx;
    object->height = cy;
    // Only LR_MONOCHROME is passed on, so an icon's colour bitmap is never a DIB section.
    object->color = BitmapFromDib(colourInfo, colours.data(), cx, cy, flags & LR_MONOCHROME);
    MonoInfo maskInfo = MakeMonoInfo(width, height);
    object->mask = BitmapFromDib(reinterpret_cast<BITMAPINFO*>(&maskInfo), mask.data(), cx, cy, LR_MONOCHROME);
    // If either bitmap failed, the other is freed here and the unique_ptr frees the object itself.
    if (!object->color || !object->mask) {
        if (object->color)
            DeleteObject(object->color);
        if (object->mask)
            DeleteObject(object->mask);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    object->shared = shared;
    // Ownership passes to the icon set, and DestroyIcon deletes the object.
    return Register(object.release());
}

HBITMAP CopyBitmap(HBITMAP source)
{
    BITMAP info{};
    if (!source || !GetObject(source, sizeof info, &info))
        return nullptr;
    ScreenDc screen;
    // A 1-bit source stays monochrome; any other becomes a bitmap of the display's format,
    // whatever format the source had.
    HBITMAP copy = info.bmBitsPixel == 1 ? CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr)
                                         : CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
    // Both bitmaps are selected out again before the DCs go, so the caller can select either one
    // elsewhere.
    HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, copy);
    BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    return copy;
}

// ---- resources and files ----

std::string ReadPlatformFile(LPCSTR path)
{
    // Gives an empty string for a path with no host equivalent and for a file that cannot be read,
    // and the caller cannot tell either from an empty file.
    auto hostPath = host::ToHostPath(path);
    if (!hostPath)
        return {};
    std::ifstream in(*hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Found {
    const BYTE* data = nullptr;
    DWORD size = 0;
};

Found FindData(HINSTANCE module, LPCSTR name, LPCSTR type)
{
    // On failure FindResource has already set the last error, and an empty Found is returned.
    HRSRC resource = FindResource(module, name, type);
    if (!resource)
        return {};
    return Found{static_cast<const BYTE*>(LockResource(LoadResource(module, resource))), SizeofResource(module, resource)};
}

// LR_SHARED images by module, name, type and size; a module's resources stay as they are while it
// is loaded, so an image it lacks is remembered too (no handle, the error the look-up gave). The
// name is kept as the resource look-up takes it: a number ("#123" too) as one, with no text made
// for it (a list looks its icons up on every row it draws), other text in capitals.
struct SharedKey {
    HINSTANCE module = nullptr;
    // Holds the IMAGE_ constant asked for. cx and cy are kept as given, so 0 and the system size
    // are separate keys.
    UINT type = 0;
    int cx = 0, cy = 0;
    host::ResourceId id;

    SharedKey(HINSTANCE m, LPCSTR name, UINT t, int x, int y)
        : module(m), type(t), cx(x), cy(y), id(win32::ResourceIdFromArgument(name))
    {
    }
    // Equal keys need equal ids too: MAKEINTRESOURCE(123) and "#123" both become ordinal 123 and
    // share one entry.
    bool operator==(const SharedKey&) const = default;
};
struct SharedKeyHash {
    std::size_t operator()(const SharedKey& k) const
    {
        std::size_t h = std::hash<const void*>()(k.module);
        // Module, type, size and ordinal are mixed by multiplying by 31; only a named id adds the
        // hash of its text.
        for (std::size_t part : {std::size_t{k.type}, std::size_t(k.cx), std::size_t(k.cy), std::size_t{k.id.ordinal}})
            h = h * 31 + part;
        return k.id.IsOrdinal() ? h : h ^ std::hash<std::string>()(k.id.name);
    }
};
struct SharedImage {
    HANDLE image = nullptr;
    // When there is no image, this is the last error the look-up left, given back on each later
    // request.
    DWORD error = 0;
};
std::unordered_map<SharedKey, SharedImage, SharedKeyHash>& SharedImages()
{
    // Guarded by IconLock.
    static auto* images = new std::unordered_map<SharedKey, SharedImage, SharedKeyHash>;
    return *images;
}

// The numbered shared images this thread found last (a list asks for the same few on every row
// it draws), good while no module has been unloaded since: unloading moves the generation on.
std::atomic<unsigned> g_sharedGeneration{0};
struct RecentShared {
    bool used = false;
    // Compared with g_sharedGeneration, so a slot filled before a module was unloaded no longer
    // matches.
    unsigned generation = 0;
    HINSTANCE module = nullptr;
    UINT type = 0;
    int cx = 0, cy = 0;
    WORD id = 0;
    SharedImage found;
};
// Each thread has its own 16 slots, so they are read and written without a lock, and a new entry
// overwrites whatever held its slot.
thread_local RecentShared t_recentShared[16];

// A list draws from two modules in turn (the resource library, then the program), so the
// module takes part in choosing the slot.
RecentShared& RecentSharedSlot(const SharedKey& key)
{
    // The low 12 bits of the module address are dropped before mixing. cy is left out of the slot
    // choice but is still compared in FindRecentShared.
    std::size_t h = reinterpret_cast<std::uintptr_t>(key.module) >> 12;
    h = h * 31 + key.id.ordinal;
    h = h * 31 + key.type;
    h = h * 31 + static_cast<unsigned>(key.cx);
    // Folding in h >> 4 lets the higher mixed bits reach the four bits that pick the slot.
    return t_recentShared[(h ^ (h >> 4)) & 15];
}

const SharedImage* FindRecentShared(const SharedKey& key, unsigned generation)
{
    // Named ids always go through the shared map.
    if (!key.id.IsOrdinal())
        return nullptr;
    const RecentShared& r = RecentSharedSlot(key);
    // The pointer returned points into this thread's slot and stays good until the thread stores
    // another entry there.
    return r.used && r.generation == generation && r.module == key.module && r.id == key.id.ordinal &&
                   r.type == key.type && r.cx == key.cx && r.cy == key.cy
               ? &r.found
               : nullptr;
}

void KeepRecentShared(const SharedKey& key, unsigned generation, const SharedImage& found)
{
    if (key.id.IsOrdinal())
        RecentSharedSlot(key) = RecentShared{true, generation, key.module, key.type, key.cx, key.cy, key.id.ordinal, found};
}

HANDLE LoadImageFromFile(LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    std::string text = ReadPlatformFile(name);
    // Bitmap headers are read in place: keep the file's bytes where the file header's 14 bytes
    // leave the info header on a 4-byte boundary.
    std::vector<std::uint32_t> aligned((text.size() + 2 + 3) / 4 + 1);
    auto bytes = reinterpret_cast<const BYTE*>(aligned.data()) + 2;
    std::memcpy(const_cast<BYTE*>(bytes), text.data(), text.size());
    std::string_view file(reinterpret_cast<const char*>(bytes), text.size());
    // A missing, unreadable or empty file all arrive here as an empty view.
    if (file.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (type == IMAGE_BITMAP) {
        if (file.size() < 14 || file[0] != 'B' || file[1] != 'M') {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        // The bits are found after the info header and colour table, the same way as for a bitmap
        // resource.
        return BitmapFromPackedDib(bytes + 14, file.size() - 14, cx, cy, flags);
    }
    // An .ico or .cur file: its directory is the group's, with offsets where the group has ids.
    BOOL icon = type == IMAGE_ICON;
    auto word = [&](std::size_t at) { return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8)); };
    auto dword = [&](std::size_t at) { return static_cast<DWORD>(word(at) | (static_cast<DWORD>(word(at + 2)) << 16)); };
    // Every 16-byte file entry the header counts must lie inside the file.
    if (file.size() < 6 || word(0) != 0 || word(2) != (icon ? 1 : 2) || file.size() < 6 + 16u * word(4)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    int count = word(4);
    std::vector<BYTE> group(6 + 14 * static_cast<std::size_t>(count));
    std::memcpy(group.data(), bytes, 6);
    for (int i = 0; i < count; ++i) {
        // File entries are 16 bytes and end in a size and an offset; group entries are 14 bytes
        // and end in an id.
        std::size_t e = 6 + 16 * static_cast<std::size_t>(i), g = 6 + 14 * static_cast<std::size_t>(i);
        if (icon) {
            // For an icon, width, height, colour count, reserved, planes and bit count carry over
            // unchanged.
            std::memcpy(&group[g], bytes + e, 12);
        } else {  // a cursor group has the size in words, the height doubled, depth in place of the hot spot
            DWORD offset = dword(e + 12);
            // A .cur entry holds the hot spot where the depth would be, so the depth comes from
            // biBitCount at offset 14 of the image's own header; an image out of range gives 0.
            WORD depth = offset + 16 <= file.size() ? word(offset + 14) : 0;
            WORD w = bytes[e] ? bytes[e] : 256, h = bytes[e + 1] ? bytes[e + 1] : 256;
            group[g] = static_cast<BYTE>(w);
            group[g + 1] = static_cast<BYTE>(w >> 8);
            // The height is doubled because LookupIconIdFromDirectoryEx halves a cursor's height:
            // a 32x32 cursor is written as 32 by 64 and compared as 32 by 32.
            group[g + 2] = static_cast<BYTE>(2 * h);
            group[g + 3] = static_cast<BYTE>((2 * h) >> 8);
            group[g + 4] = 1;
            group[g + 6] = static_cast<BYTE>(depth);
        }
        group[g + 12] = static_cast<BYTE>(i + 1);  // the entry's number stands for its id
    }
    int pick = LookupIconIdFromDirectoryEx(group.data(), icon, cx ? cx : SystemSize(icon, false),
                                           cy ? cy : SystemSize(icon, true), flags);
    // Ids run from 1, so pick - 1 finds the file entry again and 0 means nothing was picked.
    if (pick <= 0) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    std::size_t e = 6 + 16 * static_cast<std::size_t>(pick - 1);
    DWORD size = dword(e + 8), offset = dword(e + 12);
    // The chosen image's offset and size are checked against the file here, for the one entry
    // used.
    if (offset > file.size() || size > file.size() - offset) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    std::vector<BYTE> image;
    if (!icon) {  // a cursor resource starts with its hot spot
        // The hot spot comes from the .cur entry, so the image reads the way a cursor resource
        // does.
        image = {bytes[e + 4], bytes[e + 5], bytes[e + 6], bytes[e + 7]};
    }
    image.insert(image.end(), bytes + offset, bytes + offset + size);
    // Images from files are never shared, whatever fuLoad says.
    return IconFromImage(image.data(), image.size(), icon, cx, cy, flags, false);
}

HANDLE LoadImageFromModule(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    if (type == IMAGE_BITMAP) {
        Found bitmap = FindData(module, name, RT_BITMAP);
        // When the bitmap is missing, FindData's error stands.
        return bitmap.data ? BitmapFromPackedDib(bitmap.data, bitmap.size, cx, cy, flags) : nullptr;
    }
    BOOL icon = type == IMAGE_ICON;
    Found group = FindData(module, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR);
    if (!group.data)
        return nullptr;
    // The directory's header and every entry it counts must lie inside the resource.
    if (group.size < 6 || group.size < 6 + 14 * static_cast<std::size_t>(group.data[4] | (group.data[5] << 8))) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    int pickX = cx ? cx : SystemSize(icon, false), pickY = cy ? cy : SystemSize(icon, true);
    // Of fuLoad, only LR_MONOCHROME is passed to the choice.
    int id = LookupIconIdFromDirectoryEx(const_cast<PBYTE>(group.data), icon, pickX, pickY, flags & LR_MONOCHROME);
    Found image = id ? FindData(module, MAKEINTRESOURCE(id), icon ? RT_ICON : RT_CURSOR) : Found{};
    if (!image.data) {
        // A choice of nothing, or an id with no image behind it, reports
        // ERROR_RESOURCE_DATA_NOT_FOUND whatever FindData set.
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return IconFromImage(image.data, image.size, icon, cx, cy, flags, (flags & LR_SHARED) != 0);
}

}  // namespace

void win32::ForgetSharedImages(HMODULE module)
{
    // Drops every cached result for the module, images and remembered misses alike, under the same
    // lock LoadImage uses for the map.
    std::lock_guard<std::mutex> lock(IconLock());
    auto& images = SharedImages();
    for (auto it = images.begin(); it != images.end();)
        it = it->first.module == module ? images.erase(it) : std::next(it);
    // Bumping the generation makes every thread's recent slots stale, including those for other
    // modules.
    g_sharedGeneration.fetch_add(1, std::memory_order_acq_rel);
}

HBITMAP WINAPI LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName)
{
    if (!hInstance) {  // the system's bitmaps (OBM_) are not provided
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return static_cast<HBITMAP>(LoadImage(hInstance, lpBitmapName, IMAGE_BITMAP, 0, 0, 0));
}

HANDLE WINAPI LoadImage(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad)
{
    // Types above IMAGE_CURSOR (bitmap, icon and cursor are 0 to 2) and negative sizes are
    // refused.
    if (!name || type > IMAGE_CURSOR || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Files skip the shared cache even with LR_SHARED.
    if (fuLoad & LR_LOADFROMFILE)
        return LoadImageFromFile(name, type, cx, cy, fuLoad);
    if (!hInst) {  // the system's icons and cursors
        if (type == IMAGE_ICON)
            return LoadIcon(nullptr, name);
        if (type == IMAGE_CURSOR)
            return LoadCursor(nullptr, name);
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    if (!(fuLoad & LR_SHARED))
        return LoadImageFromModule(hInst, name, type, cx, cy, fuLoad);
    const SharedKey key(hInst, name, type, cx, cy);
    const unsigned generation = g_sharedGeneration.load(std::memory_order_acquire);
    // The calling thread's recent slots are tried first, without any lock.
    if (const SharedImage* recent = FindRecentShared(key, generation)) {
        if (!recent->image)
            SetLastError(recent->error);
        return recent->image;
    }
    {
        std::lock_guard<std::mutex> lock(IconLock());
        auto it = SharedImages().find(key);
        if (it != SharedImages().end()) {
            // A hit in the map is copied into the thread's slot; a fresh load below is not.
            KeepRecentShared(key, generation, it->second);
            if (!it->second.image)
                SetLastError(it->second.error);
            return it->second.image;
        }
    }
    // Loaded with IconLock released, because IconFromImage registers the icon, which takes
    // IconLock, and one thread must not lock a std::mutex twice. The error is read at once, before
    // the lock calls below.
    HANDLE image = LoadImageFromModule(hInst, name, type, cx, cy, fuLoad);
    const DWORD error = image ? 0 : GetLastError();
    // A missing image is remembered only for a loaded module (another handle may yet become a
    // module's), under the loader's lock, so that an unloading forgets it.
    std::lock_guard<std::recursive_mutex> modules(win32::ModuleLock());
    // The loader's lock is taken before IconLock. A handle that is not a module gets its error
    // back with nothing stored.
    if (!image && !win32::ResourcesOf(hInst)) {
        SetLastError(error);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(IconLock());
    SharedImages().emplace(key, SharedImage{image, error});
    if (!image)
        SetLastError(error);
    return image;
}

HICON WINAPI CreateIconFromResourceEx(PBYTE presbits, DWORD dwResSize, BOOL fIcon, DWORD dwVer, int cxDesired,
                                      int cyDesired, UINT Flags)
{
    // Only the format versions 0x00030000 and 0x00020000 are accepted; presbits is read for
    // dwResSize bytes.
    if (!presbits || (dwVer != 0x00030000 && dwVer != 0x00020000)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return IconFromImage(presbits, dwResSize, fIcon, cxDesired, cyDesired, Flags, (Flags & LR_SHARED) != 0);
}

HICON WINAPI CreateIconFromResource(PBYTE presbits, DWORD dwResSize, BOOL fIcon, DWORD dwVer)
{
    // Zero sizes with LR_DEFAULTSIZE give the system's icon or cursor size.
    return CreateIconFromResourceEx(presbits, dwResSize, fIcon, dwVer, 0, 0, LR_DEFAULTSIZE);
}

HICON WINAPI CreateIconIndirect(PICONINFO piconinfo)
{
    BITMAP mask{};
    if (!piconinfo || !piconinfo->hbmMask || !GetObject(piconinfo->hbmMask, sizeof mask, &mask)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_unique<IconObject>();
    object->icon = piconinfo->fIcon;
    // An icon's hot spot is its centre. Without a colour bitmap, the mask stacks its two halves,
    // so a 32x64 mask gives a 32x32 icon with its hot spot at (16, 16).
    object->hotX = piconinfo->fIcon ? static_cast<DWORD>(mask.bmWidth / 2) : piconinfo->xHotspot;
    object->hotY = piconinfo->fIcon ? static_cast<DWORD>((piconinfo->hbmColor ? mask.bmHeight : mask.bmHeight / 2) / 2)
                                    : piconinfo->yHotspot;
    object->width = mask.bmWidth;
    object->height = piconinfo->hbmColor ? mask.bmHeight : mask.bmHeight / 2;
    // The caller's bitmaps are copied, so the caller keeps its own and may delete them.
    object->mask = CopyBitmap(piconinfo->hbmMask);
    object->color = piconinfo->hbmColor ? CopyBitmap(piconinfo->hbmColor) : nullptr;
    return Register(object.release());
}

BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo)
{
    IconObject* object = FindIcon(hIcon);
    if (!object || !piconinfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    piconinfo->fIcon = object->icon;
    // An icon reports its centre, taken from the size its bitmaps were made at, rather than the
    // stored hot spot.
    piconinfo->xHotspot = object->icon ? static_cast<DWORD>(object->width / 2) : object->hotX;
    piconinfo->yHotspot = object->icon ? static_cast<DWORD>(object->height / 2) : object->hotY;
    // The bitmaps handed back are new copies for the caller to delete.
    piconinfo->hbmMask = CopyBitmap(object->mask);
    piconinfo->hbmColor = object->color ? CopyBitmap(object->color) : nullptr;
    return TRUE;
}

HICON WINAPI CopyIcon(HICON hIcon)
{
    IconObject* object = FindIcon(hIcon);
    if (!object) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto copy = std::make_unique<IconObject>(*object);
    // The copy owns fresh bitmaps and is never shared, so DestroyIcon frees it even when the
    // source is shared.
    copy->shared = false;
    copy->mask = CopyBitmap(object->mask);
    copy->color = object->color ? CopyBitmap(object->color) : nullptr;
    return Register(copy.release());
}

BOOL WINAPI DestroyIcon(HICON hIcon)
{
    IconObject* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(IconLock());
        // The object is taken out of the set under the lock, and its bitmaps are deleted after the
        // lock is released.
        auto it = Icons().find(reinterpret_cast<IconObject*>(hIcon));
        if (it == Icons().end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if ((*it)->shared)
            return TRUE;  // shared icons belong to their module
        object = *it;
        Icons().erase(it);
    }
    DeleteObject(object->mask);
    if (object->color)
        DeleteObject(object->color);
    delete object;
    return TRUE;
}

BOOL WINAPI DestroyCursor(HCURSOR hCursor) { return DestroyIcon(hCursor); }

BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT, HBRUSH hbrFlickerFreeDraw,
                       UINT diFlags)
{
    IconObject* object = FindIcon(hIcon);
    if (!object || !hdc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The size is the one given, else the system's size with DI_DEFAULTSIZE, else the size the
    // icon was made at.
    int width = cxWidth ? cxWidth : (diFlags & DI_DEFAULTSIZE) ? SystemSize(object->icon, false) : object->width;
    int height = cyWidth ? cyWidth : (diFlags & DI_DEFAULTSIZE) ? SystemSize(object->icon, true) : object->height;
    if (hbrFlickerFreeDraw) {
        RECT area{xLeft, yTop, xLeft + width, yTop + height};
        FillRect(hdc, &area, hbrFlickerFreeDraw);
    }
    // Straight from the icon's bitmaps: no memory DC made, selected into and deleted per icon.
    if (gdi::DrawIconBitmaps(hdc, xLeft, yTop, width, height, object->mask, object->color, object->width,
                             object->height, (diFlags & DI_MASK) != 0, (diFlags & DI_IMAGE) != 0))
        return TRUE;
    // Reached only when gdi::DrawIconBitmaps returns false.
    HDC source = CreateCompatibleDC(hdc);
    // A monochrome source takes the destination's text colour for 0 and background for 1.
    COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
    COLORREF oldBack = SetBkColor(hdc, RGB(255, 255, 255));
    int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    HGDIOBJ old = SelectObject(source, object->mask);
    bool withMask = (diFlags & DI_MASK) != 0;
    // With both flags, the mask is ANDed in and the colour XORed. A pixel with mask 1 keeps the
    // destination, since its colour is black, and a pixel with mask 0 turns black and then takes
    // the colour. With one flag alone, that bitmap is copied straight.
    if (withMask)
        StretchBlt(hdc, xLeft, yTop, width, height, source, 0, 0, object->width, object->height,
                   (diFlags & DI_IMAGE) ? SRCAND : SRCCOPY);
    // A monochrome icon has no colour bitmap, so only its mask is drawn.
    if ((diFlags & DI_IMAGE) && object->color) {
        SelectObject(source, object->color);
        StretchBlt(hdc, xLeft, yTop, width, height, source, 0, 0, object->width, object->height,
                   withMask ? SRCINVERT : SRCCOPY);
    }
    // The DC's text colour, background colour and stretch mode are restored, so the caller's later
    // drawing is unchanged.
    SelectObject(source, old);
    DeleteDC(source);
    SetStretchBltMode(hdc, oldMode);
    SetTextColor(hdc, oldText);
    SetBkColor(hdc, oldBack);
    return TRUE;
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon)
{
    // DI_DEFAULTSIZE draws at the system size rather than at the size the icon was made at.
    return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

namespace host {

HICON LoadIconResource(HINSTANCE module, LPCSTR name, BOOL fIcon)
{
    // Loaded shared and at the system's default size, so repeated loads of the same name from one
    // module are answered from the shared cache.
    return static_cast<HICON>(
        LoadImage(module, name, fIcon ? IMAGE_ICON : IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

}  // namespace host

#endif
