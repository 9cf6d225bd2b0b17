// Resources as GDI and window-system objects: bitmaps, icons and cursors, menus, accelerators.
#include <windows.h>

#if __has_include(<wingdi.h>) && __has_include(<winuser.h>)

#include <TempDir.h>

#include <host/Paths.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

class ResourceImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test opens the same test library here and TearDown frees it, so a test that
        // reloads the library must store the new handle in this field.
        library = LoadLibrary("vltestlib.dll");
        ASSERT_NE(library, nullptr);
        // A memory DC made against the screen, with a 64 x 64, 32-bit DIB selected into it, is the
        // canvas every draw and GetPixel check in the tests uses.
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 64;
        info.bmiHeader.biHeight = 64;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The DC's own default bitmap is kept so that TearDown can select it back.
        old = SelectObject(dc, canvas);
    }
    void TearDown() override
    {
        // The canvas is deselected first, because a bitmap still selected into a DC cannot be
        // deleted.
        SelectObject(dc, old);
        DeleteObject(canvas);
        DeleteDC(dc);
        FreeLibrary(library);
    }
    // Paints the whole 64 x 64 canvas one colour, so a later GetPixel shows whether a drawn image
    // covered that spot or let the background through.
    void Fill(COLORREF colour)
    {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all{0, 0, 64, 64};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }

    HMODULE library = nullptr;
    HDC dc = nullptr;
    HBITMAP canvas = nullptr;
    HGDIOBJ old = nullptr;
};

}  // namespace

