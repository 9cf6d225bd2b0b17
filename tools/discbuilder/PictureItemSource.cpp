/*
 * Reads picture item sources, text files of "key: value" lines, into GRF record sources and draws
 * their pictures. ReadPictureItems takes each .txt file of a folder in name order.
 * ParsePictureItemSource fills the record's fields, lists, hot spots and sections. DrawPictureItem
 * then renders the art through DrawArt, either an art library look or the opening view of a bubble
 * scene. SetRecordPictures turns that picture into the record's GIFs at full, preview and small
 * size: Reduce averages blocks for the smaller ones, and GifOf builds a palette of the most used
 * colours.
 */
#include "PictureItemSource.h"

#include "GifWriter.h"
#include "SampleBubbles.h"

#include <ArtTable.h>
#include <Painter.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace discbuilder {

namespace {

[[noreturn]] void Fail(const std::string& name, int line, const std::string& what)
{
    // Errors read "file:line: what", with lines counted from one.
    throw std::runtime_error(name + ":" + std::to_string(line) + ": " + what);
}

std::string Trim(const std::string& s)
{
    // CR is stripped along with spaces and tabs, so files with CR LF line ends parse the same; an
    // all-blank text gives an empty string.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::uint32_t Number(const std::string& text, const std::string& name, int line)
{
    const std::string t = Trim(text);
    // Only plain digits are taken, with no sign, and at most nine of them. The value is therefore
    // below 1,000,000,000, so std::stoul neither fails nor overflows the 32-bit result.
    if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos || t.size() > 9)
        Fail(name, line, "not a number: \"" + t + "\"");
    return static_cast<std::uint32_t>(std::stoul(t));
}

std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    // Each part is trimmed. A trailing separator adds no empty last part, but two separators in a
    // row give an empty part, which ParseList rejects as having no title.
    while (std::getline(in, part, sep))
        parts.push_back(Trim(part));
    return parts;
}

// "Look width height".
void ParseArt(const std::string& value, std::string& look, int& width, int& height, const std::string& name, int line)
{
    std::istringstream in(value);
    // The look is one word and anything after the height is ignored; "Photo 200 x" fails because
    // no height can be read.
    if (!(in >> look >> width >> height) || width < 8 || height < 8 || width > 2000 || height > 2000)
        Fail(name, line, "art needs a look and a size of 8 to 2000 pixels each way");
}

std::vector<GrfListItem> ParseList(const std::string& value, const std::string& name, int line)
{
    std::vector<GrfListItem> items;
    for (const std::string& entry : Split(value, ';')) {
        // The last "=" splits title from number, so a title may hold "=": "A = B = 12" gives title
        // "A = B" and number 12.
        const auto eq = entry.rfind('=');
        if (eq == std::string::npos || Trim(entry.substr(0, eq)).empty())
            Fail(name, line, "a list item is \"Title = number\"");
        items.push_back({Trim(entry.substr(0, eq)), Number(entry.substr(eq + 1), name, line)});
    }
    // An empty value gives no parts and fails here.
    if (items.empty())
        Fail(name, line, "an empty list");
    return items;
}

const std::map<std::string, art::Look>& Looks()
{
    // Built once, on the first call; its keys are the look names an art or legend line may use
    // besides the Bubble ones.
    static const std::map<std::string, art::Look> looks = {
        {"PhotoMonoplane", art::Look::PhotoMonoplane}, {"PhotoBiplane", art::Look::PhotoBiplane}, {"PhotoLavaNight", art::Look::PhotoLavaNight},
        {"PhotoLeaves", art::Look::PhotoLeaves},       {"PhotoBand", art::Look::PhotoBand},
        {"MapGreatLakes", art::Look::MapGreatLakes},   {"MapWorld", art::Look::MapWorld},
        {"MapLegend", art::Look::MapLegend},
    };
    return looks;
}

