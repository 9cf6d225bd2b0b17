// The general blit path measured against a reference on the same surfaces: pixman where it has
// the operation (installed by scripts/install-deps bench), and a plain loop always. Prints pixels
// per second of each and the ratio ours / reference; the target is a ratio of at least 0.5.
//
//   - stretching 2x up, COLORONCOLOR, 32-bit to 32-bit;
//   - colour conversion, 32-bit to 16-bit (5-5-5), 1:1;
//   - a raster operation with source, pattern and destination (0xB8, "PSDPxax"), 24-bit;
//   - a mirrored copy (negative width), 32-bit;
//   - SRCINVERT, 32-bit onto 32-bit, against a plain xor loop;
//   - shrinking 2x down, HALFTONE, 32-bit, against pixman's bilinear filter (at exactly half
//     size it averages each 2x2 box, as HALFTONE does) and a plain averaging loop.
#include <windows.h>

#include <host/Display.h>

#ifdef VL_HAVE_PIXMAN
#include <pixman.h>
#endif

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

const int W = 640, H = 480;

// Calls f once untimed, then repeats it until at least half a second has passed. Returns pixels
// per second: 307200 pixels done 1000 times in 0.5 s gives 614.4 Mpx/s.
double Rate(const std::function<void()>& f, double pixels)
{
    f();  // warm
    int reps = 0;
    auto t0 = std::chrono::steady_clock::now();
    double elapsed = 0;
    do {
        f();
        ++reps;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    } while (elapsed < 0.5);
    return pixels * reps / elapsed;
}

// Both rates are shown in Mpx/s, and the last column is ours divided by the reference, so a value
// above 1 means ours is faster.
void Row(const char* what, double ours, const char* refName, double ref)
{
    std::printf("%-36s ours %8.1f Mpx/s   %-10s %8.1f Mpx/s   ours/it %.2f\n", what, ours / 1e6, refName, ref / 1e6,
                ours / ref);
}

// A top-down DIB section of the given depth, selected into a new memory DC.
struct Dib {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    BYTE* bits = nullptr;
    int stride = 0;
    // Negative height makes the DIB top-down, so row y starts at bits + y * stride. Selecting the
    // bitmap into the DC lets GDI calls and direct pointer writes work on the same pixels.
    Dib(HDC screen, int w, int h, int bpp)
    {
        BITMAPINFO bi{};
        bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, WORD(bpp), BI_RGB, 0, 0, 0, 0, 0};
        void* p = nullptr;
        bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<BYTE*>(p);
        // Each row is padded to a multiple of 4 bytes: 640 pixels at 24 bits give (15360 + 31) /
        // 32 * 4 = 1920 bytes, and at 16 bits (10240 + 31) / 32 * 4 = 1280.
        stride = ((w * bpp + 31) / 32) * 4;
        dc = CreateCompatibleDC(screen);
        SelectObject(dc, bitmap);
    }
    // The DC is deleted first so that the bitmap is no longer selected into any DC when it is
    // deleted.
    ~Dib()
    {
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

}  // namespace

int main()
{
    // Serves as the reference DC for every DIB section and memory DC below, and is released at the
    // end.
    HDC screen = host::CreateDisplayDC(POINT{0, 0}, nullptr);
    Dib src32(screen, W, H, 32), dst32(screen, W, H, 32), dst16(screen, W, H, 16);
    Dib src24(screen, W, H, 24), dst24(screen, W, H, 24);
    // Both sources get the same pattern: red x*7, green y*3, blue x^y, each taken to 8 bits. The
    // 24-bit rows store the bytes blue, green, red, and the top byte of each 32-bit pixel stays
    // zero.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            auto* p = reinterpret_cast<std::uint32_t*>(src32.bits + y * src32.stride) + x;
            *p = std::uint32_t((x * 7) & 0xFF) << 16 | std::uint32_t((y * 3) & 0xFF) << 8 | std::uint32_t((x ^ y) & 0xFF);
            BYTE* q = src24.bits + y * src24.stride + x * 3;
            q[0] = BYTE(x ^ y);
            q[1] = BYTE(y * 3);
            q[2] = BYTE(x * 7);
        }
    const double px = double(W) * H;
    // Each loop reads one destination byte into this volatile, so the compiler cannot drop the
    // loop's writes as unused.
    volatile std::uint32_t sink = 0;

    // Stretching 2x up from the top-left quarter.
    SetStretchBltMode(dst32.dc, COLORONCOLOR);
    // A 320x240 source is stretched to 640x480, so each source pixel covers 2x2 destination
    // pixels, and px counts destination pixels.
    double ours = Rate([&] { StretchBlt(dst32.dc, 0, 0, W, H, src32.dc, 0, 0, W / 2, H / 2, SRCCOPY); }, px);
    double loop = Rate(
        [&] {
            for (int y = 0; y < H; ++y) {
                auto* d = reinterpret_cast<std::uint32_t*>(dst32.bits + y * dst32.stride);
                // Row mapping by integer division: y = 5 reads source row 5*240/480 = 2. Columns
                // work the same way: x = 7 reads 7*320/640 = 3.
                const auto* s = reinterpret_cast<const std::uint32_t*>(src32.bits + (y * (H / 2) / H) * src32.stride);
                // The mask clears the unused top byte.
                for (int x = 0; x < W; ++x)
                    d[x] = s[x * (W / 2) / W] & 0x00FFFFFF;
            }
            sink = sink + dst32.bits[0];
        },
        px);
    Row("StretchBlt 2x up COLORONCOLOR 32", ours, "loop", loop);