TEST_F(ResourceImages, BitmapKeepsItsPixels)
{
    // Resource 100 in the test library is a 3 x 2 bitmap whose corner pixels both hold the colour
    // checked below.
    HBITMAP bitmap = LoadBitmap(library, MAKEINTRESOURCE(100));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_TRUE(GetObject(bitmap, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    // A bitmap's pixels can only be read through a DC it is selected into, so a second memory DC
    // holds it and is deselected before either is deleted.
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, bitmap);
    EXPECT_EQ(GetPixel(source, 0, 0), RGB(0x30, 0x20, 0x10));
    EXPECT_EQ(GetPixel(source, 2, 1), RGB(0x30, 0x20, 0x10));
    SelectObject(source, previous);
    DeleteDC(source);
    DeleteObject(bitmap);

    // Stretched on load, and missing ones.
    auto big = static_cast<HBITMAP>(LoadImage(library, MAKEINTRESOURCE(100), IMAGE_BITMAP, 30, 20, LR_CREATEDIBSECTION));
    // LoadImage with a size scales the bitmap when it loads it, so the object reports 30 x 20 and
    // not the resource's 3 x 2.
    ASSERT_NE(big, nullptr);
    ASSERT_TRUE(GetObject(big, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 30);
    EXPECT_EQ(info.bmHeight, 20);
    DeleteObject(big);
    EXPECT_EQ(LoadBitmap(library, MAKEINTRESOURCE(999)), nullptr);
}

TEST_F(ResourceImages, BitmapFromAFile)
{
    TempDir dir;
    // "BM" and twelve zero bytes make the 14-byte file header; its size and offset fields are left
    // zero.
    std::string bmp = "BM" + std::string(12, '\0');
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 1;
    header.biHeight = 1;
    header.biPlanes = 1;
    header.biBitCount = 24;
    bmp.append(reinterpret_cast<const char*>(&header), sizeof header);
    // A one-pixel, 24-bit row is three bytes padded to four and stored blue first, which is why
    // the expected colour reads them in reverse.
    bmp.append("\x40\x50\x60\x00", 4);
    dir.Write("one.bmp", bmp);
    // The file is written by host path, but LoadImage needs the path in the platform's form; an
    // empty result means no conversion.
    auto path = host::FromHostPath(dir.str() + "/one.bmp");
    ASSERT_TRUE(path);
    auto bitmap = static_cast<HBITMAP>(LoadImage(nullptr, path->c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(bitmap, nullptr);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, bitmap);
    EXPECT_EQ(GetPixel(source, 0, 0), RGB(0x60, 0x50, 0x40));
    SelectObject(source, previous);
    DeleteDC(source);
    DeleteObject(bitmap);
}

TEST_F(ResourceImages, CursorFromAFile)
{
    // A .cur file with one 16 x 16 image, hot spot (3, 4), all blue.
    auto put16 = [](std::string& s, int v) { s += static_cast<char>(v & 0xFF); s += static_cast<char>((v >> 8) & 0xFF); };
    // All fields are written little-endian, byte by byte, whatever the host order.
    auto put32 = [&](std::string& s, int v) { put16(s, v & 0xFFFF); put16(s, (v >> 16) & 0xFFFF); };
    std::string image;
    // Bitmap header: size 40, width 16, and a height of 32 because the colour image and the mask
    // are stacked; then 1 plane, 32 bits, and six zero fields.
    put32(image, 40);
    put32(image, 16);
    put32(image, 32);
    put16(image, 1);
    put16(image, 32);
    for (int i = 0; i < 6; ++i)
        put32(image, 0);
    for (int i = 0; i < 16 * 16; ++i)
        image += std::string("\xff\x00\x00\xff", 4);
    // The mask is 16 rows of 16 bits, each padded to 4 bytes, so 64 bytes; all clear makes every
    // pixel opaque.
    image += std::string(4 * 16, '\0');
    std::string file;
    // The directory is reserved 0, type 2 (cursor) and one entry. The entry holds width, height,
    // two zero bytes, the hot spot, the image's byte count and its offset, 22, which is the 6-byte
    // directory plus the 16-byte entry.
    put16(file, 0);
    put16(file, 2);
    put16(file, 1);
    file += static_cast<char>(16);
    file += static_cast<char>(16);
    file += std::string(2, '\0');
    put16(file, 3);
    put16(file, 4);
    put32(file, static_cast<int>(image.size()));
    put32(file, 22);
    file += image;
    TempDir dir;
    dir.Write("blue.cur", file);
    auto path = host::FromHostPath(dir.str() + "/blue.cur");
    ASSERT_TRUE(path);
    auto cursor = static_cast<HCURSOR>(LoadImage(nullptr, path->c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 4u);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    // A white background makes any pixel the cursor failed to cover stand out from blue.
    Fill(RGB(255, 255, 255));
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, cursor, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255));
    EXPECT_TRUE(DestroyCursor(cursor));
    // The directory's type says cursor, so a request for an icon from the same file fails.
    EXPECT_EQ(LoadImage(nullptr, path->c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);  // not an icon file
}

TEST_F(ResourceImages, IconImageAtAnyAddress)
{
    // A 4 x 4 icon image of 32 bits a pixel, red, with its mask all clear: the header, the colour
    // rows and the mask rows.
    std::vector<BYTE> image(40 + 4 * 4 * 4 + 4 * 4, 0);
    auto put = [&](std::size_t at, DWORD value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            image[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
    };
    put(0, 40, 4);
    put(4, 4, 4);
    put(8, 8, 4);  // both images
    put(12, 1, 2);
    put(14, 32, 2);
    for (std::size_t p = 40; p < 40 + 64; p += 4)
        put(p, 0xFF0000, 4);
    // The same bytes at every offset of an aligned block: the loader reads the header by copying.
    for (std::size_t shift = 0; shift < 8; ++shift) {
        SCOPED_TRACE(shift);
        // The block is 120 / 8 + 2 = 17 words, or 136 bytes, so the largest shift, 7, still leaves
        // room: 7 + 120 = 127.
        std::vector<std::uint64_t> block(image.size() / 8 + 2);
        BYTE* at = reinterpret_cast<BYTE*>(block.data()) + shift;
        std::memcpy(at, image.data(), image.size());
        // 0x00030000 is the format version this call takes for icon resources.
        HICON icon = CreateIconFromResourceEx(at, static_cast<DWORD>(image.size()), TRUE, 0x00030000, 0, 0, 0);
        ASSERT_NE(icon, nullptr);
        Fill(RGB(0, 0, 255));
        ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 4, 4, 0, nullptr, DI_NORMAL));
        EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
        // At (5, 5) the pixel lies outside the 4 x 4 icon, so it must keep the blue fill.
        EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255));
        DestroyIcon(icon);
    }
}

