// A small PDF writer: one page per raster image, the image deflated with zlib.
#include <host/Printer.h>
#include <host/SharedFiles.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace host {

namespace {
std::string Deflate(const std::vector<unsigned char>& raw)
{
    // compressBound gives the largest size the deflated data can reach, so one compress2 call at
    // level 6 has room, and the string is then cut down to the size compress2 reports.
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    // A failed compression gives an empty string. WritePdf tells this apart from an empty image by
    // also checking whether the raw data was empty.
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, raw.data(), uLong(raw.size()), 6) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

std::string Num(double v)
{
    char buf[32];
    // Page coordinates and font sizes are written with two decimals; for example, 612 becomes
    // "612.00".
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}
// The words of a page as invisible text (render mode 3) in a fixed-pitch font, each word
// stretched to the width it has on the page. (left, top) is the printable area's top left.
std::string TextLayer(const PageTexts& words, double scale, double left, double top)
{
    std::string out;
    for (const PrintedText& w : words) {
        if (w.text.empty() || w.height <= 0)
            continue;
        // The font size is 0.8 of the word's height in points. Example at 300 dpi (scale 0.24): a
        // word 50 px high gets size 9.6, and with 5 letters its natural Courier width is 0.6 * 9.6
        // * 5 = 28.8 pt.
        const double size = w.height * scale * 0.8;
        const double natural = 0.6 * size * double(w.text.size());
        // Tz takes a percentage. Continuing the example, a width of 150 px is 36 pt, so the
        // stretch is 100 * 36 / 28.8 = 125.
        const double stretch = natural > 0 ? 100.0 * w.width * scale / natural : 100.0;
        std::string text;
        for (char c : w.text) {
            // An unescaped parenthesis or backslash would end or break the PDF string literal, so
            // each one gets a backslash in front.
            if (c == '(' || c == ')' || c == '\\')
                text += '\\';
            text += c;
        }
        // PDF page y grows upward, so the baseline is placed at top minus its scaled distance down
        // the raster. The Tz percentage is kept at 1 or more.
        out += "BT 3 Tr /F0 " + Num(size) + " Tf " + Num(std::max(stretch, 1.0)) + " Tz " + Num(left + w.x * scale) + " " +
               Num(top - w.baseline * scale) + " Td (" + text + ") Tj ET\n";
    }
    return out;
}
} // namespace

bool WritePdf(const std::string& hostPath, const std::vector<std::shared_ptr<Surface>>& pages, int dpi, int paperWidth,
              int paperHeight, int marginX, int marginY, const std::vector<PageTexts>* texts)
{
    // dpi is the divisor of the pixel-to-point scale, so zero or a negative value is refused
    // before anything is written.
    if (dpi <= 0)
        return false;
    // The second line is a comment of high bytes, which marks the file as holding binary data.
    std::string body = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets; // offset of object n at [n - 1]
    // begin records the byte offset where object n starts, growing offsets as needed. The xref
    // table at the end lists these offsets in object order.
    auto begin = [&](int n) {
        if (offsets.size() < size_t(n))
            offsets.resize(size_t(n));
        offsets[size_t(n - 1)] = body.size();
        body += std::to_string(n) + " 0 obj\n";
    };
    int count = int(pages.size());
    // Objects: 1 catalog, 2 page tree, then per page: page, contents, image; last the font of
    // the text layer.
    std::ostringstream kids;
    // Page i is object 3 + 3i, so kids reads "3 0 R 6 0 R ..." in page order.
    for (int i = 0; i < count; ++i)
        kids << (3 + i * 3) << " 0 R ";
    begin(1);
    body += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    begin(2);
    body += "<< /Type /Pages /Kids [" + kids.str() + "] /Count " + std::to_string(count) + " >>\nendobj\n";
    // scale converts pixels to points. At 300 dpi it is 0.24, so paper of 2550 x 3300 px becomes a
    // 612 x 792 pt media box.
    double scale = 72.0 / dpi;
    const int fontObj = 3 + count * 3;
    for (int i = 0; i < count; ++i) {
        const Surface& s = *pages[size_t(i)];
        int pageObj = 3 + i * 3, contentObj = pageObj + 1, imageObj = pageObj + 2;
        double pw = paperWidth * scale, ph = paperHeight * scale;
        double iw = s.Width() * scale, ih = s.Height() * scale;
        // iy puts the image's bottom edge marginY below the paper top plus the image height,
        // because PDF measures y from the bottom of the page.
        double ix = marginX * scale, iy = ph - marginY * scale - ih;
        begin(pageObj);
        body += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(pw) + " " + Num(ph) +
                "] /Resources << /XObject << /Im0 " + std::to_string(imageObj) + " 0 R >> /Font << /F0 " +
                std::to_string(fontObj) + " 0 R >> >> /Contents " + std::to_string(contentObj) + " 0 R >>\nendobj\n";
        // The cm matrix stretches the image's unit square to iw x ih points at (ix, iy).
        std::string content = "q " + Num(iw) + " 0 0 " + Num(ih) + " " + Num(ix) + " " + Num(iy) + " cm /Im0 Do Q\n";
        // texts may be null or have fewer entries than there are pages; pages without an entry get
        // only the image.
        if (texts && size_t(i) < texts->size())
            content += TextLayer((*texts)[size_t(i)], scale, ix, ph - marginY * scale);
        begin(contentObj);
        body += "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream\nendobj\n";
        std::vector<unsigned char> raw;
        raw.reserve(size_t(s.Width()) * s.Height() * 3);
        // Pixels go top row first, three bytes each in R, G, B order, which is the row order and
        // colour layout the image dictionary declares.
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) {
                COLORREF c = s.GetColor(x, y);
                raw.push_back(GetRValue(c));
                raw.push_back(GetGValue(c));
                raw.push_back(GetBValue(c));
            }
        std::string data = Deflate(raw);
        if (data.empty() && !raw.empty())
            return false;
        begin(imageObj);
        body += "<< /Type /XObject /Subtype /Image /Width " + std::to_string(s.Width()) + " /Height " +
                std::to_string(s.Height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
                std::to_string(data.size()) + " >>\nstream\n";
        body += data;
        body += "\nendstream\nendobj\n";
    }
    // The one font object is written after every page, so its number, 3 + 3 * count, matches the
    // /F0 reference each page already wrote.
    begin(fontObj);
    body += "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>\nendobj\n";
    size_t xref = body.size();
    // Entry 0 is the free head of the list, so the table and /Size count one more than the objects
    // written.
    body += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t off : offsets) {
        char line[24];
        // Each xref line is exactly 20 bytes: ten offset digits, a space, the generation, a space,
        // "n", a space and the newline.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        body += line;
    }
    // startxref gives the byte offset of the "xref" keyword recorded before the table was written.
    body += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    // A file printed over keeps its old bytes whole until the new ones are on the disc.
    return ReplaceHostFile(hostPath, body) == NO_ERROR;
}

} // namespace host