#ifdef VL_HAVE_PIXMAN
    {
        // The pixman images wrap the DIB memory itself, so pixman writes straight into dst32.
        pixman_image_t* s = pixman_image_create_bits(PIXMAN_x8r8g8b8, W, H, reinterpret_cast<uint32_t*>(src32.bits),
                                                     src32.stride);
        pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, W, H, reinterpret_cast<uint32_t*>(dst32.bits),
                                                     dst32.stride);
        pixman_transform_t t;
        // A pixman transform maps destination to source coordinates. A scale of 0.5 makes
        // destination (100,60) read source (50,30), and the nearest filter picks one pixel as
        // COLORONCOLOR does.
        pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
        pixman_image_set_transform(s, &t);
        pixman_image_set_filter(s, PIXMAN_FILTER_NEAREST, nullptr, 0);
        double pix = Rate([&] { pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, W, H); }, px);
        Row("StretchBlt 2x up COLORONCOLOR 32", ours, "pixman", pix);
        // Dropping the images leaves the pixel memory with the Dib objects.
        pixman_image_unref(s);
        pixman_image_unref(d);
    }
#endif

    // Colour conversion 32 -> 16 (5-5-5).
    ours = Rate([&] { BitBlt(dst16.dc, 0, 0, W, H, src32.dc, 0, 0, SRCCOPY); }, px);
    loop = Rate(
        [&] {
            for (int y = 0; y < H; ++y) {
                auto* d = reinterpret_cast<std::uint16_t*>(dst16.bits + y * dst16.stride);
                const auto* s = reinterpret_cast<const std::uint32_t*>(src32.bits + y * src32.stride);
                for (int x = 0; x < W; ++x) {
                    std::uint32_t v = s[x];
                    // Keeps the top 5 bits of each channel: blue to bits 0-4, green to 5-9, red to
                    // 10-14. For example, 0x00FF8040 gives 31<<10 | 16<<5 | 8 = 0x7E08.
                    d[x] = std::uint16_t(((v >> 3) & 0x1F) | (((v >> 11) & 0x1F) << 5) | (((v >> 19) & 0x1F) << 10));
                }
            }
            sink = sink + dst16.bits[0];
        },
        px);
    Row("BitBlt 32 -> 16 colour conversion", ours, "loop", loop);
#ifdef VL_HAVE_PIXMAN
    {
        pixman_image_t* s = pixman_image_create_bits(PIXMAN_x8r8g8b8, W, H, reinterpret_cast<uint32_t*>(src32.bits),
                                                     src32.stride);
        // x1r5g5b5 is the same layout the loop above builds.
        pixman_image_t* d = pixman_image_create_bits(PIXMAN_x1r5g5b5, W, H, reinterpret_cast<uint32_t*>(dst16.bits),
                                                     dst16.stride);
        double pix = Rate([&] { pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, W, H); }, px);
        Row("BitBlt 32 -> 16 colour conversion", ours, "pixman", pix);
        pixman_image_unref(s);
        pixman_image_unref(d);
    }