// "Bubble" + a bubble scene ("BubbleHarbour"): the scene's opening view, its left part at
// the still's proportions, scaled to the still's size.
art::Picture BubbleStill(std::string scene, int width, int height)
{
    // The scene name is lowercased before DrawBubbleScene, so "BubbleHarbour" asks for scene
    // "harbour".
    std::transform(scene.begin(), scene.end(), scene.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const BubSource bubble = DrawBubbleScene(scene, 1440, 320);
    // The columns taken keep the still's proportions at the scene's height, capped at the scene's
    // width. If the scene comes back 320 rows high, a 155 x 120 still takes 320 * 155 / 120 = 413
    // columns.
    const int columns = std::min<int>(static_cast<int>(bubble.width), static_cast<int>(bubble.height) * width / std::max(1, height));
    art::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.bgr.assign(picture.Stride() * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Nearest-neighbour sampling: each still pixel takes the scene pixel at the scaled row
            // and column. The scene's pixels are indices into its rgb table.
            const std::size_t from = static_cast<std::size_t>(y * static_cast<int>(bubble.height) / height) * bubble.width +
                                     static_cast<std::size_t>(x * columns / width);
            const auto& rgb = bubble.rgb[bubble.pixels[from]];
            // Rows are written bottom-up and the colour reordered to blue, green, red, the order
            // the art picture stores.
            std::uint8_t* to = &picture.bgr[static_cast<std::size_t>(height - 1 - y) * picture.Stride() + static_cast<std::size_t>(x) * 3];
            to[0] = rgb[2];
            to[1] = rgb[1];
            to[2] = rgb[0];
        }
    return picture;
}

}  // namespace

art::Picture DrawArt(const std::string& look, int width, int height)
{
    // A look starting with "Bubble" takes the rest of the name as a bubble scene; any other look
    // must be a key of Looks().
    if (look.rfind("Bubble", 0) == 0)
        return BubbleStill(look.substr(6), width, height);
    const auto it = Looks().find(look);
    if (it == Looks().end())
        throw std::runtime_error("the art generator has no look \"" + look + "\"");
    art::Picture picture = art::Paint(it->second, width, height);
    // An empty pixel buffer from the painter throws here rather than reaching the GIF writer.
    if (picture.bgr.empty())
        throw std::runtime_error("the art generator could not draw \"" + look + "\"");
    return picture;
}

// The picture reduced to an average of each w x h block (for the small images).
art::Picture Reduce(const art::Picture& from, int width, int height)
{
    art::Picture to;
    to.width = width;
    to.height = height;
    to.bgr.assign(to.Stride() * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each output pixel averages the source block from x0 up to x1 and from y0 up to y1.
            // The max keeps every block at least one pixel wide and high, so n is never zero, even
            // when the target is larger than the source. Shrinking 400 columns to 96, column 0
            // averages source columns 0 to 3 and column 1 averages columns 4 to 7.
            const int x0 = x * from.width / width, x1 = std::max(x0 + 1, (x + 1) * from.width / width);
            const int y0 = y * from.height / height, y1 = std::max(y0 + 1, (y + 1) * from.height / height);
            unsigned sum[3] = {0, 0, 0};
            unsigned n = 0;
            // Rows are read and written in storage order, so the result stays bottom-up like its
            // source.
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx) {
                    const std::uint8_t* p = &from.bgr[static_cast<std::size_t>(yy) * from.Stride() + static_cast<std::size_t>(xx) * 3];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[c];
                    ++n;
                }
            std::uint8_t* q = &to.bgr[static_cast<std::size_t>(y) * to.Stride() + static_cast<std::size_t>(x) * 3];
            for (int c = 0; c < 3; ++c)
                q[c] = static_cast<std::uint8_t>(sum[c] / n);
        }
    return to;
}