TEST_F(ResourceImages, IconsAtEachSizeAndDrawnThroughTheirMask)
{
    for (int size : {16, 32}) {
        // Icon 110 holds separate images for 16 and 32 pixels, and the size asked for picks which
        // one loads; the mask's width shows which.
        auto icon = static_cast<HICON>(LoadImage(library, MAKEINTRESOURCE(110), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP mask{};
        GetObject(info.hbmMask, sizeof mask, &mask);
        EXPECT_EQ(mask.bmWidth, size);
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);
        // The 16-pixel image is (1, 2, 3), the 32-pixel one (4, 5, 6): each size has its own.
        Fill(RGB(255, 255, 255));
        // Width and height 0 draw the icon at its loaded size.
        ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
        EXPECT_EQ(GetPixel(dc, 1, 1), size == 16 ? RGB(3, 2, 1) : RGB(6, 5, 4));
        EXPECT_TRUE(DestroyIcon(icon));
    }

    // Half transparent: the background shows through the left half only.
    auto half = static_cast<HICON>(LoadImage(library, MAKEINTRESOURCE(111), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(half, nullptr);
    Fill(RGB(255, 0, 0));
    // The 16-pixel icon is stretched to 32 x 32 at (10, 10), covering x from 10 to 41: x 12 falls
    // in its clear left half, x 40 in its opaque right half.
    ASSERT_TRUE(DrawIconEx(dc, 10, 10, half, 32, 32, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 12, 20), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 40, 20), RGB(0, 200, 0));
    EXPECT_EQ(GetPixel(dc, 50, 20), RGB(255, 0, 0));  // outside the icon
    EXPECT_TRUE(DestroyIcon(half));
    // Once the icon is destroyed its handle is gone, so a second destroy reports failure.
    EXPECT_FALSE(DestroyIcon(half));
}

TEST_F(ResourceImages, IconDrawnAsItsMaskAndColoursBlittedOverTheBackground)
{
    // The icon's mask ANDed and its colours XORed through memory DCs, on a second canvas alike:
    // DrawIconEx gives the same pixels, clipped, at its own size and stretched, drawn again (the
    // icon known by then) and over another background.
    auto background = [](HDC target, int shade) {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                SetPixel(target, x, y, RGB((x * 4 + shade) & 0xFF, (y * 4) & 0xFF, (x * y + shade) & 0xFF));
    };
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 64;
    bmi.bmiHeader.biHeight = 64;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    // A second canvas is built the same way as the fixture's; the reference drawing is made on it
    // by hand.
    HDC expected = CreateCompatibleDC(nullptr);
    HBITMAP expectedBitmap = CreateDIBSection(expected, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ expectedOld = SelectObject(expected, expectedBitmap);
    HDC source = CreateCompatibleDC(nullptr);
    struct Case {
        UINT id;
        int size;  // drawn at
        RECT clip;
        int shade;
    } cases[] = {
        {110, 16, {0, 0, 64, 64}, 0},  {110, 16, {0, 0, 64, 64}, 77}, {110, 16, {3, 2, 9, 13}, 5},
        {111, 16, {0, 0, 64, 64}, 40}, {111, 32, {0, 0, 64, 64}, 40}, {111, 16, {10, 10, 20, 20}, 9},
        // A clip that is the icon's own rectangle, and ones a pixel short of it on each side.
        {110, 16, {5, 6, 21, 22}, 3},  {110, 16, {6, 6, 21, 22}, 3},  {110, 16, {5, 6, 20, 22}, 3},
        {111, 16, {5, 7, 21, 22}, 3},  {111, 16, {5, 6, 21, 21}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.size << ", shade " << c.shade);
        auto icon = static_cast<HICON>(LoadImage(library, MAKEINTRESOURCE(c.id), IMAGE_ICON, 16, 16, LR_SHARED));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        // Both canvases get the same background and clip before each case, so any difference comes
        // from the drawing alone.
        for (HDC target : {dc, expected}) {
            SelectClipRgn(target, nullptr);
            background(target, c.shade);
            HRGN clip = CreateRectRgnIndirect(&c.clip);
            SelectClipRgn(target, clip);
            DeleteObject(clip);
        }
        ASSERT_TRUE(DrawIconEx(dc, 5, 6, icon, c.size, c.size, 0, nullptr, DI_NORMAL));
        // When the monochrome mask is blitted onto colour, 0 bits turn into the text colour and 1
        // bits into the background colour, so clear bits keep the target and set bits black it
        // out.
        SetTextColor(expected, RGB(0, 0, 0));
        SetBkColor(expected, RGB(255, 255, 255));
        // COLORONCOLOR drops or repeats whole pixels when stretching, so the 32-pixel case copies
        // pixels rather than blending them.
        SetStretchBltMode(expected, COLORONCOLOR);
        HGDIOBJ sourceOld = SelectObject(source, info.hbmMask);
        // The mask is ANDed onto the target first and the colours XORed after, the same order
        // DrawIconEx uses for DI_NORMAL.
        StretchBlt(expected, 5, 6, c.size, c.size, source, 0, 0, 16, 16, SRCAND);
        SelectObject(source, info.hbmColor);
        StretchBlt(expected, 5, 6, c.size, c.size, source, 0, 0, 16, 16, SRCINVERT);
        SelectObject(source, sourceOld);
        // Compared whole: a pixel drawn outside the clip counts too.
        for (HDC target : {dc, expected})
            SelectClipRgn(target, nullptr);
        int differing = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                differing += GetPixel(dc, x, y) != GetPixel(expected, x, y);
        EXPECT_EQ(differing, 0);
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);
    }
    SelectClipRgn(dc, nullptr);
    DeleteDC(source);
    SelectObject(expected, expectedOld);
    DeleteObject(expectedBitmap);
    DeleteDC(expected);
}

// A shared image is the same handle for the same module, name, type and size, whichever way the
// name is written; any of them different gives another image (or none); unloading the module
// forgets its images.
TEST_F(ResourceImages, SharedImagesAreKeptByModuleNameTypeAndSize)
{
    // Every look-up here passes LR_SHARED, so matching requests should return the handle kept from
    // an earlier load.
    auto shared = [&](LPCSTR name, UINT type, int size) { return LoadImage(library, name, type, size, size, LR_SHARED); };
    HANDLE first = shared(MAKEINTRESOURCE(110), IMAGE_ICON, 16);
    ASSERT_NE(first, nullptr);
    const struct {
        const char* what;
        LPCSTR name;
        UINT type;
        int size;
        bool same;    // the first image's handle
        bool exists;  // some image
    } cases[] = {
        {"again", MAKEINTRESOURCE(110), IMAGE_ICON, 16, true, true},
        {"the number as text", "#110", IMAGE_ICON, 16, true, true},
        {"another size", MAKEINTRESOURCE(110), IMAGE_ICON, 32, false, true},
        {"another icon", MAKEINTRESOURCE(111), IMAGE_ICON, 16, false, true},
        {"a cursor of that number", MAKEINTRESOURCE(110), IMAGE_CURSOR, 16, false, false},
        {"a text name that is not a number", "#11x", IMAGE_ICON, 16, false, false},
        {"the cursor's number as an icon", MAKEINTRESOURCE(120), IMAGE_ICON, 16, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HANDLE image = shared(c.name, c.type, c.size);
        EXPECT_EQ(image == first, c.same);
        EXPECT_EQ(image != nullptr, c.exists);
        // A second look-up must give the same answer, image or null.
        EXPECT_EQ(shared(c.name, c.type, c.size), image) << "the second look-up gives the first one's answer";
    }
    // Loaded again after unloading, the module's images are made anew.
    HANDLE cursor = shared(MAKEINTRESOURCE(120), IMAGE_CURSOR, 0);
    ASSERT_NE(cursor, nullptr);
    ASSERT_TRUE(FreeLibrary(library));
    // The new handle replaces the freed one so that TearDown frees the library loaded here.
    library = LoadLibrary("vltestlib.dll");
    ASSERT_NE(library, nullptr);
    HANDLE again = shared(MAKEINTRESOURCE(120), IMAGE_CURSOR, 0);
    ASSERT_NE(again, nullptr);
    // After the module is unloaded its shared images are forgotten, so the same request makes a
    // new cursor handle.
    EXPECT_NE(again, cursor);
}

TEST_F(ResourceImages, SharedIconsAndCursorsFromTheModule)
{
    HICON first = LoadIcon(library, MAKEINTRESOURCE(110));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LoadIcon(library, MAKEINTRESOURCE(110)), first);
    // Destroying a shared icon reports success but leaves the handle usable, as the GetIconInfo
    // call below shows.
    EXPECT_TRUE(DestroyIcon(first));  // shared: still there
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(first, &info));
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);

    HCURSOR cursor = LoadCursor(library, MAKEINTRESOURCE(120));
    ASSERT_NE(cursor, nullptr);
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    // Cursor 120 in the test library has its hot spot at (5, 7).
    EXPECT_EQ(info.xHotspot, 5u);
    EXPECT_EQ(info.yHotspot, 7u);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    EXPECT_EQ(LoadIcon(library, MAKEINTRESOURCE(999)), nullptr);
    // A missing shared image stays missing, with the same error each time.
    SetLastError(0);
    EXPECT_EQ(LoadImage(library, MAKEINTRESOURCE(998), IMAGE_ICON, 16, 16, LR_SHARED), nullptr);
    const DWORD error = GetLastError();
    EXPECT_NE(error, 0u);
    SetLastError(0);
    EXPECT_EQ(LoadImage(library, MAKEINTRESOURCE(998), IMAGE_ICON, 16, 16, LR_SHARED), nullptr);
    // The repeated miss must set the same error code as the first, not a different one or none.
    EXPECT_EQ(GetLastError(), error);
}

#endif