#endif

    // A ternary raster operation with a solid pattern on 24-bit pixels.
    HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    // The brush selected into the destination DC supplies the pattern for the ternary raster
    // operation.
    SelectObject(dst24.dc, brush);
    ours = Rate([&] { BitBlt(dst24.dc, 0, 0, W, H, src24.dc, 0, 0, 0x00B8074A); }, px);
    // RGB(0x12,0x34,0x56) as the loop assembles it, blue in the low byte: 0x56 low, 0x12 high.
    const std::uint32_t pattern = 0x123456;
    loop = Rate(
        [&] {
            for (int y = 0; y < H; ++y) {
                BYTE* d = dst24.bits + y * dst24.stride;
                const BYTE* s = src24.bits + y * src24.stride;
                for (int x = 0; x < W; ++x) {
                    // Bytes are combined low first, so blue (byte 0) becomes the low 8 bits.
                    std::uint32_t dv = d[x * 3] | (d[x * 3 + 1] << 8) | (d[x * 3 + 2] << 16);
                    std::uint32_t sv = s[x * 3] | (s[x * 3 + 1] << 8) | (s[x * 3 + 2] << 16);
                    // Where a source bit is 1 the destination bit is kept, and where it is 0 the
                    // pattern bit is taken: D=0xF0, P=0x0F, S=0x3C gives 0x33.
                    std::uint32_t r = ((dv ^ pattern) & sv) ^ pattern;
                    d[x * 3] = BYTE(r);
                    d[x * 3 + 1] = BYTE(r >> 8);
                    d[x * 3 + 2] = BYTE(r >> 16);
                }
            }
            sink = sink + dst24.bits[0];
        },
        px);
    Row("BitBlt 0xB8 PSDPxax 24", ours, "loop", loop);

    // A mirrored copy.
    ours = Rate([&] { StretchBlt(dst32.dc, W - 1, 0, -W, H, src32.dc, 0, 0, W, H, SRCCOPY); }, px);
    loop = Rate(
        [&] {
            for (int y = 0; y < H; ++y) {
                auto* d = reinterpret_cast<std::uint32_t*>(dst32.bits + y * dst32.stride);
                const auto* s = reinterpret_cast<const std::uint32_t*>(src32.bits + y * src32.stride);
                for (int x = 0; x < W; ++x)
                    d[W - 1 - x] = s[x] & 0x00FFFFFF;
            }
            sink = sink + dst32.bits[0];
        },
        px);
    Row("StretchBlt mirrored 32", ours, "loop", loop);

    // SRCINVERT.
    ours = Rate([&] { BitBlt(dst32.dc, 0, 0, W, H, src32.dc, 0, 0, SRCINVERT); }, px);
    // Each rep xors the source into the destination again, so dst32 keeps changing between reps;
    // the work per rep does not.
    loop = Rate(
        [&] {
            for (int y = 0; y < H; ++y) {
                auto* d = reinterpret_cast<std::uint32_t*>(dst32.bits + y * dst32.stride);
                const auto* s = reinterpret_cast<const std::uint32_t*>(src32.bits + y * src32.stride);
                for (int x = 0; x < W; ++x)
                    d[x] = (d[x] ^ s[x]) & 0x00FFFFFF;
            }
            sink = sink + dst32.bits[0];
        },
        px);
    Row("BitBlt SRCINVERT 32", ours, "loop", loop);

    // Shrinking 2x down with HALFTONE: a quarter of the pixels come out.
    const double quarter = px / 4;
    SetStretchBltMode(dst32.dc, HALFTONE);
    ours = Rate([&] { StretchBlt(dst32.dc, 0, 0, W / 2, H / 2, src32.dc, 0, 0, W, H, SRCCOPY); }, quarter);
    loop = Rate(
        [&] {
            for (int y = 0; y < H / 2; ++y) {
                auto* d = reinterpret_cast<std::uint32_t*>(dst32.bits + y * dst32.stride);
                // The source rows 2y and 2y+1 feed destination row y.
                const auto* s0 = reinterpret_cast<const std::uint32_t*>(src32.bits + 2 * y * src32.stride);
                const auto* s1 = reinterpret_cast<const std::uint32_t*>(src32.bits + (2 * y + 1) * src32.stride);
                for (int x = 0; x < W / 2; ++x) {
                    std::uint32_t out = 0;
                    // k takes the values 0, 8 and 16, for blue, green and red, leaving the top
                    // byte zero. The sum of four is at most 1020, and >>2 rounds the mean down:
                    // 10+11+12+13 = 46 gives 11.
                    for (int k = 0; k < 24; k += 8) {
                        std::uint32_t sum = ((s0[2 * x] >> k) & 0xFF) + ((s0[2 * x + 1] >> k) & 0xFF) +
                                            ((s1[2 * x] >> k) & 0xFF) + ((s1[2 * x + 1] >> k) & 0xFF);
                        out |= (sum >> 2) << k;
                    }
                    d[x] = out;
                }
            }
            sink = sink + dst32.bits[0];
        },
        quarter);
    Row("StretchBlt 2x down HALFTONE 32", ours, "loop", loop);
#ifdef VL_HAVE_PIXMAN
    {
        pixman_image_t* s = pixman_image_create_bits(PIXMAN_x8r8g8b8, W, H, reinterpret_cast<uint32_t*>(src32.bits),
                                                     src32.stride);
        pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, W, H, reinterpret_cast<uint32_t*>(dst32.bits),
                                                     dst32.stride);
        pixman_transform_t t;
        // A scale of 2 makes each destination pixel read around source (2x, 2y). Only the 320x240
        // corner is composited.
        pixman_transform_init_scale(&t, pixman_double_to_fixed(2.0), pixman_double_to_fixed(2.0));
        pixman_image_set_transform(s, &t);
        pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        double pix = Rate(
            [&] { pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, W / 2, H / 2); }, quarter);
        Row("StretchBlt 2x down HALFTONE 32", ours, "pixman", pix);
        pixman_image_unref(s);
        pixman_image_unref(d);
    }
#endif

    // Selecting a stock brush takes the solid brush out of dst24.dc before it is deleted.
    SelectObject(dst24.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    host::ReleaseDisplayDC(screen);
    return 0;
}