// A GIF of the picture: its 256 most used colours, every other pixel taking the nearest.
std::string GifOf(const art::Picture& picture)
{
    // The picture's rows are bottom-up; the GIF's top-down.
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p =
            &picture.bgr[static_cast<std::size_t>(picture.height - 1 - y) * picture.Stride() + static_cast<std::size_t>(x) * 3];
        // Packs the pixel as red, green, blue from high byte to low, read from the stored blue,
        // green, red bytes.
        return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    };
    std::unordered_map<std::uint32_t, unsigned> counts;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ++counts[pixel(x, y)];
    std::vector<std::pair<std::uint32_t, unsigned>> byUse(counts.begin(), counts.end());
    // Colours are sorted most used first, with ties going to the lower colour value, so the same
    // picture always gets the same palette.
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    // At most 256 colours survive, the limit of one-byte indices; a picture with fewer keeps every
    // colour exactly.
    if (byUse.size() > 256)
        byUse.resize(256);
    std::vector<PictureColor> colors;
    std::unordered_map<std::uint32_t, std::uint8_t> index;
    for (const auto& [rgb, n] : byUse) {
        index[rgb] = static_cast<std::uint8_t>(colors.size());
        colors.push_back({static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)});
    }
    auto nearest = [&](std::uint32_t rgb) {
        const auto found = index.find(rgb);
        if (found != index.end())
            return found->second;
        // A colour left out of the palette takes the entry with the smallest squared RGB distance,
        // the first one on ties. The answer is stored in index, so later pixels of that colour
        // skip the search.
        int best = 0;
        long bestDistance = -1;
        for (std::size_t i = 0; i < colors.size(); ++i) {
            const long dr = long(rgb >> 16 & 0xFF) - colors[i].red, dg = long(rgb >> 8 & 0xFF) - colors[i].green,
                       db = long(rgb & 0xFF) - colors[i].blue;
            const long d = dr * dr + dg * dg + db * db;
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        index[rgb] = static_cast<std::uint8_t>(best);
        return static_cast<std::uint8_t>(best);
    };
    GifImage image;
    image.width = picture.width;
    image.height = picture.height;
    image.indices.reserve(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    // Pixels go out top row first, left to right, and pixel() does the flip from bottom-up
    // storage.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            image.indices.push_back(nearest(pixel(x, y)));
    return GifFile(image, colors);
}

void SetRecordPictures(GrfRecordSource& record, const art::Picture& full, const art::Picture* legend)
{
    record.fullGif = GifOf(full);
    // The preview is 96 wide, with its height scaled to keep proportions: 400 x 300 gives 96 x 72.
    // The max keeps a very wide picture at least one row high.
    const int previewWidth = 96;
    record.previewGif = GifOf(Reduce(full, previewWidth, std::max(1, full.height * previewWidth / full.width)));
    // The second image is always 44 x 32, whatever the picture's proportions.
    record.secondGif = GifOf(Reduce(full, 44, 32));
    if (legend != nullptr)
        record.legendGif = GifOf(*legend);
}

std::string RecordText(const std::string& text)
{
    std::string out;
    bool bold = false, italic = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "**" is tested first, so it toggles bold rather than toggling italic twice. Opening bold
        // writes byte 0x82, opening italic writes 0x81, and either closing writes 0x80: "*a*
        // **b**" becomes 0x81 a 0x80 space 0x82 b 0x80. An unmatched mark gets no closing byte.
        if (text.compare(i, 2, "**") == 0) {
            out += bold ? '\x80' : '\x82';
            bold = !bold;
            ++i;
        } else if (text[i] == '*') {
            out += italic ? '\x80' : '\x81';
            italic = !italic;
        } else {
            out += text[i];
        }
    }
    return out;
}

PictureItemSource ParsePictureItemSource(const std::string& text, const std::string& name)
{
    PictureItemSource item;
    GrfRecordSource& r = item.record;
    bool hasNumber = false, hasMedia = false;
    std::vector<GrfSection> labels;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        const std::string l = Trim(raw);
        // Lines are trimmed first, so indented notes and blank lines are skipped too.
        if (l.empty() || l[0] == '#')
            continue;
        // The key ends at the first colon, so a value may itself hold colons.
        const auto colon = l.find(':');
        if (colon == std::string::npos)
            Fail(name, line, "a line is \"key: value\"");
        const std::string key = Trim(l.substr(0, colon));
        const std::string value = Trim(l.substr(colon + 1));
        // A single-value key given twice keeps its last value; caption, section, label, hotspot,
        // legend, zoomout, overlay and group lines add to what came before.
        if (key == "number") {
            item.number = Number(value, name, line);
            hasNumber = true;
        } else if (key == "article") {
            r.itemNumber = Number(value, name, line);
        } else if (key == "media") {
            r.mediaNumber = Number(value, name, line);
            hasMedia = true;
        } else if (key == "category") {
            item.category = static_cast<int>(Number(value, name, line));
            // Number never yields a negative value, so only the upper bound needs checking.
            if (item.category > 9)
                Fail(name, line, "a category digit is 0 to 9");
        } else if (key == "title") {
            r.title = value;
        } else if (key == "art") {
            ParseArt(value, item.art, item.width, item.height, name, line);
        } else if (key == "legend") {
            ParseArt(value, item.legendArt, item.legendWidth, item.legendHeight, name, line);
            // The legend's named entry carries 0; its picture is drawn later from legendArt.
            r.named.push_back({"LEGEND", 0});
        } else if (key == "copy") {
            if (value != "yes" && value != "no")
                Fail(name, line, "copy is yes or no");
            r.canCopy = value == "yes";
        } else if (key == "link") {
            r.linkValue = Number(value, name, line);
        } else if (key == "caption") {
            // Repeated caption lines are joined with two CRs between them.
            r.caption += (r.caption.empty() ? "" : "\r\r") + RecordText(value);
        } else if (key == "note") {
            r.note = value;
        } else if (key == "credit") {
            r.credit = value;
        } else if (key == "section") {
            r.sections.push_back({1, RecordText(value)});
        } else if (key == "label") {
            // Labels are held apart and appended after all sections below, so they follow the
            // sections whatever their order in the file.
            labels.push_back({0, RecordText(value)});
        } else if (key == "hotspot") {
            const auto bar = value.find('|');
            if (bar == std::string::npos)
                Fail(name, line, "a hot spot is \"kind | left top right bottom\"");
            std::istringstream kind(value.substr(0, bar));
            std::string word;
            kind >> word;
            GrfHotSpot spot;
            // Link and sound read one number after the word; a missing number fails in Number as
            // not a number.
            if (word == "link" || word == "sound") {
                std::string n;
                kind >> n;
                spot.target = Number(n, name, line);
                spot.kind = word == "link" ? GrfHotSpotKind::Link : GrfHotSpotKind::Sound;
            } else if (word == "label") {
                spot.kind = GrfHotSpotKind::Label;
            } else {
                Fail(name, line, "a hot spot's kind is link N, label or sound N");
            }
            std::istringstream box(value.substr(bar + 1));
            // The box needs four whole numbers with left below right and top below bottom, so an
            // empty or inverted box fails.
            if (!(box >> spot.left >> spot.top >> spot.right >> spot.bottom) || spot.left >= spot.right ||
                spot.top >= spot.bottom)
                Fail(name, line, "a hot spot needs left top right bottom");
            r.hotSpots.push_back(spot);
        } else if (key == "zoomout") {
            r.named.push_back({"ZOOM_OUT", Number(value, name, line)});
        } else if (key == "overlay" || key == "group") {
            std::string listName = "GROUP";
            std::string items = value;
            if (key == "overlay") {
                const auto bar = value.find('|');
                // Without a bar the name reads as empty, and the check below fails.
                listName = Trim(value.substr(0, bar == std::string::npos ? 0 : bar));
                if (bar == std::string::npos || (listName != "MAP_OLAY" && listName != "TRA_OLAY"))
                    Fail(name, line, "an overlay is \"MAP_OLAY | items\" or \"TRA_OLAY | items\"");
                items = value.substr(bar + 1);
            }
            if (r.lists.size() >= grf::kListSlots)
                Fail(name, line, "more than 10 lists");
            // The named entry holds the list's position in lists, taken before the push so it
            // points at the list added next: the first group or overlay gets 0, the second 1.
            r.named.push_back({listName, static_cast<std::uint32_t>(r.lists.size())});
            r.lists.push_back(ParseList(items, name, line));
        } else {
            Fail(name, line, "unknown key \"" + key + "\"");
        }
    }
    // These checks run after the whole file is read, so the line in this message is the file's
    // last line.
    if (!hasNumber || r.title.empty() || item.art.empty())
        Fail(name, line, "a picture item needs its number, title and art");
    // Without a media line, the media number is the item's own number.
    if (!hasMedia)
        r.mediaNumber = item.number;
    if (r.sections.size() + labels.size() > grf::kSectionSlots)
        Fail(name, line, "more than 20 sections and labels");
    // Sections, entered with 1, come first and labels, entered with 0, follow; together they must
    // fit in grf::kSectionSlots.
    r.sections.insert(r.sections.end(), labels.begin(), labels.end());
    return item;
}

void DrawPictureItem(PictureItemSource& item)
{
    // The legend is drawn only when a legend line set legendArt. Its picture lives only for the
    // call that turns it into a GIF.
    const art::Picture full = DrawArt(item.art, item.width, item.height);
    if (item.legendArt.empty()) {
        SetRecordPictures(item.record, full, nullptr);
    } else {
        const art::Picture legend = DrawArt(item.legendArt, item.legendWidth, item.legendHeight);
        SetRecordPictures(item.record, full, &legend);
    }
}

std::vector<PictureItemSource> ReadPictureItems(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    // A missing folder yields no items rather than an error.
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == ".txt")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<PictureItemSource> items;
    for (const auto& file : files) {
        // The file is read in binary, byte for byte; the CRs left at line ends are stripped later
        // by Trim.
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot read " + file.string());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Each file is parsed and drawn before the next one is read, so the first bad file throws
        // and no items are returned.
        items.push_back(ParsePictureItemSource(text, file.filename().string()));
        DrawPictureItem(items.back());
    }
    return items;
}

}  // namespace discbuilder
